// The contribution file's model as its readers fill it: every reader's values, its clear-or-append
// rule, its warnings, and the run-wide numbers of layout areas.
#include "TransPromoTesting.h"
#include "transpromo/TP_FormSetC.h"

using tp_test::occurrences;
using tp_test::text;
using tp_test::utf8;

namespace {

// Each call of form() or formSet() fills a new model, so the cases of a table cannot see each
// other's values. What the readings of one test do share is the log and the run-wide register
// GlTP_LayoutAreaRefList, so a test that counts messages clears the log before each case.
class ContributionModelTest : public tp_test::TransPromoTest
{
  protected:
    // The models live as long as the test: the register points into them.
    TP_FormC& form(const std::string& xml)
    {
        XML_Bit root = element(xml);
        // The model gets its place in the list before set() reads into it, because reading
        // registers the layout areas by address. Filling a local model and copying it into the
        // list would leave the register pointing at the local one.
        TP_FormC& result = forms_.AddNew();
        result.set(root);
        return result;
    }
    TP_FormSetC& formSet(const std::string& xml)
    {
        XML_Bit root = element(xml);
        TP_FormSetC& result = sets_.AddNew();
        result.set(root);
        return result;
    }

  private:
    ListT<TP_FormC> forms_;
    ListT<TP_FormSetC> sets_;
};

// Names the form by property only. The first case below puts it beside a name attribute, the
// second uses it alone, so the two differ in nothing but the attribute.
const char* const kTxform = "<txform><txformRevision><properties>"
                            "<property><key>XDP:FORMNAME</key><value>OTHER</value></property>"
                            "</properties></txformRevision></txform>";

// The cases give the order of the name's sources: the attribute, then the last XDP:FORMNAME
// property. In the third case LATER replaces FIRST, and the unknown "junk" element after the
// revision must not undo that. In the fourth the form has an id of 7 but no name from any source,
// and the name stays empty: the id does not stand in for it.
TEST_F(ContributionModelTest, TheNameAttributeWinsOverTheFormNameOfTheTxformProperties)
{
    struct Case
    {
        std::string xml;
        const char* name;
        const char* why;
    };
    const Case cases[] = {
        {std::string("<form name=\"INV\">") + kTxform + "</form>", "INV", "the attribute comes first"},
        {std::string("<form>") + kTxform + "</form>", "OTHER", "only the property names it"},
        {"<form><txform><txformRevision><properties>"
         "<property><key>XDP:FORMNAME</key><value>FIRST</value></property>"
         "<property><key>XDP:FORMNAME</key><value>LATER</value></property>"
         "</properties></txformRevision><junk/></txform></form>",
         "LATER", "the later property wins"},
        {"<form id=\"7\"><txform><txformRevision><propertySet>"
         "<property><key>OTHERKEY</key><value>X</value></property>"
         "</propertySet></txformRevision></txform></form>",
         "", "another key names nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(utf8(form(c.xml).name), c.name);
    }
    EXPECT_EQ(utf8(form("<form id=\"f1\" name=\"Inv\"/>").id), "f1");
    EXPECT_EQ(utf8(form("<form id=\"f1\" name=\"Inv\"/>").name), "Inv"); // form names as written
}

// Keywords are accepted in lower and upper case alike. A value that is unknown or empty falls back
// to NotGiven for the print mode and to Portrait for the orientation, so "both" with "upright"
// reads the same as two empty attributes. The page name is held in upper case, while id and
// finishing stay as written.
TEST_F(ContributionModelTest, PageSetAndPageValues)
{
    struct Case
    {
        const char* printMode;
        int expectedMode;
        const char* orientation;
        int expectedOrientation;
    };
    const Case cases[] = {
        {"duplex", TP_PageSetC::Duplex, "landscape", TP_PageC::Landscape},
        {"SIMPLEX", TP_PageSetC::Simplex, "PORTRAIT", TP_PageC::Portrait},
        {"both", TP_PageSetC::NotGiven, "upright", TP_PageC::Portrait},
        {"", TP_PageSetC::NotGiven, "", TP_PageC::Portrait},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printMode);
        TP_FormC& read = form(std::string("<form><pageSet printMode=\"") + c.printMode +
                              "\"><page id=\"p\" name=\"first\" finishing=\"staple\" orientation=\"" +
                              c.orientation + "\"/></pageSet></form>");
        EXPECT_EQ(read.pageSet.printMode, c.expectedMode);
        // An ASSERT leaves the whole test, not just this case, so that pages[0] is not read from
        // an empty list.
        ASSERT_EQ(read.pageSet.pages.count(), 1);
        EXPECT_EQ(read.pageSet.pages[0].orientation, c.expectedOrientation);
        EXPECT_EQ(utf8(read.pageSet.pages[0].name), "FIRST");
        EXPECT_EQ(utf8(read.pageSet.pages[0].id), "p");
        EXPECT_EQ(utf8(read.pageSet.pages[0].finishing), "staple");
    }
}

// Two rules for repeated elements meet on one page. Layout area sets append, so one area and then
// two give three, in document order. The medium is a single value, and the later one wins: 210mm
// is 210 / 25.4 * 72 = 595.28 points, where the first medium's 8.5 inches would have given 612.
TEST_F(ContributionModelTest, TwoLayoutAreaSetsAddUpAndASecondMediumReplacesTheFirst)
{
    // The pages stand under "pages" here instead of "pageSet", and are expected in the same
    // pageSet member.
    TP_FormC& read = form("<form><pages><page name=\"P1\">"
                          "<medium width=\"8.5\" height=\"11\"/><medium width=\"210mm\" height=\"297mm\"/>"
                          "<contentAreaSet><contentArea x=\"1\" y=\"1\" w=\"2\" h=\"3\"/></contentAreaSet>"
                          "<layoutAreaSet><layoutArea name=\"a\"/></layoutAreaSet>"
                          "<layoutAreaSet><layoutArea name=\"b\"/><layoutArea name=\"c\"/></layoutAreaSet>"
                          "</page></pages></form>");
    ASSERT_EQ(read.pageSet.pages.count(), 1);
    const TP_PageC& page = read.pageSet.pages[0];
    ASSERT_EQ(page.layoutAreaSet.layoutAreas.count(), 3);
    EXPECT_EQ(utf8(page.layoutAreaSet.layoutAreas[0].name), "A");
    EXPECT_EQ(utf8(page.layoutAreaSet.layoutAreas[2].name), "C");
    EXPECT_NEAR(page.medium.width, 595.28f, 0.01f);
    EXPECT_NEAR(page.medium.height, 841.89f, 0.01f);
    ASSERT_EQ(page.contentAreaSet.contentAreas.count(), 1);
    EXPECT_FLOAT_EQ(page.contentAreaSet.contentAreas[0].dimension.h, 216.0f);
}

TEST_F(ContributionModelTest, LayoutAreaLengthsAreInchesWithoutAUnit)
{
    struct Case
    {
        const char* attributes;
        float w;
        const char* why;
    };
    const Case cases[] = {
        {"w=\"2\"", 144.0f, "a bare number is inches"},
        {"w=\"50mm\"", 141.732f, "a unit overrides"},
        {"w=\"1,5in\"", 108.0f, "a comma is a decimal point"},
        {"", 0.0f, "absent"},
        {"w=\"wide\"", 0.0f, "unreadable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        XML_Bit xml = element(std::string("<layoutArea x=\"1\" ") + c.attributes + "/>");
        TP_LayoutAreaC area;
        area.set(xml);
        EXPECT_NEAR(area.dimension.w, c.w, 0.01f);
        EXPECT_FLOAT_EQ(area.dimension.x, 72.0f);
        EXPECT_EQ(area.maxOccurrence, 1);
    }
}

// The later element replaces the earlier one on both levels: the second resource ousts FIRST, and
// within it TWO ousts ONE. The extension comes from the same resource as the content, hence "x2".
TEST_F(ContributionModelTest, ALayoutAreaTakesItsLastResourceAndAResourceItsLastContent)
{
    XML_Bit xml = element("<layoutArea name=\"promo\" maxOccurrence=\"3\">"
                          "<resource extension=\"x1\">FIRST</resource>"
                          "<resource extension=\"x2\"><content>ONE</content><content>TWO</content></resource>"
                          "</layoutArea>");
    TP_LayoutAreaC area;
    area.set(xml);
    EXPECT_EQ(utf8(area.name), "PROMO");
    EXPECT_EQ(area.maxOccurrence, 3);
    EXPECT_EQ(utf8(area.resource.content), "TWO");
    EXPECT_EQ(utf8(area.resource.extension), "x2");

    // Without a "content" child the element's own text is the content, and its outer blanks are
    // kept, unlike those of a condition, which are trimmed.
    XML_Bit plain = element("<resource> TEXT </resource>");
    TP_ResourceLinkC link;
    link.set(plain);
    EXPECT_EQ(utf8(link.content), " TEXT ");
}

// Letter case matters for these values, unlike for print mode and orientation. "Logical" is not
// accepted and leaves the type at Physical, and "TRUE" does not make the supplement optional. The
// two flags lean opposite ways: transactionFormPaperOnly stays true for "no" and turns false for
// "false". A second condition replaces the first, while resources in a set append.
TEST_F(ContributionModelTest, SupplementValuesCompareExactly)
{
    TP_FormC& read =
        form("<form><supplementSet optionalSupplementsCanIncreasePostage=\"true\">"
             "<supplement type=\"Logical\" optional=\"TRUE\" transactionFormPaperOnly=\"no\">"
             "<condition>  A = 1  </condition><condition> B </condition>"
             "<resourceSet><resource>R1</resource><resource>R2</resource></resourceSet></supplement>"
             "<supplement type=\"logicalSupplement\" optional=\"true\" "
             "transactionFormPaperOnly=\"false\" extension=\"e\"/>"
             "</supplementSet></form>");
    const TP_SupplementSetC& set = read.supplementSet;
    EXPECT_TRUE(set.optionalSupplementsCanIncreasePostage);
    ASSERT_EQ(set.supplements.count(), 2);
    EXPECT_EQ(set.supplements[0].type, TP_SupplementC::Physical);
    EXPECT_FALSE(set.supplements[0].optional);
    EXPECT_TRUE(set.supplements[0].transactionFormPaperOnly);
    EXPECT_EQ(utf8(set.supplements[0].condition), "B");
    ASSERT_EQ(set.supplements[0].resourceSet.links.count(), 2);
    EXPECT_EQ(utf8(set.supplements[0].resourceSet.links[1].content), "R2");
    EXPECT_EQ(set.supplements[1].type, TP_SupplementC::Logical);
    EXPECT_TRUE(set.supplements[1].optional);
    EXPECT_FALSE(set.supplements[1].transactionFormPaperOnly);
    EXPECT_EQ(utf8(set.supplements[1].extension), "e");
}

// A recognised overflow attribute decides by itself, in any letter case, even against
// whitespaceCanIncreasePostage="true". With an unknown one such as "sometimes" the result follows
// the postage attribute, here AllowIncreasePostage, and a warning quotes the value in upper case.
// Without either being usable the result is NotAllowed. maxSpace is kept as text with its unit,
// and is "25%" when absent.
TEST_F(ContributionModelTest, WhiteSpaceSetOverflowAndItsWarning)
{
    struct Case
    {
        const char* attributes;
        TPOverflowE overflow;
        const char* maxSpace;
        bool warns;
    };
    const Case cases[] = {
        {"whitespaceCanIncreasePostage=\"true\" overflow=\"notAllowed\"", TPOverflowNotAllowed, "25%", false},
        {"whitespaceCanIncreasePostage=\"true\" overflow=\"sometimes\"", TPOverflowAllowIncreasePostage,
         "25%", true},
        {"whitespaceCanIncreasePostage=\"maybe\" maxSpace=\"40mm\"", TPOverflowNotAllowed, "40mm", false},
        {"overflow=\"allowToCreateBackPage\"", TPOverflowAllowToCreateBackPage, "25%", false},
        {"overflow=\"ALLOWTOCREATEFRONTPAGE\"", TPOverflowAllowToCreateFrontPage, "25%", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // The count below covers the whole log, so messages of the case before must be gone.
        clearLog();
        TP_FormC& read = form(std::string("<form><whiteSpaceSet ") + c.attributes + "/></form>");
        EXPECT_EQ(read.whiteSpaceSet.overflow, c.overflow);
        EXPECT_EQ(utf8(read.whiteSpaceSet.maxSpace), c.maxSpace);
        EXPECT_EQ(occurrences(logged(), "unexpected value 'SOMETIMES' for XML attribute 'overflow' in node "
                                        "'whiteSpaceSet'"),
                  c.warns ? 1 : 0)
            << logged();
    }
    // The message names the node as the file spells it, so this reading with "whitespaceSet" also
    // shows that both spellings reach the same reader.
    SysLog.setLanguageGER();
    form("<form><whitespaceSet overflow=\"x\"/></form>");
    EXPECT_EQ(occurrences(logged(), "unerwarteter Wert 'X' fuer das das XML-Attribut 'overflow' im Knoten "
                                    "'whitespaceSet'"),
              1);
}

// Location keywords must be in upper case; anything else is reported and falls back to a default.
// The lower-case "first" gives First only because that is the fall-back, as its warning shows, and
// "top" gives Bottom although Top exists. Part names are trimmed and put in upper case; conditions
// are trimmed only.
TEST_F(ContributionModelTest, WhiteSpaceLocationsAreKeywordsAsWritten)
{
    TP_FormC& read = form("<form><whiteSpaceSet>"
                          "<whiteSpace partName=\" body \" extension=\"e\"><pageLocation>first</pageLocation>"
                          "<location>TOP</location><condition> X &gt; 1 </condition>"
                          "<resourceSet><resource>AD</resource></resourceSet></whiteSpace>"
                          "<whitespace><pageLocation>LAST</pageLocation><location>top</location></whitespace>"
                          "<whitespace><pageLocation>ANY</pageLocation></whitespace>"
                          "</whiteSpaceSet></form>");
    const ListT<TP_WhiteSpaceC>& spaces = read.whiteSpaceSet.whiteSpaces;
    ASSERT_EQ(spaces.count(), 3);
    EXPECT_EQ(spaces[0].pageLocation, TP_WhiteSpaceC::First);
    EXPECT_EQ(spaces[0].location, TP_WhiteSpaceC::Top);
    EXPECT_EQ(utf8(spaces[0].partName), "BODY");
    EXPECT_EQ(utf8(spaces[0].condition), "X > 1");
    EXPECT_EQ(utf8(spaces[0].resourceSet.links[0].content), "AD");
    EXPECT_EQ(spaces[1].pageLocation, TP_WhiteSpaceC::Last);
    EXPECT_EQ(spaces[1].location, TP_WhiteSpaceC::Bottom);
    EXPECT_EQ(spaces[2].pageLocation, TP_WhiteSpaceC::Any);
    const std::string log = logged();
    EXPECT_EQ(
        occurrences(log, "unexpected value 'first' for XML subnode 'pageLocation' in node 'whiteSpace'"), 1)
        << log;
    EXPECT_EQ(occurrences(log, "unexpected value 'top' for XML subnode 'location' in node 'whitespace'"), 1);
}

// A name beginning with "$" loses everything up to its point, and what is left is trimmed and put
// in upper case: "$record.plz" becomes PLZ. Child elements win over the attributes of the same
// variable, so neither "ignored" survives.
TEST_F(ContributionModelTest, VariableNamesBecomeFieldNames)
{
    TP_FormC& read =
        form("<form><sourceVariableSet>"
             "<sourceVariable name=\"$global.KUNDE\" value=\"1\"/>"
             "<resourceVariable name=\" abc \" value=\"2\"/>"
             "<Variable name=\"ignored\" value=\"ignored\"><name>$record.plz</name><value>3</value>"
             "</Variable>"
             "</sourceVariableSet></form>");
    const TP_VariableSetC& variables = read.variableSet;
    ASSERT_EQ(variables.Size(), 3);
    EXPECT_EQ(utf8(variables.Element(0).name), "KUNDE");
    EXPECT_EQ(utf8(variables.Element(0).value), "1");
    EXPECT_EQ(utf8(variables.Element(1).name), "ABC");
    EXPECT_EQ(utf8(variables.Element(2).name), "PLZ");
    EXPECT_EQ(utf8(variables.Element(2).value), "3");

    // "$" without a point names no field: nothing is set.
    TP_FormC& nameless = form("<form><VariableSet><Variable name=\"$X\" value=\"1\"/></VariableSet></form>");
    // The loop accepts both outcomes, an empty set or an entry without the value; it fails only if
    // "1" was stored.
    for (int i = 0; i < nameless.variableSet.Size(); ++i)
        EXPECT_NE(utf8(nameless.variableSet.Element(i).value), "1");
}

// Readers of form-level elements report unknown children only under the debug switch, with the
// "Unterknoten" text; readers of page-level elements always, with the "Unternoten" text.
TEST_F(ContributionModelTest, UnknownChildrenAreReportedAlwaysOrOnlyUnderTheDebugSwitch)
{
    struct Case
    {
        const char* xml;
        const char* child;
        const char* node;
        bool always;
    };
    const Case cases[] = {
        {"<form><odd/></form>", "odd", "form", false},
        {"<form><subFormSet><odd/></subFormSet></form>", "odd", "subFormSet", false},
        {"<form><subFormSet><subForm><odd/></subForm></subFormSet></form>", "odd", "subForm", false},
        {"<form><supplementSet><odd/></supplementSet></form>", "odd", "supplementSet", false},
        {"<form><whiteSpaceSet><whiteSpace><odd/></whiteSpace></whiteSpaceSet></form>", "odd", "whiteSpace",
         false},
        {"<form><pageSet><odd/></pageSet></form>", "odd", "pageSet", true},
        {"<form><pageSet><page><odd/></page></pageSet></form>", "odd", "page", true},
        {"<form><pageSet><page><medium><odd/></medium></page></pageSet></form>", "odd", "medium", true},
        {"<form><pageSet><page><layoutAreaSet><layoutArea><odd/></layoutArea></layoutAreaSet></page></"
         "pageSet>"
         "</form>",
         "odd", "layoutArea", true},
        {"<form><VariableSet><odd/></VariableSet></form>", "odd", "VariableSet", true},
        {"<form><supplementSet><supplement><resourceSet><odd/></resourceSet></supplement></supplementSet></"
         "form>",
         "odd", "resourceSet", true},
    };
    // All eleven cases run with the switch off and on, and in both languages, which makes 44
    // readings.
    for (const bool debug : {false, true}) {
        tp_test::debugSwitch() = debug;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.xml) + (debug ? " (debug)" : ""));
            for (const bool german : {false, true}) {
                clearLog();
                german ? SysLog.setLanguageGER() : SysLog.setLanguageENG();
                form(c.xml);
                // The two German wordings do not contain each other, so a reader that reports with
                // the other group's text is counted as silent and fails.
                const std::string expected =
                    german ? std::string("unerwarteter XML-") + (c.always ? "Unternoten" : "Unterknoten") +
                                 " '" + c.child + "' im Knoten '" + c.node + "'"
                           : std::string("unexpected XML subnode '") + c.child + "' in node '" + c.node + "'";
                // The condition reads as (c.always || debug) ? 1 : 0, so a message too many fails
                // as surely as a missing one.
                EXPECT_EQ(occurrences(logged(), expected), c.always || debug ? 1 : 0) << logged();
            }
        }
    }
}

// Numbers follow the order of reading across pages and subforms: a and b of the page get 0 and 1,
// c of the subform gets 2. The test needs a register that is empty when it starts.
TEST_F(ContributionModelTest, LayoutAreasAreNumberedRunWideFromZero)
{
    formSet("<formSet><form><pageSet><page><layoutAreaSet><layoutArea name=\"a\"/><layoutArea name=\"b\"/>"
            "</layoutAreaSet></page></pageSet><subFormSet><subForm name=\"s\"><layoutAreaSet>"
            "<layoutArea name=\"c\"/></layoutAreaSet></subForm></subFormSet></form></formSet>");
    ASSERT_EQ(GlTP_LayoutAreaRefList.count(), 3);
    EXPECT_EQ(utf8(GlTP_LayoutAreaRefList.getLayoutArea(0).name), "A");
    EXPECT_EQ(GlTP_LayoutAreaRefList.getLayoutArea(0).refIndex, 0);
    EXPECT_EQ(utf8(GlTP_LayoutAreaRefList.getLayoutArea(2).name), "C");
    EXPECT_EQ(GlTP_LayoutAreaRefList.getLayoutArea(2).refIndex, 2);

    // Numbers below and above the range lead to one shared nameless area, not to null. This must
    // be checked before the next reading, which makes 3 a valid number.
    TP_LayoutAreaC& none = GlTP_LayoutAreaRefList.getLayoutArea(-1);
    EXPECT_EQ(&none, &GlTP_LayoutAreaRefList.getLayoutArea(3));
    EXPECT_TRUE(none.name.is_null());
    EXPECT_EQ(none.refIndex, -1);

    // Reading an area again gives it the next number, never an earlier one.
    TP_LayoutAreaC area;
    XML_Bit xml = element("<layoutArea name=\"d\"/>");
    area.set(xml);
    // After both readings the object knows only its latest number, 4, yet number 3 still leads to
    // it: earlier register entries are not withdrawn.
    EXPECT_EQ(area.refIndex, 3);
    area.set(xml);
    EXPECT_EQ(area.refIndex, 4);
    EXPECT_EQ(&GlTP_LayoutAreaRefList.getLayoutArea(3), &area);
}

// A second "pageSet" or "subFormSet" replaces the first, whose areas are registered already: their
// numbers must still lead to live areas (AddressSanitizer sees a read of freed memory otherwise).
TEST_F(ContributionModelTest, ReplacedPagesKeepTheirRegisteredAreasAlive)
{
    TP_FormSetC& set =
        formSet("<formSet><form name=\"F\">"
                "<pageSet><page name=\"old\"><layoutAreaSet><layoutArea name=\"gone\" w=\"1\"/>"
                "</layoutAreaSet></page></pageSet>"
                "<subFormSet><subForm name=\"s1\"><layoutAreaSet><layoutArea name=\"sgone\"/>"
                "</layoutAreaSet></subForm></subFormSet>"
                "<pageSet><page name=\"new\"><layoutAreaSet><layoutArea name=\"kept\"/>"
                "</layoutAreaSet></page></pageSet>"
                "<subFormSet><subForm name=\"s2\"><layoutAreaSet><layoutArea name=\"skept\"/>"
                "</layoutAreaSet></subForm></subFormSet>"
                "</form></formSet>");
    // One page, not two: a repeated "pageSet" replaces, where a repeated "layoutAreaSet" appends.
    ASSERT_EQ(set.forms[0].pageSet.pages.count(), 1);
    EXPECT_EQ(utf8(set.forms[0].pageSet.pages[0].name), "NEW");
    ASSERT_EQ(GlTP_LayoutAreaRefList.count(), 4);
    const char* const names[] = {"GONE", "SGONE", "KEPT", "SKEPT"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(utf8(GlTP_LayoutAreaRefList.getLayoutArea(i).name), names[i]);
        EXPECT_EQ(GlTP_LayoutAreaRefList.getLayoutArea(i).refIndex, i);
    }
    // The width of 1 inch shows that the replaced area keeps its other values too, not just its
    // name.
    EXPECT_FLOAT_EQ(GlTP_LayoutAreaRefList.getLayoutArea(0).dimension.w, 72.0f);
    // Looking up by name walks the current pages only, so the replaced page is not found although
    // its area can still be reached by number.
    EXPECT_EQ(set.getLayoutAreaStatic(text("F"), text("OLD"), text("GONE")), nullptr);
}

TEST_F(ContributionModelTest, LookUpsTakeTheFirstMatchWithEmptyAndStarAsWildCards)
{
    // The order of the elements matters. P1 stands before the "*" page and both have a "top", told
    // apart by x: 72 means P1 answered, 144 the wild card. The last form, its page and its area
    // are all wild cards, but it has no subforms.
    TP_FormSetC& set = formSet(
        "<formSet>"
        "<form name=\"INV\"><pageSet>"
        "<page name=\"P1\"><layoutAreaSet><layoutArea name=\"top\" x=\"1\"/></layoutAreaSet></page>"
        "<page name=\"*\"><layoutAreaSet><layoutArea name=\"foot\"/><layoutArea name=\"top\" x=\"2\"/>"
        "</layoutAreaSet></page>"
        "</pageSet><subFormSet><subForm name=\"row\"><layoutAreaSet><layoutArea "
        "name=\"cell\"/></layoutAreaSet>"
        "</subForm></subFormSet></form>"
        "<form name=\"*\"><pageSet><page><layoutAreaSet><layoutArea/></layoutAreaSet></page></pageSet></form>"
        "</formSet>");
    TP_LayoutAreaC* top = set.getLayoutAreaStatic(text("INV"), text("P1"), text("TOP"));
    ASSERT_NE(top, nullptr);
    EXPECT_FLOAT_EQ(top->dimension.x, 72.0f);
    TP_LayoutAreaC* foot = set.getLayoutAreaWhitespace(text("INV"), text("P1"), text("FOOT"));
    ASSERT_NE(foot, nullptr);
    EXPECT_EQ(utf8(foot->name), "FOOT"); // P1 has none: the "*" page after it answers
    TP_LayoutAreaC* otherPage = set.getLayoutAreaStatic(text("INV"), text("P9"), text("TOP"));
    ASSERT_NE(otherPage, nullptr);
    EXPECT_FLOAT_EQ(otherPage->dimension.x, 144.0f);
    // Names are held upper-cased: a lower-case page name reaches only the wild cards.
    EXPECT_FLOAT_EQ(set.getLayoutAreaStatic(text("INV"), text("p1"), text("TOP"))->dimension.x, 144.0f);
    // The "*" form with its nameless area serves every other form and area.
    TP_LayoutAreaC* any = set.getLayoutAreaStatic(text("LETTER"), text("X"), text("Y"));
    ASSERT_NE(any, nullptr);
    EXPECT_TRUE(any->name.is_null());
    ASSERT_NE(set.getLayoutAreaDynamic(text("INV"), text("ROW"), text("CELL")), nullptr);
    // A matching subform without the area gives null, and so does a form that only the "*" form
    // can answer for, since that one has no subform to search.
    EXPECT_EQ(set.getLayoutAreaDynamic(text("INV"), text("ROW"), text("OTHER")), nullptr);
    EXPECT_EQ(set.getLayoutAreaDynamic(text("LETTER"), text("ROW"), text("CELL")), nullptr);
}

} // namespace
