// The resource file's model as its readers fill it: kinds and their contents, rule tables, media,
// file references, white-space boxes, and the warnings.
#include "TransPromoTesting.h"
#include "transpromo/TP_ResourceFileC.h"

using tp_test::occurrences;
using tp_test::text;
using tp_test::utf8;

namespace {

// Reads small XML snippets through the same set() calls that fill resource sets and media, then
// lets the tests look at the resulting objects. Resource sets are kept in a list of the fixture
// and share one reference list, so numbering runs on when a test reads several sets. Media are
// plain values without such ties. Layout areas also enter the global GlTP_LayoutAreaRefList, which
// points at the areas inside the resources.
class ResourceModelTest : public tp_test::TransPromoTest
{
  protected:
    // The resources live as long as the test: the registers point into them.
    TP_ResourceSetC& resourceSet(const std::string& xml)
    {
        XML_Bit root = element(xml);
        // The set is filled in its final place in the list, because the reference list keeps the
        // address of its resources. The reference handed out must also survive later calls: the
        // numbering test still uses its first set after reading a second one.
        TP_ResourceSetC& set = sets_.AddNew();
        set.set(root, references_);
        return set;
    }
    // Wraps one resource element in a set of its own. The count is checked with EXPECT, since a
    // fatal ASSERT can't be used in a function that returns a value.
    TP_ResourceC& resource(const std::string& xml)
    {
        TP_ResourceSetC& set = resourceSet("<resourceSet>" + xml + "</resourceSet>");
        EXPECT_EQ(set.resources.count(), 1);
        return set.resources[0];
    }
    // Pastes the attributes unescaped into a medium element and returns the material by value, so
    // nothing of it stays in the fixture.
    TP_MaterialC medium(const std::string& attributes)
    {
        XML_Bit xml = element("<medium " + attributes + "/>");
        TP_MaterialC material;
        material.set(xml);
        return material;
    }

    // Passed to each set read in a test; its length gives the next resource its number, which
    // makes the numbers run across sets.
    TP_ResourceReferenceIDListC references_;

  private:
    ListT<TP_ResourceSetC> sets_;
};

// Content is read once, by the kind known at that moment. A resType that follows changes the kind
// but does not read the content again, so in a resource file resType has to stand before content.
TEST_F(ResourceModelTest, TheKindInForceWhenTheContentComesDecidesHowItIsRead)
{
    // One column and one row are enough to show that the content went to the rule table reader,
    // under both keywords for that kind.
    const char* const table = "<content><columns><column condition=\"condition\"><name>A</name></column>"
                              "</columns><rows><row><cells><cell>1</cell></cells></row></rows></content>";
    for (const char* kind : {"rule", "ruleTable"}) {
        TP_ResourceC& rule = resource(std::string("<resource><id>r</id><resType>") + kind + "</resType>" +
                                      table + "</resource>");
        EXPECT_EQ(rule.resType, TP_ResourceC::RULE) << kind;
        EXPECT_EQ(rule.ruleTableContent.columns.count(), 1) << kind;
        EXPECT_EQ(rule.ruleTableContent.rows.count(), 1) << kind;
    }
    // Without a resType so far, the content is read as that of a variable: the text is kept and
    // the href is dropped. The binary kind arrives too late to fetch it, so binaryContent stays
    // empty.
    TP_ResourceC& late = resource("<resource><content href=\"a.pdf\"><value>text</value></content>"
                                  "<resType>binary</resType></resource>");
    EXPECT_EQ(late.resType, TP_ResourceC::BINARY);
    EXPECT_EQ(utf8(late.variableContent.value), "text");
    EXPECT_TRUE(late.binaryContent.href.is_null());

    struct Case
    {
        const char* keyword;
        TP_ResourceC::TypeE type;
    };
    // The supplements have three spellings: the short word, the hyphenated form and the camel-case
    // form. All three must give the same kind.
    const Case kinds[] = {
        {"variable", TP_ResourceC::VARIABLE},
        {"physical-supplement", TP_ResourceC::PHYSICAL_SUPPLEMENT},
        {"physical", TP_ResourceC::PHYSICAL_SUPPLEMENT},
        {"physicalSupplement", TP_ResourceC::PHYSICAL_SUPPLEMENT},
        {"logical-supplement", TP_ResourceC::LOGICAL_SUPPLEMENT},
        {"logical", TP_ResourceC::LOGICAL_SUPPLEMENT},
        {"logicalSupplement", TP_ResourceC::LOGICAL_SUPPLEMENT},
        {"whitespace", TP_ResourceC::WHITESPACE},
    };
    // Starting from binary makes an ignored keyword visible. Without that first resType, the
    // "variable" case would pass even if its keyword were unknown, since variable is the starting
    // kind.
    for (const Case& c : kinds)
        EXPECT_EQ(resource(std::string("<resource><resType>binary</resType><resType>") + c.keyword +
                           "</resType></resource>")
                      .resType,
                  c.type)
            << c.keyword;

    // An unknown kind warns always and leaves the kind in force.
    clearLog();
    // Keywords are case-sensitive, so 'Binary' is unknown. The BINARY that comes back is the one
    // set by the first resType.
    EXPECT_EQ(resource("<resource><resType>binary</resType><resType>Binary</resType></resource>").resType,
              TP_ResourceC::BINARY);
    EXPECT_EQ(occurrences(logged(), "unexpected value 'Binary' for XML subnode 'resType' in node 'resource'"),
              1)
        << logged();
    SysLog.setLanguageGER();
    resource("<resource><resType>x</resType></resource>");
    EXPECT_EQ(occurrences(logged(), "unerwarteter Wert 'x' fuer das den XML-Unterknoten 'resType' im Knoten "
                                    "'resource'"),
              1);
}

// An id is a label, not a key: "flyer" and "Flyer" both become "FLYER" and stay two separate
// resources. What tells them apart is the number.
TEST_F(ResourceModelTest, IdsAreUpperCasedAndEveryResourceGetsTheNextNumber)
{
    TP_ResourceSetC& first = resourceSet("<resourceSet><resource><id>flyer</id><description>d</description>"
                                         "<properties><property><key>k</key><value>v</value></property>"
                                         "</properties></resource><resource><id>Flyer</id></resource>"
                                         "<resource><id>x</id></resource></resourceSet>");
    ASSERT_EQ(first.resources.count(), 3);
    EXPECT_EQ(utf8(first.resources[0].id), "FLYER");
    EXPECT_EQ(utf8(first.resources[1].id), "FLYER");
    EXPECT_EQ(utf8(first.resources[0].description), "d");
    EXPECT_EQ(utf8(first.resources[0].properties.properties[0].value), "v");
    // Read with the same reference list, which already holds 0, 1 and 2, so the single resource of
    // this set gets 3 although it is the first of its own set.
    TP_ResourceSetC& second = resourceSet("<resourceSet><resource><id>y</id></resource></resourceSet>");
    EXPECT_EQ(first.resources[2].index, 2);
    EXPECT_EQ(second.resources[0].index, 3);
    ASSERT_EQ(references_.count(), 4);
    // Compares addresses: the entry must lead to the resource in the set, not to a copy of it.
    EXPECT_EQ(references_[3].getResource(), &second.resources[0]);
}

// With contentType text/html the inside of the value is taken as written, tags and entities
// included, so "a &lt; b" stays escaped. Without it just the element's own text counts, and a
// value holding nothing but a paragraph comes out empty. When value is repeated, the last one
// wins.
TEST_F(ResourceModelTest, HtmlValuesKeepTheirInnerMarkup)
{
    struct Case
    {
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {"<value contentType=\"text/html\"><p>Save <b>10%</b> now</p></value>", "<p>Save <b>10%</b> now</p>"},
        {"<value contentType=\"text/html\">Hello <i>you</i> &amp; me</value>", "Hello <i>you</i> &amp; me"},
        {"<value contentType=\"text/html\">a &lt; b</value>", "a &lt; b"},
        {"<value><p>Save</p></value>", ""},
        {"<value>plain</value><value>later</value>", "later"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(utf8(resource(std::string("<resource><content>") + c.value + "</content></resource>")
                           .variableContent.value),
                  c.expected);
    }
}

TEST_F(ResourceModelTest, FileReferencesBecomeLocalPaths)
{
    // Base directory for an href that begins with "./". It has to be set before the resources are
    // read, as the path is worked out while the content is filled.
    CPath = text("/forms/");
    struct Case
    {
        const char* href;
        const char* path;
    };
    const Case cases[] = {
        {"file:///C|/data/logo.pdf", "C:/data/logo.pdf"},
        {"./logo.pdf", "/forms/logo.pdf"},
        {".\\img\\logo.pdf", "/forms/img/logo.pdf"},
        {"../logo.pdf", "../logo.pdf"},
        {"img/logo.pdf", "img/logo.pdf"},
        {"file:///srv/logo.pdf", "srv/logo.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.href);
        TP_ResourceC& binary = resource(std::string("<resource><resType>binary</resType><content href=\"") +
                                        c.href + "\" type=\"application/pdf\"/></resource>");
        EXPECT_EQ(utf8(binary.binaryContent.href), c.path);
        EXPECT_EQ(utf8(binary.binaryContent.type), "application/pdf");
    }
}

// A number without a unit counts as millimetres. Other units are converted: 8.5in is 8.5 * 25.4 =
// 215.9. Missing or refused attributes leave the defaults, which are width 0, foldable and one
// layer.
TEST_F(ResourceModelTest, MediaAreMillimetresAndGramsWithTheFoldCodesOfMaterials)
{
    struct Case
    {
        const char* attributes;
        double width;
        int foldType;
        int foldLayers;
        // Null means that the log must stay empty for the case, not merely that no particular text
        // is expected.
        const char* warning;
    };
    // Fold keywords are trimmed and compared without regard to case. The hyphenated attribute
    // names work too, but where both spellings are given foldType decides. A layer count of 0 is
    // refused like a word that is no number, and 1 stays in force.
    const Case cases[] = {
        {"width=\"210\"", 210.0, MaterialC::ISFOLDABLE, 1, nullptr},
        {"width=\"8.5in\" foldType=\"folded\"", 215.9, MaterialC::ISFOLDED, 1, nullptr},
        {"foldType=\" not_foldable \" foldLayers=\"3\"", 0, MaterialC::DONOTFOLD, 3, nullptr},
        {"foldType=\"Z\"", 0, MaterialC::ISFOLDABLE, 1,
         "unexpected value 'Z' for XML attribute 'foldType' in node 'medium'"},
        {"fold-type=\"isFolded\" fold-layers=\"2\"", 0, MaterialC::ISFOLDED, 2, nullptr},
        {"foldType=\"donotfold\" fold-type=\"folded\"", 0, MaterialC::DONOTFOLD, 1, nullptr},
        {"foldLayers=\"0\"", 0, MaterialC::ISFOLDABLE, 1,
         "unexpected value '0' for XML attribute 'foldLayers' in node 'medium'"},
        {"foldLayers=\"many\"", 0, MaterialC::ISFOLDABLE, 1,
         "unexpected value 'many' for XML attribute 'foldLayers' in node 'medium'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // Needed in each pass, because cases without a warning compare the whole log with an empty
        // string.
        clearLog();
        const TP_MaterialC material = medium(c.attributes);
        EXPECT_NEAR(material.width, c.width, 0.01);
        EXPECT_EQ(material.foldType, c.foldType);
        EXPECT_EQ(material.foldLayers, c.foldLayers);
        if (c.warning != nullptr)
            EXPECT_EQ(occurrences(logged(), c.warning), 1) << logged();
        else
            EXPECT_EQ(logged(), "");
    }
    // Height converts from centimetres, 14.8 * 10 = 148, and weight from kilograms to grams, 0.005
    // * 1000 = 5. The thickness has no unit and passes through unchanged.
    const TP_MaterialC full = medium("name=\"FLYER\" description=\"A5 flyer\" height=\"14.8cm\" "
                                     "thickness=\"0.1\" weight=\"0.005kg\"");
    EXPECT_EQ(utf8(full.name), "FLYER");
    EXPECT_EQ(utf8(full.description), "A5 flyer");
    EXPECT_NEAR(full.height, 148.0, 0.01);
    EXPECT_NEAR(full.thickness, 0.1, 0.001);
    EXPECT_NEAR(full.weight, 5.0, 0.001);
    SysLog.setLanguageGER();
    // The lower-case q is reported as 'Q', because the value is upper-cased before it is compared
    // and put into the message.
    medium("foldType=\"q\"");
    EXPECT_EQ(occurrences(logged(),
                          "unerwarteter Wert 'Q' fuer das das XML-Attribut 'foldType' im Knoten 'medium'"),
              1);
}

TEST_F(ResourceModelTest, RuleTableColumnsRowsAndCells)
{
    // With the switch on, a complaint about the stray note element would reach the log, which
    // gives the empty-log check at the end its meaning.
    tp_test::debugSwitch() = true;
    clearLog();
    // Both container spellings append to the same list instead of replacing it: columns and
    // columnSet give 2 + 1 = 3 columns, rows and rowSet give 2 rows, cells and cellSet give 2 + 1
    // = 3 cells in the first row.
    TP_ResourceC& rule = resource(
        "<resource><resType>rule</resType><content>"
        "<columns><column condition=\"condition\"><name>AGE</name><value>${AGE}</value><type>NUMBER</type>"
        "</column><column condition=\"result\"><name>__returnValue__</name><type>string</type></column>"
        "<note/></columns>"
        "<columnSet><column condition=\"other\"><type>DATE</type></column></columnSet>"
        "<rows><row><cells><cell>&lt;18</cell><cell>YOUNG</cell></cells><cellSet><cell>x</cell></cellSet></"
        "row>"
        "</rows><rowSet><row/></rowSet>"
        "</content></resource>");
    const TP_RuleTableResourceContentC& table = rule.ruleTableContent;
    ASSERT_EQ(table.columns.count(), 3);
    EXPECT_EQ(utf8(table.columns[0].value), "${AGE}");
    EXPECT_EQ(table.columns[0].role, TP_RuleTableColumnC::Condition);
    EXPECT_EQ(table.columns[0].dataType, TPDataTypeNumber);
    EXPECT_EQ(table.columns[1].role, TP_RuleTableColumnC::Result);
    EXPECT_EQ(table.columns[1].dataType, TPDataTypeString);
    // The unknown condition "other" falls back to a condition column, and does so without a
    // message.
    EXPECT_EQ(table.columns[2].role, TP_RuleTableColumnC::Condition);
    EXPECT_EQ(table.columns[2].dataType, TPDataTypeDate);
    ASSERT_EQ(table.rows.count(), 2);
    ASSERT_EQ(table.rows[0].cells.count(), 3);
    // Cell text is unescaped on reading, unlike an HTML value, which keeps its entities.
    EXPECT_EQ(utf8(table.rows[0].cells[0].text), "<18");
    // An empty row element still makes a row, so later rows keep their positions.
    EXPECT_EQ(table.rows[1].cells.count(), 0);
    EXPECT_EQ(logged(), ""); // other children of containers pass without a message, also in debug
}

TEST_F(ResourceModelTest, UnknownChildrenAreReportedOnlyUnderTheDebugSwitch)
{
    // Puts the same unknown element at one level after another. The resType comes ahead of the
    // content, so that the reader of that kind is the one to meet it.
    const char* const cases[] = {
        "<resourceSet><odd/></resourceSet>",
        "<resourceSet><resource><odd/></resource></resourceSet>",
        "<resourceSet><resource><content><odd/></content></resource></resourceSet>",
        "<resourceSet><resource><resType>rule</resType><content><odd/></content></resource></resourceSet>",
        "<resourceSet><resource><resType>binary</resType><content><odd/></content></resource></resourceSet>",
        "<resourceSet><resource><resType>logical</resType><content><odd/></content></resource></resourceSet>",
        "<resourceSet><resource><resType>physical</resType><content><medium><odd/></medium></content>"
        "</resource></resourceSet>",
        "<resourceSet><resource><resType>whitespace</resType><content><odd/></content></resource></"
        "resourceSet>",
        "<resourceSet><resource><resType>rule</resType><content><columns><column><odd/></column></columns>"
        "</content></resource></resourceSet>",
        "<resourceSet><resource><resType>rule</resType><content><rows><row><odd/></row></rows>"
        "</content></resource></resourceSet>",
        "<resourceSet><resource><resType>rule</resType><content><rows><row><cells><cell><odd/></cell></cells>"
        "</row></rows></content></resource></resourceSet>",
    };
    for (const bool debug : {false, true}) {
        tp_test::debugSwitch() = debug;
        for (const char* xml : cases) {
            SCOPED_TRACE(xml);
            clearLog();
            resourceSet(xml);
            // The pattern stops before the node's name, which differs from case to case. Exactly
            // one hit also shows that outer readers don't report the element again.
            EXPECT_EQ(occurrences(logged(), "unexpected XML subnode 'odd' in node '"), debug ? 1 : 0)
                << logged();
        }
    }
    // The debug switch is still on from the last pass of the loop; without it this message would
    // not appear.
    SysLog.setLanguageGER();
    clearLog();
    resourceSet("<resourceSet><odd/></resourceSet>");
    EXPECT_EQ(occurrences(logged(), "unerwarteter XML-Unterknoten 'odd' im Knoten 'resourceSet'"), 1);
}

TEST_F(ResourceModelTest, SupplementsAndWhiteSpaceBoxesRegisterTheirAreas)
{
    // The second content replaces the first instead of adding to it, so one page is left. Area "a"
    // nevertheless keeps number 0 and "b" gets 1.
    TP_ResourceC& logical = resource(
        "<resource><resType>logical</resType>"
        "<content><pageSet><page name=\"old\"><layoutAreaSet><layoutArea name=\"a\"/></layoutAreaSet></page>"
        "</pageSet></content>"
        "<content><medium name=\"INSERT\" width=\"210\"/><pageSet printMode=\"duplex\"><page name=\"p\">"
        "<layoutAreaSet><layoutArea name=\"b\"/></layoutAreaSet></page></pageSet></content></resource>");
    EXPECT_EQ(utf8(logical.supplementContent.medium.name), "INSERT");
    EXPECT_EQ(logical.supplementContent.pageSet.printMode, TP_PageSetC::Duplex);
    ASSERT_EQ(logical.supplementContent.pageSet.pages.count(), 1);
    // Both spellings of the layout area element are read into the same box, so the later "box"
    // wins over "first".
    TP_ResourceC& filler = resource("<resource><resType>whitespace</resType><content>"
                                    "<layoutarea name=\"first\"/><layoutArea name=\"box\" h=\"30mm\"/>"
                                    "</content></resource>");
    EXPECT_EQ(utf8(filler.whitespaceContent.layoutArea.name), "BOX");
    // Lengths of a box are held in points: 30mm is 30 / 25.4 * 72 = 85.04.
    EXPECT_NEAR(filler.whitespaceContent.layoutArea.dimension.h, 85.04f, 0.01f);
    // The area of the replaced supplement content is still alive under its number.
    ASSERT_EQ(GlTP_LayoutAreaRefList.count(), 4);
    EXPECT_EQ(utf8(GlTP_LayoutAreaRefList.getLayoutArea(0).name), "A");
    EXPECT_EQ(utf8(GlTP_LayoutAreaRefList.getLayoutArea(1).name), "B");
    // Four areas were read, so the last one has number 3, and the register must lead to the area
    // inside the resource itself.
    EXPECT_EQ(&GlTP_LayoutAreaRefList.getLayoutArea(3), &filler.whitespaceContent.layoutArea);
}

} // namespace
