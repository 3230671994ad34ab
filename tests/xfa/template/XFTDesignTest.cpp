// Legacy XFT designs: the reader (xfa instruction, the "xfa" element with "template" first, the
// document variables of the template's extras and desc) and the correction of the legacy template
// into page areas with medium and content area beside one subform set.
#include "config/OutputInterfaceC.h"
#include "core/RunEndCatcher.h"
#include "core/ScratchDirectory.h"
#include "statements/ILocales.h"
#include "xfa/XfaTestSupport.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_Para.h"
#include "xfa/template/XDesign_Area.h"
#include "xfa/template/XDesign_ContentArea.h"
#include "xfa/template/XDesign_DrawField.h"
#include "xfa/template/XDesign_FormFileList.h"
#include "xfa/template/XDesign_PageSet.h"
#include "xfa/template/XDesign_PageSubform.h"
#include "xfa/template/XDesign_SubformSet.h"
#include "xfa/template/XDesign_Template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using xfa_test::Xdp;

// Builds the extras of an area. A negative argument leaves its item out, which is not the same as
// zero: pageData(2794, 2159, -1, 0) writes a PaperSize of 0 but no PageOrientation. Height comes
// before width.
std::string pageData(int height, int width, int orientation = -1, int paper = -1)
{
    std::string items = "<extras>";
    if (height >= 0)
        items += "<integer name=\"PageHeight\">" + std::to_string(height) + "</integer>";
    if (width >= 0)
        items += "<integer name=\"PageWidth\">" + std::to_string(width) + "</integer>";
    if (orientation >= 0)
        items += "<integer name=\"PageOrientation\">" + std::to_string(orientation) + "</integer>";
    if (paper >= 0)
        items += "<integer name=\"PaperSize\">" + std::to_string(paper) + "</integer>";
    return items + "</extras>";
}

// A legacy template read and corrected, as the reader does before its walks.
struct CorrectedTemplate
{
    // The text is parsed as a plain template, not as XDP, and corrected at once, so tests see the
    // finished tree. Names of subforms that the correction drops are collected in discarded.
    explicit CorrectedTemplate(const std::string& rootBody) : xdp("<template><subform name=\"form\">" + rootBody +
                                                                  "</subform></template>")
    {
        root.set(xdp.root(), /*isXDP=*/false, StringC(u"de_DE"));
        root.correctXFT(&discarded);
    }
    // The accessors rely on the shape the correction leaves: one root subform whose first child is
    // the page set and whose second is the subform set. They dereference without a check, so they
    // suit only templates rooted in a subform.
    XDesign_PageSubform& rootSubform() { return *root.children[0].getAsPageSubform(); }
    XDesign_PageSet& pages() { return *rootSubform().children[0].getAsPageSet(); }
    XDesign_SubformSet& flowing() { return *rootSubform().children[1].getAsSubformSet(); }
    XDesign_PageSubform& page(int n) { return *pages().children[n].getAsPageSubform(); }

    // Declared before root, so the parsed document exists when root is filled from it and is
    // destroyed after root.
    Xdp xdp;
    XDesign_Template root;
    ListT<StringC> discarded;
};

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int countOf(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Names in child order, so that one comparison checks the members, their order and their number.
std::vector<std::string> childNames(const XDesign_ChildList& children)
{
    std::vector<std::string> names;
    for (int i = 0; i < children.count(); ++i)
        names.push_back(children[i].getName().toStdUtf8String());
    return names;
}

class XFTTemplate : public xfa_test::LoggedTest
{
};

TEST_F(XFTTemplate, PageDataOfTheAreaGivesSizeMediumOrientationAndStock)
{
    // Page sizes are given in tenths of a millimetre and expected in points: 2970 / 254 * 72 =
    // 841.8898 and 2100 / 254 * 72 = 595.2756. The page keeps width and height as given, while the
    // medium sorts them into short and long side. Orientation follows its own item, not the
    // proportions: the 2970 wide page stays portrait, and in these cases only the value 1 gives
    // landscape. PaperSize 0 yields "letter" when the size fits it either way round, and no stock
    // for 2970 by 2100.
    struct Case {
        std::string extras;
        float w, h, shortSide, longSide;
        int orientation;
        const char* stock;
    } cases[] = {
        {pageData(2970, 2100), 595.2756f, 841.8898f, 595.2756f, 841.8898f, XDesign_Portrait, ""},
        {pageData(2100, 2970), 841.8898f, 595.2756f, 595.2756f, 841.8898f, XDesign_Portrait, ""},
        {pageData(2970, 2100, 1), 595.2756f, 841.8898f, 595.2756f, 841.8898f, XDesign_Landscape, ""},
        {pageData(2970, 2100, 2), 595.2756f, 841.8898f, 595.2756f, 841.8898f, XDesign_Portrait, ""},
        {pageData(2970, 2100, 3, 9), 595.2756f, 841.8898f, 595.2756f, 841.8898f, XDesign_Portrait, "a4"},
        {pageData(2794, 2159, -1, 0), 612.0f, 792.0f, 612.0f, 792.0f, XDesign_Portrait, "letter"},
        {pageData(2159, 2794, -1, 0), 792.0f, 612.0f, 612.0f, 792.0f, XDesign_Portrait, "letter"},
        {pageData(2970, 2100, -1, 0), 595.2756f, 841.8898f, 595.2756f, 841.8898f, XDesign_Portrait, ""},
        {pageData(2192, 1094, -1, 5), 310.1102f, 621.3543f, 310.1102f, 621.3543f, XDesign_Portrait, "envelopeDL"},
        {pageData(-1, -1, -1, 37), 0, 0, 0, 0, XDesign_Portrait, "envelopeMonarch"},
        {"", 0, 0, 595, 842, XDesign_Portrait, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extras);
        // A fresh template for each case, so nothing carries over from the row before.
        CorrectedTemplate t("<area name=\"JFMAIN1\">" + c.extras + "</area>");
        XDesign_PageSubform& page = t.page(0);
        EXPECT_FALSE(page.isSubform);
        EXPECT_EQ(page.basisType, XDesign_BasisXFT);
        EXPECT_EQ(page.name, StringC(u"JFMAIN1"));
        // The expected values are rounded to four decimals, so the comparison allows a small
        // difference.
        EXPECT_NEAR(page.place.w, c.w, 0.001);
        EXPECT_NEAR(page.place.h, c.h, 0.001);
        EXPECT_NEAR(page.medium.shortSide, c.shortSide, 0.001);
        EXPECT_NEAR(page.medium.longSide, c.longSide, 0.001);
        EXPECT_EQ(page.medium.orientation, c.orientation);
        EXPECT_EQ(page.medium.stock.toStdUtf8String(), c.stock);
    }
}

TEST_F(XFTTemplate, TheContentAreaRunsFromTheNextToTheBottomMarker)
{
    const std::string a4 = pageData(2970, 2100);
    // NEXT gives the upper left corner, and the width runs on to the right page edge: 595.2756 -
    // 20 = 575.2756. BOTTOM gives the lower end: 700 - 100 = 600. Without it the page height
    // counts: 841.8898 - 100 = 741.8898. In the third row the later NEXT wins, and a BOTTOM at 0
    // acts as if absent: 841.8898 - 50 = 791.8898. With no marker the area covers the whole page.
    struct Case {
        std::string content;
        float x, y, w, h;
    } cases[] = {
        {R"(<draw name="NEXT" x="20pt" y="100pt"/><field name="BOTTOM" x="0pt" y="700pt"/>)", 20, 100, 575.2756f,
         600},
        {R"(<draw name="NEXT" x="20pt" y="100pt"/>)", 20, 100, 575.2756f, 741.8898f},
        {R"(<draw name="NEXT" x="1pt" y="1pt"/><draw name="NEXT" x="20pt" y="50pt"/><draw name="BOTTOM" y="0pt"/>)",
         20, 50, 575.2756f, 791.8898f},
        {"", 0, 0, 595.2756f, 841.8898f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        CorrectedTemplate t("<area name=\"p\">" + a4 + c.content + "</area>");
        XDesign_PageSubform& page = t.page(0);
        ASSERT_EQ(page.contentAreas.count(), 1);
        const XDesign_ContentArea& area = page.contentAreas[0];
        EXPECT_FALSE(area.templateKind);
        EXPECT_NEAR(area.place.x, c.x, 0.001);
        EXPECT_NEAR(area.place.y, c.y, 0.001);
        EXPECT_NEAR(area.place.w, c.w, 0.001);
        EXPECT_NEAR(area.place.h, c.h, 0.001);
    }
    // Rebuilds the first case, which has a draw and a field as markers, to look at the children of
    // the page instead of its content area.
    CorrectedTemplate markers("<area name=\"p\">" + a4 + cases[0].content + "</area>");
    EXPECT_EQ(childNames(markers.page(0).children), (std::vector<std::string>{"NEXT", "BOTTOM"}))
        << "the markers stay on the page";
}

TEST_F(XFTTemplate, AreasBecomePageAreasAndTheirSubformsGatherInOneSet)
{
    // The areas "one" and "two" become pages. The subform "beside" and the draw "loose" lie
    // outside every area and find no place in the result.
    CorrectedTemplate t(R"(<subform name="beside"/>
        <area name="one" x="1pt" y="2pt"><draw name="logo"/><subform name="a"/>
          <area name="inner"><subform name="nested"/></area><subform name="b"/></area>
        <draw name="loose"/>
        <area name="two"><subform name="c"/><exclGroup name="g"/></area>)");
    XDesign_PageSubform& root = t.rootSubform();
    ASSERT_EQ(root.children.count(), 2);
    EXPECT_EQ(root.children[0].getType(), XDesign_ChildPageSet);
    EXPECT_EQ(root.children[1].getType(), XDesign_ChildSubformSet);
    EXPECT_EQ(t.pages().name, StringC(u"PageSet"));
    EXPECT_EQ(t.flowing().name, StringC(u"SubformSet"));
    EXPECT_EQ(childNames(t.pages().children), (std::vector<std::string>{"one", "two"}));
    // Subforms of all areas are gathered in document order. "nested" is missing because only
    // direct children of a top-level area are lifted out; it stays inside "inner".
    EXPECT_EQ(childNames(t.flowing().children), (std::vector<std::string>{"a", "b", "c"}));
    // The draw's name is turned into upper case, whereas the area keeps its spelling.
    EXPECT_EQ(childNames(t.page(0).children), (std::vector<std::string>{"LOGO", "inner"}));
    EXPECT_FLOAT_EQ(t.page(0).place.x, 1);
    EXPECT_FLOAT_EQ(t.page(0).place.y, 2);
    // An exclusion group is not a subform and remains on its page.
    EXPECT_EQ(childNames(t.page(1).children), (std::vector<std::string>{"g"}));
    // Only the dropped subform is reported. The dropped draw "loose" leaves no entry.
    ASSERT_EQ(t.discarded.count(), 1);
    EXPECT_EQ(t.discarded[0], StringC(u"beside"));

    // The nested area dissolves later into its page area, its subform with it.
    t.root.buildRefNames(StringC(u"T"));
    // The content of "inner" takes the place of the area itself, behind LOGO. Its subform
    // therefore ends up on the page and not in the subform set.
    t.root.ungroupAreas();
    EXPECT_EQ(childNames(t.page(0).children), (std::vector<std::string>{"LOGO", "nested"}));
}

TEST_F(XFTTemplate, ATemplateNotRootedInASubformIsLeftAsItIs)
{
    // The root child is a page set, so there is no subform whose areas could be corrected, and the
    // tree must come through unchanged.
    Xdp xdp(R"(<template><pageSet name="ps"><pageArea name="p"/></pageSet></template>)");
    XDesign_Template root;
    root.set(xdp.root(), /*isXDP=*/false, StringC());
    root.correctXFT();
    ASSERT_EQ(root.children.count(), 1);
    EXPECT_EQ(root.children[0].getType(), XDesign_ChildPageSet);
    EXPECT_EQ(root.children[0].getName(), StringC(u"ps"));
}

// The reader through the design registry.
class XFTReader : public ::testing::Test
{
  protected:
    // The catcher is built from the scratch directory, so dir_ has to stay declared before
    // catcher_: members are initialised in the order of their declaration.
    XFTReader() : catcher_(dir_) {}
    void SetUp() override
    {
        GlOutputInterface.reset();
        GlOutputInterface.searchPaths.Add(StringC::fromUtf8String(dir_.path()));
        GlXDesign_FormFileList.reset();
        catcher_.logToFile();
    }
    // The design registry is global, so its designs are dropped before the next test searches in
    // another directory.
    void TearDown() override
    {
        GlXDesign_FormFileList.reset();
        GlOutputInterface.reset();
    }
    // Looks a design up by name without its extension and returns its index, or -1 if it is
    // refused. The error text is emptied first, so what a test reads there belongs to this call.
    int find(const std::string& name)
    {
        StringC text = StringC::fromUtf8String(name);
        error_.flush();
        return GlXDesign_FormFileList.FindAndLoadFile(text, error_);
    }

    ScratchDirectory dir_;
    RunEndCatcher catcher_;
    StringC error_;
};

// Holds one example of each thing the reader must handle: processing instructions between the
// elements, which are passed over, a variable without a value, variables in both extras and desc,
// and a subform outside the area.
const std::string kLegacyDesign = R"(<?xfa generator="Designer_5" APIVersion="9"?>
<xfa>
  <?jetform something?>
  <template name="legacy">
    <extras><text name="cust.no">4711</text><text name="empty"></text><?pi?></extras>
    <desc><text name="Kind">bill</text></desc>
    <subform name="form">
      <area name="JFMAIN1">
        <extras><integer name="PageHeight">2970</integer><integer name="PageWidth">2100</integer></extras>
        <draw name="NEXT" x="20pt" y="100pt"/>
        <field name="spaced" x="10pt" y="10pt" w="200pt" h="40pt">
          <ui><textEdit><extras><float name="LineSpacingPoints">14.5</float></extras></textEdit></ui>
        </field>
        <subform name="body"/>
      </area>
      <subform name="stray"/>
    </subform>
  </template>
</xfa>
)";

TEST_F(XFTReader, ALegacyDesignLoadsWithPagesSubformsVariablesAndLineSpacing)
{
    dir_.write("legacy.xft", kLegacyDesign);
    const int index = find("legacy");
    // SetUp emptied the registry, so the first design loaded gets index 0.
    ASSERT_EQ(index, 0) << error_.toStdUtf8String();
    XDesign_FormFile& design = GlXDesign_FormFileList[index];
    EXPECT_EQ(design.kind, XDesign_KindXFT);
    EXPECT_EQ(design.generator, StringC(u"Designer_5"));
    EXPECT_EQ(design.apiVersion, StringC()) << "an XFT design reads only the generator";
    // Three text items give two variables, as the empty one is left out. Names get the prefix
    // DOCVAR_, upper case and an underscore for the dot: "cust.no" becomes DOCVAR_CUST_NO. The
    // items of extras come before those of desc.
    ASSERT_EQ(design.documentVariables.count(), 2);
    EXPECT_EQ(design.documentVariables[0].name, StringC(u"DOCVAR_CUST_NO"));
    EXPECT_EQ(design.documentVariables[0].value, StringC(u"4711"));
    EXPECT_EQ(design.documentVariables[1].name, StringC(u"DOCVAR_KIND"));

    // The page is asked for by its number, although its area is named JFMAIN1.
    StringC pageName(u"1");
    XDesign_PageSubform* page = design.getPage(pageName);
    ASSERT_NE(page, nullptr);
    EXPECT_NEAR(page->place.w, 595.2756, 0.001);
    ASSERT_EQ(page->contentAreas.count(), 1);
    // The y of the NEXT marker, 100pt, shows that the reader ran the correction.
    EXPECT_FLOAT_EQ(page->contentAreas[0].place.y, 100);
    StringC body(u"body");
    EXPECT_NE(design.getSubform(body, false), nullptr);
    StringC stray(u"stray");
    // The dropped subform is no longer found, and with true as second argument the answer is the
    // empty subform, not null.
    EXPECT_EQ(design.getSubform(stray, true), XDesign_EmptySubform());

    const XDesign_DrawField* spaced = nullptr;
    for (int i = 0; i < page->children.count(); ++i)
        if (const XDesign_DrawField* field = page->children[i].getAsDrawField(); field && field->name == u"SPACED")
            spaced = field;
    ASSERT_NE(spaced, nullptr);
    EXPECT_FLOAT_EQ(spaced->para->lineHeight, 14.5f);

    // The dropped subform must leave a trace in the log, named together with the full path of its
    // design.
    const std::string log = catcher_.log();
    EXPECT_NE(log.find("subform 'stray' outside every area of XFT design '" + dir_.path("legacy.xft") +
                       "' was ignored"),
              std::string::npos)
        << log;
}

TEST_F(XFTReader, WithoutTheLegacyItemOrInAnXdpDesignTheLineSpacingStaysOpen)
{
    // Two ways to miss the line spacing: the first field belongs to a legacy design but has
    // another item, the second has the right item but belongs to an XDP design.
    Xdp xml(R"(<field name="f"><ui><textEdit><extras><float name="Other">3</float></extras></textEdit></ui></field>)");
    Xdp xdp(R"(<field name="f"><ui><textEdit><extras><float name="LineSpacingPoints">9</float></extras></textEdit></ui></field>)");
    ProtoPointerList legacy;
    // This flag decides whether the legacy item is looked at. The second list keeps the default,
    // which stands for an XDP design.
    legacy.isXDP = false;
    XDesign_DrawField withoutItem;
    withoutItem.set(xml.root(), legacy, false, StringC(), 0, 0);
    EXPECT_FLOAT_EQ(withoutItem.para->lineHeight, 0);
    ProtoPointerList current;
    XDesign_DrawField inXdp;
    inXdp.set(xdp.root(), current, false, StringC(), 0, 0);
    EXPECT_FLOAT_EQ(inXdp.para->lineHeight, 0) << "XDP designs keep their own line height rules";
}

TEST_F(XFTReader, AFileNotShapedAsALegacyDesignIsRefusedWithoutTextAndRemembered)
{
    // In turn: an element before the template, no template, an empty template, a template holding
    // just blanks and an instruction, and a wrong root element. All are well-formed XML, so the
    // refusal rests on their shape.
    const char* refused[] = {
        "<xfa><subform/><template><subform/></template></xfa>",
        "<xfa/>",
        "<xfa><template/></xfa>",
        "<xfa><template>  <?pi?>  </template></xfa>",
        "<design><template><subform/></template></design>",
    };
    int n = 0;
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        // Each text gets its own file name, because a remembered failure would otherwise answer
        // for the next text.
        const std::string name = "refused" + std::to_string(n++);
        dir_.write(name + ".xft", text);
        EXPECT_EQ(find(name), -1);
        EXPECT_EQ(error_.toStdUtf8String(), "");
        EXPECT_EQ(find(name), -1) << "asked again, the failure is remembered";
    }
    const std::string log = catcher_.log();
    // Each file was asked for twice but may be loaded once: five texts, ten calls, five log
    // entries.
    EXPECT_EQ(countOf(log, "loading design file"), n) << log;
}

TEST_F(XFTReader, AFileThatCannotBeParsedEndsTheRun)
{
    // The elements are never closed, so the XML itself is invalid. Unlike a wrong shape, which
    // returns -1, this ends the run.
    dir_.write("broken.xft", "<xfa><template>");
    // The catcher turns the end of the run into a RunEnded exception, so the test can go on and
    // look at the code. If find returns normally, the next statement reports the failure.
    try {
        find("broken");
        ADD_FAILURE() << "the run did not end";
    } catch (const RunEnded& ended) {
        EXPECT_EQ(ended.code, -3000);
    }
    // rfind with start position 0 can match only at the beginning, so this checks that the message
    // starts with "XFT ".
    EXPECT_EQ(catcher_.finalMessage().rfind("XFT ", 0), 0u) << catcher_.finalMessage();
}

} // namespace
