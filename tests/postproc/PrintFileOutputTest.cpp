// Print-file output: counting, suppressed output, PDF print files, MIME and XML print containers
// written under a temporary name and moved into place, and the failures of the container file.
#include "DocumentOutputTesting.h"
#include "kits/pdfkit/PdfCheck.h"

#include <filesystem>

#include "core/BytestringC.h"
#include "postproc/PrintContainerFile.h"

namespace {

using namespace docout;

class PrintFileOutput : public DocumentOutputTest
{
  protected:
    // The PDF of one container part, decoded from its Base64 text and checked by qpdf and pdfinfo.
    int pagesOfBase64(const std::string& base64, const std::string& name)
    {
        BytestringC bytes;
        bytes.decodeBase64(StringC::fromUtf8String(base64));
        // The checking tools read from a path, so the decoded part is stored first. The length is
        // passed explicitly because PDF data can contain zero bytes, at which a plain C string
        // would end.
        const std::string path = directory_.write(name, std::string(bytes.c_str(), bytes.length()));
        // An ASSERT would not compile here, since it returns without a value and this function
        // returns the page count.
        EXPECT_TRUE(pdfcheck::qpdfCheckClean(path));
        return pdfinfoPages(pdfcheck::run({"pdfinfo", path}).output);
    }
};

TEST_F(PrintFileOutput, DocumentWithoutSelectionsChangesNothing)
{
    BVDocument doc;
    doc.DocRef = u"D";
    auto file = printFile("out");
    doc.AddDocToFile(*file, false);
    EXPECT_EQ(file->NoDocs, 0);
    // The file is neither tied to a profile nor opened when the document brings no selection.
    EXPECT_EQ(file->PDFProfileIndex, -1);
    EXPECT_FALSE(file->PDFFile->isOpen());
    EXPECT_EQ(log().find("generated"), std::string::npos);
}

TEST_F(PrintFileOutput, CountersTakeFillCountsOrThePlainOnes)
{
    struct Case
    {
        int pageNo, sheetNo, pageNoFill, sheetNoFill, fillPages;
        int pagesFill, sheetsFill;
    };
    // In the first row the fill counts are 0 and the fill totals take the plain counts, 3 pages
    // and 2 sheets. In the second the selection has its own fill counts, 4 and 3, and those are
    // taken.
    const Case cases[] = {{3, 2, 0, 0, 0, 3, 2}, {3, 2, 4, 3, 1, 4, 3}};
    // The counts are set by hand and do not match the single drawn page; with output suppressed
    // they are still added up.
    profile().suppressOutput = true;
    for (const Case& c : cases) {
        auto file = printFile("out");
        // Two documents go into one file so that adding can be told from overwriting: 3 pages each
        // must give 6.
        for (int round = 0; round < 2; ++round) {
            auto doc = document("D", {"F"});
            BVOutSelection& selection = doc->OutSelections[0];
            selection.PageNo = c.pageNo;
            selection.SheetNo = c.sheetNo;
            selection.PageNoFill = c.pageNoFill;
            selection.SheetNoFill = c.sheetNoFill;
            selection.FillPages = c.fillPages;
            doc->AddDocToFile(*file, false);
        }
        EXPECT_EQ(file->NoDocs, 2);
        EXPECT_EQ(file->NoPages, 2 * c.pageNo);
        EXPECT_EQ(file->NoSheets, 2 * c.sheetNo);
        EXPECT_EQ(file->NoPagesFill, 2 * c.pagesFill);
        EXPECT_EQ(file->NoSheetsFill, 2 * c.sheetsFill);
        EXPECT_EQ(file->NoFillPages, 2 * c.fillPages);
    }
}

TEST_F(PrintFileOutput, SuppressedOutputCountsAndLogsButWritesNothing)
{
    profile().suppressOutput = true;
    auto file = printFile("out");
    auto doc = document("Letter1", {"F", "F"});
    doc->AddDocToFile(*file, false);
    EXPECT_TRUE(file->OutputSuppressed);
    EXPECT_EQ(file->NoDocs, 1);
    EXPECT_EQ(file->NoPages, 2);
    EXPECT_FALSE(file->PDFFile->isOpen());
    // No file may appear on disk, yet the log line below still names the document and the file it
    // would have gone to.
    EXPECT_FALSE(std::filesystem::exists(directory_.path("out.pdf")));
    EXPECT_NE(log().find("document 'Letter1' generated to 'out.pdf'"), std::string::npos) << log();
}

TEST_F(PrintFileOutput, PDFPrintFileReceivesEveryDocument)
{
    auto file = printFile("out");
    // "FB" stands for one sheet printed on both sides, so A has two pages and B one, which gives
    // the 3 checked below.
    document("A", {"FB"})->AddDocToFile(*file, false);
    document("B", {"F"})->AddDocToFile(*file, false);
    EXPECT_EQ(file->NoDocs, 2);
    EXPECT_EQ(file->NoPages, 3);
    EXPECT_EQ(file->ContainerType, FileDescriptor::kPlainPDF);
    // The PDF has to be closed before it is examined, as its cross-reference data is complete only
    // then.
    close(*file);
    const std::string path = directory_.path("out.pdf");
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(path));
    EXPECT_EQ(pdfinfoPages(pdfcheck::run({"pdfinfo", path}).output), 3);
    EXPECT_NE(log().find("document 'B' generated to 'out.pdf'"), std::string::npos);
}

TEST_F(PrintFileOutput, MIMEContainer)
{
    profile().outputType = 1;
    auto file = printFile("out");
    // The text part holds one name=value per line, so a line break inside a value would start a
    // false line. Each CR or LF becomes one bar, and CR LF becomes two. Names are treated the same
    // way.
    auto first = document("A\rB", {"F", "F"});
    first->OutSelections[0].VolumeData.volVars.AddVarAsGLOBAL(u"V1", u"a\nb\r\nc");
    first->OutSelections[0].VolumeData.volVars.AddVarAsGLOBAL(u"Bad\nName", u"x");
    first->AddDocToFile(*file, false);
    auto second = document("Second", {"F"});
    second->AddDocToFile(*file, false);
    EXPECT_EQ(u8(file->Extension), ".mime");
    EXPECT_EQ(file->NoDocs, 2);

    // Written under the temporary name until send-out moves it into place.
    const std::string finalPath = directory_.path("out.mime");
    const std::string temporary = finalPath + ".part";
    EXPECT_FALSE(std::filesystem::exists(finalPath));
    ASSERT_TRUE(std::filesystem::exists(temporary));
    // Placing moves the file from its temporary name to the final one. The rest of the test reads
    // the final file, so a failure here has to stop the test.
    ASSERT_TRUE(PlaceContainerFile(*file));
    EXPECT_FALSE(std::filesystem::exists(temporary));
    const std::string content = ScratchDirectory::read(finalPath);

    const std::string head = "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"MIME_END_TEXT\";\n";
    // The length is pinned because 75 is used below as the offset where the first part starts.
    ASSERT_EQ(head.size(), 75u);
    ASSERT_EQ(content.substr(0, 75), head);

    std::vector<std::string> lines;
    std::size_t at = 75;
    while (at < content.size()) {
        const std::size_t end = content.find('\n', at);
        lines.push_back(content.substr(at, end - at));
        // Without a final line feed, find returns npos; substr has then taken the rest, and the
        // position is set to the end so that the loop stops.
        at = end == std::string::npos ? content.size() : end + 1;
    }
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[0], "Content-Type: text/plain; charset=\"utf8\"");
    EXPECT_EQ(lines[1], "DOC=A|B");
    EXPECT_EQ(lines[2], "V1=a|b||c");
    EXPECT_EQ(lines[3], "Bad|Name=x");
    EXPECT_EQ(lines[4], "--MIME_END_TEXT");
    // The part name is the full path of the print file without extension plus _D and a number that
    // counts from 0 within the file.
    EXPECT_EQ(lines[5], "Content-Type: application/pdf; name=\"" + directory_.path("out_D0") + "\"");
    EXPECT_EQ(lines[6], "Content-Transfer-Encoding: base64");
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    ASSERT_EQ(lines[7].rfind("Content-Length: ", 0), 0u);
    // 16 is the length of "Content-Length: ", so the number begins there.
    const std::size_t length = std::stoul(lines[7].substr(16));
    // The body starts right after the line feed that ends the length line. The length counts the
    // Base64 characters alone, without the line feed that closes the body.
    const std::size_t body = content.find(lines[7]) + lines[7].size() + 1;
    const std::string base64 = content.substr(body, length);
    EXPECT_EQ(content[body + length], '\n');
    EXPECT_EQ(pagesOfBase64(base64, "first.pdf"), 2);

    const std::size_t secondPart = content.find("Content-Type: text/plain", body);
    ASSERT_NE(secondPart, std::string::npos);
    // The next part follows directly, with nothing but that one line feed after the body of the
    // first.
    EXPECT_EQ(secondPart, body + length + 1);
    EXPECT_NE(content.find("DOC=Second\n--MIME_END_TEXT\n", secondPart), std::string::npos);
    EXPECT_NE(content.find("name=\"" + directory_.path("out_D1") + "\"", secondPart), std::string::npos);
    // The log names the file as it is written.
    EXPECT_NE(log().find("document 'Second' generated to 'out.mime'"), std::string::npos);
}

TEST_F(PrintFileOutput, MIMEPartNameEscapesQuotes)
{
    profile().outputType = 1;
    // The name on disk keeps its plain quote. In the header, where quotes enclose the name, it is
    // preceded by a backslash so that it does not end the value early.
    auto file = printFile("o\"ut");
    document("A", {"F"})->AddDocToFile(*file, false);
    ASSERT_TRUE(PlaceContainerFile(*file));
    const std::string content = ScratchDirectory::read(directory_.path("o\"ut.mime"));
    EXPECT_NE(content.find("name=\"" + directory_.path("o\\\"ut_D0") + "\"\n"), std::string::npos);
}

TEST_F(PrintFileOutput, XMLContainer)
{
    profile().outputType = 2;
    auto file = printFile("list");
    auto first = document("A&B", {"F"});
    first->OutSelections[0].VolumeData.volVars.AddVarAsGLOBAL(u"Plain", u"1 < 2\nnext");
    // A space is not allowed in an XML element name, so the tag becomes two_words; the changed
    // name is mentioned in the log.
    first->OutSelections[0].VolumeData.volVars.AddVarAsGLOBAL(u"two words", u"v");
    first->AddDocToFile(*file, false);
    document("Empty", {"F", "F"})->AddDocToFile(*file, false);
    EXPECT_EQ(u8(file->Extension), ".xml");
    ASSERT_TRUE(PlaceContainerFile(*file));
    const std::string content = ScratchDirectory::read(directory_.path("list.xml"));

    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<JZ_LIST_TAG>\n";
    ASSERT_EQ(head.size(), 70u);
    ASSERT_EQ(content.substr(0, 70), head);
    EXPECT_NE(content.find(" <document docRef=\"A&amp;B\">\n"), std::string::npos) << content;
    // The line feed is kept as a character reference, so the value survives in full, unlike in the
    // MIME text part where it becomes a bar.
    EXPECT_NE(content.find("<Plain>1 &lt; 2&#x0A;next</Plain>"), std::string::npos) << content;
    EXPECT_NE(content.find("<two_words>v</two_words>"), std::string::npos) << content;
    EXPECT_NE(log().find("two words"), std::string::npos);
    EXPECT_NE(content.find("<file contentType=\"application/pdf\" transferEncoding=\"base64\">\n"),
              std::string::npos);

    // Each document's Base64 PDF stands alone between its file tags.
    std::vector<int> pages;
    std::size_t at = 0;
    const std::string open = "transferEncoding=\"base64\">\n";
    while ((at = content.find(open, at)) != std::string::npos) {
        at += open.size();
        // Steps from the closing tag back to the line feed before it, which leaves out any
        // indentation in front of the tag.
        const std::size_t close = content.rfind('\n', content.find("</file>", at));
        // The number of parts found so far goes into the file name, so the decoded PDFs do not
        // overwrite each other.
        pages.push_back(pagesOfBase64(content.substr(at, close - at), "part" + std::to_string(pages.size()) + ".pdf"));
    }
    EXPECT_EQ(pages, (std::vector<int>{1, 2}));
    // The document without volume fields has an empty variables element.
    const std::size_t empty = content.find("docRef=\"Empty\"");
    ASSERT_NE(empty, std::string::npos);
    // The search starts at the second document because the first one does have a Plain element.
    EXPECT_EQ(content.find("<Plain>", empty), std::string::npos);
    EXPECT_NE(content.find("variables", empty), std::string::npos);
    EXPECT_EQ(content.find("</JZ_LIST_TAG>"), std::string::npos); // written at send-out
}

TEST_F(PrintFileOutput, LeftOverContainerEndsTheRun)
{
    profile().outputType = 1;
    // A temporary file already exists under the name the container needs. Opening must fail
    // instead of emptying it, and the old content must still be there afterwards.
    directory_.write("out.mime.part", "someone else's");
    auto file = printFile("out");
    auto doc = document("A", {"F"});
    catcher_.expectRunEnds([&] { doc->AddDocToFile(*file, false); }, -4,
                           "error opening file '" + directory_.path("out.mime.part") + "'");
    EXPECT_EQ(ScratchDirectory::read(directory_.path("out.mime.part")), "someone else's");
}

TEST_F(PrintFileOutput, UnplacedContainerLeavesNothingBehind)
{
    profile().outputType = 1;
    {
        auto file = printFile("out");
        document("A", {"F"})->AddDocToFile(*file, false);
        EXPECT_TRUE(std::filesystem::exists(directory_.path("out.mime.part")));
    }
    EXPECT_FALSE(std::filesystem::exists(directory_.path("out.mime.part")));
    EXPECT_FALSE(std::filesystem::exists(directory_.path("out.mime")));
}

TEST_F(PrintFileOutput, ContainerThatFailedToWriteIsNotPlaced)
{
    profile().outputType = 2;
    auto file = printFile("out");
    document("A", {"F"})->AddDocToFile(*file, false);
    // Setting badbit stands in for a failed write. Placing must then refuse and also delete the
    // temporary file, so that neither name is left.
    file->OutStream->setstate(std::ios::badbit);
    EXPECT_FALSE(PlaceContainerFile(*file));
    EXPECT_FALSE(std::filesystem::exists(directory_.path("out.xml")));
    EXPECT_FALSE(std::filesystem::exists(directory_.path("out.xml.part")));
    // A file without a container stream is in place as it is.
    auto plain = printFile("plain");
    EXPECT_TRUE(PlaceContainerFile(*plain));
}

TEST_F(PrintFileOutput, ContainerPDFsCarryTheDocumentDescription)
{
    auto doc = document("INV-7", {"F"});
    doc->Qualifier = u"Q1";
    doc->OutSelections[0].VolumeData.volVars.AddVarAsGLOBAL(u"Customer", u"Berger");
    StringC xmp;
    doc->GenerateRDF(xmp);
    const std::string text = u8(xmp);
    EXPECT_NE(text.find("kvDoc"), std::string::npos) << text;
    EXPECT_NE(text.find("INV-7"), std::string::npos);
    EXPECT_NE(text.find("Q1"), std::string::npos);
    // Volume variables are set as fields, whose names are upper case.
    EXPECT_NE(text.find("<kvDoc:CUSTOMER>Berger</kvDoc:CUSTOMER>"), std::string::npos) << text;
    EXPECT_NE(text.find("Berger"), std::string::npos);
    // No sort key is set here, and an unset one leaves no entry in the description.
    EXPECT_EQ(text.find("SortKey"), std::string::npos);

    profile().outputType = 1;
    profile().metadata = true;
    auto file = printFile("meta");
    doc->AddDocToFile(*file, false);
    ASSERT_TRUE(PlaceContainerFile(*file));
    const std::string content = ScratchDirectory::read(directory_.path("meta.mime"));
    const std::size_t length_at = content.find("Content-Length: ");
    ASSERT_NE(length_at, std::string::npos);
    const std::size_t body = content.find('\n', length_at) + 1;
    BytestringC pdf;
    // stoul stops at the line feed after the number, so it can be given the whole rest of the
    // content.
    pdf.decodeBase64(StringC::fromUtf8String(content.substr(body, std::stoul(content.substr(length_at + 16)))));
    const std::string bytes(pdf.c_str(), static_cast<std::size_t>(pdf.length()));
    // The search runs over the raw PDF bytes, so it succeeds only if the description is stored
    // uncompressed.
    EXPECT_NE(bytes.find("Berger"), std::string::npos);
}

} // namespace
