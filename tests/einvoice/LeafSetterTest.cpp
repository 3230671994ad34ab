// The path setters and text setters of the leaves: code, indicator, identifier and text leaves.
#include "EInvoiceTestSupport.h"
#include "TestInvoiceDocument.h"
#include "einvoice/types/ZUGFeRD_ClassCodeTypeC.h"
#include "einvoice/types/ZUGFeRD_CodeTypeC.h"
#include "einvoice/types/ZUGFeRD_IDTypeC.h"
#include "einvoice/types/ZUGFeRD_IndicatorTypeC.h"
#include "einvoice/types/ZUGFeRD_TextTypeC.h"
#include "einvoice/types/ZUGFeRD_schemeAgencyIDTypeC.h"
#include "einvoice/types/ZUGFeRD_schemeIDTypeC.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using einvoice_test::pathOf;
using einvoice_test::thrownBy;
using einvoice_test::utf8;
using einvoice_test::valuesOf;

// Drives the leaf setters, both with plain text and with dotted paths, and checks the resulting
// value, path, ID and error number. A path call takes the split path, a list of values, the parent
// path, a default name and an index. It is expected to return the element's ID, or -1 while the
// element is not registered. Where several leaves share one TestInvoiceDocument, IDs count up from
// 0 in order of registration. The calls within a test build on each other, so moving one changes
// the numbers and kept values expected further down.
const StringC kParent(u"CrossIndustryInvoice.ExchangedDocument");

// --- code leaves ----------------------------------------------------------------------------------

TEST(CodeLeafTest, EachClassNamesItsPathByItsOwnDefault)
{
    TestInvoiceDocument document;
    // The ten classes are different types behind one base, so a row holds a factory instead of an
    // object. Each round needs a fresh leaf, because a path once given is kept.
    struct Case
    {
        std::function<std::unique_ptr<ZUGFeRD_CodeLeafC>()> make;
        const char* path;
    };
    const Case cases[] = {
        {[&] { return std::make_unique<ZUGFeRD_CodeTypeC>(&document); }, "P.CodeType"},
        {[&] { return std::make_unique<ZUGFeRD_DocumentCodeTypeC>(&document); }, "P.DocumentCodeType"},
        {[&] { return std::make_unique<ZUGFeRD_ReferenceCodeTypeC>(&document); }, "P.ReferenceCodeType"},
        {[&] { return std::make_unique<ZUGFeRD_TaxCategoryCodeTypeC>(&document); }, "P.TaxCategoryCodeType"},
        {[&] { return std::make_unique<ZUGFeRD_TaxTypeCodeTypeC>(&document); }, "P.TaxTypeCodeType"},
        {[&] { return std::make_unique<ZUGFeRD_AllowanceChargeReasonCodeTypeC>(&document); },
         "P.AllowanceChargeReasonCodeType"},
        {[&] { return std::make_unique<ZUGFeRD_CountryIDTypeC>(&document); }, "P.CountryIDType"},
        {[&] { return std::make_unique<ZUGFeRD_DeliveryTermsCodeTypeC>(&document); },
         "P.DeliveryTermsCodeType"},
        {[&] { return std::make_unique<ZUGFeRD_LineStatusCodeTypeC>(&document); }, "P.LineStatusCodeTyp"},
        {[&] { return std::make_unique<ZUGFeRD_PaymentMeansCodeTypeC>(&document); },
         "P.PaymentMeansCodeType"},
    };
    // All leaves register in the same document, so the expected IDs run from 0 to 9 in row order.
    // A leaf is destroyed at the end of its round, yet its number is not given out again.
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto leaf = c.make();
        // With an empty default name the class supplies its own: parent P gives P.CodeType in the
        // first row, and the component X leaves no trace. Index -1 adds no bracketed number to the
        // path.
        EXPECT_EQ(leaf->set(pathOf(u"X"), valuesOf({u" 380 "}), StringC(u"P"), StringC(), -1), id++);
        EXPECT_EQ(utf8(leaf->getPath()), c.path);
        EXPECT_EQ(utf8(leaf->get()), "380");
        EXPECT_EQ(utf8(leaf->getName()), "Error");
    }
}

// A code leaf has nothing below it, so a second path component must be refused before the leaf
// registers or takes the value. One leaf goes through all three rounds and has to come out of each
// unchanged.
TEST(CodeLeafTest, ASurplusComponentFailsBeforeAnythingChanges)
{
    TestInvoiceDocument document;
    ZUGFeRD_CodeTypeC leaf(&document);
    leaf.set(StringC(u"kept"));
    // A name, a number, and a name with another one behind it: in each form the first surplus
    // component is the one reported.
    for (const char16_t* path : {u"TypeCode.extra", u"TypeCode.7", u"TypeCode.Extra.More"}) {
        SCOPED_TRACE(utf8(StringC(path)));
        const ZUGFeRD_ExceptionC error =
            thrownBy([&] { leaf.set(pathOf(path), valuesOf({u"new"}), kParent, StringC(u"TypeCode"), -1); });
        EXPECT_EQ(error.getErrorNo(), -5662);
        // The message quotes the upper-case form, so TypeCode.extra gives 'EXTRA' and TypeCode.7
        // gives '7'. The object is named from parent and default name although the leaf has no ID
        // yet.
        const std::string component = utf8(pathOf(path)[1].nameUpper);
        EXPECT_EQ(utf8(error.getEnglish()),
                  "incorrect location '" + component +
                      "' in object 'CrossIndustryInvoice.ExchangedDocument.TypeCode'");
        EXPECT_EQ(utf8(error.getGerman()),
                  "fehlerhafte Ortsangabe '" + component +
                      "' im Objekt 'CrossIndustryInvoice.ExchangedDocument.TypeCode'");
        // The direct set() before the loop stored a value without registering, so -1 is still the
        // right ID here.
        EXPECT_EQ(leaf.getID(), -1);
        EXPECT_EQ(utf8(leaf.get()), "kept");
    }
    EXPECT_EQ(document.registry.count(), 0) << "a number behind a code leaf reaches no registered element";
    // ID 0 shows that the three refused calls used up no number.
    EXPECT_EQ(leaf.set(pathOf(u"TypeCode"), valuesOf({u"380"}), kParent, StringC(u"TypeCode"), -1), 0);
    EXPECT_EQ(utf8(leaf.get()), "380");
}

TEST(CodeLeafTest, ValuesOfAPathSetter)
{
    TestInvoiceDocument document;
    ZUGFeRD_CodeTypeC leaf(&document);
    leaf.set(StringC(u"before"));
    EXPECT_EQ(leaf.set(pathOf(u"TypeCode"), valuesOf({}), kParent, StringC(u"TypeCode"), -1), 0);
    EXPECT_EQ(utf8(leaf.get()), "before") << "no values: registered, value kept";
    // Parent, default name and index all differ from the first call. They must have no effect,
    // since the leaf is already registered; only the value is replaced.
    EXPECT_EQ(leaf.set(pathOf(u"TypeCode"), valuesOf({u"\t vat \n", u"second", u"third"}), StringC(u"Other"),
                       StringC(u"Code"), 4),
              0)
        << "the same ID again";
    EXPECT_EQ(utf8(leaf.get()), "vat") << "the first value, trimmed; lower case stays";
    EXPECT_EQ(utf8(leaf.getPath()), "CrossIndustryInvoice.ExchangedDocument.TypeCode")
        << "the first path stays";
    // Unlike an empty list, which keeps the value, a list holding a blank text replaces "vat" with
    // nothing. The two cases must stay apart.
    leaf.set(pathOf(u"TypeCode"), valuesOf({u" \t\r\n "}), kParent, StringC(), -1);
    EXPECT_FALSE(leaf.isUsed()) << "blanks only are no value";
    EXPECT_EQ(leaf.getCardinality(), 0);
    // The text setter accepts a code it does not know, so there is no check against a code list at
    // this point.
    leaf.set(StringC(u"XYZ-unknown"));
    EXPECT_EQ(leaf.getCardinality(), 1);
    // The argument is the number of entries to keep. A leaf holds one at the most, so 1 leaves it
    // alone and 0 empties it.
    leaf.decrease(1);
    EXPECT_EQ(utf8(leaf.get()), "XYZ-unknown");
    leaf.decrease(0);
    EXPECT_FALSE(leaf.isUsed());
    EXPECT_EQ(leaf.getID(), 0) << "decrease and flush keep ID and path";
    EXPECT_EQ(utf8(leaf.getPath()), "CrossIndustryInvoice.ExchangedDocument.TypeCode");
}

// --- indicator ------------------------------------------------------------------------------------

TEST(IndicatorLeafTest, TruthWords)
{
    // The start value matters because an unknown word leaves the indicator as it was. "JA"
    // therefore appears twice, once from false and once from true, while a recognised word starts
    // from the opposite of its result.
    struct Case
    {
        const char16_t* text;
        bool startValue;
        bool expected;
    };
    // Case and surrounding blanks do not count, but the word must match as a whole: "01" is not
    // read as the number 1, and "yes please" is not "yes".
    const Case cases[] = {
        {u"true", false, true},   {u" TRUE ", false, true}, {u"x", false, true},
        {u"Yes", false, true},    {u"1", false, true},      {u"false", true, false},
        {u"\tNo\n", true, false}, {u"0", true, false},      {u"JA", false, false},
        {u"JA", true, true},      {u"", true, true},        {u"   ", false, false},
        {u"maybe", true, true},   {u"01", false, false},    {u"yes please", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(StringC(c.text)));
        // Setting by text needs no document; only registering and looking up numbers do.
        ZUGFeRD_IndicatorTypeC indicator(nullptr);
        // A start value of false is left unset, so in those rows the used flag checked below can
        // come only from the text under test.
        if (c.startValue)
            indicator.set(StringC(u"yes"));
        indicator.set(StringC(c.text));
        EXPECT_EQ(indicator.get(), c.expected);
        EXPECT_TRUE(indicator.isUsed()) << "any text marks it used";
        EXPECT_EQ(indicator.getCardinality(), 1);
    }
}

// The value can be addressed through the element itself or through its indicator child. Only the
// first form registers, so the ID expected from the child form depends on what was called before.
TEST(IndicatorLeafTest, TheIndicatorChildSetsWithoutRegistering)
{
    TestInvoiceDocument document;
    ZUGFeRD_IndicatorTypeC indicator(&document);
    EXPECT_EQ(indicator.set(pathOf(u"CopyIndicator.indicator"), valuesOf({u"true"}), kParent,
                            StringC(u"CopyIndicator"), -1),
              -1);
    EXPECT_TRUE(indicator.get());
    EXPECT_EQ(
        indicator.set(pathOf(u"CopyIndicator.Indicator.Anything"), valuesOf({}), kParent, StringC(), -1), -1)
        << "components behind the child are not looked at; no values change nothing";
    EXPECT_TRUE(indicator.get());
    // The path without a child gives the element its ID, the first in this document, hence 0.
    EXPECT_EQ(indicator.set(pathOf(u"CopyIndicator"), valuesOf({u"no"}), kParent, StringC(), -1), 0);
    EXPECT_FALSE(indicator.get());
    EXPECT_EQ(indicator.set(pathOf(u"CopyIndicator.INDICATOR"), valuesOf({u"X"}), kParent, StringC(), -1), 0)
        << "once registered the child form answers the ID";
    // The name CopyIndicator was handed in as default name only by the first call, which still
    // answered -1. The path is thus settled before there is an ID.
    EXPECT_EQ(utf8(indicator.getPath()), "CrossIndustryInvoice.ExchangedDocument.CopyIndicator");

    // "Value" is neither the indicator child nor a number. The call brings "no" while the
    // indicator stands at true, so the check of get() afterwards would notice a value taken before
    // the refusal.
    const ZUGFeRD_ExceptionC error = thrownBy(
        [&] { indicator.set(pathOf(u"CopyIndicator.Value"), valuesOf({u"no"}), kParent, StringC(), -1); });
    EXPECT_EQ(error.getErrorNo(), -5662);
    EXPECT_EQ(utf8(error.getEnglish()),
              "incorrect location 'VALUE' in object 'CrossIndustryInvoice.ExchangedDocument.CopyIndicator'");
    EXPECT_TRUE(indicator.get());

    // This text leaf becomes element 1 of the same document, which gives the numeric path below
    // something to find.
    ZUGFeRD_TextTypeC other(&document);
    other.set(pathOf(u"Name"), valuesOf({u"a"}), kParent, StringC(), -1);
    EXPECT_EQ(indicator.set(pathOf(u"CopyIndicator.1"), valuesOf({u"b"}), kParent, StringC(), -1), 1)
        << "a number behind the indicator addresses the element registered under it";
    EXPECT_EQ(utf8(other.get()), "b");
    // No element has number 9, so the registry lookup fails with -5664. A component that the leaf
    // itself refuses gives -5662 instead.
    EXPECT_EQ(thrownBy([&] {
                  indicator.set(pathOf(u"CopyIndicator.9"), valuesOf({}), kParent, StringC(), -1);
              }).getErrorNo(),
              -5664);

    indicator.decrease(2);
    EXPECT_TRUE(indicator.isUsed());
    // Emptying resets both halves of the state: the used flag and the truth value, which was still
    // true.
    indicator.decrease(0);
    EXPECT_FALSE(indicator.isUsed());
    EXPECT_FALSE(indicator.get());
}

// --- identifiers ----------------------------------------------------------------------------------

TEST(IdentifierLeafTest, PlainIdentifierTakesTheWholeTextTrimmed)
{
    TestInvoiceDocument document;
    ZUGFeRD_IDTypeC id(&document);
    // Comma and semicolon belong to a plain identifier, so the text is not split. Only the outer
    // blanks go, and the second list value is ignored.
    EXPECT_EQ(
        id.set(pathOf(u"ID"), valuesOf({u"  RE-2024,001; x  ", u"ignored"}), kParent, StringC(u"ID"), -1), 0);
    EXPECT_EQ(utf8(id.get()), "RE-2024,001; x");
    EXPECT_EQ(thrownBy([&] {
                  id.set(pathOf(u"ID.SchemeID"), valuesOf({u"1"}), kParent, StringC(), -1);
              }).getErrorNo(),
              -5662)
        << "the plain identifier has no attribute component";
    // Number 0 is registered, namely to this very leaf, and is still refused. The plain identifier
    // does not pass numbers on to the registry.
    EXPECT_EQ(
        thrownBy([&] { id.set(pathOf(u"ID.0"), valuesOf({u"1"}), kParent, StringC(), -1); }).getErrorNo(),
        -5662)
        << "nor the numeric one";
    id.set(StringC(u"   "));
    EXPECT_FALSE(id.isUsed());
}

// Value and scheme can arrive in one text or as two list values. A single text is split at comma
// or semicolon, while two values are taken as they are and not searched for separators.
TEST(IdentifierLeafTest, SchemeIdentifierTextForms)
{
    struct Case
    {
        ListT<StringC> values;
        const char* value;
        const char* scheme;
        const char* why;
    };
    // Trimming is applied before splitting: " 4711 , 0088 " loses its outer blanks and then yields
    // "4711 " and " 0088". Empty tokens are dropped, so in ";0088" the only token lands in the
    // value, not in the scheme.
    const Case cases[] = {
        {valuesOf({u"4711,0088"}), "4711", "0088", "comma"},
        {valuesOf({u"4711;0088"}), "4711", "0088", "semicolon"},
        {valuesOf({u"4712"}), "4712", "old-scheme", "one token keeps the scheme"},
        {valuesOf({u";0088"}), "0088", "old-scheme", "a leading separator leaves one token"},
        {valuesOf({u" 4711 , 0088 "}), "4711 ", " 0088", "blanks around the separator stay"},
        {valuesOf({u" 4711 ", u" 0088 ", u"ignored"}), "4711", "0088", "two values are trimmed"},
        {valuesOf({u" ;, "}), "old-value", "old-scheme", "no token changes nothing"},
        {valuesOf({u"a,b,c"}), "a", "b", "tokens beyond the second are ignored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TestInvoiceDocument document;
        ZUGFeRD_schemeIDTypeC leaf(&document);
        // Both parts start filled, so a row can tell a part that was kept from one that was
        // emptied.
        leaf.set(StringC(u"old-value"), StringC(u"old-scheme"));
        EXPECT_EQ(leaf.set(pathOf(u"GlobalID"), c.values, kParent, StringC(u"GlobalID"), -1), 0);
        EXPECT_EQ(utf8(leaf.getValue()), c.value);
        EXPECT_EQ(utf8(leaf.getScheme()), c.scheme);
    }
}

// Here a second component may name an attribute or the number of a registered element. The leaves
// are checked in a fixed order, as the agency section reaches back to the first leaf by its ID.
TEST(IdentifierLeafTest, AttributeComponents)
{
    TestInvoiceDocument document;
    ZUGFeRD_schemeIDTypeC leaf(&document);
    EXPECT_EQ(
        leaf.set(pathOf(u"GlobalID.schemeID"), valuesOf({u" 0088 "}), kParent, StringC(u"GlobalID"), -1), -1)
        << "an attribute component does not register";
    EXPECT_EQ(utf8(leaf.getScheme()), " 0088 ") << "taken as given";
    leaf.set(pathOf(u"GlobalID.SCHEMEID.Further"), valuesOf({}), kParent, StringC(), -1);
    EXPECT_EQ(utf8(leaf.getScheme()), " 0088 ") << "no values change nothing; later components are ignored";
    // The path is there although the leaf has no ID yet; the first attribute call supplied it
    // through its default name.
    EXPECT_EQ(utf8(leaf.getPath()), "CrossIndustryInvoice.ExchangedDocument.GlobalID");
    EXPECT_EQ(leaf.set(pathOf(u"GlobalID"), valuesOf({u"4711"}), kParent, StringC(), -1), 0);
    // The same form of call that answered -1 above now answers 0, because the line before
    // registered the leaf.
    EXPECT_EQ(leaf.set(pathOf(u"GlobalID.SchemeId"), valuesOf({u"0060"}), kParent, StringC(), -1), 0);
    EXPECT_EQ(utf8(leaf.get()), "4711,0060");

    const ZUGFeRD_ExceptionC error =
        thrownBy([&] { leaf.set(pathOf(u"GlobalID.ListID"), valuesOf({u"x"}), kParent, StringC(), -1); });
    EXPECT_EQ(error.getErrorNo(), -5662);
    EXPECT_EQ(utf8(error.getEnglish()),
              "incorrect location 'LISTID' in object 'CrossIndustryInvoice.ExchangedDocument.GlobalID'");
    EXPECT_EQ(thrownBy([&] {
                  leaf.set(pathOf(u"GlobalID.7"), valuesOf({u"x"}), kParent, StringC(), -1);
              }).getErrorNo(),
              -5664)
        << "a number that names no element fails at the registry";

    ZUGFeRD_schemeAgencyIDTypeC agency(&document);
    EXPECT_EQ(agency.set(pathOf(u"ID.SchemeAgencyID"), valuesOf({u"FR"}), kParent, StringC(u"ID"), -1), -1);
    // Each class accepts only its own attribute name, so SchemeID, valid for the leaf above, is
    // refused by the agency identifier.
    EXPECT_EQ(thrownBy([&] {
                  agency.set(pathOf(u"ID.SchemeID"), valuesOf({u"x"}), kParent, StringC(), -1);
              }).getErrorNo(),
              -5662);
    // The call is made on agency but changes leaf, which holds number 0. The agency identifier
    // itself remains unregistered.
    EXPECT_EQ(agency.set(pathOf(u"ID.0"), valuesOf({u"4712"}), kParent, StringC(), -1), 0)
        << "the element registered as 0 takes the call";
    EXPECT_EQ(utf8(leaf.getValue()), "4712");

    // The two attributes are set one by one and neither call registers, so the ID is still -1 at
    // the end.
    ZUGFeRD_ClassCodeTypeC classCode(&document);
    classCode.set(pathOf(u"ClassCode.ListID"), valuesOf({u"TST"}), kParent, StringC(u"ClassCode"), -1);
    classCode.set(pathOf(u"ClassCode.listVersionID"), valuesOf({u"19"}), kParent, StringC(), -1);
    EXPECT_EQ(utf8(classCode.getListID()), "TST");
    EXPECT_EQ(utf8(classCode.getListVersionID()), "19");
    EXPECT_EQ(classCode.getID(), -1);
}

// A value without an agency counts as unused, unlike the scheme identifier, for which the scheme
// is optional. This decides whether the element is written.
TEST(IdentifierLeafTest, AgencyIdentifierIsUsedOnlyWithBothTexts)
{
    ZUGFeRD_schemeAgencyIDTypeC agency(nullptr);
    agency.set(StringC(u"DE12345"));
    EXPECT_FALSE(agency.isUsed());
    EXPECT_EQ(agency.getCardinality(), 0);
    agency.set(StringC(u"DE12345;FC"));
    EXPECT_TRUE(agency.isUsed());
    EXPECT_EQ(utf8(agency.get()), "DE12345,FC");
}

// Three parts from one text or from a list. Here a blank also separates, which the scheme
// identifier does not allow.
TEST(IdentifierLeafTest, ClassCodeTextForms)
{
    struct Case
    {
        ListT<StringC> values;
        const char* code;
        const char* listID;
        const char* version;
        const char* get;
        const char* why;
    };
    // Two tokens and two values differ in the version: "0160,,12" leaves oldVersion in place,
    // while the list with "0160" and "12" clears it.
    const Case cases[] = {
        {valuesOf({u"0160 12 2001"}), "0160", "12", "2001", "0160,12,2001", "blanks as separators"},
        {valuesOf({u"0160,,12"}), "0160", "12", "oldVersion", "0160,12,oldVersion", "empty tokens dropped"},
        {valuesOf({u"0160", u" 12 "}), "0160", "12", "", "0160,12", "two values empty the version"},
        {valuesOf({u"0160"}), "0160", "oldList", "oldVersion", "0160,oldList,oldVersion",
         "one token keeps both"},
        {valuesOf({u" a ", u" b ", u" c ", u"d"}), "a", "b", "c", "a,b,c", "three values, trimmed"},
        {valuesOf({u"x;y z,w"}), "x", "y", "z", "x,y,z", "mixed separators"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TestInvoiceDocument document;
        ZUGFeRD_ClassCodeTypeC leaf(&document);
        leaf.set(StringC(u"oldCode"), StringC(u"oldList"), StringC(u"oldVersion"));
        EXPECT_EQ(leaf.set(pathOf(u"ClassCode"), c.values, kParent, StringC(), -1), 0);
        EXPECT_EQ(utf8(leaf.getCode()), c.code);
        EXPECT_EQ(utf8(leaf.getListID()), c.listID);
        EXPECT_EQ(utf8(leaf.getListVersionID()), c.version);
        EXPECT_EQ(utf8(leaf.get()), c.get);
        // No default name was passed, so the class's own one, ClassCodeType, ends the path instead
        // of the component ClassCode.
        EXPECT_EQ(utf8(leaf.getPath()), "CrossIndustryInvoice.ExchangedDocument.ClassCodeType");
    }
    ZUGFeRD_ClassCodeTypeC versionOnly(nullptr);
    // The list stays null while the version is set. The text form leaves the version out here, as
    // "0160,2001" would read back with 2001 as the list.
    versionOnly.set(StringC(u"0160"), StringC(), StringC(u"2001"));
    EXPECT_EQ(utf8(versionOnly.get()), "0160") << "a version without a list is not shown";
    versionOnly.decrease(1);
    EXPECT_TRUE(versionOnly.isUsed());
    versionOnly.decrease(0);
    EXPECT_FALSE(versionOnly.isUsed());
    EXPECT_TRUE(versionOnly.getListVersionID().is_null());
}

// --- text -----------------------------------------------------------------------------------------

TEST(TextLeafTest, TextsStayAsGiven)
{
    // Text leaves neither trim nor split, since blanks and punctuation can be part of a name. Only
    // the first list value is used.
    TestInvoiceDocument document;
    ZUGFeRD_TextTypeC text(&document);
    EXPECT_EQ(text.set(pathOf(u"Name"), valuesOf({u"  Muster, GmbH; Abt. 3 \n", u"second"}), kParent,
                       StringC(u"Name"), 2),
              0);
    EXPECT_EQ(utf8(text.get()), "  Muster, GmbH; Abt. 3 \n");
    // Index 2 appears in brackets behind the name; the calls with -1 produce no such suffix.
    EXPECT_EQ(utf8(text.getPath()), "CrossIndustryInvoice.ExchangedDocument.Name[2]");
    // The same input empties an identifier or a code. Code shared between these leaves must keep
    // that difference.
    text.set(StringC(u"   "));
    EXPECT_TRUE(text.isUsed()) << "blanks are a text";
    EXPECT_EQ(thrownBy([&] {
                  text.set(pathOf(u"Name.languageID"), valuesOf({u"de"}), kParent, StringC(), -1);
              }).getErrorNo(),
              -5662);
    EXPECT_EQ(utf8(text.get()), "   ");
    text.decrease(1);
    EXPECT_TRUE(text.isUsed());
    text.decrease(0);
    EXPECT_FALSE(text.isUsed());
    EXPECT_EQ(text.getCardinality(), 0);
}

} // namespace
