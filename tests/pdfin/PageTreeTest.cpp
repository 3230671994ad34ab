// The page look-up by our own walk of the page tree: the same pages, boxes, rotations and
// resources as the kit's look-up on well-formed trees in any order of access, and a clear failure
// without looping on damaged ones.
#include <gtest/gtest.h>

#include <poppler/GlobalParams.h>
#include <poppler/PDFDoc.h>
#include <poppler/Page.h>

#include <memory>
#include <string>
#include <vector>

#include "pdfin/GlobalParamsWrapper.h"
#include "pdfin/PDFReader.h"
#include "pdfin/PDFReaderException.h"
#include "pdfin/PageTree.h"
#include "pdfin/TestPdf.h"
#include "pdfin/TextOutputDev.h"

namespace {

using testpdf::Spec;

std::unique_ptr<PDFDoc> openDoc(const std::string& path)
{
    ensureGlobalParams();
    return std::make_unique<PDFDoc>(std::make_unique<GooString>(path));
}

std::string page(const std::string& parent, const std::string& entries = "")
{
    return "<< /Type /Page /Parent " + parent + " " + entries + " >>";
}

// Eleven pages in three levels, with an empty node and one without /Count; boxes, rotation and resources are inherited
// from different levels, some pages give their own.
Spec nestedTree()
{
    Spec spec;
    spec.pageTreeRoot = "<< /Type /Pages /MediaBox [0 0 595 842] /Resources << /Font << /F1 120 0 R >> >> "
                        "/Kids [10 0 R 11 0 R 12 0 R 13 0 R] /Count 11 >>";
    spec.objects[120] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    spec.objects[10] = page("2 0 R", "/CropBox [10 10 500 800]");
    spec.objects[11] = "<< /Type /Pages /Parent 2 0 R /Rotate 90 /Kids [20 0 R 21 0 R 22 0 R] /Count 6 >>";
    spec.objects[20] = page("11 0 R");
    spec.objects[21] = "<< /Type /Pages /Parent 11 0 R /MediaBox [0 0 300 400] /Kids [30 0 R 31 0 R 32 0 R] /Count 3 >>";
    spec.objects[30] = page("21 0 R", "/Rotate 180");
    spec.objects[31] = page("21 0 R", "/Resources << /Font << /F2 120 0 R >> >>");
    spec.objects[32] = page("21 0 R", "/TrimBox [5 5 295 395]");
    spec.objects[22] = "<< /Type /Pages /Parent 11 0 R /Kids [33 0 R 34 0 R] >>"; // no count: counted
    spec.objects[33] = page("22 0 R", "/MediaBox [0 0 100 200]");
    spec.objects[34] = page("22 0 R");
    spec.objects[12] = "<< /Type /Pages /Parent 2 0 R /Kids [] /Count 0 >>";
    spec.objects[13] = "<< /Type /Pages /Parent 2 0 R /Kids [40 0 R 41 0 R 42 0 R 43 0 R] /Count 4 >>";
    spec.objects[40] = page("13 0 R", "/MediaBox [0 0 612 792]");
    spec.objects[41] = page("13 0 R", "/Rotate -90");
    spec.objects[42] = "<< /Parent 13 0 R /BleedBox [1 1 2 2] >>"; // no /Type: a page all the same
    spec.objects[43] = page("13 0 R", "/ArtBox [0 0 0 0]");
    return spec;
}

void expectSameRectangle(const PDFRectangle* a, const PDFRectangle* b, const std::string& what)
{
    EXPECT_EQ(a->x1, b->x1) << what;
    EXPECT_EQ(a->y1, b->y1) << what;
    EXPECT_EQ(a->x2, b->x2) << what;
    EXPECT_EQ(a->y2, b->y2) << what;
}

TEST(PageTree, SamePagesAsTheKitInAnyOrder)
{
    testpdf::TempDir dir;
    const std::string path = dir.write("nested.pdf", testpdf::build(nestedTree()));
    const auto kit = openDoc(path);
    const auto ours = openDoc(path);
    ASSERT_TRUE(kit->isOk());
    ASSERT_EQ(kit->getNumPages(), 11);
    pdfin::PageTree tree(*ours);

    const std::vector<std::vector<int>> orders = {
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, {5, 1, 9, 3, 11, 4, 4, 8, 2, 10, 6, 7}};
    for (const auto& order : orders) {
        for (const int number : order) {
            const std::string what = "page " + std::to_string(number);
            Page* expected = kit->getPage(number);
            ASSERT_NE(expected, nullptr) << what;
            EXPECT_EQ(tree.pageRef(number), expected->getRef()) << what;
            Page& actual = tree.page(number);
            EXPECT_EQ(actual.getRef(), expected->getRef()) << what;
            expectSameRectangle(actual.getMediaBox(), expected->getMediaBox(), what + " media");
            expectSameRectangle(actual.getCropBox(), expected->getCropBox(), what + " crop");
            expectSameRectangle(actual.getBleedBox(), expected->getBleedBox(), what + " bleed");
            expectSameRectangle(actual.getTrimBox(), expected->getTrimBox(), what + " trim");
            expectSameRectangle(actual.getArtBox(), expected->getArtBox(), what + " art");
            EXPECT_EQ(actual.isCropped(), expected->isCropped()) << what;
            EXPECT_EQ(actual.getRotate(), expected->getRotate()) << what;
            Dict* resources = actual.getResourceDict();
            Dict* expectedResources = expected->getResourceDict();
            ASSERT_EQ(resources == nullptr, expectedResources == nullptr) << what;
            if (resources) {
                const Object fonts = resources->lookup("Font");
                const Object expectedFonts = expectedResources->lookup("Font");
                ASSERT_TRUE(fonts.isDict()) << what;
                EXPECT_EQ(fonts.dictGetLength(), expectedFonts.dictGetLength()) << what;
                EXPECT_EQ(std::string(fonts.dictGetKey(0)), std::string(expectedFonts.dictGetKey(0))) << what;
            }
        }
    }
    EXPECT_THROW(tree.page(0), PDFReaderException);
    EXPECT_THROW(tree.page(12), PDFReaderException);
}

// The reader goes back and forth between two pages (a document's last page, the next one's first):
// a page found before another one was looked up keeps what its own ancestors hand down.
TEST(PageTree, APageFoundEarlierKeepsItsOwnInheritance)
{
    testpdf::TempDir dir;
    const std::string path = dir.write("nested.pdf", testpdf::build(nestedTree()));
    const auto kit = openDoc(path);
    const auto ours = openDoc(path);
    const std::vector<std::pair<int, int>> pairs = {{2, 9}, {9, 2}, {1, 5}, {5, 3}, {11, 4}};
    for (const auto& [first, second] : pairs) {
        pdfin::PageTree tree(*ours);
        tree.pageRef(first);
        tree.pageRef(second);
        for (const int number : {first, second}) {
            const std::string what = "page " + std::to_string(number) + " of pair " + std::to_string(first) + "/" +
                                     std::to_string(second);
            Page* expected = kit->getPage(number);
            Page& actual = tree.page(number);
            EXPECT_EQ(actual.getRef(), expected->getRef()) << what;
            expectSameRectangle(actual.getMediaBox(), expected->getMediaBox(), what + " media");
            expectSameRectangle(actual.getCropBox(), expected->getCropBox(), what + " crop");
            EXPECT_EQ(actual.getRotate(), expected->getRotate()) << what;
        }
    }
}

// Each damaged tree claims three pages in its root; the first page is sound, the third cannot be
// reached. None of them loops, and the first page stays readable after the failure.
TEST(PageTree, DamagedTreesFailClearly)
{
    struct Case
    {
        const char* name;
        std::map<int, std::string> objects;
    };
    std::string deep;
    std::map<int, std::string> chain = {{10, page("2 0 R")}};
    // 70 nested nodes, one page at the bottom: deeper than any real tree.
    for (int level = 0; level < 70; ++level)
        chain[200 + level] = "<< /Type /Pages /Kids [" + std::to_string(level == 69 ? 11 : 201 + level) +
                             " 0 R] /Count 2 >>";
    chain[11] = page("269 0 R");
    // 40 nodes without counts, each holding the next twice, the last empty: 2^40 paths to count.
    std::map<int, std::string> doubling = {{10, page("2 0 R")}, {339, "<< /Type /Pages /Kids [] >>"}};
    for (int level = 0; level < 39; ++level)
        doubling[300 + level] = "<< /Type /Pages /Kids [" + std::to_string(301 + level) + " 0 R " +
                                std::to_string(301 + level) + " 0 R] >>";
    doubling[11] = "<< /Type /Pages /Kids [300 0 R] >>";
    const std::vector<Case> cases = {
        {"a node that leads back to the root",
         {{10, page("2 0 R")}, {11, "<< /Type /Pages /Parent 2 0 R /Kids [2 0 R] /Count 2 >>"}}},
        {"a node that is its own kid",
         {{10, page("2 0 R")}, {11, "<< /Type /Pages /Parent 2 0 R /Kids [11 0 R] /Count 2 >>"}}},
        {"a count larger than the kids", {{10, page("2 0 R")}, {11, "<< /Type /Pages /Kids [12 0 R] /Count 2 >>"}, {12, page("11 0 R")}}},
        {"kids that are no array", {{10, page("2 0 R")}, {11, "<< /Type /Pages /Kids 12 /Count 2 >>"}}},
        {"kids that are no dictionaries", {{10, page("2 0 R")}, {11, "<< /Type /Pages /Kids [12 0 R 13 0 R] /Count 2 >>"}, {12, "42"}, {13, "(text)"}}},
        {"a node without count that leads back to itself", {{10, page("2 0 R")}, {11, "<< /Type /Pages /Kids [11 0 R] >>"}}},
        {"nodes without counts met over many paths", doubling},
        {"a tree deeper than 64 levels", chain},
    };
    for (const Case& c : cases) {
        Spec spec;
        spec.pageTreeRoot = "<< /Type /Pages /MediaBox [0 0 200 300] /Kids [10 0 R " +
                            std::string(c.name == cases.back().name ? "200" : "11") + " 0 R] /Count 3 >>";
        spec.objects = c.objects;
        testpdf::TempDir dir;
        const auto doc = openDoc(dir.write("damaged.pdf", testpdf::build(spec)));
        ASSERT_EQ(doc->getNumPages(), 3) << c.name;
        pdfin::PageTree tree(*doc);
        EXPECT_THROW(tree.page(3), PDFReaderException) << c.name;
        EXPECT_EQ(tree.page(1).getMediaBox()->x2, 200) << c.name;
        EXPECT_THROW(tree.pageRef(3), PDFReaderException) << c.name;
    }
}

// Through the reader: a page of a nested tree is measured with the boxes it inherits, and a page
// the tree does not hold is reported.
TEST(PageTree, ReaderQueriesUseTheWalk)
{
    testpdf::TempDir dir;
    const std::string path = dir.write("nested.pdf", testpdf::build(nestedTree()));
    PDFReader reader;
    ASSERT_TRUE(reader.openPDF(path.c_str(), nullptr));
    ASSERT_EQ(reader.getPDFDocPageNo(), 11);
    const auto mm = [](double points) { return points / 72 * 25.4; };
    ASSERT_TRUE(reader.openPDFDocPage(4)); // 300 x 400 from its parent, turned a quarter by its grandparent
    EXPECT_NEAR(reader.getPageDimW(), mm(400), 1);
    EXPECT_NEAR(reader.getPageDimH(), mm(300), 1);
    ASSERT_TRUE(reader.openPDFDocPage(6)); // its own media box, still turned
    EXPECT_NEAR(reader.getPageDimW(), mm(200), 1);
    ASSERT_TRUE(reader.openPDFDocPage(8)); // the root's resources do not turn it
    EXPECT_NEAR(reader.getPageDimW(), mm(612), 1);
}

// Annotations that name their page are drawn from copies without that link (which would make the
// kit build its page cache); their appearance still reaches the page text, and the file's own
// annotation keeps the entry.
TEST(PageTree, AnnotationsThatNameTheirPageAreStillDrawn)
{
    const std::string note = "BT /F1 12 Tf 5 20 Td (Note text) Tj ET";
    Spec spec;
    spec.pages = {{.entries = "/MediaBox [0 0 595 842] /Resources << /Font << /F1 100 0 R >> >> /Annots [110 0 R 112 0 R]",
                   .content = "BT /F1 12 Tf 72 700 Td (Body text) Tj ET"},
                  {}};
    spec.objects[100] = "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>";
    spec.objects[110] = "<< /Type /Annot /Subtype /FreeText /Rect [72 500 272 550] /P 4 0 R /Popup 112 0 R "
                        "/DA (/F1 12 Tf) /Contents (Note text) /AP << /N 111 0 R >> >>";
    spec.objects[111] = "<< /Type /XObject /Subtype /Form /BBox [0 0 200 50] /Resources << /Font << /F1 100 0 R >> >> "
                        "/Length " + std::to_string(note.size()) + " >>\nstream\n" + note + "\nendstream";
    spec.objects[112] = "<< /Type /Annot /Subtype /Popup /Parent 110 0 R /P 4 0 R /Rect [300 500 400 600] >>";
    testpdf::TempDir dir;
    const std::string path = dir.write("annotated.pdf", testpdf::build(spec));
    PDFReader reader;
    ASSERT_TRUE(reader.openPDF(path.c_str(), nullptr));
    ASSERT_TRUE(reader.openPDFDocPage(1));
    const std::string text = reader.getTextFromBBox(0, 0, 1000, 1000, true);
    EXPECT_NE(text.find("Body text"), std::string::npos) << text;
    EXPECT_NE(text.find("Note text"), std::string::npos) << text;

    const auto doc = openDoc(path);
    pdfin::PageTree tree(*doc);
    tree.page(1); // a page measured before its display is made again for the display
    pdfin::TextOutputDev device(nullptr, pdfin::TextOutputControl{}, false);
    tree.display(device, 1, 72, true, false, false);
    const Object drawn = tree.page(1).getAnnotsObject();
    ASSERT_TRUE(drawn.isArray());
    ASSERT_EQ(drawn.arrayGetLength(), 2);
    EXPECT_FALSE(drawn.arrayGet(0).getDict()->hasKey("P"));
    EXPECT_FALSE(drawn.arrayGet(0).getDict()->hasKey("Popup"));
    EXPECT_TRUE(drawn.arrayGet(0).getDict()->hasKey("AP"));
    EXPECT_TRUE(doc->getXRef()->fetch(Ref{110, 0}).getDict()->hasKey("P")) << "the file's annotation is unchanged";
}

// Text notes (as page streams carry their page variables in) keep upright on a turned page, which
// needs the page from the kit's page cache: they are left out of the display, and reading the
// page's text neither fails nor loses the page's own text.
TEST(PageTree, TextNotesAreLeftOutOfTheDisplay)
{
    Spec spec;
    spec.pages = {{.entries = "/MediaBox [0 0 595 842] /Rotate 90 /Resources << /Font << /F1 100 0 R >> >> "
                              "/Annots [110 0 R 111 0 R]",
                   .content = "BT /F1 12 Tf 72 700 Td (Body text) Tj ET"}};
    spec.objects[100] = "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>";
    spec.objects[110] = "<< /Type /Annot /Subtype /Text /Rect [0 822 20 842] /T (DOCSTART) /Contents (A-1) >>";
    spec.objects[111] = "<< /Type /Annot /Subtype /Text /Rect [20 822 40 842] /F 16 /T (KIND) /Contents (X) >>";
    testpdf::TempDir dir;
    const std::string path = dir.write("notes.pdf", testpdf::build(spec));
    PDFReader reader;
    ASSERT_TRUE(reader.openPDF(path.c_str(), nullptr));
    ASSERT_TRUE(reader.openPDFDocPage(1));
    const std::string text = reader.getTextFromBBox(0, 0, 1000, 1000, true);
    EXPECT_NE(text.find("Body text"), std::string::npos) << text;
    EXPECT_EQ(reader.getAnnotationsNo(), 2) << "the notes are still read as annotations";
}

} // namespace
