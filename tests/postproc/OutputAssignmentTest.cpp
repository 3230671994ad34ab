// Assignment of output selections to print files: central series under document and sheet limits,
// separation keys, decentral files, channel-2 files, postage ids, materials, paper types and
// variable blocks.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "../outfiles/OutfilesTesting.h"
#include "inserter/MaterialC.h"
#include "outdoc/BVDocument.h"
#include "outdoc/PaperTypeList.h"
#include "postproc/PostageRecordFields.h"

namespace {

// Each test builds small documents, assigns their selections one after another and inspects the
// resulting entries of the global FileDescriptorList. Limits are compared with the counters of a
// file, and assignment does not raise these itself, so a test that skips the counting sees a file
// that is still empty.
class OutputAssignment : public OutfilesTest
{
  protected:
    // The input name supplies the first part of the output names: /in/job.pdf leads to names
    // beginning with job. The output path carries its trailing slash because the file's Directory
    // is expected to have it too.
    OutputAssignment()
    {
        GlOutputInterface.outputPath = text(directory_.path() + "/");
        FileDescriptorList.InputFileName = text("/in/job.pdf");
    }

    // A document with one selection of `sheets` sheets.
    std::unique_ptr<BVDocument> document(int central, int sheets = 1, int channel = 1)
    {
        // Central 1 leads to a central print file and 0 to a decentral one. Pages equal sheets, so
        // the page and sheet totals of a file run in step.
        auto doc = std::make_unique<BVDocument>();
        BVOutSelection& selection = doc->OutSelections.AddNew();
        selection.Central = central;
        selection.Channel = channel;
        selection.SheetNo = sheets;
        selection.PageNo = sheets;
        selection.Printer = text("P1");
        return doc;
    }

    // Assigns the document's first selection and lets the file count it as the writer would.
    FileDescriptor& assignAndCount(BVDocument& doc)
    {
        // Assignment leaves its result in OutputFile, which points into the list. Callers keep the
        // returned reference while more files are added, so the list has to hold its elements at
        // fixed addresses.
        BVOutSelection& selection = doc.OutSelections[0];
        selection.AssignOutSelectionsFileDescriptors(FileDescriptorList, doc.EnvelopeInfo, doc, text("COLL"));
        FileDescriptor& file = *selection.OutputFile;
        // These counters are what the next assignment measures its limits against. They must be
        // raised after the call, or a document would be counted before its file is chosen.
        file.NoDocs += 1;
        file.NoSheets += selection.SheetNo;
        file.NoPages += selection.PageNo;
        return file;
    }

    // Looks the file up by address, not by content, and returns -1 for a pointer that is not an
    // element of the list.
    int indexOf(const FileDescriptor* file) const
    {
        for (int i = 0; i < FileDescriptorList.count(); ++i)
            if (&FileDescriptorList[i] == file)
                return i;
        return -1;
    }
};

TEST_F(OutputAssignment, WithoutLimitsAllMatchingCentralDocumentsShareOneFile)
{
    for (int sheets : {1, 500, 3}) {
        auto doc = document(1, sheets);
        assignAndCount(*doc);
    }
    ASSERT_EQ(FileDescriptorList.count(), 1);
    const FileDescriptor& file = FileDescriptorList[0];
    EXPECT_EQ(file.NoDocs, 3);
    EXPECT_EQ(file.SeriesContinued, 0);
    // An index of -1 marks a file that belongs to no series. A series member holds the list index
    // of the series' first file instead.
    EXPECT_EQ(file.SeriesIndex, -1);
    EXPECT_EQ(file.FileKind, FileDescriptor::kCentralPrintFile);
    EXPECT_EQ(utf8(file.JobName), "Zentral");
    EXPECT_EQ(utf8(file.Extension), ".pdf");
    EXPECT_EQ(utf8(file.Directory), directory_.path() + "/");
    EXPECT_EQ(utf8(file.CollectorID), "COLL");
    EXPECT_EQ(file.Channel, 1);
    // Named with the job number and its name reserved until the file is in place.
    EXPECT_EQ(utf8(file.FileName), "job_C1_Q" + utf8(file.JobID));
    EXPECT_TRUE(std::filesystem::exists(file.ReservedName));
}

TEST_F(OutputAssignment, DocumentLimitMakesASeriesOfFiles)
{
    // Five documents with a limit of 2 spread as 2, 2 and 1, which makes three files.
    GlCommonSettings.separateCentralMaximumDocs = 2;
    std::vector<FileDescriptor*> files;
    for (int i = 0; i < 5; ++i) {
        auto doc = document(1);
        files.push_back(&assignAndCount(*doc));
    }
    ASSERT_EQ(FileDescriptorList.count(), 3);
    EXPECT_EQ(files[0], files[1]);
    EXPECT_EQ(files[2], files[3]);
    EXPECT_NE(files[1], files[2]);

    const FileDescriptor& first = FileDescriptorList[0];
    const FileDescriptor& second = *files[2];
    const FileDescriptor& third = *files[4];
    EXPECT_EQ(first.FileSerialNo, 1);
    // The first file points to itself: as soon as it has a successor, its own index 0 is entered
    // as the series index.
    EXPECT_EQ(first.SeriesIndex, 0);
    EXPECT_EQ(first.SeriesContinued, 1);

    EXPECT_EQ(second.FileSerialNo, 2);
    // The totals before a file add up over all its predecessors: 2 documents before the second
    // file, 2 + 2 = 4 before the third. With one sheet and one page per document, the sheet and
    // page totals are the same numbers.
    EXPECT_EQ(second.DocsBeforeInSeries, 2);
    EXPECT_EQ(second.SheetsBeforeInSeries, 2);
    EXPECT_EQ(second.SeriesIndex, 0);
    EXPECT_EQ(second.SeriesContinued, 1);

    EXPECT_EQ(third.FileSerialNo, 3);
    EXPECT_EQ(third.DocsBeforeInSeries, 4);
    EXPECT_EQ(third.PagesBeforeInSeries, 4);
    EXPECT_EQ(third.SeriesIndex, 0);
    // Only files with a successor are marked as continued, so the last one of the series stays at
    // 0.
    EXPECT_EQ(third.SeriesContinued, 0);
}

TEST_F(OutputAssignment, SheetLimitIsRaisedForALargeSelectionAndClosesWhatItPasses)
{
    // The limit is called pages but is compared with sheets. A selection that is larger than the
    // limit on its own raises it to its own size for that one assignment.
    GlCommonSettings.separateCentralMaximumPages = 100;
    auto small = document(1, 60);
    FileDescriptor& first = assignAndCount(*small);

    // 60 + 150 exceed even the raised limit of 150: a new file, and the first one is closed.
    auto large = document(1, 150);
    FileDescriptor& second = assignAndCount(*large);
    EXPECT_NE(&first, &second);
    EXPECT_EQ(first.SeriesContinued, 1);
    EXPECT_EQ(second.FileSerialNo, 2);
    EXPECT_EQ(second.SheetsBeforeInSeries, 60);
    // With a sheet limit the serial number is part of the name.
    EXPECT_NE(utf8(second.FileName).find("_S2_"), std::string::npos);

    // A closed file is passed over although 30 sheets would still fit.
    auto tiny = document(1, 30);
    // The first file would have room, 60 + 30 = 90, but it was closed when the large selection
    // passed it. The second holds 150 sheets, above the 100 that apply again for a small
    // selection, so it is closed as well. The third file starts after 60 + 150 = 210 sheets.
    FileDescriptor& third = assignAndCount(*tiny);
    EXPECT_NE(&third, &first);
    EXPECT_NE(&third, &second);
    EXPECT_EQ(third.FileSerialNo, 3);
    EXPECT_EQ(third.SheetsBeforeInSeries, 210);
    EXPECT_EQ(second.SeriesContinued, 1);
}

TEST_F(OutputAssignment, LargeSelectionGoesIntoAnOpenFileWithoutSheets)
{
    GlCommonSettings.separateCentralMaximumPages = 100;
    auto empty = document(1, 1);
    // Called directly rather than through the helper, so that the counters of the new file stay at
    // 0.
    empty->OutSelections[0].AssignOutSelectionsFileDescriptors(FileDescriptorList, empty->EnvelopeInfo, *empty,
                                                               StringC());
    // Assigned, not yet written: the file holds no sheets.
    auto large = document(1, 150);
    // 0 + 150 just meets the limit raised to 150, so the open file is used. Measured against the
    // plain limit of 100, the selection would have been refused and the empty file left behind.
    FileDescriptor& file = assignAndCount(*large);
    EXPECT_EQ(FileDescriptorList.count(), 1);
    EXPECT_EQ(&file, empty->OutSelections[0].OutputFile);
}

TEST_F(OutputAssignment, SeparationKeysSplitCentralFiles)
{
    // Pairs a switch, given as a pointer to a settings member, with the one change that makes the
    // second document differ in the property this switch watches.
    struct Case
    {
        const char* what;
        int32_t CommonSettings::*setting;
        void (*differ)(BVDocument&);
    };
    const Case cases[] = {
        {"simplex", &CommonSettings::separateCentralSimplex, [](BVDocument& d) { d.IsExtraSimplex = true; }},
        {"channel", &CommonSettings::separateCentralChannels, [](BVDocument& d) { d.OutSelections[0].Channel = 2; }},
        {"qualifier", &CommonSettings::separateCentralQualifiers, [](BVDocument& d) { d.Qualifier = u"Q2"; }},
        {"paper types", &CommonSettings::separateCentralIncompatiblePaperTypes,
         [](BVDocument& d) {
             // Blue in tray 1 clashes with the White that the base document has in the same tray.
             StringC tray(u"1"), paper(u"Blue");
             d.OutSelections[0].PaperTypes.integrateType(PaperType(tray, paper, 1));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const int on : {0, 1}) {
            // Both globals start afresh in each round. Files left from the round before would
            // spoil the count, and a switch left on would separate for the wrong reason.
            FileDescriptorList.reset();
            GlCommonSettings.reset();
            GlCommonSettings.*(c.setting) = on;
            auto base = document(1);
            StringC tray(u"1"), paper(u"White");
            base->OutSelections[0].PaperTypes.integrateType(PaperType(tray, paper, 1));
            auto other = document(1);
            c.differ(*other);
            assignAndCount(*base);
            assignAndCount(*other);
            // The same pair of documents shares a file while the switch is off and is split once
            // it is on, which shows that the switch, not the difference alone, separates.
            EXPECT_EQ(FileDescriptorList.count(), on != 0 ? 2 : 1);
        }
    }
    // The process qualifiers always separate.
    FileDescriptorList.reset();
    // All switches are back at their defaults here, so the split comes from the differing process
    // qualifier alone.
    GlCommonSettings.reset();
    auto a = document(1);
    auto b = document(1);
    b->EnvelopeInfo.ProcessQualifier = u"PQ";
    assignAndCount(*a);
    assignAndCount(*b);
    EXPECT_EQ(FileDescriptorList.count(), 2);
    EXPECT_EQ(utf8(FileDescriptorList[1].ProcessQualifier), "PQ");
}

TEST_F(OutputAssignment, DecentralFilesPerPrinterWhateverTheCentralSwitches)
{
    GlCommonSettings.separateCentralSimplex = 1;
    GlCommonSettings.separateCentralQualifiers = 1;
    // If this limit reached decentral files, the second document could not join the first one's
    // file.
    GlCommonSettings.separateCentralMaximumDocs = 1;
    GlCommonSettings.strictlyCentralCheck = 1;
    auto a = document(0);
    a->OutSelections[0].HeaderWorkItem = u"HEAD";
    auto b = document(0);
    // The second document differs in simplex and qualifier but keeps printer P1, and still shares
    // the file. The third differs in the printer alone and gets its own.
    b->IsExtraSimplex = true;
    b->Qualifier = u"OTHER";
    auto c = document(0);
    c->OutSelections[0].Printer = u"P2";
    FileDescriptor& fa = assignAndCount(*a);
    FileDescriptor& fb = assignAndCount(*b);
    FileDescriptor& fc = assignAndCount(*c);
    EXPECT_EQ(&fa, &fb);
    EXPECT_NE(&fa, &fc);
    EXPECT_EQ(fa.FileKind, FileDescriptor::kDecentralPrintFile);
    EXPECT_EQ(utf8(fa.JobName), "Dezentral");
    // The selection has channel 1 and the helper passes COLL, yet a decentral file takes over
    // neither: its channel is 0 and its collector stays null.
    EXPECT_EQ(fa.Channel, 0);
    EXPECT_EQ(fa.SeriesContinued, 0);
    EXPECT_TRUE(fa.CollectorID.is_null());
    // STRICTLYCENTRALCHECK keeps work items off decentral files, but not off central ones.
    EXPECT_TRUE(fa.HeaderWorkItem.is_null());
    auto central = document(1);
    central->OutSelections[0].HeaderWorkItem = u"HEAD";
    EXPECT_EQ(utf8(assignAndCount(*central).HeaderWorkItem), "HEAD");
}

TEST_F(OutputAssignment, PostageIdsAreRecordedOnTheSecondPassOnTheSeriesFirstFile)
{
    // With a limit of 1 every document opens a new file, so the second one becomes a follower in
    // the series of the first.
    GlCommonSettings.separateCentralMaximumDocs = 1;
    auto first = document(1);
    // The accessors hand out references into DPDVInfo, so assigning to them changes the document
    // itself.
    postage_fields::VersandplanID(first->DPDVInfo) = u"VP1";
    postage_fields::EntgeltabrechnungsNr(first->DPDVInfo) = u"E1";
    FileDescriptor& f1 = assignAndCount(*first);
    // A new file without series takes the ids at once.
    EXPECT_EQ(utf8(f1.ShipmentPlanIDs.getAsKommaSeparatedString()), "VP1");

    auto second = document(1);
    postage_fields::VersandplanID(second->DPDVInfo) = u"VP2";
    FileDescriptor& f2 = assignAndCount(*second);
    EXPECT_EQ(f2.SeriesIndex, 0);
    // The follower's own list stays empty. Its shipment plan is entered on the first file, so the
    // ids of the whole series can be read in one place.
    EXPECT_TRUE(f2.ShipmentPlanIDs.count() == 0);
    EXPECT_EQ(utf8(f1.ShipmentPlanIDs.getAsKommaSeparatedString()), "VP1,VP2");

    // The second pass: the selection has its file; the ids go to the series' first file, an empty
    // statement id is not recorded.
    postage_fields::VersandplanID(second->DPDVInfo) = u"VP3";
    // Unlike the ids, the archive flag goes to the selection's own file, even though that file is
    // a follower.
    second->OutSelections[0].containsArchiveDocuments = true;
    second->OutSelections[0].AssignOutSelectionsFileDescriptors(FileDescriptorList, second->EnvelopeInfo, *second,
                                                                StringC());
    EXPECT_EQ(utf8(f1.ShipmentPlanIDs.getAsKommaSeparatedString()), "VP1,VP2,VP3");
    EXPECT_EQ(utf8(f1.StatementIDs.getAsKommaSeparatedString()), "E1");
    EXPECT_TRUE(f2.ContainsArchiveDocuments);
    // The repeated call keeps the file it finds in the selection. The limit of 1 is not applied
    // again, so no third file appears.
    EXPECT_EQ(FileDescriptorList.count(), 2);
}

TEST_F(OutputAssignment, ExistingCentralFileGetsIdsOnlyOnTheSecondCall)
{
    auto first = document(1);
    assignAndCount(*first);
    auto second = document(1);
    postage_fields::VersandplanID(second->DPDVInfo) = u"VP9";
    FileDescriptor& file = assignAndCount(*second);
    // Joining a file that is already there does not record the ids, in contrast to opening a new
    // one. Code that relies on complete id lists has to run the second pass over all selections.
    EXPECT_EQ(file.ShipmentPlanIDs.count(), 0);
    second->OutSelections[0].AssignOutSelectionsFileDescriptors(FileDescriptorList, second->EnvelopeInfo, *second,
                                                                StringC());
    EXPECT_EQ(utf8(file.ShipmentPlanIDs.getAsKommaSeparatedString()), "VP9");
}

TEST_F(OutputAssignment, MaterialsAreCountedByChannel)
{
    // The letter carries two sets of materials, A4 sheets on the envelope info and PAGE on the
    // selection's page, so a result shows which source was counted.
    auto letter = [this](int central, int channel) {
        auto doc = document(central, 1, channel);
        doc->EnvelopeInfo.materials.envelope.MaterialID = u"ENV";
        doc->EnvelopeInfo.materials.envelope.No = 1;
        MaterialC& sheet = doc->EnvelopeInfo.materials.sheets.AddNew();
        sheet.MaterialID = u"A4";
        sheet.No = 3;
        BVDocPage& page = doc->OutSelections[0].AddNew();
        page.Material.MaterialID = u"PAGE";
        page.Material.No = 2;
        return doc;
    };
    auto c1 = letter(1, 1);
    auto c1b = letter(1, 1);
    FileDescriptor& central1 = assignAndCount(*c1);
    assignAndCount(*c1b);
    ASSERT_TRUE(central1.EnvelopeMaterials);
    ASSERT_EQ(central1.EnvelopeMaterials->count(), 1);
    // The material totals are built by the assignment itself, since the helper adds only
    // documents, sheets and pages. Two letters give 1 + 1 envelopes and 3 + 3 = 6 sheets, merged
    // into one entry per material.
    EXPECT_EQ((*central1.EnvelopeMaterials)[0].No, 2);
    ASSERT_EQ(central1.LetterMaterials->sheets.count(), 1);
    EXPECT_EQ(utf8(central1.LetterMaterials->sheets[0].MaterialID), "A4");
    EXPECT_EQ(central1.LetterMaterials->sheets[0].No, 6);

    // Without this switch the channel 2 letter would join the channel 1 file, and nothing could be
    // said about a channel 2 file of its own.
    GlCommonSettings.separateCentralChannels = 1;
    auto c2 = letter(1, 2);
    FileDescriptor& central2 = assignAndCount(*c2);
    EXPECT_NE(&central1, &central2);
    // A list that was never created and one without entries both count as no materials, so the
    // pointer is tested before the count.
    EXPECT_TRUE(!central2.EnvelopeMaterials || central2.EnvelopeMaterials->count() == 0);
    EXPECT_TRUE(!central2.LetterMaterials || central2.LetterMaterials->sheets.count() == 0);

    auto d = letter(0, 1);
    auto d2 = letter(0, 1);
    FileDescriptor& decentral = assignAndCount(*d);
    assignAndCount(*d2);
    ASSERT_EQ(decentral.LetterMaterials->sheets.count(), 1);
    // Decentral files count the materials of the pages, 2 + 2 = 4, and leave out the A4 sheets of
    // the letter.
    EXPECT_EQ(utf8(decentral.LetterMaterials->sheets[0].MaterialID), "PAGE");
    EXPECT_EQ(decentral.LetterMaterials->sheets[0].No, 4);
}

TEST_F(OutputAssignment, VariableBlocksAndPaperTypesReachTheFile)
{
    auto doc = document(1);
    BVOutSelection& selection = doc->OutSelections[0];
    selection.HeaderData.AddVarAsGLOBAL(u"H", u"1");
    selection.TrailerWorkItem = u"TRAIL";
    selection.TrailerData.AddVarAsGLOBAL(u"T", u"2");
    selection.VolumeData.volVars.AddVarAsGLOBAL(u"V", u"3");
    selection.VolumeData.arcVolVars.AddVarAsGLOBAL(u"A", u"4");
    selection.DocPDFData.AddVarAsGLOBAL(u"D", u"5");
    StringC tray(u"2"), paper(u"Green");
    selection.PaperTypes.integrateType(PaperType(tray, paper, 1));
    FileDescriptor& file = assignAndCount(*doc);
    // The header variable H is dropped because the selection names no header work item, while the
    // trailer variable gets through together with its work item.
    EXPECT_EQ(file.HeaderData.Size(), 0); // no header work item
    ASSERT_EQ(file.TrailerData.Size(), 1);
    // Just the entry from volVars arrives. If the one from arcVolVars were added too, the size
    // would be 2.
    ASSERT_EQ(file.VolumeData.Size(), 1);
    EXPECT_EQ(utf8(file.VolumeData[0].value), "3");
    ASSERT_EQ(file.DocumentPDFData.Size(), 1);
    ASSERT_TRUE(file.PaperTypes);
    ASSERT_EQ(file.PaperTypes->count(), 1);
    EXPECT_EQ(utf8((*file.PaperTypes)[0].Paper), "Green");
}

TEST_F(OutputAssignment, ChannelTwoFileAccompaniesItsChannelOneFile)
{
    auto doc = document(1);
    doc->IsExtraSimplex = true;
    doc->EnvelopeInfo.ProcessQualifier = u"PQ";
    doc->EnvelopeInfo.RunName = u"RUN";
    postage_fields::SoftwareConsolidator(doc->DPDVInfo) = 1;
    postage_fields::ConsolidatorID(doc->DPDVInfo) = u"KEY";
    GlCommonSettings.separateCentralQualifiers = 1;
    doc->Qualifier = u"QQ";
    FileDescriptor& channel1 = assignAndCount(*doc);
    // A number that a fresh file would not get by itself, so the 4 found on the channel 2 file
    // must have been copied from here.
    channel1.FileSerialNo = 4;

    BVOutSelection& second = doc->OutSelections.AddNew();
    second.Central = 1;
    second.Channel = 2;
    second.Printer = u"P2";
    second.containsArchiveDocuments = true;
    // The channel 1 file has to exist before this call, as the new file takes its serial number,
    // qualifiers, run name, simplex flag and consolidator data along. The printer comes from the
    // second selection.
    second.AssignOutSelectionsFileDescriptors2(FileDescriptorList, *doc, channel1, text("COLL"));
    ASSERT_EQ(FileDescriptorList.count(), 2);
    FileDescriptor& channel2 = *second.OutputFile;
    EXPECT_EQ(&channel2, &FileDescriptorList[1]);
    EXPECT_EQ(channel2.Channel1File, &channel1);
    EXPECT_EQ(channel2.Channel, 2);
    EXPECT_EQ(channel2.FileKind, FileDescriptor::kCentralPrintFile);
    EXPECT_EQ(channel2.FileSerialNo, 4);
    EXPECT_EQ(utf8(channel2.Printer), "P2");
    EXPECT_EQ(utf8(channel2.Qualifier), "QQ");
    EXPECT_EQ(utf8(channel2.ProcessQualifier), "PQ");
    EXPECT_EQ(utf8(channel2.RunName), "RUN");
    EXPECT_TRUE(channel2.SimplexJob);
    EXPECT_TRUE(channel2.SoftwareConsolidator);
    EXPECT_EQ(utf8(channel2.ConsolidatorID), "KEY");
    // The selection is flagged as containing archive documents, but the call does not pass this on
    // to the channel 2 file.
    EXPECT_FALSE(channel2.ContainsArchiveDocuments);
    EXPECT_EQ(channel2.SeriesIndex, -1);
    EXPECT_EQ(utf8(channel2.CollectorID), "COLL");

    // A selection with a file changes nothing, not even the list.
    second.AssignOutSelectionsFileDescriptors2(FileDescriptorList, *doc, channel1, text("COLL"));
    EXPECT_EQ(FileDescriptorList.count(), 2);
    EXPECT_EQ(second.OutputFile, &channel2);
}

TEST_F(OutputAssignment, PassingAFileWithAChannelTwoFileClosesBoth)
{
    GlCommonSettings.separateCentralMaximumDocs = 1;
    auto doc = document(1);
    FileDescriptor& channel1 = assignAndCount(*doc);
    BVOutSelection& second = doc->OutSelections.AddNew();
    second.Central = 1;
    second.Channel = 2;
    second.AssignOutSelectionsFileDescriptors2(FileDescriptorList, *doc, channel1, StringC());
    // The link from channel 1 to its companion is set by hand, and before the next assignment,
    // because that is the step that closes the files.
    channel1.Channel2File = second.OutputFile;
    auto next = document(1);
    // The channel 1 file already holds its one document, so it is passed over. Both files are then
    // marked as continued, and the new file takes index 2, behind the pair.
    assignAndCount(*next);
    EXPECT_EQ(channel1.SeriesContinued, 1);
    EXPECT_EQ(second.OutputFile->SeriesContinued, 1);
    EXPECT_EQ(indexOf(next->OutSelections[0].OutputFile), 2);
}

} // namespace
