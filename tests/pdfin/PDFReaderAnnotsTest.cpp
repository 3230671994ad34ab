// The reader core's annotations, metadata streams and embedded files on small hand-written PDFs,
// where each odd case can be written exactly as it is meant.
#include "pdfin/PDFReader.h"

#include "pdfin/TestPdf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testpdf::Spec;

// Writes a stream object whose /Length is the size of the data alone: the line breaks before and
// after the data are not counted. The other dictionary entries are passed as ready PDF text, so
// "abc" without entries gets /Length 3.
std::string stream(const std::string& data, const std::string& entries = "")
{
    return "<< /Length " + std::to_string(data.size()) + " " + entries + " >>\nstream\n" + data +
           "\nendstream";
}

// 1000 bytes with zero bytes among them.
std::string binaryFile()
{
    std::string bytes;
    // Bytes 0, 7, 14 and so on are zero and the rest are letters, for example 'b' at 1. Since the
    // very first byte is zero, code that treated the contents as a C string would return nothing
    // at all.
    for (int i = 0; i < 1000; ++i)
        bytes += static_cast<char>(i % 7 == 0 ? 0 : 'a' + i % 26);
    return bytes;
}

// This is a plain character pointer, so an expression that starts with a literal needs a
// std::string as its first operand before the two can be joined with +.
constexpr const char* rect = "/Rect [10 10 20 20]";

// Gives each test its own directory and a fresh reader, so no selected page or error state is
// carried from one test to the next.
class PDFReaderAnnotsTest : public ::testing::Test
{
  protected:
    // A failed ASSERT here ends only this helper and not the calling test, which would then go on
    // with no file open.
    void open(const Spec& spec)
    {
        ASSERT_TRUE(reader.openPDF(dir.write("t.pdf", testpdf::build(spec)).c_str(), ""))
            << reader.getErrorMessage();
    }

    // Checks the state left by the latest reader call, so it must directly follow the call it is
    // about. Another query in between would replace both the text and the code.
    void expectError(const char* text, int code)
    {
        EXPECT_EQ(reader.getErrorMessage(), text);
        EXPECT_EQ(reader.getErrorCode(), code);
    }

    // Members are destroyed in reverse order, so the reader goes before the directory that holds
    // the file it has open.
    testpdf::TempDir dir;
    PDFReader reader;
};

Spec annotatedPage()
{
    Spec spec;
    spec.pages = {{.entries = "/MediaBox [0 0 200 200] /Annots [100 0 R 101 0 R 102 0 R 103 0 R 105 0 R]",
                   .content = ""},
                  {.entries = "/MediaBox [0 0 200 200]", .content = ""}};
    // The title in UTF-16BE with its byte order mark: "Grüße".
    spec.objects[100] = std::string("<< /Type /Annot /Subtype /Text ") + rect +
                        " /T <FEFF0047007200FC00DF0065> /Contents (name=Smith) >>";
    // Has /Contents but no /T, so that a missing title can be told from missing content, which the
    // link in object 102 provides.
    spec.objects[101] = std::string("<< /Type /Annot /Subtype /Text ") + rect + " /Contents (no title) >>";
    spec.objects[102] = std::string("<< /Type /Annot /Subtype /Link ") + rect + " >>";
    // The name comes from /F although /UF is present too, and is cut to its last path component,
    // "invoice.pdf".
    spec.objects[103] =
        std::string("<< /Type /Annot /Subtype /FileAttachment ") + rect +
        " /FS << /Type /Filespec /F (docs/2023/invoice.pdf) /UF (other.pdf) /EF << /F 104 0 R >> >> >>";
    spec.objects[104] = stream(binaryFile(), "/Type /EmbeddedFile");
    // The name is found under /DOS, so the bytes are looked for under /DOS, not /F.
    spec.objects[105] = std::string("<< /Type /Annot /Subtype /FileAttachment ") + rect +
                        " /FS << /Type /Filespec /DOS (c:/a/b.txt) /EF << /F 104 0 R >> >> >>";
    return spec;
}

TEST_F(PDFReaderAnnotsTest, FieldsOfTheSelectedPagesAnnotations)
{
    open(annotatedPage());
    // With no page selected the count is -1, while a page without an /Annots entry has 0, as page
    // 2 shows further down.
    EXPECT_EQ(reader.getAnnotationsNo(), -1);
    expectError("Wrong page number", -4);
    EXPECT_EQ(reader.getAnnotationTitle(1), "");
    expectError("Wrong page number", -4);

    ASSERT_TRUE(reader.openPDFDocPage(1));
    EXPECT_EQ(reader.getAnnotationsNo(), 5);
    expectError("OK", 0);
    EXPECT_EQ(reader.getAnnotationSubtype(1), "Text");
    // The UTF-16 title comes back as UTF-8. The literal is split because a hexadecimal escape
    // takes in all the hex digits that follow, and the "e" would be read as part of \x9F.
    EXPECT_EQ(reader.getAnnotationTitle(1), "Gr\xC3\xBC\xC3\x9F"
                                            "e");
    EXPECT_EQ(reader.getAnnotationContent(1), "name=Smith");

    // An absent title is an empty string plus an error, so callers have to look at the code to
    // tell it from an empty title. The next successful query sets the state back to OK.
    EXPECT_EQ(reader.getAnnotationTitle(2), "");
    expectError("Can not read annotation name", -6);
    EXPECT_EQ(reader.getAnnotationContent(2), "no title");
    expectError("OK", 0);
    EXPECT_EQ(reader.getAnnotationContent(3), "");
    expectError("Can not read annotation content", -7);

    // Annotations are numbered from 1. Zero gets a message of its own, while 6, one past the
    // count, gets the general one, both with code -5.
    EXPECT_EQ(reader.getAnnotationTitle(0), "");
    expectError("Wrong annotation number; first annotation has number 1", -5);
    EXPECT_EQ(reader.getAnnotationSubtype(6), "");
    expectError("Wrong annotation number", -5);

    // Annotation 3 is a link, so the result must stay empty and the error must name the subtype as
    // the reason.
    const pdfin::AnnotatedFile link = reader.getAnnotatedFile(3);
    expectError("Annotation subtype is not a \"FileAttachment\"", -13);
    EXPECT_TRUE(link.fileName.empty());
    EXPECT_EQ(link.size, 0);

    const pdfin::AnnotatedFile file = reader.getAnnotatedFile(4);
    expectError("OK", 0);
    EXPECT_EQ(file.fileName, "invoice.pdf");
    EXPECT_EQ(file.size, 1000);
    // The comparison covers all 1000 bytes, including the zero bytes, which the size alone would
    // not prove.
    EXPECT_EQ(file.contents, binaryFile());

    // The path under /DOS is also cut to its last component. Finding a name but no bytes still
    // yields the name, with size 0.
    const pdfin::AnnotatedFile dos = reader.getAnnotatedFile(5);
    EXPECT_EQ(dos.fileName, "b.txt");
    EXPECT_EQ(dos.size, 0) << "no stream under /DOS";
    EXPECT_TRUE(dos.contents.empty());

    ASSERT_TRUE(reader.openPDFDocPage(2));
    EXPECT_EQ(reader.getAnnotationsNo(), 0);
    EXPECT_EQ(reader.getAnnotationTitle(1), "");
    expectError("Wrong annotation number", -5);

    ASSERT_TRUE(reader.closePDF());
    // Closing the file also ends the page selection, and the error now speaks of the file instead
    // of the page number.
    EXPECT_EQ(reader.getAnnotationsNo(), -1);
    expectError("No PDF file was open", -3);
    EXPECT_EQ(reader.getAnnotatedFile(1).size, 0);
    expectError("No PDF file was open", -3);
}

TEST_F(PDFReaderAnnotsTest, AttachmentFileSpecificationRules)
{
    // One attachment and what is expected of it: the file name reported, empty if none may be
    // used, and the number of bytes delivered. The shared stream holds "abc", so a successful read
    // gives 3.
    struct Case
    {
        const char* fileSpec;
        const char* name;
        std::size_t bytes;
    };
    // Together the cases fix these rules: /Type must be /Filespec, /Unix is taken before /Mac, a
    // name under /UF alone is not used, and the bytes must be under the same key in /EF as the
    // name. The last case holds UTF-16 text with a slash in it; the directory part is dropped and
    // the rest returned as UTF-8.
    const Case cases[] = {
        {"<< /Type /Filespec /F (a.txt) /EF << /F 110 0 R >> >>", "a.txt", 3},
        {"<< /F (a.txt) /EF << /F 110 0 R >> >>", "", 0}, // not of type Filespec
        {"<< /Type /Filespec /Unix (dir/u.txt) /Mac (m.txt) /EF << /Unix 110 0 R >> >>", "u.txt", 3},
        {"<< /Type /Filespec /F (a.txt) >>", "a.txt", 0},
        {"<< /Type /Filespec /F (a.txt) /EF << /UF 110 0 R >> >>", "a.txt", 0},
        {"<< /Type /Filespec /UF (a.txt) /EF << /F 110 0 R >> >>", "", 0}, // no name entry the rules read
        {"<< /Type /Filespec /F <FEFF0064002F00E4002E0074> /EF << /F 110 0 R >> >>", "\xC3\xA4.t", 3},
    };
    Spec spec;
    std::string annots;
    // The annotations take the numbers from 100 upwards and the shared stream is 110, so the table
    // has room for ten cases. An eleventh would be overwritten by the stream.
    int number = 100;
    for (const Case& c : cases) {
        spec.objects[number] =
            std::string("<< /Subtype /FileAttachment ") + rect + " /FS " + c.fileSpec + " /Contents (d) >>";
        // The number is raised only here, after it has served as the key of the object above, so
        // the reference and the object agree.
        annots += std::to_string(number++) + " 0 R ";
    }
    spec.objects[110] = stream("abc");
    spec.pages = {{.entries = "/MediaBox [0 0 200 200] /Annots [" + annots + "]", .content = ""}};
    open(spec);
    ASSERT_TRUE(reader.openPDFDocPage(1));
    // Makes sure each case became an annotation, since the loop below pairs annotation n with
    // cases[n - 1].
    ASSERT_EQ(reader.getAnnotationsNo(), static_cast<int>(std::size(cases)));
    for (int n = 1; n <= static_cast<int>(std::size(cases)); ++n) {
        const Case& c = cases[n - 1];
        const pdfin::AnnotatedFile file = reader.getAnnotatedFile(n);
        EXPECT_EQ(file.fileName, c.name) << c.fileSpec;
        // The contents and the reported size are checked separately, because they are separate
        // fields of the result.
        EXPECT_EQ(file.contents.size(), c.bytes) << c.fileSpec;
        EXPECT_EQ(file.size, static_cast<int>(c.bytes)) << c.fileSpec;
    }
}

TEST_F(PDFReaderAnnotsTest, MetadataStreamsOfDocumentAndPage)
{
    // All three streams carry the same text, so the pages differ only in the /Subtype: XML, none,
    // and Text.
    const std::string xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>";
    Spec spec;
    spec.pages = {{.entries = "/MediaBox [0 0 200 200] /Metadata 100 0 R", .content = ""},
                  {.entries = "/MediaBox [0 0 200 200] /Metadata 101 0 R", .content = ""},
                  {.entries = "/MediaBox [0 0 200 200] /Metadata 102 0 R", .content = ""},
                  {.entries = "/MediaBox [0 0 200 200]", .content = ""}};
    spec.objects[100] = stream(xmp, "/Type /Metadata /Subtype /XML");
    spec.objects[101] = stream(xmp, "/Type /Metadata");
    spec.objects[102] = stream(xmp, "/Type /Metadata /Subtype /Text");
    open(spec);
    // The metadata sits on pages only, so the document query must not pick up a page's stream.
    EXPECT_EQ(reader.getDocMetadata(), "");
    expectError("No MetaData stream", -12);
    EXPECT_EQ(reader.getPageMetadata(), "");
    expectError("Wrong page number", -4);

    ASSERT_TRUE(reader.openPDFDocPage(1));
    EXPECT_EQ(reader.getPageMetadata(), xmp);
    expectError("OK", 0);
    EXPECT_FALSE(reader.hasXpdfError());

    ASSERT_TRUE(reader.openPDFDocPage(2));
    EXPECT_EQ(reader.getPageMetadata(), xmp) << "an unknown type is still read";
    expectError("OK", 0);
    // The warning travels on a channel of its own: the query succeeds with code 0, yet
    // hasXpdfError reports the odd type.
    EXPECT_TRUE(reader.hasXpdfError());
    // A missing /Subtype is shown as three question marks. They are escaped because two question
    // marks and a quote form a trigraph, which older language standards replace by another
    // character.
    EXPECT_EQ(reader.getXpdfErrorMessage(), "Unknown Metadata type: '?\?\?'");

    ASSERT_TRUE(reader.openPDFDocPage(3));
    EXPECT_EQ(reader.getPageMetadata(), xmp);
    EXPECT_EQ(reader.getXpdfErrorMessage(), "Unknown Metadata type: 'Text'");

    ASSERT_TRUE(reader.openPDFDocPage(4));
    EXPECT_EQ(reader.getPageMetadata(), "");
    expectError("No MetaData stream", -12);
    // The warning from page 3 must not linger once a later query runs on another page.
    EXPECT_FALSE(reader.hasXpdfError());

    ASSERT_TRUE(reader.closePDF());
    EXPECT_EQ(reader.getDocMetadata(), "");
    // The document query says "is open" and the page query "was open", both with code -3, so the
    // texts cannot be exchanged.
    expectError("No PDF file is open", -3);
    EXPECT_EQ(reader.getPageMetadata(), "");
    expectError("No PDF file was open", -3);
}

TEST_F(PDFReaderAnnotsTest, CompressedDocumentMetadataComesDecoded)
{
    // "<a/>" deflated.
    const std::string deflated("\x78\x9c\xb3\x49\xd4\xb7\x03\x00\x02\xb3\x01\x0b", 12);
    Spec spec;
    spec.catalog = "/Metadata 100 0 R";
    // The /Length is that of the 12 compressed bytes, while the result is the 4 characters of the
    // decoded text. The byte string was built with an explicit length because it contains a zero
    // byte, at which a plain literal would be cut off.
    spec.objects[100] = stream(deflated, "/Type /Metadata /Subtype /XML /Filter /FlateDecode");
    open(spec);
    EXPECT_EQ(reader.getDocMetadata(), "<a/>");
    expectError("OK", 0);
}

TEST_F(PDFReaderAnnotsTest, EmbeddedFilesOfTheNameTree)
{
    Spec spec;
    // A tree of two leaves below the root; the second kid also lists the root again, which must
    // not be walked twice.
    spec.catalog = "/Names << /EmbeddedFiles 100 0 R >>";
    // The root names itself as its third kid, so a walk without a memory of visited nodes would
    // never end or would count files twice.
    spec.objects[100] = "<< /Kids [101 0 R 102 0 R 100 0 R] >>";
    spec.objects[101] = "<< /Names [(b.txt) 110 0 R] /Limits [(b.txt) (b.txt)] >>";
    // This node has both /Names and /Kids, and its own names must still be counted although its
    // kid leads back to the root.
    spec.objects[102] =
        "<< /Names [(a.bin) 111 0 R <FEFF00DC00620065007200730069006300680074> 112 0 R] /Kids [100 0 R] >>";
    spec.objects[110] = "<< /Type /Filespec /F (b.txt) /EF << /F 120 0 R >> >>";
    spec.objects[111] = "<< /Type /Filespec /F (a.bin) /EF << /F 121 0 R >> >>";
    // This file specification has no /EF and therefore no bytes, yet the entry counts as an
    // embedded file.
    spec.objects[112] = "<< /Type /Filespec /UF (x) >>";
    spec.objects[120] = stream("bee");
    spec.objects[121] = stream(binaryFile());
    open(spec);
    EXPECT_EQ(reader.getNumEmbeddedFiles(), 3);
    // Numbers follow the order in which the tree is walked, not the alphabet: "b.txt" comes first
    // because its leaf is the first kid.
    EXPECT_EQ(reader.getEmbeddedFileName(1), "b.txt");
    EXPECT_EQ(reader.getEmbeddedFileName(2), "a.bin");
    // The name is the key in the name tree and not the "x" of the file specification. The literal
    // is split so that the "b" is not read as part of the hexadecimal escape.
    EXPECT_EQ(reader.getEmbeddedFileName(3), "\xC3\x9C"
                                             "bersicht");
    EXPECT_EQ(reader.getEmbeddedFileContent(1), "bee");
    EXPECT_EQ(reader.getEmbeddedFileContent(2), binaryFile());
    // No stream gives an empty string with the state OK, in contrast to a wrong number, which is
    // also empty but sets -5.
    EXPECT_EQ(reader.getEmbeddedFileContent(3), "");
    expectError("OK", 0);
    // Just below and just above the valid range of 1 to 3.
    for (const int wrong : {0, 4}) {
        EXPECT_EQ(reader.getEmbeddedFileName(wrong), "");
        expectError("Wrong embedded file number", -5);
        EXPECT_EQ(reader.getEmbeddedFileContent(wrong), "");
        expectError("Wrong embedded file number", -5);
    }
    ASSERT_TRUE(reader.closePDF());
    EXPECT_EQ(reader.getNumEmbeddedFiles(), -1);
    expectError("No PDF file was open", -3);
    EXPECT_EQ(reader.getEmbeddedFileName(1), "");
    expectError("No PDF file is open", -3);

    // A reader that was closed can open another file, and a file without a name tree has 0
    // embedded files, not -1.
    open(Spec{});
    EXPECT_EQ(reader.getNumEmbeddedFiles(), 0);
}

} // namespace

namespace {

// Page entries are read through the document's own page tree: a tree of two levels numbers its
// pages as the kit does.
TEST(PDFReaderPageTree, PagesBelowAnIntermediateNode)
{
    Spec spec;
    // Removes whatever pages a new Spec starts with, so that exactly the three added below remain.
    spec.pages.clear();
    for (int page = 0; page < 3; ++page) {
        // The metadata of each page holds its own number, which lets the test see which page the
        // reader really found.
        spec.objects[100 + page] = stream("page " + std::to_string(page + 1), "/Subtype /XML");
        spec.pages.push_back(
            {.entries = "/MediaBox [0 0 100 100] /Metadata " + std::to_string(100 + page) + " 0 R",
             .content = ""});
    }
    // The intermediate node takes over pages 4 and 5, so the root will list it followed by page 6,
    // and /Count still adds up to 3.
    spec.objects[110] = "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R] /Count 2 >>";
    std::string bytes = testpdf::build(spec);
    // The root node is rewritten in place, padded to its old length so that the offsets hold.
    const std::string flat = "<< /Type /Pages /Kids [4 0 R 5 0 R 6 0 R ] /Count 3 >>";
    std::string nested = "<< /Type /Pages /Kids [110 0 R 6 0 R] /Count 3 >>";
    // The padding consists of spaces, which PDF ignores between tokens. The nested text has to be
    // the shorter one, because resize would otherwise cut off its end.
    nested.resize(flat.size(), ' ');
    const auto at = bytes.find(flat);
    // The search depends on the exact spelling the builder uses for the root node. If that
    // changes, the test stops here and does not call replace with an invalid position.
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, flat.size(), nested);

    testpdf::TempDir dir;
    PDFReader reader;
    ASSERT_TRUE(reader.openPDF(dir.write("tree.pdf", bytes).c_str(), ""));
    ASSERT_EQ(reader.getPDFDocPageNo(), 3);
    // The pages are read out of order, so the answers cannot depend on walking the tree forwards.
    for (const int page : {3, 1, 2}) {
        ASSERT_TRUE(reader.openPDFDocPage(page));
        EXPECT_EQ(reader.getPageMetadata(), "page " + std::to_string(page));
    }
}

} // namespace

// The reader keeps what it read of the page it is on (its dictionary, its annotations, its page
// object) for the next query on that page. Two pages that differ in size, turn, annotations and
// metadata, read alternately with the queries in changing order, and then a second file in the
// same reader, must each answer their own page, never the one read before.
TEST(PDFReaderPageCache, AlternatePagesAndFilesAnswerTheirOwnPage)
{
    // Converts points to millimetres, 72 points being 25.4 mm: 200 points are about 70.6 mm.
    const auto mm = [](double points) { return points / 72 * 25.4; };
    Spec spec;
    spec.pages = {{.entries = "/MediaBox [0 0 200 300] /Annots [100 0 R 101 0 R] /Metadata 110 0 R", .content = ""},
                  {.entries = "/MediaBox [0 0 400 500] /Rotate 90 /Annots [102 0 R]", .content = ""}};
    // The first annotation names its page, which the page object is made without.
    spec.objects[100] = std::string("<< /Type /Annot /Subtype /Text ") + rect + " /P 3 0 R /Contents (one-a) >>";
    spec.objects[101] = std::string("<< /Type /Annot /Subtype /Text ") + rect + " /Contents (one-b) >>";
    spec.objects[102] = std::string("<< /Type /Annot /Subtype /Square ") + rect + " /Contents (two-a) >>";
    spec.objects[110] = stream("<page1/>", "/Type /Metadata /Subtype /XML");
    testpdf::TempDir dir;
    PDFReader reader;
    ASSERT_TRUE(reader.openPDF(dir.write("a.pdf", testpdf::build(spec)).c_str(), ""));

    // Selects a page and runs the three groups of queries in one of three orders. The trace adds
    // page and order to a failure message, as the same lines run many times. An ASSERT inside a
    // lambda leaves only that lambda.
    const auto expectPage = [&](int page, int order) {
        SCOPED_TRACE("page " + std::to_string(page) + ", order " + std::to_string(order));
        ASSERT_TRUE(reader.openPDFDocPage(page));
        const auto size = [&] {
            // Page 2 is 400 by 500 points but turned by 90 degrees, so its width is expected to be
            // 500 and its height 400.
            EXPECT_DOUBLE_EQ(reader.getPageWidthPoints(), page == 1 ? 200 : 500);
            EXPECT_DOUBLE_EQ(reader.getPageHeightPoints(), page == 1 ? 300 : 400);
            EXPECT_NEAR(reader.getPageDimW(), mm(page == 1 ? 200 : 500), 1);
            EXPECT_NEAR(reader.getPageDimH(), mm(page == 1 ? 300 : 400), 1);
        };
        const auto annotations = [&] {
            ASSERT_EQ(reader.getAnnotationsNo(), page == 1 ? 2 : 1);
            EXPECT_EQ(reader.getAnnotationContent(1), page == 1 ? "one-a" : "two-a");
            EXPECT_EQ(reader.getAnnotationSubtype(1), page == 1 ? "Text" : "Square");
        };
        const auto metadata = [&] { EXPECT_EQ(reader.getPageMetadata(), page == 1 ? "<page1/>" : ""); };
        // Each order starts with a different group, so each kind of query is at some point the
        // first to run after a page change and has to work without what another one has loaded.
        if (order == 0) {
            size();
            annotations();
            metadata();
        } else if (order == 1) {
            annotations();
            metadata();
            size();
        } else {
            metadata();
            size();
            annotations();
        }
    };
    // Round 0 reads page 1 in order 0, page 2 in order 0, then page 1 in order 1. As the next
    // round begins with page 1 again, selecting the page that is already selected is covered too.
    for (int round = 0; round < 3; ++round) {
        expectPage(1, round);
        expectPage(2, round);
        expectPage(1, (round + 1) % 3);
    }

    // Another file whose first page is the second page of the first one.
    Spec other;
    other.pages = {spec.pages[1]};
    // The object keeps its number, 102, and the page to be selected is number 1 in both files, so
    // answers kept under either number would show up as those of the first file.
    other.objects[102] = spec.objects[102];
    ASSERT_TRUE(reader.closePDF());
    ASSERT_TRUE(reader.openPDF(dir.write("b.pdf", testpdf::build(other)).c_str(), ""));
    ASSERT_TRUE(reader.openPDFDocPage(1));
    EXPECT_DOUBLE_EQ(reader.getPageWidthPoints(), 500);
    EXPECT_EQ(reader.getAnnotationsNo(), 1);
    EXPECT_EQ(reader.getAnnotationContent(1), "two-a");
    // The first page of the first file did have metadata, so an empty answer proves that it was
    // not kept across the files.
    EXPECT_EQ(reader.getPageMetadata(), "");
}
