// Letters in their print files: channel-2 partner files, postage variables for the file blocks, the
// running letter number and the match codes that no two neighbouring letters of a file share.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../outfiles/OutfilesTesting.h"
#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptor.h"
#include "postproc/EnvelopeMatchCodes.h"
#include "postproc/PostageRecordFields.h"

namespace {

// Codes in the order 64, 32, 16, 8.
std::vector<int> codes(BVDocument& doc)
{
    return {envelope_fields::MatchCode64(doc.EnvelopeInfo), envelope_fields::MatchCode32(doc.EnvelopeInfo),
            doc.EnvelopeInfo.MatchCode16, doc.EnvelopeInfo.MatchCode8};
}

std::string globals(const BVDocument& doc)
{
    std::string out;
    for (int i = 0; i < doc.Globals.count(); ++i)
        out += utf8(doc.Globals[i].Name) + "=" + utf8(doc.Globals[i].Value) + ";";
    return out;
}

// A letter whose channel-1 selection (and channel-2 selection, when `second` is given) already has
// its file.
std::unique_ptr<BVDocument> letter(FileDescriptor& first, int refFieldValue, FileDescriptor* second = nullptr)
{
    auto doc = std::make_unique<BVDocument>();
    doc->OutSelections.AddNew().OutputFile = &first;
    doc->EnvelopeInfo.Channel1Sel = 0;
    doc->EnvelopeInfo.RefFieldValue = refFieldValue;
    if (second != nullptr) {
        doc->OutSelections.AddNew().OutputFile = second;
        doc->EnvelopeInfo.Channel2Sel = 1;
    }
    return doc;
}

TEST(MatchCodes, FirstLetterOfAFreshFileIsNumberOneWithCodesTwo)
{
    FileDescriptor file;
    file.JobID = u"4711";
    auto doc = letter(file, 0);
    doc->DetermineReferenceVars();
    EXPECT_EQ(doc->EnvelopeInfo.DocumentID, 1);
    EXPECT_EQ(doc->EnvelopeInfo.RefFieldValue, 1);
    EXPECT_EQ(utf8(doc->EnvelopeInfo.JobID), "4711");
    EXPECT_EQ(codes(*doc), (std::vector<int>{2, 2, 2, 2}));
    EXPECT_EQ(globals(*doc),
              "CHANNELMATCH8=2;CHANNELMATCH16=2;CHANNELMATCH32=2;CHANNELMATCH64=2;DOCUMENTIDMATCH=1;");
    EXPECT_EQ(file.DocumentIDCounter, 1);
    EXPECT_EQ(file.ChannelMatchMemory, (std::array<int, 8>{2, 0, 2, 0, 2, 0, 2, 0}));
}

TEST(MatchCodes, ALetterNeverRepeatsTheCodeOfTheLetterBeforeItInItsFile)
{
    // reference value, codes of the first letter, codes of the second letter with the same value
    struct Case
    {
        int refFieldValue;
        std::vector<int> first;
        std::vector<int> second;
    };
    const Case cases[] = {
        {4, {5, 5, 5, 5}, {7, 7, 7, 7}},
        {-4, {5, 5, 5, 5}, {7, 7, 7, 7}}, // used by its absolute value
        {61, {62, 31, 2, 6}, {1, 2, 4, 1}},
        {62, {63, 1, 3, 7}, {2, 3, 5, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refFieldValue);
        FileDescriptor file;
        auto first = letter(file, c.refFieldValue);
        first->DetermineReferenceVars();
        EXPECT_EQ(codes(*first), c.first);
        auto second = letter(file, c.refFieldValue);
        second->DetermineReferenceVars();
        EXPECT_EQ(codes(*second), c.second);
        EXPECT_EQ(second->EnvelopeInfo.DocumentID, 2);
        EXPECT_EQ(second->EnvelopeInfo.RefFieldValue, c.refFieldValue);
    }
}

TEST(MatchCodes, TwoChannelLettersAvoidTheLastCodesOfBothFiles)
{
    FileDescriptor first;
    FileDescriptor second;
    first.DocumentIDCounter = 6;
    second.DocumentIDCounter = 2;
    // The channel-2 file gave 5 to its last channel-2 letter; its own channel-1 code does not count.
    second.ChannelMatchMemory = {9, 5, 9, 5, 9, 5, 9, 5};
    first.ChannelMatchMemory = {0, 7, 0, 7, 0, 7, 0, 7};
    auto doc = letter(first, 4, &second);
    doc->DetermineReferenceVars();
    EXPECT_EQ(doc->EnvelopeInfo.DocumentID, 7);
    EXPECT_EQ(second.DocumentIDCounter, 7);
    EXPECT_EQ(codes(*doc), (std::vector<int>{7, 7, 7, 7}));
    EXPECT_EQ(first.ChannelMatchMemory, (std::array<int, 8>{7, 7, 7, 7, 7, 7, 7, 7}));
    EXPECT_EQ(second.ChannelMatchMemory, (std::array<int, 8>{9, 7, 9, 7, 9, 7, 9, 7}));

    // Both last codes in the way: 5 is taken by the channel-2 file, 7 by the channel-1 file.
    second.ChannelMatchMemory = {0, 5, 0, 5, 0, 5, 0, 5};
    auto next = letter(first, 4, &second);
    next->DetermineReferenceVars();
    EXPECT_EQ(codes(*next), (std::vector<int>{9, 9, 9, 2}));
}

TEST(MatchCodes, ADocumentWithoutChannelOneGetsNoNumberAndNoCodes)
{
    FileDescriptor file;
    auto doc = letter(file, 3);
    doc->EnvelopeInfo.Channel1Sel = -1;
    doc->DetermineReferenceVars();
    EXPECT_EQ(doc->EnvelopeInfo.DocumentID, 0);
    EXPECT_EQ(doc->Globals.count(), 0);
    EXPECT_EQ(file.DocumentIDCounter, 0);
    EXPECT_EQ(codes(*doc), (std::vector<int>{0, 0, 0, 0}));
}

class PrintFileAssignment : public OutfilesTest
{
  protected:
    PrintFileAssignment()
    {
        GlOutputInterface.outputPath = text(directory_.path() + "/");
        FileDescriptorList.InputFileName = text("/in/job.pdf");
    }

    static BVOutSelection& addSelection(BVDocument& doc, int channel, const char16_t* printer)
    {
        BVOutSelection& selection = doc.OutSelections.AddNew();
        selection.Central = 1;
        selection.Channel = channel;
        selection.SheetNo = 1;
        selection.PageNo = 1;
        selection.Printer = printer;
        return selection;
    }

    // A letter printed in both channels.
    static std::unique_ptr<BVDocument> twoChannelLetter()
    {
        auto doc = std::make_unique<BVDocument>();
        addSelection(*doc, 1, u"P1");
        addSelection(*doc, 2, u"P2");
        doc->EnvelopeInfo.Channel1Sel = 0;
        doc->EnvelopeInfo.Channel2Sel = 1;
        return doc;
    }

    static std::string fields(const JFStatementList& list)
    {
        return utf8(list.FindField(text("PSP"))) + "/" + utf8(list.FindField(text("PSP_PRODUCT")));
    }
};

TEST_F(PrintFileAssignment, TheChannelTwoSelectionGoesToThePartnerOfTheChannelOneFile)
{
    auto doc = twoChannelLetter();
    doc->SetEnvelopeSortMarks(text("JOB"));
    ASSERT_EQ(FileDescriptorList.count(), 2);
    FileDescriptor& channel1 = FileDescriptorList[0];
    FileDescriptor& channel2 = FileDescriptorList[1];
    EXPECT_EQ(doc->OutSelections[0].OutputFile, &channel1);
    EXPECT_EQ(doc->OutSelections[1].OutputFile, &channel2);
    EXPECT_EQ(channel1.Channel2File, &channel2);
    EXPECT_EQ(channel2.Channel1File, &channel1);
    EXPECT_EQ(channel1.HasChannel2, 1u);
    EXPECT_EQ(utf8(channel1.Channel2Printer), "P2");
    EXPECT_EQ(utf8(channel1.Channel2FileName), utf8(channel2.FileName));
    EXPECT_EQ(doc->EnvelopeInfo.DocumentID, 1);
    EXPECT_EQ(channel2.DocumentIDCounter, 1);

    // The next letter finds the pair and numbers on; its channel-1 codes avoid both files' codes.
    auto next = twoChannelLetter();
    next->EnvelopeInfo.RefFieldValue = 1;
    next->SetEnvelopeSortMarks(text("JOB"));
    EXPECT_EQ(FileDescriptorList.count(), 2);
    EXPECT_EQ(next->OutSelections[1].OutputFile, &channel2);
    EXPECT_EQ(next->EnvelopeInfo.DocumentID, 2);
    EXPECT_EQ(codes(*next), (std::vector<int>{4, 4, 4, 4}));
    EXPECT_EQ(channel2.ChannelMatchMemory[1], 4);
}

TEST_F(PrintFileAssignment, PostageVariablesGoToTheFileBlocksOnlyWithProviderAndProduct)
{
    for (bool withProduct : {true, false}) {
        SCOPED_TRACE(withProduct);
        auto doc = twoChannelLetter();
        addSelection(*doc, 1, u"P3");
        doc->DPDVInfo.PSP = u"POST";
        if (withProduct)
            postage_fields::Produkt(doc->DPDVInfo) = u"BRIEF";
        doc->AssignPrint2FileDescriptors(FileDescriptorList, text("JOB"));
        const std::string expected = withProduct ? "POST/BRIEF" : "/";
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(fields(doc->OutSelections[i].HeaderData), expected);
            EXPECT_EQ(fields(doc->OutSelections[i].TrailerData), expected);
            EXPECT_NE(doc->OutSelections[i].OutputFile, nullptr);
        }
        EXPECT_EQ(fields(doc->OutSelections[0].IndicantData), expected);
        EXPECT_EQ(fields(doc->OutSelections[1].IndicantData), "/");
        // Assignment alone draws no codes.
        EXPECT_EQ(doc->Globals.count(), 0);
    }
}

TEST_F(PrintFileAssignment, EveryKindOfSortSystemMarksTheEnvelopesItHas)
{
    // Without a sort system, or with NONE, there are no marks to set.
    auto plain = twoChannelLetter();
    plain->SetEnvelopeSortMarks(StringC());
    auto none = twoChannelLetter();
    none->EnvelopeInfo.EnvelopeSortSystemType = u"NONE";
    none->SetEnvelopeSortMarks(StringC());
    auto loose = std::make_unique<BVDocument>();
    addSelection(*loose, 1, u"P1");
    loose->EnvelopeInfo.EnvelopeSortSystemType = u"QUENTO";
    loose->SetEnvelopeSortMarks(StringC());

    // A finishing line marks every selection of a document without channel-1 envelope as one of
    // channel 1, and gives each its channel back.
    auto finishing = std::make_unique<BVDocument>();
    addSelection(*finishing, 0, u"P1");
    finishing->OutSelections[0].AddNew().Finishing = u"STAPLE";
    finishing->OutSelections[0].AddNew().Finishing = u"STAPLE";
    finishing->EnvelopeInfo.Feature1 = 1;
    finishing->EnvelopeInfo.EnvelopeSortSystemType = u"FINISHINGCLOSE";
    finishing->SetEnvelopeSortMarks(StringC());
    EXPECT_EQ(utf8(finishing->OutSelections[0][1].Finishing), "STAPLE_CLOSE");
    EXPECT_EQ(finishing->OutSelections[0].Channel, 0);

    // A data-file inserter numbers the envelopes of both channels; only channel 1 learns where
    // routing regions change.
    auto doc = twoChannelLetter();
    doc->EnvelopeInfo.EnvelopeSortSystemType = u"VELDRAWQS";
    doc->SetEnvelopeSortMarks(StringC());
    const auto value = [&](int selection, const char16_t* name) {
        const JFStatement* field = doc->OutSelections[selection].WorkItemData.FindData(StringC(name), 0);
        return field == nullptr ? std::string("-") : utf8(field->value);
    };
    EXPECT_EQ(value(0, u"lrw"), "0");
    EXPECT_EQ(value(0, u"lfnr"), "0000001");
    EXPECT_EQ(value(1, u"lrw"), "-");
    EXPECT_EQ(value(1, u"lfnr"), "0000001");
}

} // namespace
