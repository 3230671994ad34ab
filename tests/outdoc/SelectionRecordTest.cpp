/*
 * Checks that attached files and output selections survive being written as caret-tag records and
 * read back. Most tests fill an object, serialize it, pass the text through a helper that consumes
 * the opening line, and compare the object read back or its second serialization with the first.
 * Literal records cover input the writer would not produce, and a stored fixture pins the exact
 * bytes. The remaining tests leave records aside: one drives the process-wide invoice metadata
 * service, which has to be unregistered at its end, and one covers the simplex rule, copying and
 * the material listing.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

#include "RecordTesting.h"
#include "core/BytestringC.h"
#include "core/RunEndCatcher.h"
#include "core/ScratchDirectory.h"
#include "outdoc/BVFile.h"
#include "outdoc/BVOutSelection.h"
#include "outdoc/BVSubForm.h"
#include "statements/JFStatement.h"

namespace {

StringC text(char const* utf8)
{
    return StringC::fromUtf8String(utf8);
}

// Splits a record at its line feeds and drops them. A final line feed adds no empty last element,
// so the size equals the number of lines written, while blank lines inside the record do count.
std::vector<std::string> lines(std::string const& record)
{
    std::vector<std::string> out;
    std::stringstream stream(record);
    for (std::string line; std::getline(stream, line);)
        out.push_back(line);
    return out;
}

// FromSerialized expects the stream just behind the "^DLF" line, so the record passed in must
// still have that line for the helper to consume.
BVFile readFile(std::string const& record)
{
    auto stream = afterOpeningLine(record);
    BVFile file;
    file.FromSerialized(stream);
    return file;
}

TEST(AttachedFileRecord, EmptyAndContentInBase64Lines)
{
    BVFile empty;
    // A file with nothing set writes no field blocks, only the opening and closing lines.
    EXPECT_EQ(utf8(empty.ToSerialized()), "^DLF\n^DLFE\n");
    EXPECT_EQ(readFile("^DLF\n^DLFE\n").Content.length(), 0);

    BVFile file;
    std::string bytes;
    // The values wrap past 255 and so cover bytes above 127. At i = 1 the byte is 10, a line feed,
    // which would break the line structure if the content were written raw.
    for (int i = 0; i < 100; ++i)
        bytes += static_cast<char>(i * 7 + 3);
    file.Content = BytestringC(bytes.data(), 100);
    file.Filename = text("factur-x.xml");
    file.Comment = text("first\nsecond");
    file.AssetHandle = 5;
    std::vector<std::string> const record = lines(utf8(file.ToSerialized()));
    // The count is the two frame lines, four for the comment because its text spans two lines,
    // three for the file name and four for the content. The order is the writer's own: Comment
    // comes before Filename although it was set later.
    ASSERT_EQ(record.size(), 13u);
    EXPECT_EQ(record[1], "^F Comment");
    EXPECT_EQ(record[5], "^F Filename");
    EXPECT_EQ(record[8], "^F Content");
    // 100 bytes make 34 groups of three, the last one padded, and so 136 base64 characters: one
    // full line of 76 and a rest of 60.
    EXPECT_EQ(record[9].size(), 76u);
    EXPECT_EQ(record[10].size(), 60u);
    EXPECT_EQ(record[12], "^DLFE");

    BVFile back = readFile(utf8(file.ToSerialized()));
    EXPECT_EQ(std::string(back.Content.c_str(), static_cast<size_t>(back.Content.length())), bytes);
    EXPECT_EQ(back.Filename, file.Filename);
    EXPECT_EQ(back.Comment, file.Comment);
    // The handle 5 is not part of the record, so the file read back has -1.
    EXPECT_EQ(back.AssetHandle, -1);

    // An unknown field, a stray line and a repeated opening line must all be passed over without
    // disturbing the name already read.
    BVFile other = readFile("^DLF\n^F Filename\nkeep\n^E\n^F Other\nx\n^E\nstray\n^DLF\n^DLFE\nafter\n");
    EXPECT_EQ(other.Filename, text("keep"));
}

TEST(AttachedFile, InvoiceMetadataThroughTheRegisteredService)
{
    ScratchDirectory directory;
    RunEndCatcher catcher(directory);
    catcher.logToFile();
    BVFile file;
    file.Filename = text("x.xml");
    EXPECT_FALSE(file.setZUGFeRDInfos()); // nothing registered: not an e-invoice
    EXPECT_FALSE(file.IsZUGFeRD);

    bool invoice = true;
    // The lambda holds a reference to the local flag, so changing the flag later changes the
    // answer without registering again. Each metadata entry is the file name plus its index, which
    // shows below that entry 0 lands in SchemaName and entry 6 in ConformanceLevel.
    registerInvoiceMetadataService([&invoice](StringC const& name, BytestringC const&) {
        InvoiceMetadataAnswer answer;
        answer.valid = invoice;
        for (size_t i = 0; i < answer.metadata.size(); ++i)
            answer.metadata[i] = name + StringC(static_cast<int>(i), 10);
        return answer;
    });
    EXPECT_TRUE(file.setZUGFeRDInfos());
    EXPECT_EQ(file.SchemaName, text("x.xml0"));
    EXPECT_EQ(file.ConformanceLevel, text("x.xml6"));

    invoice = false;
    file.Filename = text("y.xml");
    EXPECT_FALSE(file.setZUGFeRDInfos());
    EXPECT_FALSE(file.IsZUGFeRD);
    EXPECT_EQ(file.SchemaName, text("x.xml0")); // earlier metadata kept
    // The registration outlives the test body, while the lambda refers to a local variable.
    // Leaving it in place would give later tests a dangling reference.
    registerInvoiceMetadataService(nullptr);
}

BVOutSelection readSelection(std::string const& record)
{
    auto stream = afterOpeningLine(record);
    BVOutSelection selection;
    selection.FromSerialized(stream);
    return selection;
}

TEST(SelectionRecord, NewSelection)
{
    BVOutSelection selection;
    std::string const record = utf8(selection.ToSerialized());
    // Channel is written even at its initial -1. CopyNo is left out at its initial 1, and the
    // reader's fresh object supplies that value again.
    EXPECT_EQ(record, "^OS\n^F Channel\n-1\n^E\n^PTS\n^PTSE\n^OSE\n");
    BVOutSelection back = readSelection(record);
    EXPECT_EQ(utf8(back.ToSerialized()), record);
    EXPECT_EQ(back.CopyNo, 1);
    EXPECT_EQ(back.Channel, -1);
}

TEST(SelectionRecord, EveryChannelReadsBackAsWritten)
{
    for (int channel : {-1, 0, 1, 2}) {
        BVOutSelection selection;
        selection.Channel = channel;
        EXPECT_EQ(readSelection(utf8(selection.ToSerialized())).Channel, channel);
    }
}

TEST(SelectionRecord, EveryMemberRoundTrips)
{
    BVOutSelection selection;
    selection.Printer = text("PRN 1");
    selection.CentralJobName = text("cj");
    selection.DecentralJobName = text("dj");
    // The second and third lines look like record syntax. Unless the writer escapes them, the
    // reader would end this value early and take the text for a PDFProfile field.
    selection.JobParameters = text("a\n^F PDFProfile\n^E");
    selection.DuplexFillPage = text("fill");
    selection.PDFProfile = text("PDFA");
    selection.ArcPDFProfile = text("ARC");
    selection.HeaderWorkItem = text("h");
    selection.TrailerWorkItem = text("t");
    selection.IndicantWorkItem = text("i");
    selection.Central = 1;
    selection.CompelledDuplexFill = 1;
    selection.PageReverser = 1;
    selection.SuppressEnvelopeMarks = 1;
    selection.Channel = 2;
    selection.CopyNo = 3;
    selection.containsArchiveDocuments = true;
    // These six numbers all differ, so a value read into the wrong member would show up when the
    // record is written a second time.
    selection.PageNo = 2;
    selection.SheetNo = 1;
    selection.GenPageNo = 3;
    selection.PageNoFill = 4;
    selection.SheetNoFill = 5;
    selection.FillPages = 6;
    StringC tray(u"1"), paper(u"plain");
    selection.PaperTypes.integrateType(PaperType(tray, paper, 1));
    selection.HeaderData.AddVarAsFIELD(text("H"), text("1"));
    selection.TrailerData.AddVarAsFIELD(text("T"), text("2"));
    selection.IndicantData.AddVarAsFIELD(text("I"), text("3"));
    selection.VolumeData.volVars.AddVarAsFIELD(text("V"), text("4"));
    selection.VolumeData.arcVolVars.AddVarAsFIELD(text("AV"), text("5"));
    // These two lists are filled but are not carried by the record, which is why they are expected
    // to come back empty below.
    selection.VolumeData.docRefVolVars.AddVarAsFIELD(text("DR"), text("6"));
    selection.VolumeData.sapRefVolVars.AddVarAsFIELD(text("SR"), text("7"));
    selection.DocPDFData.AddVarAsFIELD(text("D"), text("8"));
    selection.WorkItemData.AddVarAsGLOBAL(text("W"), text("9"));
    selection.EnvelopeSortData.AddVarAsFIELD(text("E"), text("10"));
    selection.Files.AddNew().Filename = text("f.xml");
    selection.AddNew().Design = text("p1");
    selection.AddNew().BackPage = text("b");

    std::string const record = utf8(selection.ToSerialized());
    EXPECT_LT(record.find("^AVOL\n"), record.find("^VOL\n"));
    EXPECT_NE(record.find("^F containsArchiveDocuments\ntrue\n^E\n"), std::string::npos);
    // The extra opening line stands for a following selection. Reading has to stop at "^OSE" and
    // leave it alone, or the second serialization would differ.
    BVOutSelection back = readSelection(record + "^OS\n");
    EXPECT_EQ(utf8(back.ToSerialized()), record);
    EXPECT_EQ(back.JobParameters, selection.JobParameters);
    EXPECT_EQ(back.VolumeData.volVars.Size(), 1);
    EXPECT_EQ(back.VolumeData.arcVolVars.Size(), 1);
    EXPECT_EQ(back.VolumeData.docRefVolVars.Size(), 0);
    EXPECT_EQ(back.VolumeData.sapRefVolVars.Size(), 0);
    EXPECT_EQ(back.count(), 2);
    EXPECT_EQ(back.Files.count(), 1);
    EXPECT_EQ(back.OutputFile, nullptr);
}

// A selection that takes every way of the record writers: escaped names, value lines beginning
// "^", empty value lines, text beyond ASCII, numbers with fractions, nested content pages, every
// block of the selection.
BVOutSelection everyKindOfLine()
{
    BVOutSelection selection;
    selection.Printer = text("PRN 1");
    selection.JobParameters = text("a\n^F PDFProfile\n^E");
    selection.PDFProfile = text("PDFA-3b");
    selection.Channel = 2;
    selection.CopyNo = 3;
    selection.containsArchiveDocuments = true;
    selection.PageNo = selection.SheetNo = 2;
    StringC tray(u"1"), paper(u"plain");
    selection.PaperTypes.integrateType(PaperType(tray, paper, 1));
    selection.HeaderData.AddVarAsFIELD(text("CUSTOMER"), text("4711\n^second"));
    selection.WorkItemData.AddVarAsGLOBAL(text("W"), text("9"));
    BVFile& file = selection.Files.AddNew();
    file.Filename = text("rechnung-\xC3\xBC.xml");
    // The explicit length covers all seven bytes, including the line feed, the control byte and
    // 0xFF, which is not valid UTF-8.
    file.Content = BytestringC("<x/>\n\x01\xFF", 7);
    // The two pages take opposite values for duplex, gutter, rotation, joining and archiving, so
    // both the set and the unset form of each are written.
    for (int p = 0; p < 2; ++p) {
        BVDocPage& page = selection.AddNew();
        page.Design = text("INVOICE");
        page.Duplex = p;
        page.DimW = 215.9f;
        page.DimH = 279.4f;
        page.Gutter = p == 0 ? 4.25f : 0;
        page.RotateTo = p == 0 ? 90 : 0;
        page.JoinBefore = p == 1;
        page.DoArchive = p == 0;
        page.Label = text("label");
        page.GDDP = {0, 2};
        page.Fields.Add(BVField(text("FIELD 1%"), text("value\nsecond line")));
        page.Fields.Add(BVField(text("AMOUNT"), text("^EUR 12\n^^x")));
        page.Fields.Add(BVField(text("EMPTY"), StringC()));
        // The last character lies outside the basic plane: four bytes in UTF-8 and a surrogate
        // pair in UTF-16.
        page.Fields.Add(BVField(text("TEXT"), text("grüße € 𝄞")));
        page.Fields.Add(BVField(text("LINES"), text("\n\nend\n")));
        BVContentArea& area = page.ContentAreas.AddNew();
        area.Name = text("AREA");
        BVSubForm& row = area.SubForms.AddNew();
        row.Name = text("ROW 1");
        row.Height = 12.5;
        row.Width = 180.125;
        row.OffsetMode = 1;
        // This fraction, like 180.125 above, has an exact binary form, so the fixture test can
        // compare with plain equality after the trip through decimal text.
        row.Offset = -3.0625;
        row.Data = text("<subform\nname=\"ROW\"/>");
        row.TPC = text("tpc");
        row.TPOpt = true;
        row.Fields.Add(BVField(text("PRICE"), text("12.50")));
        page.ContentAreas.AddNew();
        page.ContentPages.AddNew().Design = text("INNER");
        page.ArchivInfo.Add(InfoVar(u"KEY", u"archived"));
        page.Material.MaterialID = text("S1");
    }
    return selection;
}

// Parked documents are read back by other runs: the bytes of a selection's record stay exactly as
// they were written when the fixture was made, and reading the fixture writes it again unchanged.
TEST(SelectionRecord, StoredBytesStayAsTheyWere)
{
    std::string const stored =
        ScratchDirectory::read(std::string(BREVANTIS_TEST_DATA) + "/outdoc/selection.record");
    // An empty fixture ends the test here, before anything is compared with it.
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(utf8(everyKindOfLine().ToSerialized()), stored);

    BVOutSelection back = readSelection(stored);
    EXPECT_EQ(utf8(back.ToSerialized()), stored);
    ASSERT_EQ(back.count(), 2);
    EXPECT_EQ(back[0].Fields[1].Value, text("^EUR 12\n^^x"));
    // Leading blank lines and the trailing line feed belong to the value and must not be trimmed.
    EXPECT_EQ(back[0].Fields[4].Value, text("\n\nend\n"));
    EXPECT_EQ(back[0].ContentAreas[0].SubForms[0].Offset, -3.0625);
    EXPECT_EQ(back[0].ContentAreas[0].SubForms[0].Width, 180.125);
    EXPECT_EQ(back.Files[0].Content.length(), 7);
}

TEST(SelectionRecord, HandWrittenLines)
{
    BVOutSelection upper = readSelection("^OS\n^F containsArchiveDocuments\nTRUE\n^E\n^F CopyNo\n7x\n^E\n"
                                         "^F Unknown\nv\n^E\n^PX odd\n^F Design\nd\n^E\n^PAGE\n^OSE\n");
    // Only the exact lower-case "true" that the writer emits sets the flag; "TRUE" reads as false.
    // The number below is taken from its leading digits, so "7x" gives 7.
    EXPECT_FALSE(upper.containsArchiveDocuments);
    EXPECT_EQ(upper.CopyNo, 7);
    ASSERT_EQ(upper.count(), 1); // a "^P" line that is no paper type starts a page
    EXPECT_EQ(upper[0].Design, text("d"));

    // The last value has neither a line feed nor a closing "^E". The reader must finish at the end
    // of the stream and keep the fields completed before it.
    BVOutSelection cut = readSelection("^OS\n^F Printer\nP\n^E\n^F Central\n1"); // cut off mid-record
    EXPECT_EQ(cut.Printer, text("P"));
}

TEST(Selection, SimplexCopiesAndMaterialListing)
{
    BVOutSelection selection;
    EXPECT_TRUE(selection.isSimplex());
    selection.PageNo = selection.SheetNo = 2;
    selection.AddNew();
    selection.AddNew();
    EXPECT_TRUE(selection.isSimplex());
    // From here each condition is broken alone and put back before the next: no back page, a front
    // page present, and as many sheets as pages.
    selection[1].BackPage = text("b");
    EXPECT_FALSE(selection.isSimplex());
    selection[1].BackPage = StringC();
    selection[0].FrontPage = 0;
    EXPECT_FALSE(selection.isSimplex());
    selection[0].FrontPage = 1;
    selection.SheetNo = 1;
    EXPECT_FALSE(selection.isSimplex());

    int fileDescriptorStandIn = 0;
    // Only the address matters here: the copy is expected to hold the same pointer, whereas its
    // pages are separate objects.
    selection.OutputFile = reinterpret_cast<FileDescriptor*>(&fileDescriptorStandIn);
    selection[0].Material.MaterialID = text("S1");
    selection.Files.AddNew().Filename = text("a");
    selection.HeaderData.AddVarAsFIELD(text("H"), text("1"));
    BVOutSelection copy(selection);
    EXPECT_EQ(copy.OutputFile, selection.OutputFile);
    ASSERT_EQ(copy.count(), 2);
    EXPECT_NE(&copy[0], &selection[0]);
    EXPECT_EQ(copy[0].Material.MaterialID, text("S1"));
    EXPECT_EQ(copy.Files[0].Filename, text("a"));
    EXPECT_EQ(copy.HeaderData.Size(), 1);
    // Setting the profile on the copy must leave the source's profile unset, which shows that the
    // two do not share it.
    copy.SetPDFProfile(text("X"));
    EXPECT_EQ(copy.GetPDFProfile(), text("X"));
    EXPECT_FALSE(selection.GetPDFProfile().is_used());

    // The capture has to start before the listing and lasts until the text is fetched. The page
    // with a material ID prints its full details, the one without prints just the word and a
    // space.
    testing::internal::CaptureStdout();
    selection.writeMaterialToCout();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Material M:S1 F:A4 D:0.0mmx0.0mmx0.0mm O:isFoldable\nMaterial \n");
}

} // namespace
