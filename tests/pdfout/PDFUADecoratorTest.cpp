// Accessible tagging through the adapter: the structure tree the kit writes for text, templates,
// tables and paths, read back through QPDF, and no tagging at all for documents that are not
// PDF/UA or while a template is defined.
#include "KitRecorder.h"
#include "kits/pdfkit/PdfCheck.h"
#include "kits/pdfkit/StandardCheck.h"

#include "kits/pdfkit/KitText.h"
#include "pdfout/PDFlibAdapter.h"

// QPDF reads this macro in its headers, so it has to stand before the first qpdf include. The
// value 4 says that this code uses std::shared_ptr and nothing of the old PointerHolder.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The tag option opens the Document element that becomes the root of the tree; the tests below
// look for the tagged content beneath it.
constexpr std::u16string_view kPdfUaOptions = u" pdfua=PDF/UA-1 tag={tagname=Document} lang=de";

std::u16string u16(const std::string& text) { return pdfkit::fromUtf8(text); }

// Tags of the direct child elements in document order. /K also holds plain numbers and references
// to marked content, which are skipped, so the result shows structure alone.
std::vector<std::string> childTags(QPDFObjectHandle element)
{
    std::vector<std::string> tags;
    for (auto& kid : element.getKey("/K").getArrayAsVector())
        if (kid.isDictionary() && kid.getKey("/Type").isNameAndEquals("/StructElem"))
            tags.push_back(kid.getKey("/S").getName());
    return tags;
}

// The nth element with this tag, counted from zero among the direct children, or a null object if
// there are fewer. nth goes down just on a matching tag, because the test before it
// short-circuits: for "/TR" and 1 the first row takes it from 1 to 0 and the second row is
// returned.
QPDFObjectHandle child(QPDFObjectHandle element, const std::string& tag, int nth = 0)
{
    for (auto& kid : element.getKey("/K").getArrayAsVector())
        if (kid.isDictionary() && kid.getKey("/S").isNameAndEquals(tag) && nth-- == 0)
            return kid;
    return QPDFObjectHandle::newNull();
}

// PDF writes operands before the operator, so the last word is the operator: "10 20 m" gives "m",
// and a line without a blank, such as "S", is the operator itself.
std::string operatorOf(const std::string& line)
{
    const auto blank = line.find_last_of(' ');
    return blank == std::string::npos ? line : line.substr(blank + 1);
}

// Marked-content operators found between the start of a path and its painting.
int markedContentInsidePaths(const std::vector<std::string>& ops)
{
    // PDF allows no marked-content operators between the construction of a path and its painting,
    // so a tag has to open before the first construction operator and close after the painting
    // one. For "m, BMC, l, S, EMC" the count is 1: the BMC falls inside the path, while the EMC
    // comes after S has ended it.
    bool in_path = false;
    int inside = 0;
    for (const std::string& line : ops) {
        const std::string op = operatorOf(line);
        if (op == "m" || op == "re" || op == "l" || op == "c")
            in_path = true;
        else if (op == "S" || op == "s" || op == "f" || op == "F" || op == "f*" || op == "B" || op == "b" || op == "n")
            in_path = false;
        else if (in_path && (op == "BMC" || op == "BDC" || op == "EMC"))
            ++inside;
    }
    return inside;
}

// Whole lines are compared, so "/Artifact BMC" does not match an artifact written with a property
// list.
int countLines(const std::vector<std::string>& ops, const std::string& wanted)
{
    return static_cast<int>(std::count(ops.begin(), ops.end(), wanted));
}

// Everything the decorator handles, drawn once.
void drawEverything(PDFlibAdapter& adapter, int font)
{
    // The template is defined before the first page begins, and its handle is used further down
    // both as a template and as an image.
    const int form = adapter.begin_template_ext(40, 20, u"");
    adapter.setfont(font, 10);
    adapter.set_text_pos(2, 5);
    adapter.show(u"In template"); // reused on many pages: never tagged
    adapter.moveto(0, 0);
    adapter.lineto(40, 0);
    adapter.stroke();
    adapter.end_template_ext(0, 0);

    adapter.begin_page(400, 400);
    adapter.setfont(font, 10);
    adapter.set_text_pos(10, 380);
    adapter.show(u"Paragraph");
    // The placed template becomes a paragraph of its own, the second /P under the root.
    adapter.place_template(form, 10, 340, u"");
    adapter.insert_empty_pdfua_table_cell(); // outside a table: nothing

    adapter.start_pdfua_table();
    // An open head turns the cells into TH and puts its rows under THead; rows that follow a
    // closed head go under TBody.
    adapter.start_pdfua_table_head();
    adapter.start_pdfua_table_row();
    adapter.set_text_pos(10, 300);
    adapter.show(u"Name");
    // An empty cell still gets an element, so this row has two TH: one from the text and one from
    // here.
    adapter.insert_empty_pdfua_table_cell();
    adapter.stop_pdfua_table_row();
    adapter.stop_pdfua_table_head();
    adapter.start_pdfua_table_row();
    adapter.set_text_pos(10, 280);
    adapter.show(u"Cell one");
    // As an artifact the image adds no TD, which leaves this row with the single cell of its text.
    adapter.place_image(form, 100, 280, u""); // an image in a cell is still an artifact
    adapter.stop_pdfua_table_row();
    adapter.start_pdfua_table_row();
    adapter.set_text_pos(10, 260);
    adapter.show(u"Cell two");
    adapter.insert_empty_pdfua_table_cell();
    adapter.stop_pdfua_table_row();
    adapter.stop_pdfua_table();

    // A filled path of two parts, then a stroked one.
    adapter.moveto(10, 10);
    adapter.lineto(50, 10);
    adapter.lineto(50, 50);
    // The rectangle joins the path begun by moveto, and one fill paints both parts. The artifact
    // must therefore open before moveto and must not open again here.
    adapter.rect(60, 10, 20, 20);
    adapter.fill();
    adapter.moveto(100, 10);
    // The arc has its centre at (120, 10) and radius 20, so at 180 degrees it starts at (100, 10),
    // just where moveto left the current point.
    adapter.arcn(120, 10, 20, 180, 0);
    adapter.stroke();
    adapter.set_text_pos(10, 200);
    adapter.show(u"After the paths"); // a paragraph of its own, not inside a path's artifact
    adapter.end_page();
}

// The same drawing with its table calls must leave no item behind when begin_document asks for a
// plain version: the table members are accepted and do nothing in the kit's structure.
TEST(PDFUADecorator, DocumentsThatAreNotPdfUaAreNeverTagged)
{
    pdfcheck::TempDir dir;
    KitRecorder recorder;
    PDFlibAdapter adapter(&recorder);
    ASSERT_EQ(adapter.begin_document(u16(dir.file("plain.pdf")), u" compatibility=1.7"), 1);
    drawEverything(adapter, adapter.load_font(u"Helvetica", u"winansi", u""));
    adapter.end_document(u"");
    EXPECT_FALSE(adapter.tagging().isTagging());
    EXPECT_EQ(recorder.count("begin_item"), 0);
    EXPECT_EQ(recorder.count("end_item"), 0);
}

TEST(PDFUADecorator, TaggedDocumentGetsParagraphsTablesAndArtifacts)
{
    pdfcheck::TempDir dir;
    const std::string path = dir.file("tagged.pdf");
    KitRecorder recorder;
    {
        // The adapter lives in its own block so that the document is ended and the adapter gone
        // before the file is read back; the recorder stays for the checks on the calls.
        PDFlibAdapter adapter(&recorder);
        ASSERT_EQ(adapter.begin_document(u16(path), kPdfUaOptions), 1);
        EXPECT_TRUE(adapter.tagging().isTagging());
        // PDF/UA requires a document title, so the standard check further down depends on this
        // call.
        adapter.set_info(u"Title", u"Tagged output");
        drawEverything(adapter, adapter.load_font(u"Helvetica", u"winansi", u""));
        adapter.end_document(u"");
    }
    // No item is begun or ended while the template is defined.
    bool in_template = false;
    // The calls are replayed in order with a flag for the template, because a count over the whole
    // document could not tell where an item was begun.
    for (const KitCallC& call : recorder.calls) {
        if (call.operation == "begin_template_ext") {
            in_template = true;
        } else if (call.operation == "end_template_ext") {
            in_template = false;
        } else if (in_template) {
            EXPECT_TRUE(call.operation != "begin_item" && call.operation != "end_item");
        }
    }
    for (const KitCallC& call : recorder.of("end_item"))
        EXPECT_NE(call.numbers.at(0), -1) << "an item that was never opened is never ended";

    std::string report;
    ASSERT_TRUE(pdfcheck::qpdfCheckClean(path, &report)) << report;
    const auto problems = pdfcheck::standardProblems(path);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);

    QPDF pdf;
    pdf.processFile(path.c_str());
    // The first child of the structure tree root is the element from the tag option of
    // begin_document.
    QPDFObjectHandle root = pdf.getRoot().getKey("/StructTreeRoot").getKey("/K").getArrayItem(0);
    EXPECT_EQ(root.getKey("/S").getName(), "/Document");
    // In drawing order: the first text, the placed template, the table, and the text after the
    // paths. The empty cell outside the table and the paths add no element.
    EXPECT_EQ(childTags(root), (std::vector<std::string>{"/P", "/P", "/Table", "/P"}));
    QPDFObjectHandle table = child(root, "/Table");
    // TBody appears because the table has a head; a table without one holds its rows directly.
    EXPECT_EQ(childTags(table), (std::vector<std::string>{"/THead", "/TBody"}));
    EXPECT_EQ(childTags(child(table, "/THead")), (std::vector<std::string>{"/TR"}));
    EXPECT_EQ(childTags(child(child(table, "/THead"), "/TR")), (std::vector<std::string>{"/TH", "/TH"}));
    QPDFObjectHandle body = child(table, "/TBody");
    EXPECT_EQ(childTags(body), (std::vector<std::string>{"/TR", "/TR"}));
    EXPECT_EQ(childTags(child(body, "/TR", 0)), (std::vector<std::string>{"/TD"}));
    // The text gives the first TD and the empty cell the second.
    EXPECT_EQ(childTags(child(body, "/TR", 1)), (std::vector<std::string>{"/TD", "/TD"}));

    const auto ops = pdfcheck::pageOperators(path, 1);
    EXPECT_EQ(markedContentInsidePaths(ops), 0);
    // One artifact per path and one for the placed image.
    EXPECT_EQ(countLines(ops, "/Artifact BMC"), 3);
    const pdfcheck::MarkedContent marked = pdfcheck::scanMarkedContent(
        QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle().getKey("/Contents"));
    // A depth of zero at the end means that each opened sequence was closed again within the page.
    EXPECT_EQ(marked.depth, 0);
    // On a tagged page all painting has to lie inside a tag or an artifact, so one stray operator
    // fails here.
    EXPECT_EQ(marked.unmarked_painting, 0);
}

// The accessible PDF/A levels need the same tags as PDF/UA.
TEST(PDFUADecorator, AccessiblePdfALevelsAreTaggedToo)
{
    // The "a" levels of PDF/A demand a structure tree and the "b" levels do not, so tagging
    // follows the level and not merely the presence of a pdfa option.
    pdfcheck::TempDir dir;
    const std::string path = dir.file("pdfa2a.pdf");
    {
        PDFlibAdapter adapter;
        ASSERT_EQ(adapter.begin_document(u16(path), u" pdfa=PDF/A-2a"), 1);
        EXPECT_TRUE(adapter.tagging().isTagging());
        adapter.set_info(u"Title", u"Accessible archive");
        drawEverything(adapter, adapter.load_font(u"Helvetica", u"winansi", u""));
        adapter.end_document(u"");
    }
    const auto problems = pdfcheck::standardProblems(path);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    QPDF pdf;
    pdf.processFile(path.c_str());
    QPDFObjectHandle root = pdf.getRoot().getKey("/StructTreeRoot").getKey("/K").getArrayItem(0);
    // The tree is the same as for PDF/UA, since the same drawing runs through the same decorator.
    EXPECT_EQ(childTags(root), (std::vector<std::string>{"/P", "/P", "/Table", "/P"}));
    EXPECT_EQ(pdfcheck::scanMarkedContent(
                  QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle().getKey("/Contents"))
                  .unmarked_painting,
              0);
    PDFlibAdapter archive;
    ASSERT_EQ(archive.begin_document(u16(dir.file("pdfa2b.pdf")), u" pdfa=PDF/A-2b"), 1);
    // The state is already settled once begin_document returns, so nothing has to be drawn to
    // check it.
    EXPECT_FALSE(archive.tagging().isTagging());
}

// Without a head no TBody is made: the rows hang directly under Table and their cells are TD.
TEST(PDFUADecorator, TableWithoutHeadHasRowsDirectlyInTheTable)
{
    pdfcheck::TempDir dir;
    const std::string path = dir.file("headless.pdf");
    {
        PDFlibAdapter adapter;
        ASSERT_EQ(adapter.begin_document(u16(path), kPdfUaOptions), 1);
        adapter.set_info(u"Title", u"Headless table");
        const int font = adapter.load_font(u"Helvetica", u"winansi", u"");
        adapter.begin_page(200, 200);
        adapter.setfont(font, 10);
        adapter.start_pdfua_table();
        for (int row = 0; row < 2; ++row) {
            adapter.start_pdfua_table_row();
            // The rows stand at 100 and 80, so the two texts do not overlap.
            adapter.set_text_pos(10, 100 - 20 * row);
            adapter.show(u"data");
            adapter.stop_pdfua_table_row();
        }
        adapter.stop_pdfua_table();
        adapter.end_page();
        adapter.end_document(u"");
    }
    QPDF pdf;
    pdf.processFile(path.c_str());
    QPDFObjectHandle root = pdf.getRoot().getKey("/StructTreeRoot").getKey("/K").getArrayItem(0);
    QPDFObjectHandle table = child(root, "/Table");
    EXPECT_EQ(childTags(table), (std::vector<std::string>{"/TR", "/TR"}));
    EXPECT_EQ(childTags(child(table, "/TR", 1)), (std::vector<std::string>{"/TD"}));
}

TEST(PDFUADecorator, ParagraphTagFollowsTheTableState)
{
    pdfcheck::TempDir dir;
    PDFlibAdapter adapter;
    ASSERT_EQ(adapter.begin_document(u16(dir.file("state.pdf")), kPdfUaOptions), 1);
    adapter.set_info(u"Title", u"States");
    adapter.begin_page(100, 100);
    // The reference follows the adapter's own decorator, so each check sees the state left by the
    // call before it.
    const PDFUADecorator& tags = adapter.tagging();
    EXPECT_EQ(tags.tag_name_for_paragraph(), u"P");
    adapter.start_pdfua_table();
    // An open table alone is enough for TD; no row has to be started first.
    EXPECT_EQ(tags.tag_name_for_paragraph(), u"TD");
    adapter.start_pdfua_table_head();
    EXPECT_TRUE(tags.inside_pdfua_table_header());
    // TH depends on the open head, again without a row.
    EXPECT_EQ(tags.tag_name_for_paragraph(), u"TH");
    adapter.stop_pdfua_table_head();
    adapter.start_pdfua_table_row();
    // The body state is entered by a row that starts after the head has been closed.
    EXPECT_TRUE(tags.inside_pdfua_table_body());
    adapter.stop_pdfua_table_row();
    adapter.stop_pdfua_table();
    EXPECT_FALSE(tags.inside_pdfua_table());
    // Stopping the table also resets the body state, so that text after the table is a paragraph
    // again.
    EXPECT_FALSE(tags.inside_pdfua_table_body());
    EXPECT_EQ(tags.tag_name_for_paragraph(), u"P");
    adapter.end_page();
    adapter.end_document(u"");
}

} // namespace
