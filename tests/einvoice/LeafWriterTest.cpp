// What the leaves and aggregates write: read back by name with libxml2, and judged by the CII D16B
// schema in a fixed invoice skeleton.
#include "CiiSchemaCheck.h"
#include "EInvoiceTestSupport.h"
#include "FragmentReader.h"
#include "TestAggregates.h"
#include "TestInvoiceDocument.h"
#include "core/EventLogC.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace {

using einvoice_test::CiiSlot;
using einvoice_test::kRamNamespace;
using einvoice_test::kUdtNamespace;
using einvoice_test::ReadElement;
using einvoice_test::readFragment;
using einvoice_test::schemaProblems;
using einvoice_test::utf8;

using Attributes = std::map<std::string, std::string>;

// A holder the leaves write into, standing for their parent element.
XML_Bit holder()
{
    // The element has no text of its own, so whatever a test reads below it comes from the leaf.
    return XML_Bit(u"ram:Holder", u"");
}

// Returns the child only if there is exactly one. With none or several it returns an empty
// element, so the caller's comparison of name or text fails instead of reading out of range. The
// result refers into the argument and lives no longer than it does.
const ReadElement& onlyChild(const ReadElement& element)
{
    // Static because a reference to it is returned; a local object would be gone by then.
    static const ReadElement none;
    return element.children.size() == 1 ? element.children[0] : none;
}

// Each row creates a leaf, sets it and writes it into a holder. The result is then serialised and
// parsed again, so the checks see what a reader of the XML sees, not the node in memory.
TEST(LeafWriterTest, LeavesWriteOneElementEach)
{
    struct Case
    {
        const char* why;
        // The leaf is local to the function and gone when it returns. The node behind the returned
        // pointer belongs to the parent and must not depend on the leaf.
        std::function<XML_Bit*(XML_Bit&)> write;
        const char* name;
        const char* text;
        Attributes attributes;
    };
    const Case cases[] = {
        {"code as given, lower case kept",
         [](XML_Bit& parent) {
             ZUGFeRD_CodeTypeC leaf(nullptr);
             leaf.set(StringC(u" vat "));
             return leaf.toXMLBit(parent, StringC(u"ram:TypeCode"), nullptr, false);
         },
         "TypeCode",
         "vat",
         {}},
        {"unused code written as mandatory is empty",
         [](XML_Bit& parent) {
             // The last argument marks the element as mandatory. With true an unused leaf still
             // writes its element, with no text.
             ZUGFeRD_PaymentMeansCodeTypeC leaf(nullptr);
             return leaf.toXMLBit(parent, StringC(u"ram:TypeCode"), nullptr, true);
         },
         "TypeCode",
         "",
         {}},
        {"identifier without attributes",
         [](XML_Bit& parent) {
             ZUGFeRD_IDTypeC leaf(nullptr);
             leaf.set(StringC(u" RE-1 "));
             return leaf.toXMLBit(parent, StringC(u"ram:ID"), nullptr, false);
         },
         "ID",
         "RE-1",
         {}},
        {"scheme identifier from its text form",
         [](XML_Bit& parent) {
             // The text is split by the setter, so the writer finds 4711 as value and 0088 as
             // scheme and puts the latter into the attribute.
             ZUGFeRD_schemeIDTypeC leaf(nullptr);
             leaf.set(StringC(u"4711,0088"));
             return leaf.toXMLBit(parent, StringC(u"ram:GlobalID"), nullptr, false);
         },
         "GlobalID",
         "4711",
         {{"schemeID", "0088"}}},
        {"scheme identifier without scheme has no attribute",
         [](XML_Bit& parent) {
             ZUGFeRD_schemeIDTypeC leaf(nullptr);
             leaf.set(StringC(u"4711"));
             return leaf.toXMLBit(parent, StringC(u"ram:ID"), nullptr, false);
         },
         "ID",
         "4711",
         {}},
        {"agency identifier always carries its attribute",
         [](XML_Bit& parent) {
             // Without an agency this leaf counts as unused, so it has to be written as mandatory
             // to appear. The attribute is then present but empty, where the scheme identifier
             // above leaves its own out.
             ZUGFeRD_schemeAgencyIDTypeC leaf(nullptr);
             leaf.set(StringC(u"DE1"));
             return leaf.toXMLBit(parent, StringC(u"ram:ID"), nullptr, true);
         },
         "ID",
         "DE1",
         {{"schemeAgencyID", ""}}},
        {"class code with list and version",
         [](XML_Bit& parent) {
             ZUGFeRD_ClassCodeTypeC leaf(nullptr);
             leaf.set(StringC(u"0160 12 2001"));
             return leaf.toXMLBit(parent, StringC(u"ram:ClassCode"), nullptr, false);
         },
         "ClassCode",
         "0160",
         {{"listID", "12"}, {"listVersionID", "2001"}}},
        {"class code with a version but no list",
         [](XML_Bit& parent) {
             // The writer treats list and version separately, so the version is written alone. The
             // text form of the same leaf hides it.
             ZUGFeRD_ClassCodeTypeC leaf(nullptr);
             leaf.set(StringC(u"0160"), StringC(), StringC(u"2001"));
             return leaf.toXMLBit(parent, StringC(u"ram:ClassCode"), nullptr, false);
         },
         "ClassCode",
         "0160",
         {{"listVersionID", "2001"}}},
        {"text with its blanks, line break, comma and markup characters",
         [](XML_Bit& parent) {
             // The ampersand, angle brackets and quotes must be escaped on writing, or the parse
             // would fail or return another text. Blanks and the line break have to survive the
             // round trip too.
             ZUGFeRD_TextTypeC leaf(nullptr);
             leaf.set(StringC(u"  A & B, <C>; \"D\"\n"));
             return leaf.toXMLBit(parent, StringC(u"ram:Name"), nullptr, false);
         },
         "Name",
         "  A & B, <C>; \"D\"\n",
         {}},
        {"blank text is used",
         [](XML_Bit& parent) {
             ZUGFeRD_TextTypeC leaf(nullptr);
             leaf.set(StringC(u"   "));
             return leaf.toXMLBit(parent, StringC(u"ram:Name"), nullptr, false);
         },
         "Name",
         "   ",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        XML_Bit parent = holder();
        const XML_Bit* written = c.write(parent);
        // Stops the test here, because the checks after it make sense only with a written element.
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(parent.children.count(), 1);
        // Takes a copy on purpose: onlyChild refers into the temporary that readFragment returns,
        // and that is destroyed at the end of this statement.
        const ReadElement element = onlyChild(readFragment(parent));
        ASSERT_TRUE(element.parsed) << einvoice_test::written(parent);
        EXPECT_EQ(element.ns, kRamNamespace);
        EXPECT_EQ(element.name, c.name);
        EXPECT_EQ(element.text, c.text);
        EXPECT_EQ(element.attributes, c.attributes);
        EXPECT_TRUE(element.children.empty());
    }
}

TEST(LeafWriterTest, UnusedLeavesWriteNothingUnlessMandatory)
{
    TestInvoiceDocument document;
    TestHeaderC header(&document);
    // A tab alone is trimmed away, so the code counts as unused although its setter was called.
    header.typeCode.set(StringC(u"\t"));
    XML_Bit parent = holder();
    EXPECT_EQ(header.typeCode.toXMLBit(parent, StringC(u"ram:TypeCode"), &document, false), nullptr);
    EXPECT_EQ(header.copyIndicator.toXMLBit(parent, StringC(u"ram:CopyIndicator"), &document, false),
              nullptr);
    EXPECT_EQ(header.id.toXMLBit(parent, StringC(u"ram:ID"), &document, false), nullptr);
    EXPECT_EQ(header.name.toXMLBit(parent, StringC(u"ram:Name"), &document, false), nullptr);
    EXPECT_EQ(header.globalId.toXMLBit(parent, StringC(u"ram:GlobalID"), &document, false), nullptr);
    // The identifier has a value but no agency, which makes it unused, so nothing may be written.
    header.issuerId.set(StringC(u"value without agency"));
    EXPECT_EQ(header.issuerId.toXMLBit(parent, StringC(u"ram:ID"), &document, false), nullptr);
    EXPECT_EQ(header.classCode.toXMLBit(parent, StringC(u"ram:ClassCode"), &document, false), nullptr);
    // The header as a whole is unused and optional, so it returns null too. Its mandatory ID does
    // not force the header into existence; it is written only once the header is.
    EXPECT_EQ(header.toXMLBit(parent, StringC(u"ram:Header"), &document, false), nullptr);
    EXPECT_EQ(parent.children.count(), 0);
}

TEST(LeafWriterTest, IndicatorsWriteTheirChild)
{
    struct Case
    {
        const char16_t* text; // null: never set
        bool mandatory;
        bool written;
        const char* value;
        const char* why;
    };
    // Whether an element appears depends on the used flag or on mandatory, not on the truth value.
    // "JA" is no known word and leaves false, but it marks the indicator used, so "false" is
    // written.
    const Case cases[] = {
        {u"yes", false, true, "true", "a true word"},
        {u"JA", false, true, "false", "Calc's own truth word is not the indicator's, but marks it used"},
        {nullptr, true, true, "false", "never set, written as mandatory"},
        {nullptr, false, false, "", "never set, not mandatory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ZUGFeRD_IndicatorTypeC indicator(nullptr);
        if (c.text != nullptr)
            indicator.set(StringC(c.text));
        XML_Bit parent = holder();
        const XML_Bit* node = indicator.toXMLBit(parent, StringC(u"ram:CopyIndicator"), nullptr, c.mandatory);
        EXPECT_EQ(node != nullptr, c.written);
        if (!c.written)
            continue;
        const ReadElement element = onlyChild(readFragment(parent));
        EXPECT_EQ(element.name, "CopyIndicator");
        EXPECT_TRUE(element.attributes.empty());
        // A reference is enough here, since element is a local copy that outlives it.
        const ReadElement& child = onlyChild(element);
        EXPECT_EQ(child.ns, kUdtNamespace);
        EXPECT_EQ(child.name, "Indicator");
        EXPECT_EQ(child.text, c.value);
    }
}

// The setters are called in another order than the members are expected in, so the result cannot
// simply follow the calls.
TEST(LeafWriterTest, AggregatesWriteTheirMembersInOutputOrder)
{
    TestInvoiceDocument document;
    TestHeaderC header(&document);
    header.set(einvoice_test::pathOf(u"Header.CopyIndicator"), einvoice_test::valuesOf({u"1"}), StringC(),
               StringC(), -1);
    header.set(einvoice_test::pathOf(u"Header.TypeCode"), einvoice_test::valuesOf({u"380"}), StringC(),
               StringC(), -1);
    // Routing names and element names can differ: the path says Title and Line, while the output
    // has Name and IncludedLine.
    header.set(einvoice_test::pathOf(u"Header.Title"), einvoice_test::valuesOf({u"Rechnung"}), StringC(),
               StringC(), -1);
    header.set(einvoice_test::pathOf(u"Header.Line.Name"), einvoice_test::valuesOf({u"Schraube"}), StringC(),
               StringC(), -1);
    XML_Bit parent = holder();
    ASSERT_NE(header.toXMLBit(parent, StringC(u"ram:Header"), &document, false), nullptr);
    const ReadElement written = onlyChild(readFragment(parent));
    std::vector<std::string> names;
    for (const ReadElement& child : written.children)
        names.push_back(child.name);
    // The mandatory ID comes first although empty; routing order would have put TypeCode first.
    EXPECT_EQ(names, (std::vector<std::string>{"ID", "Name", "TypeCode", "CopyIndicator", "IncludedLine"}));
    EXPECT_EQ(written.children[0].text, "");
    // The line is an aggregate inside the aggregate: the path Header.Line.Name passes through two
    // levels on setting, and writing yields the same nesting.
    EXPECT_EQ(onlyChild(written.children[4]).name, "Name");
    EXPECT_EQ(onlyChild(written.children[4]).text, "Schraube");
}

// --- characters XML cannot carry -------------------------------------------------------------------

class XmlCharactersTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The process number keeps test processes that run at the same time from sharing one log
        // file.
        log_ =
            std::filesystem::temp_directory_path() / ("einvoice_log_" + std::to_string(::getpid()) + ".log");
        // The reset comes before the channel is set, so the test starts without the state of
        // earlier log output.
        SysLog.reset();
        SysLog.setOutputChannel(StringC(log_.string()));
    }
    // SysLog outlives the fixture, so it is reset before its file is removed; later tests must not
    // go on with this channel.
    void TearDown() override
    {
        SysLog.reset();
        std::filesystem::remove(log_);
    }
    // Returns the whole log as one string. If the file does not exist, nothing is copied and the
    // result is empty, so a test that searches for a text should first be sure that it was
    // written.
    std::string logText() const
    {
        std::ifstream in(log_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path log_;
};

TEST_F(XmlCharactersTest, AreWrittenAsBlanksWithOneWarning)
{
    const char16_t raw[] = {u'A',  0x01,   u'B',   0x0B,   0x0C, u'C',   0x1F,  0xFFFE, 0xFFFF,
                            u'\t', 0xD83D, 0xDE00, 0xD800, u'D', 0xDC00, u'\n', 0};
    ZUGFeRD_TextTypeC text(nullptr);
    text.set(StringC(raw));
    ZUGFeRD_schemeIDTypeC id(nullptr);
    // The literal is in two pieces because a hex escape takes every hex digit that follows: in one
    // piece, \x0288 would be a single character.
    id.set(StringC(u"4711"), StringC(u"00\x02"
                                     u"88"));

    XML_Bit parent = holder();
    // The text is written before the identifier, so it is the text that the warning has to quote
    // as first.
    text.toXMLBit(parent, StringC(u"ram:Name"), nullptr, false);
    id.toXMLBit(parent, StringC(u"ram:GlobalID"), nullptr, false);
    // The fragment uses prefixes, so a root element around it must declare their namespaces before
    // a parser can accept it.
    const std::string xml =
        "<r" + einvoice_test::kCiiNamespaces() + ">" + einvoice_test::written(parent) + "</r>";
    // Parsed without recovery, so libxml2 returns null if a single forbidden character or broken
    // surrogate is left.
    xmlDocPtr document = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "f.xml", "UTF-8",
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    ASSERT_NE(document, nullptr) << "the receiver can read the invoice";
    xmlFreeDoc(document);

    const ReadElement holderRead = readFragment(parent);
    ASSERT_EQ(holderRead.children.size(), 2u);
    // Each bad unit becomes one blank, so positions stay aligned: 0x0B and 0x0C give two blanks
    // after B, and 0x1F, 0xFFFE and 0xFFFF give three after C.
    EXPECT_EQ(holderRead.children[0].text, "A B  C   \t\xF0\x9F\x98\x80 D \n")
        << "controls, non-characters and lone surrogates are blanks, a valid pair is kept";
    EXPECT_EQ(holderRead.children[1].attributes.at("schemeID"), "00 88");
    // Length counts UTF-16 units, so the pair counts as two. Replacement happens only in the
    // output.
    EXPECT_EQ(text.get().length(), 16) << "the element keeps its value as given";

    const std::string log = logText();
    const std::string warning = "characters that XML cannot hold were written as blanks, first in 'A B  C";
    // Must stop the test on failure: if the warning were absent, both searches below would return
    // npos and the comparison would pass.
    ASSERT_NE(log.find(warning), std::string::npos) << log;
    // First and last position are equal only if the warning occurs once, although the text and the
    // attribute both held such characters.
    EXPECT_EQ(log.find(warning), log.rfind(warning)) << "once per run";
}

TEST_F(XmlCharactersTest, CleanTextsLeaveNoWarning)
{
    ZUGFeRD_TextTypeC text(nullptr);
    text.set(StringC(u"Gr\u00FC\u00DFe \u20AC \U0001F600"));
    XML_Bit parent = holder();
    text.toXMLBit(parent, StringC(u"ram:Name"), nullptr, false);
    // The expected literal is split after \x9F because the letter e is a hex digit and would
    // otherwise be drawn into the escape.
    EXPECT_EQ(onlyChild(readFragment(parent)).text, "Gr\xC3\xBC\xC3\x9F"
                                                    "e \xE2\x82\xAC \xF0\x9F\x98\x80");
    EXPECT_EQ(logText().find("XML"), std::string::npos);
}

// --- the schema judge -------------------------------------------------------------------------------

TEST(LeafSchemaTest, WrittenLeavesValidateWhereTheirTypeBelongs)
{
    // The leaves are filled once and written by several rows. They must outlive the cases, whose
    // functions hold them by reference.
    TestInvoiceDocument document;
    TestHeaderC header(&document);
    header.copyIndicator.set(StringC(u"x"));
    header.id.set(StringC(u"DE-1"));
    header.globalId.set(StringC(u"4000001000005;0088"));
    header.issuerId.set(StringC(u"123,BA"));
    header.name.set(StringC(u" Muster & Co. \n"));
    header.classCode.set(StringC(u"0160 12 2001"));
    ZUGFeRD_CountryIDTypeC country(&document);
    country.set(StringC(u"DE"));
    // Left unset, so that the second row shows what a mandatory indicator writes without a value.
    ZUGFeRD_IndicatorTypeC test(&document);

    struct Case
    {
        const char* why;
        CiiSlot slot;
        std::function<void(XML_Bit&)> write;
    };
    // The first row writes nothing and checks the skeleton itself. If it fails, the failures of
    // the other rows say nothing about the leaves.
    const Case cases[] = {
        {"the skeleton alone", CiiSlot::Context, [](XML_Bit&) {}},
        {"an indicator never set, as mandatory", CiiSlot::Context,
         [&](XML_Bit& at) { test.toXMLBit(at, StringC(u"ram:TestIndicator"), &document, true); }},
        {"an indicator", CiiSlot::DocumentTail,
         [&](XML_Bit& at) {
             header.copyIndicator.toXMLBit(at, StringC(u"ram:CopyIndicator"), &document, false);
         }},
        {"identifiers, texts and a country code of a party", CiiSlot::SellerParty,
         [&](XML_Bit& at) {
             // The calls give the order of the child elements, which the schema checks as well.
             // Both id and issuerId write a ram:ID, the second with its agency attribute.
             header.id.toXMLBit(at, StringC(u"ram:ID"), &document, false);
             header.issuerId.toXMLBit(at, StringC(u"ram:ID"), &document, false);
             header.globalId.toXMLBit(at, StringC(u"ram:GlobalID"), &document, false);
             header.name.toXMLBit(at, StringC(u"ram:Name"), &document, false);
             // The parent takes ownership of the new element and hands back a plain pointer,
             // through which the country code is written one level deeper.
             XML_Bit* address =
                 at.children.AddAsPointer(std::make_unique<XML_Bit>(u"ram:PostalTradeAddress", u""));
             country.toXMLBit(*address, StringC(u"ram:CountryID"), &document, false);
         }},
        {"a class code", CiiSlot::Classification,
         [&](XML_Bit& at) { header.classCode.toXMLBit(at, StringC(u"ram:ClassCode"), &document, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        XML_Bit at = holder();
        c.write(at);
        // Comparing with an empty text makes a failure print the schema's complaints, where a
        // plain yes or no would hide them.
        EXPECT_EQ(schemaProblems(c.slot, at), "");
    }
}

// The counterpart of the test above: a judge that accepted everything would let all its rows pass.
TEST(LeafSchemaTest, TheJudgeRefusesAWrongAttributeName)
{
    XML_Bit at = holder();
    XML_Bit* id = at.children.AddAsPointer(std::make_unique<XML_Bit>(u"ram:GlobalID", u"4711"));
    // Built by hand, since the leaf writes schemeID. Only the case of the last letter differs, and
    // XML names are case-sensitive.
    id->attributes.AddAsPointer(std::make_unique<XML_Attribut>(u"schemeId", u"0088"));
    EXPECT_NE(schemaProblems(CiiSlot::SellerParty, at), "");
}

} // namespace
