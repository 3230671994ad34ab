// The date leaves: free-form and coded date texts, the text form's path forms, the written
// element, and the mandatory date leaf's ISO 8601 text.
#include "EInvoiceTestSupport.h"
#include "FragmentReader.h"
#include "TestInvoiceDocument.h"
#include "einvoice/types/ZUGFeRD_DateTimeTypeC.h"

#include <gtest/gtest.h>

namespace {

using einvoice_test::pathOf;
using einvoice_test::thrownBy;
using einvoice_test::utf8;
using einvoice_test::valuesOf;

// Checks how the date leaves turn texts into dates and dates into XML. The tests set a leaf either
// by path and values or by text and format number, then read it back through `ymd`, through its
// text form, or by writing it into an `XML_Bit` holder that is parsed again. A leaf keeps two
// things that can differ: the date itself and a text form with its own text, format and path.
// Refused input is caught with `thrownBy` and judged by error number, in places by the full
// message too.
const StringC kParent(u"CrossIndustryInvoice.ExchangedDocument");

// Reads the three fields as stored, without padding or a calendar check. 31 January 2024 becomes
// "2024-1-31", and a month 13 shows up as 13, which the tests on unchecked dates rely on.
std::string ymd(const DateTimeC& date)
{
    return std::to_string(date.year) + "-" + std::to_string(date.month) + "-" + std::to_string(date.day);
}

// The path stops at the date leaf itself, so the leaf has to recognise the form of the text. A
// two-digit year passes with a two-digit month ("31.01.24") but not with a one-digit month
// ("31.1.24"), and a time part is dropped from the date.
TEST(DateLeafTest, DatesAtTheEndOfAPath)
{
    struct Case
    {
        const char16_t* text;
        const char* date; // empty: refused with -5669
    };
    const Case cases[] = {
        {u"31.01.2024", "2024-1-31"},
        {u"20240131", "2024-1-31"},
        {u"2024-01-31", "2024-1-31"},
        {u"31.01.24", "2024-1-31"},
        {u"31.1.24", ""},
        {u"32.01.2024", ""},
        {u"2024-01-31T10:20:30", "2024-1-31"},
        {u"abc", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(StringC(c.text)));
        TestInvoiceDocument document;
        ZUGFeRD_DateTimeTypeC leaf(&document, ZUGFeRD_DateTimeTypeC::DateTimeString);
        // A known earlier date makes both outcomes visible: a refused text must leave 2000-1-1
        // standing, an accepted one must replace it.
        leaf.set(StringC(u"20000101"), 102);
        if (*c.date == '\0') {
            // The refused texts come as a single value without a format, which is why the message
            // below names format '0'.
            const ZUGFeRD_ExceptionC error = thrownBy([&] {
                leaf.set(pathOf(u"IssueDateTime"), valuesOf({c.text}), kParent, StringC(u"IssueDateTime"),
                         -1);
            });
            EXPECT_EQ(error.getErrorNo(), -5669);
            // The text form gets a path only from a path through it; reached from the date leaf it has none.
            EXPECT_EQ(utf8(error.getEnglish()),
                      " has a content '" + utf8(StringC(c.text)) + "' does not match the date format '0'");
            EXPECT_EQ(ymd(leaf.getValue()), "2000-1-1") << "the previous date stays";
            continue;
        }
        // The 102 beside the text does not restrict it to that format: "31.01.2024" is accepted
        // here as well. The expected 0 is the ID the leaf gets as the first object registered in a
        // new document.
        EXPECT_EQ(leaf.set(pathOf(u"IssueDateTime"), valuesOf({c.text, u"102"}), kParent,
                           StringC(u"IssueDateTime"), -1),
                  0);
        EXPECT_EQ(ymd(leaf.getValue()), c.date);
        XML_Bit parent(u"ram:Holder", u"");
        leaf.toXMLBit(parent, StringC(u"ram:IssueDateTime"), false);
        const einvoice_test::ReadElement element = einvoice_test::readFragment(parent).children.at(0);
        // An ASSERT, because the lines below index the first child and must not run when there is
        // none.
        ASSERT_EQ(element.children.size(), 1u);
        EXPECT_EQ(element.children[0].ns, einvoice_test::kUdtNamespace);
        EXPECT_EQ(element.children[0].name, "DateTimeString");
        EXPECT_EQ(element.children[0].attributes.at("format"), "102");
        // The accepted cases all mean 31 January 2024, so one literal fits them: whichever form
        // came in, the output is year, month and day in eight digits with format 102.
        EXPECT_EQ(element.children[0].text, "20240131");
    }
}

// Here the caller names the format, so the same day needs differently ordered digits: "310124" for
// 2, "240131" for 101 and "013124" for 3. Two-digit years land in the 2000s, as 99 becomes 2099.
// Digits are split but not checked against the calendar, so "20241345" gives month 13 and day 45,
// while a wrong length or a leading blank is refused.
TEST(DateLeafTest, CodedFormats)
{
    struct Case
    {
        const char16_t* text;
        int format;
        const char* date; // empty: refused
        const char* english;
    };
    const Case cases[] = {
        {u"310124", 2, "2024-1-31", ""},
        {u"240131", 101, "2024-1-31", ""},
        {u"013124", 3, "2024-1-31", ""},
        {u"311299", 2, "2099-12-31", ""},
        {u"20241345", 102, "2024-13-45", ""},
        {u"2024013", 102, "",
         "P.DateTimeString has a content '2024013' does not match the date format '102'"},
        {u" 310124", 2, "", "P.DateTimeString has a content ' 310124' does not match the date format '2'"},
        {u"310124", 104, "", "P.DateTimeString has a date format '104' that is not supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(StringC(c.text)));
        TestInvoiceDocument document;
        ZUGFeRD_DateTimeTypeC leaf(&document, ZUGFeRD_DateTimeTypeC::DateTimeString);
        // No values are passed. The call only gives the text form its path "P.DateTimeString",
        // with which the expected messages begin.
        leaf.getTextForm().set(pathOf(u"DateTimeString"), valuesOf({}), StringC(u"P"), StringC(), -1);
        if (*c.date == '\0') {
            const ZUGFeRD_ExceptionC error = thrownBy([&] { leaf.set(StringC(c.text), c.format); });
            EXPECT_EQ(error.getErrorNo(), -5669);
            EXPECT_EQ(utf8(error.getEnglish()), c.english);
            EXPECT_EQ(utf8(leaf.getTextForm().getText()), utf8(StringC(c.text)))
                << "the text form keeps the text";
            continue;
        }
        leaf.set(StringC(c.text), c.format);
        EXPECT_EQ(ymd(leaf.getValue()), c.date);
    }
    // This form has neither document nor path, so the placeholder for the path is filled with
    // nothing and the message starts with a blank.
    const ZUGFeRD_ExceptionC german = thrownBy([] {
        ZUGFeRD_DateTimeStringC form(nullptr);
        form.set(StringC(u"x"), 5);
        (void)form.getValue();
    });
    EXPECT_EQ(utf8(german.getGerman()), " besitzt ein Datumsformat '5', dass ist nicht unterstuetzt ist");
}

// One leaf goes through the whole sequence, so each step depends on the state left by the one
// before. Keep the order when adding steps: the date 2024-13-45 from the first call is what later
// checks expect to find unchanged.
TEST(DateLeafTest, ThroughTheTextForm)
{
    TestInvoiceDocument document;
    ZUGFeRD_DateTimeTypeC leaf(&document, ZUGFeRD_DateTimeTypeC::DateTimeString);
    EXPECT_EQ(leaf.set(pathOf(u"IssueDateTime.DateTimeString"), valuesOf({u"20241345", u"102"}), kParent,
                       StringC(u"IssueDateTime"), -1),
              0)
        << "the text form registers, the date leaf does not";
    // Still unregistered: the 0 returned above belongs to the text form, because the path ended
    // there.
    EXPECT_EQ(leaf.getID(), -1);
    EXPECT_EQ(utf8(leaf.getTextForm().getPath()),
              "CrossIndustryInvoice.ExchangedDocument.IssueDateTime.DateTimeString");
    XML_Bit parent(u"ram:Holder", u"");
    leaf.toXMLBit(parent, StringC(u"ram:IssueDateTime"), false);
    EXPECT_EQ(einvoice_test::readFragment(parent).children.at(0).children.at(0).text, "20241345")
        << "stored and written unchecked";

    // Seven digits cannot fill the eight of format 102. The same text makes `set` with text and
    // format throw in CodedFormats, but on this way through the text form no error is raised.
    EXPECT_NO_THROW(leaf.set(pathOf(u"IssueDateTime.DateTimeString"), valuesOf({u"2024013", u"102"}), kParent,
                             StringC(), -1));
    EXPECT_EQ(ymd(leaf.getValue()), "2024-13-45") << "a text the form cannot read keeps the date silently";
    // The component is matched in any case, and a further `Format` component reaches the format
    // number of the text form.
    leaf.set(pathOf(u"IssueDateTime.datetimestring.Format"), valuesOf({u"2"}), kParent, StringC(), -1);
    EXPECT_EQ(leaf.getTextForm().getFormat(), 2);
    leaf.set(pathOf(u"IssueDateTime.DateTimeString"), valuesOf({u"310124"}), kParent, StringC(), -1);
    EXPECT_EQ(leaf.getTextForm().getFormat(), 0) << "one value is a free-form text";

    // The ID 0 stands in place of a path and leads to the text form registered by the first call
    // of this test.
    EXPECT_EQ(document.setBasicObjectParams(0, pathOf(u"0"), valuesOf({u"01022025", u"102"})), 0);
    EXPECT_EQ(ymd(leaf.getValue()), "2024-13-45") << "the text form reached by ID changes only itself";

    // A leaf accepts only the child name of its own kind. This one was built for `DateTimeString`
    // and refuses `DateString`; the tax point leaf below shows the reverse.
    const ZUGFeRD_ExceptionC wrongKind = thrownBy(
        [&] { leaf.set(pathOf(u"IssueDateTime.DateString"), valuesOf({u"x"}), kParent, StringC(), -1); });
    EXPECT_EQ(wrongKind.getErrorNo(), -5662);
    ZUGFeRD_DateTimeTypeC taxPoint(&document, ZUGFeRD_DateTimeTypeC::DateString);
    EXPECT_EQ(thrownBy([&] {
                  taxPoint.set(pathOf(u"TaxPointDate.DateTimeString"), valuesOf({u"x"}), kParent, StringC(),
                               -1);
              }).getErrorNo(),
              -5662);
    taxPoint.set(pathOf(u"TaxPointDate.DateString"), valuesOf({u"20240131", u"102"}), kParent, StringC(), -1);
    EXPECT_EQ(ymd(taxPoint.getValue()), "2024-1-31");
}

TEST(DateLeafTest, WrittenKinds)
{
    struct Case
    {
        ZUGFeRD_DateTimeTypeC::Type kind;
        // Compared with the local name of the child element; the expected namespace is worked out
        // from the kind further down.
        const char* ns;
    };
    const Case cases[] = {{ZUGFeRD_DateTimeTypeC::DateString, "DateString"},
                          {ZUGFeRD_DateTimeTypeC::DateTimeString, "DateTimeString"},
                          {ZUGFeRD_DateTimeTypeC::QualifiedDateTimeString, "DateTimeString"}};
    for (const Case& c : cases) {
        ZUGFeRD_DateTimeTypeC leaf(nullptr, c.kind);
        XML_Bit parent(u"ram:Holder", u"");
        // Without a date the `mandatory` flag decides: false gives null, true gives an element
        // whose child carries a format but no text.
        EXPECT_EQ(leaf.toXMLBit(parent, StringC(u"ram:TaxPointDate"), false), nullptr);
        ASSERT_NE(leaf.toXMLBit(parent, StringC(u"ram:TaxPointDate"), true), nullptr);
        const einvoice_test::ReadElement child =
            einvoice_test::readFragment(parent).children.at(0).children.at(0);
        EXPECT_EQ(child.name, c.ns);
        // The two kinds that share the name `DateTimeString` can only be told apart by this
        // namespace.
        EXPECT_EQ(child.ns, c.kind == ZUGFeRD_DateTimeTypeC::QualifiedDateTimeString
                                ? "urn:un:unece:uncefact:data:standard:QualifiedDataType:100"
                                : einvoice_test::kUdtNamespace);
        EXPECT_EQ(child.text, "") << "a mandatory date without date";
        EXPECT_EQ(child.attributes.at("format"), "102");
    }
    ZUGFeRD_DateTimeTypeC leaf(nullptr, ZUGFeRD_DateTimeTypeC::DateTimeString);
    leaf.set(StringC(u"20240131"), 102);
    // `decrease(1)` leaves the date in place and `decrease(0)` clears it. Clearing sets the text
    // to null but keeps the format at 102.
    leaf.decrease(1);
    EXPECT_TRUE(leaf.isUsed());
    leaf.decrease(0);
    EXPECT_FALSE(leaf.isUsed());
    EXPECT_EQ(leaf.getTextForm().getFormat(), 102);
    EXPECT_TRUE(leaf.getTextForm().getText().is_null());
}

// This leaf writes its ISO 8601 text straight into the element, with no child and no format
// attribute checked. Blanks around the input are ignored, and an input without a time is written
// with T00:00:00.
TEST(DateLeafTest, MandatoryDateLeaf)
{
    struct Case
    {
        const char16_t* text;
        const char* written;
    };
    const Case cases[] = {{u"2024-01-31T10:20:30", "2024-01-31T10:20:30"},
                          {u" 31.01.2024 ", "2024-01-31T00:00:00"},
                          {u"20240131", "2024-01-31T00:00:00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        TestInvoiceDocument document;
        ZUGFeRD_DateMandatoryDateTimeTypeC leaf(&document);
        EXPECT_EQ(leaf.set(pathOf(u"IssueDateTime"), valuesOf({c.text}), kParent, StringC(), -1), 0);
        XML_Bit parent(u"ram:Holder", u"");
        leaf.toXMLBit(parent, StringC(u"ram:IssueDateTime"), &document, false);
        EXPECT_EQ(einvoice_test::readFragment(parent).children.at(0).text, c.written);
    }
    TestInvoiceDocument document;
    ZUGFeRD_DateMandatoryDateTimeTypeC leaf(&document);
    // The leaf is still empty, so the unreadable text is an error. The message names the leaf by
    // `DateMandatoryDateTimeType` below the parent, not by the `IssueDateTime` of the path.
    const ZUGFeRD_ExceptionC error =
        thrownBy([&] { leaf.set(pathOf(u"IssueDateTime"), valuesOf({u"abc"}), kParent, StringC(), -1); });
    EXPECT_EQ(error.getErrorNo(), -5669);
    EXPECT_EQ(utf8(error.getEnglish()), "CrossIndustryInvoice.ExchangedDocument.DateMandatoryDateTimeType "
                                        "has a content 'abc' does not match the "
                                        "ISO date format");
    EXPECT_EQ(utf8(error.getGerman()),
              "CrossIndustryInvoice.ExchangedDocument.DateMandatoryDateTimeType besitzt "
              "einen Inhalt 'abc', der nicht dem ISO-Datumsformat entspricht");
    // The date has to be set first: the same "abc" threw just above while the leaf was empty.
    leaf.set(StringC(u"31.01.2024"));
    EXPECT_NO_THROW(leaf.set(StringC(u"abc"))) << "a leaf that holds a date keeps it without error";
    EXPECT_EQ(ymd(leaf.getValue()), "2024-1-31");
    // There is nothing below this leaf, so a path that goes on after it is refused as an unknown
    // component.
    EXPECT_EQ(thrownBy([&] {
                  leaf.set(pathOf(u"D.Format"), valuesOf({u"1"}), kParent, StringC(), -1);
              }).getErrorNo(),
              -5662);
}

} // namespace
