// The adapter's own members: the option texts they send (seen through a recorder) and what the
// kit then writes, read back through QPDF.
#include "KitRecorder.h"
#include "kits/pdfkit/PdfCheck.h"

#include "core/StringC.h"
#include "kits/pdfkit/KitError.h"
#include "kits/pdfkit/KitText.h"
#include "pdfout/PDFlibAdapter.h"

// Has to come before the first qpdf header, which reads it to decide whether the old PointerHolder
// type is still offered; 4 leaves it out.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

std::u16string u16(const std::string& text) { return pdfkit::fromUtf8(text); }
std::string u8(std::u16string_view text) { return pdfkit::toUtf8(text); }

// Annotations stand in the order in which they were created, so the tests can pick them by index;
// page_index counts from zero.
std::vector<QPDFObjectHandle> annotationsOf(QPDF& pdf, int page_index)
{
    QPDFObjectHandle page = QPDFPageDocumentHelper(pdf).getAllPages().at(page_index).getObjectHandle();
    return page.getKey("/Annots").getArrayAsVector();
}

// The defaults are sent while the adapter is constructed, so they hold before a document is begun.
TEST(PDFlibAdapter, ConstructorAppliesTheBindingDefaultsInOrder)
{
    KitRecorder recorder;
    PDFlibAdapter adapter(&recorder);
    EXPECT_EQ(recorder.options("set_option"),
              (std::vector<std::u16string>{u"objorient=true", u"apitextformat=utf16 binding={C++}",
                                           u"unicaplang=true", u"textformat=auto2", u"hypertextformat=auto2",
                                           u"hypertextencoding={}"}));
    // Six calls in all, the six options above, so the constructor asks nothing else of the kit.
    EXPECT_EQ(recorder.calls.size(), 6u);
    EXPECT_FALSE(adapter.tagging().isTagging());
}

// The number in brackets tells the kit how many UTF-16 units to read, so a brace in the value
// cannot end it early. A character outside the basic plane counts twice: x plus one such character
// gives 3.
TEST(PDFlibAdapter, BuildUnquotedOptionValueCountsUtf16Units)
{
    struct Case
    {
        std::u16string key, value, expected;
        const char* why;
    } cases[] = {
        {u"contents", u"a}b", u"contents[3]={a}b}", "a brace is content, counted"},
        {u"title", u"", u"title[0]={}", "empty value: length 0 and empty braces"},
        {u"contents", u"x\U0001F600", u"contents[3]={x\U0001F600}", "a surrogate pair counts two units"},
        {u"url", u"{ x } y", u"url[7]={{ x } y}", "blanks and braces stand as they are"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PDFlibAdapter::build_unquoted_option_value(c.key, c.value), c.expected);
    }
    EXPECT_EQ(PDFlibAdapter::to_u16string(-42), u"-42");
}

// Members that are one kit call with a fixed option text.
TEST(PDFlibAdapter, OwnMembersSendTheirOptionTexts)
{
    // All cases share one adapter and run in the order of the table, which therefore follows the
    // document: a page is begun before the dash calls, ended after them, and the pattern comes
    // once the page is closed. Moving a case can put its call into the wrong scope.
    pdfcheck::TempDir dir;
    KitRecorder recorder;
    PDFlibAdapter adapter(&recorder);
    ASSERT_EQ(adapter.begin_document(u16(dir.file("own.pdf")), u""), 1);
    struct Case
    {
        // The call is stored and run later by the loop; operation names the recorded call whose
        // option text is compared, since one case may cause several.
        std::function<void()> call;
        std::string_view operation;
        std::u16string option;
        const char* why;
    } cases[] = {
        {[&] { adapter.set_compression_level(9); }, "set_option", u"compress=9", "compression"},
        {[&] { adapter.set_FontAFM(u"My Font", u"/fonts/my.afm"); }, "set_option",
         u"FontAFM={{My Font}={/fonts/my.afm}}", "one resource option"},
        {[&] { adapter.set_FontOutline(u"F", u"f.pfb"); }, "set_option", u"FontOutline={{F}={f.pfb}}", "outline"},
        {[&] { adapter.set_FontPFM(u"F", u"f.pfm"); }, "set_option", u"FontPFM={{F}={f.pfm}}", "pfm metrics"},
        {[&] { adapter.begin_page(300, 200); }, "begin_page_ext", u"", "page with an empty list"},
        {[&] { adapter.set_dasharray(u"3 1.5"); }, "set_graphics_option", u"dasharray {3 1.5}", "dashes unchanged"},
        {[&] { adapter.clear_dasharray(); }, "set_graphics_option", u"dasharray {none}", "no dashes"},
        {[&] { adapter.end_page(); }, "end_page_ext", u"", "end page with an empty list"},
        {[&] {
             // The pattern is begun and ended within one case, so the next one does not run inside
             // it.
             adapter.begin_pattern_painttype_uncolored(8, 8);
             adapter.end_pattern();
         },
         "begin_pattern_ext", u"painttype=uncolored", "uncoloured tiling pattern"},
        {[&] { EXPECT_EQ(adapter.load_font_no_except(u"NoSuchFontAnywhere", u"unicode", u""), -1); }, "load_font",
         u" errorpolicy=return", "empty list: leading blank kept"},
        {[&] { EXPECT_EQ(adapter.load_font_no_except(u"NoSuchFontAnywhere", u"unicode", u"embedding=true"), -1); },
         "load_font", u"embedding=true errorpolicy=return", "appended to the caller's list"},
        {[&] { EXPECT_EQ(adapter.load_image_no_except(u"auto", u16(dir.file("missing.png")), u"page=2"), -1); },
         "load_image", u"page=2 errorpolicy=return", "image that cannot be loaded answers -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The recorder is emptied before each case so that front() below belongs to this case and
        // not to an earlier call of the same name.
        recorder.clear();
        c.call();
        // This guards front(), which must not be used on an empty list.
        ASSERT_FALSE(recorder.of(c.operation).empty());
        EXPECT_EQ(recorder.options(c.operation).front(), c.option);
    }
    // The kit still holds the level set by the first case, so the option was understood and not
    // merely sent.
    EXPECT_EQ(adapter.get_option(u"compress", u""), 9);
    recorder.clear();
    EXPECT_FALSE(adapter.get_version().empty());
    EXPECT_EQ(recorder.last().operation, "get_string");
    EXPECT_EQ(recorder.last().texts, std::vector<std::u16string>{u"version"});
    // The version is asked for as a string option, with -1 standing in the place of a handle.
    EXPECT_EQ(recorder.last().numbers, std::vector<double>{-1});
    adapter.end_document(u"");
}

TEST(PDFlibAdapter, FontMetricsAreFractionsOfTheSize)
{
    PDFlibAdapter adapter;
    // No file name is given, as the test needs a document just to load a font into.
    ASSERT_EQ(adapter.begin_document(u"", u""), 1);
    const int font = adapter.load_font(u"Helvetica", u"winansi", u"");
    // The kit answers thousandths of the size; the adapter answers the fraction.
    const double ascender = adapter.get_ascender(font);
    // The descender lies below the baseline and stays negative after the division: -200 from the
    // kit would become -0.2.
    const double descender = adapter.get_descender(font);
    EXPECT_DOUBLE_EQ(ascender * 1000, adapter.info_font(font, u"ascender", u""));
    EXPECT_DOUBLE_EQ(descender * 1000, adapter.info_font(font, u"descender", u""));
    // The comparisons above would still hold if both sides had the wrong scale; these ranges show
    // that the values really are fractions of the size.
    EXPECT_GT(ascender, 0.6);
    EXPECT_LT(ascender, 0.8);
    EXPECT_LT(descender, -0.1);
    EXPECT_GT(descender, -0.3);
}

// Annotations, links and attachments written to a page and read back: the texts from documents
// arrive whole, whatever braces they hold.
TEST(PDFlibAdapter, AnnotationsCarryDocumentTextsIntact)
{
    pdfcheck::TempDir dir;
    const std::string path = dir.file("annots.pdf");
    // Written plainly between braces, this title would end after "Note" and supply a contents
    // option of its own.
    const std::u16string hostile_title = u"Note} contents={forged";
    const std::u16string hostile_contents = u"a {brace} and } more";
    const std::u16string url = u"https://example.com/?q=}x";
    const std::u16string description = u"invoice {final}";
    // The file has to exist before attach_file reads it.
    pdfcheck::writeFile(dir.file("invoice.xml"), "<invoice/>");
    KitRecorder recorder;
    // Declared outside the block because the expected option texts are built from it after the
    // adapter is gone.
    int action = -1;
    {
        PDFlibAdapter adapter(&recorder);
        ASSERT_EQ(adapter.begin_document(u16(path), u""), 1);
        adapter.begin_page(400, 400);
        adapter.add_text_annotation(300, hostile_contents, hostile_title);
        action = adapter.create_uri_action(StringC(url));
        adapter.add_link_annotation(10, 10, 100, 30, action, false);
        adapter.add_link_annotation(10, 50, 100, 70, action, true);
        adapter.attach_file(200, 200, 220, 220, u16(dir.file("invoice.xml")), description);
        adapter.end_page();
        adapter.end_document(u"");
    }
    // The URL has 25 units, its closing brace included, so the kit reads on past that brace to the
    // final x.
    EXPECT_EQ(recorder.options("create_action").at(0), u"url[25]={https://example.com/?q=}x}");
    const auto annotations = recorder.options("create_annotation");
    ASSERT_EQ(annotations.size(), 4u);
    // 22 and 20 units: the forged contents text is counted as part of the title, and the real
    // contents option follows it.
    EXPECT_EQ(annotations[0], u"title[22]={Note} contents={forged} contents[20]={a {brace} and } more}");
    // Of the four numbers just 300 comes from the caller; the others are the adapter's own.
    EXPECT_EQ(recorder.of("create_annotation")[0].numbers, (std::vector<double>{-20, 300, 28, 28}));
    const std::u16string activate = u"action={activate " + PDFlibAdapter::to_u16string(action);
    // The last argument of add_link_annotation chooses the border: false gives a line width of 0
    // and true a width of 1.
    EXPECT_EQ(annotations[1], activate + u"} linewidth=0");
    EXPECT_EQ(annotations[2], activate + u"} linewidth=1");
    const std::u16string attach_prefix = u"iconname {paperclip} attachment {";
    // Just the start is compared, because the attachment's value follows it and the test does not
    // fix that value.
    EXPECT_EQ(annotations[3].substr(0, attach_prefix.size()), attach_prefix);
    // "invoice {final}" has 15 units; the last two braces are the end of the description and the
    // end of the option.
    EXPECT_NE(annotations[3].find(u"} contents[15]={invoice {final}}"), std::u16string::npos);

    std::string report;
    ASSERT_TRUE(pdfcheck::qpdfCheckClean(path, &report)) << report;
    QPDF pdf;
    pdf.processFile(path.c_str());
    auto annots = annotationsOf(pdf, 0);
    ASSERT_EQ(annots.size(), 4u);
    // The option texts above show what was sent; from here on the values come from the written
    // file, so they also cover how the kit parsed them.
    EXPECT_EQ(annots[0].getKey("/T").getUTF8Value(), u8(hostile_title));
    EXPECT_EQ(annots[0].getKey("/Contents").getUTF8Value(), u8(hostile_contents));
    // A URI is stored as a plain byte string, not as a text string, so it is read without text
    // decoding.
    EXPECT_EQ(annots[1].getKey("/A").getKey("/URI").getStringValue(), u8(url));
    EXPECT_EQ(annots[3].getKey("/Subtype").getName(), "/FileAttachment");
    EXPECT_EQ(annots[3].getKey("/Contents").getUTF8Value(), u8(description));
}

// The adapter neither wraps nor swallows an error of the kit: it arrives with its own type,
// function name and number.
TEST(PDFlibAdapter, KitErrorsPassThroughUnchanged)
{
    PDFlibAdapter adapter;
    ASSERT_EQ(adapter.begin_document(u"", u""), 1);
    try {
        adapter.create_uri_action(StringC(u"javascript:alert(1)"));
        // Reached just when nothing was thrown; FAIL leaves the test at once, so the handler below
        // is not involved.
        FAIL() << "a link the kit refuses must throw";
    } catch (const pdfkit::KitError& error) {
        // The name is that of the kit's function, not of the adapter's create_uri_action.
        EXPECT_EQ(error.get_apiname(), u"create_action");
        EXPECT_GT(error.get_errnum(), 0);
    }
}

// The document-tree queries of an imported document.
TEST(PDFlibAdapter, ImportedDocumentQueries)
{
    pdfcheck::TempDir dir;
    const std::string source = dir.file("source.pdf");
    {
        PDFlibAdapter writer;
        ASSERT_EQ(writer.begin_document(u16(source), u""), 1);
        // The pages differ in both width and height, so a query that goes to the wrong page gives
        // a wrong number.
        writer.begin_page(300, 500);
        const int action = writer.create_uri_action(StringC(u"https://example.com"));
        writer.add_link_annotation(0, 0, 10, 10, action, false);
        writer.add_link_annotation(0, 20, 10, 30, action, false);
        writer.end_page();
        writer.begin_page(600, 200);
        writer.end_page();
        writer.end_document(u"");
    }
    KitRecorder recorder;
    PDFlibAdapter adapter(&recorder);
    const int doc = adapter.open_pdi_document(u16(source), u"");
    ASSERT_GE(doc, 0);
    // This query counts pages from 1 while the kit's path counts from 0, so page 1 is sent as
    // pages[0].
    EXPECT_EQ(adapter.get_annotation_count(doc, 1), 2);
    EXPECT_EQ(recorder.last().texts.at(0), u"length:pages[0]/annots");
    // A page without annotations answers 0 and does not throw.
    EXPECT_EQ(adapter.get_annotation_count(doc, 2), 0);
    // Width and height take the page index from 0, unlike the annotation count: 1 is the second
    // page here, 600 wide, and goes out as pages[1].
    EXPECT_DOUBLE_EQ(adapter.get_pdi_width(doc, 1), 600);
    EXPECT_EQ(recorder.last().texts.at(0), u"pages[1]/width");
    // Index 0 is the first page, 500 high.
    EXPECT_DOUBLE_EQ(adapter.get_pdi_height(doc, 0), 500);
    EXPECT_EQ(recorder.last().texts.at(0), u"pages[0]/height");
}

} // namespace
