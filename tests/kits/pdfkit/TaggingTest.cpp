// Tagged structure read back through QPDF: the structure tree, the parent tree that leads from
// every MCID back to its element, and marked content balanced in every content stream even
// where items are left open.
#include "PdfCheck.h"
#include "StandardCheck.h"

#include "kits/pdfkit/Kit.h"
#include "kits/pdfkit/KitText.h"

// QPDF's headers read this macro when they are included, so it must stay above them. The value 4
// selects the API that uses std::shared_ptr, without PointerHolder.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using pdfkit::Kit;
using pdfkit::KitError;

std::u16string u16(const std::string& text)
{
    return pdfkit::fromUtf8(text);
}

using pdfcheck::MarkedContent;

MarkedContent scan(QPDFObjectHandle page)
{
    return pdfcheck::scanMarkedContent(page.getKey("/Contents"));
}

// Collects the /S names of the direct child elements in /K order. Kids without /Type /StructElem,
// such as marked content references, are skipped, so an element holding only content gives an
// empty list.
std::vector<std::string> childTags(QPDFObjectHandle element)
{
    std::vector<std::string> out;
    for (auto& kid : element.getKey("/K").getArrayAsVector()) {
        if (kid.isDictionary() && kid.getKey("/Type").isNameAndEquals("/StructElem")) {
            out.push_back(kid.getKey("/S").getName());
        }
    }
    return out;
}

// Needs an open page. Each call writes at the same spot, since the tests look at the marks around
// the text and not at its layout.
void showText(Kit& kit, int font, const char16_t* text)
{
    kit.setfont(font, 10);
    kit.set_text_pos(10, 50);
    kit.show(text);
}

// Writes two pages that mix closed, empty and open items, then reads the file back and compares
// three views: element nesting, the marks in each page's content, and the parent tree that joins
// them.
TEST(Tagging, StructureParentTreeAndBalancedMarkedContent)
{
    pdfcheck::TempDir dir;
    const std::string path = dir.file("tagged.pdf");
    {
        // The inner block destroys the kit before QPDF opens the file, while the directory,
        // declared outside, is still there.
        Kit kit;
        ASSERT_EQ(kit.begin_document(u16(path), u" pdfua=PDF/UA-1 tag={tagname=Document} lang=de"
                                                u" viewerpreferences={fitwindow=true}"),
                  1);
        kit.set_info(u"Title", u"Tagged");
        const int font = kit.load_font(u"Helvetica", u"winansi", u"");
        const int form = kit.begin_template_ext(20, 20, u"");
        EXPECT_THROW(kit.begin_item(u"P", u""), KitError); // templates are reused: never tagged
        kit.end_template_ext(0, 0);

        kit.begin_page_ext(200, 200, u"");
        const int line = kit.begin_item(u"Artifact", u"");
        kit.moveto(0, 0);
        kit.lineto(10, 10);
        kit.stroke();
        kit.end_item(line);
        // The paragraph begun next must still become a direct child of /Document, so this open
        // artifact may not take it in.
        kit.begin_item(u"Artifact", u""); // filled, never ended
        kit.rect(0, 0, 5, 5);
        kit.fill();
        const int p = kit.begin_item(u"P", u"");
        showText(kit, font, u"Hello");
        kit.end_item(p);
        const int table = kit.begin_item(u"Table", u"");
        const int head = kit.begin_item(u"THead", u"");
        const int head_row = kit.begin_item(u"TR", u"");
        const int th = kit.begin_item(u"TH", u"");
        showText(kit, font, u"Name");
        kit.end_item(th);
        // Even without content the cell must get an element and a mark of its own: it accounts for
        // MCID 2 on the first page.
        kit.end_item(kit.begin_item(u"TH", u"")); // empty cell
        kit.end_item(head_row);
        kit.end_item(head);
        const int body = kit.begin_item(u"TBody", u"");
        const int row = kit.begin_item(u"TR", u"");
        const int td = kit.begin_item(u"TD", u"");
        showText(kit, font, u"Cell"); // the cell stays open past the page
        kit.end_page_ext(u"");

        kit.begin_page_ext(200, 200, u"");
        // Ending an item on a later page than it began on must be accepted, and must add no mark
        // there: the second page's MCID 0 belongs to the paragraph around the template.
        kit.end_item(td);
        kit.end_item(row);
        kit.end_item(body);
        kit.end_item(table);
        const int p2 = kit.begin_item(u"P", u"");
        kit.fit_image(form, 0, 0, u"");
        kit.end_item(p2);
        // The id -1 is accepted as a no-op, unlike the two ids below, one already ended and one
        // never handed out, which must throw.
        kit.end_item(-1); // a stroke after a path that began no artifact
        EXPECT_THROW(kit.end_item(p2), KitError);
        EXPECT_THROW(kit.end_item(99), KitError);
        kit.begin_item(u"P", u""); // left open at the end of the page
        showText(kit, font, u"Open");
        kit.end_page_ext(u"");
        kit.end_document(u"");
    }
    std::string report;
    ASSERT_TRUE(pdfcheck::qpdfCheckClean(path, &report)) << report;
    QPDF pdf;
    pdf.processFile(path.c_str());
    QPDFObjectHandle catalog = pdf.getRoot();
    EXPECT_TRUE(catalog.getKey("/MarkInfo").getKey("/Marked").getBoolValue());
    EXPECT_EQ(catalog.getKey("/Lang").getUTF8Value(), "de");
    // The options asked only for fitwindow, so this entry has to come from the kit itself.
    EXPECT_TRUE(catalog.getKey("/ViewerPreferences").getKey("/DisplayDocTitle").getBoolValue());
    EXPECT_TRUE(catalog.getKey("/ViewerPreferences").getKey("/FitWindow").getBoolValue());

    QPDFObjectHandle tree = catalog.getKey("/StructTreeRoot");
    ASSERT_TRUE(tree.isDictionary());
    ASSERT_EQ(tree.getKey("/K").getArrayNItems(), 1);
    QPDFObjectHandle root = tree.getKey("/K").getArrayItem(0);
    EXPECT_EQ(root.getKey("/S").getName(), "/Document");
    // Artifacts have no element here, and the paragraph never ended is still listed last.
    EXPECT_EQ(childTags(root), (std::vector<std::string>{"/P", "/Table", "/P", "/P"}));
    QPDFObjectHandle table = root.getKey("/K").getArrayItem(1);
    EXPECT_EQ(childTags(table), (std::vector<std::string>{"/THead", "/TBody"}));
    QPDFObjectHandle head_row = table.getKey("/K").getArrayItem(0).getKey("/K").getArrayItem(0);
    EXPECT_EQ(childTags(head_row), (std::vector<std::string>{"/TH", "/TH"}));

    QPDFObjectHandle nums = tree.getKey("/ParentTree").getKey("/Nums");
    const auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
    ASSERT_EQ(pages.size(), 2u);
    // Numbering restarts on each page. Page one counts P, two TH and TD as 0 to 3; page two counts
    // its two paragraphs as 0 and 1. Table, THead, TBody and TR hold only other elements and take
    // no number.
    const std::vector<std::vector<long long>> expected_mcids = {{0, 1, 2, 3}, {0, 1}};
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        QPDFObjectHandle page = pages[i].getObjectHandle();
        EXPECT_EQ(page.getKey("/Tabs").getName(), "/S");
        const MarkedContent marked = scan(page);
        EXPECT_EQ(marked.depth, 0);
        // A final depth of zero alone would let through a stream that closes before it opens,
        // running 0, -1, 0; the minimum rules that out.
        EXPECT_EQ(marked.min_depth, 0);
        EXPECT_EQ(marked.mcids, expected_mcids[i]);
        // Every MCID leads through the parent tree to the element that claims it.
        const long long key = page.getKey("/StructParents").getIntValue();
        // /Nums alternates keys and values, so key 1 sits at index 2 and its owners at index 3.
        // This lookup holds only while keys run from 0 without gaps.
        ASSERT_EQ(nums.getArrayItem(static_cast<int>(2 * key)).getIntValue(), key);
        QPDFObjectHandle owners = nums.getArrayItem(static_cast<int>(2 * key + 1));
        // Owners are indexed by MCID, so equal counts keep the lookups below in range.
        ASSERT_EQ(owners.getArrayNItems(), static_cast<int>(marked.mcids.size()));
        for (const long long mcid : marked.mcids) {
            QPDFObjectHandle owner = owners.getArrayItem(static_cast<int>(mcid));
            bool claimed = false;
            for (auto& kid : owner.getKey("/K").getArrayAsVector()) {
                // The page must match too, because the same MCID occurs on both pages. A kid given
                // as a bare integer would not count as a claim.
                claimed = claimed || (kid.isDictionary() && kid.getKey("/MCID").getIntValue() == mcid &&
                                      kid.getKey("/Pg").getObjGen() == page.getObjGen());
            }
            EXPECT_TRUE(claimed) << "MCID " << mcid;
        }
    }
    EXPECT_EQ(scan(pages[0].getObjectHandle()).tags,
              (std::vector<std::string>{"/Artifact", "/Artifact", "/P", "/TH", "/TH", "/TD"}));
}

// The counterpart without a tag option: the language is still written, but no structure entries
// and no marked content may appear.
TEST(Tagging, UntaggedDocumentHasNoStructure)
{
    pdfcheck::TempDir dir;
    const std::string path = dir.file("plain.pdf");
    {
        Kit kit;
        ASSERT_EQ(kit.begin_document(u16(path), u"lang=en-GB"), 1);
        kit.begin_page_ext(100, 100, u"");
        kit.rect(0, 0, 5, 5);
        kit.stroke();
        kit.end_page_ext(u"");
        kit.end_document(u"");
    }
    ASSERT_TRUE(pdfcheck::qpdfCheckClean(path));
    QPDF pdf;
    pdf.processFile(path.c_str());
    EXPECT_FALSE(pdf.getRoot().hasKey("/StructTreeRoot"));
    EXPECT_FALSE(pdf.getRoot().hasKey("/MarkInfo"));
    EXPECT_EQ(pdf.getRoot().getKey("/Lang").getUTF8Value(), "en-GB");
    QPDFObjectHandle page = QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle();
    EXPECT_FALSE(page.hasKey("/StructParents"));
    EXPECT_EQ(scan(page).sequences, 0);
}

} // namespace
