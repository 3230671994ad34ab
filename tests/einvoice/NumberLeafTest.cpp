// The number leaves read through the document's locale: amounts, numbers, percentages, quantities
// and measures, each table under a decimal-comma locale (de_DE) and under en_US.
#include "EInvoiceTestSupport.h"
#include "FragmentReader.h"
#include "TestInvoiceDocument.h"
#include "ValidationArtefacts.h"
#include "einvoice/types/ZUGFeRD_AmountTypeC.h"
#include "einvoice/types/ZUGFeRD_QuantityTypeC.h"
#include "text/locales/LocalesC.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using einvoice_test::pathOf;
using einvoice_test::thrownBy;
using einvoice_test::utf8;
using einvoice_test::valuesOf;

// The path of the object that holds the leaf. A leaf puts it in front of its own name, as in
// CrossIndustryInvoice.Summation.Rate, and the error texts show the result.
const StringC kParent(u"CrossIndustryInvoice.Summation");

// The same texts in the two locales' forms: ',' and '.' trade places.
std::u16string inLocale(std::u16string text, bool decimalComma)
{
    if (decimalComma)
        return text;
    // Both characters are swapped in one pass. Two replacements in a row would turn the commas
    // just made back into points. For example, 1.234,50 becomes 1,234.50.
    for (char16_t& c : text)
        c = c == u',' ? u'.' : c == u'.' ? u',' : c;
    return text;
}

// Runs each case once per locale name given as the parameter. The tables are written in the
// decimal-comma form only, and text() or values() turns them into the form of the current locale,
// so the expected results are the same for both runs.
class NumberLeafTest : public ::testing::TestWithParam<const char16_t*>
{
  protected:
    // The document only points to the locale that is owned by the locales member, so that member
    // has to live at least as long as the document uses it.
    void SetUp() override { document.locale = &locales.findLocale(StringC(GetParam())); }
    // Only de_DE counts as a decimal-comma locale here. Another comma locale added to the
    // instantiation would get its texts swapped wrongly until this test knows it too.
    bool decimalComma() const { return std::u16string(GetParam()) == u"de_DE"; }
    StringC text(const char16_t* deText) const { return StringC(inLocale(deText, decimalComma())); }
    ListT<StringC> values(std::initializer_list<const char16_t*> deTexts) const
    {
        ListT<StringC> list;
        for (const char16_t* t : deTexts)
            list.Add(text(t));
        return list;
    }
    // Gives the text of the first child only, so a holder that is written to twice still shows its
    // first element. When nothing was written, at(0) throws and the test fails.
    static std::string written(XML_Bit& parent)
    {
        return einvoice_test::readFragment(parent).children.at(0).text;
    }

    // Declared before the document, and so destroyed after it, because the document keeps a
    // pointer into it.
    LocalesC locales;
    TestInvoiceDocument document;
};

TEST_P(NumberLeafTest, AmountTexts)
{
    struct Case
    {
        const char16_t* text; // in the decimal-comma form
        const char* written;
        const char* currency;
    };
    // OLD in the last column means that the text carries no currency and the one set beforehand
    // must survive. The written form has no grouping and no zeros at the end of the fraction:
    // 1.234,50 EUR gives 1234.5 with EUR, and +100,00 USD gives 100 with USD. The longest number
    // has 16 digits before and 10 behind the separator.
    const Case cases[] = {
        {u"1.234,50 EUR", "1234.5", "EUR"},
        {u"EUR 1.234,50", "1234.5", "EUR"},
        {u"1234,5", "1234.5", "OLD"},
        {u"  -3,75  ", "-3.75", "OLD"},
        {u"+100,00 USD", "100", "USD"},
        {u"0", "0", "OLD"},
        {u"1.234,5678901", "1234.5678901", "OLD"},
        {u"1234567890123456,0123456789", "1234567890123456.0123456789", "OLD"},
        {u"12", "12", "OLD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(text(c.text)));
        ZUGFeRD_AmountTypeC amount(&document);
        // Gives the leaf a currency before the amount, so that the cases can tell a currency that
        // was replaced from one that was kept.
        amount.set(pathOf(u"Amount.currencyID"), valuesOf({u"OLD"}), kParent, StringC(), -1);
        const int id =
            amount.set(pathOf(u"Amount"), values({c.text}), kParent, StringC(u"TaxTotalAmount"), -1);
        EXPECT_EQ(id, amount.getID());
        EXPECT_GE(id, 0);
        EXPECT_EQ(utf8(amount.getCurrency()), c.currency);
        XML_Bit parent(u"ram:Holder", u"");
        amount.toXMLBit(parent, StringC(u"ram:TaxTotalAmount"), &document, false, true);
        EXPECT_EQ(written(parent), c.written);
        EXPECT_EQ(einvoice_test::readFragment(parent).children.at(0).attributes.at("currencyID"), c.currency);
    }
}

TEST_P(NumberLeafTest, RefusedAmountTexts)
{
    // Each text breaks one rule: something behind the currency, eleven fraction digits where ten
    // pass, seventeen integer digits where sixteen pass, no digit before the separator, nothing
    // but blanks or nothing at all, a second number, and a currency without a number.
    const char16_t* refused[] = {
        u"1.234,50 EUR X", u"12,34567890123", u"12345678901234567", u",5", u"", u"   ", u"12 - 3", u"EUR"};
    for (const char16_t* deText : refused) {
        const StringC given = text(deText);
        SCOPED_TRACE(utf8(given));
        ZUGFeRD_AmountTypeC amount(&document);
        // This accepted call sets the value 7 that must survive the refusal, and it also sets the
        // name. The refused call below passes an empty name, yet the message says
        // GrandTotalAmount, so the leaf keeps the path of its first registration.
        amount.set(pathOf(u"Amount"), valuesOf({u"7"}), kParent, StringC(u"GrandTotalAmount"), -1);
        const ZUGFeRD_ExceptionC error = thrownBy([&] {
            ListT<StringC> one;
            one.Add(given);
            amount.set(pathOf(u"Amount"), one, kParent, StringC(), -1);
        });
        EXPECT_EQ(error.getErrorNo(), -5670);
        const std::string start = "CrossIndustryInvoice.Summation.GrandTotalAmount has an incorrect value '" +
                                  utf8(given) + "' for pictue '";
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. The picture and the reason at the end of the message are left open, and the
        // locale name is looked for separately.
        EXPECT_EQ(utf8(error.getEnglish()).rfind(start, 0), 0u) << utf8(error.getEnglish());
        EXPECT_NE(utf8(error.getEnglish()).find("' and locale '" + utf8(StringC(GetParam())) + "': '"),
                  std::string::npos);
        EXPECT_EQ(utf8(error.getGerman())
                      .rfind("CrossIndustryInvoice.Summation.GrandTotalAmount besitzt einen "
                             "fehlerhafte Wert '" +
                                 utf8(given) + "' der nicht zum picture '",
                             0),
                  0u);
        EXPECT_EQ(amount.getValue().toString().toStdUtf8String(), "7") << "the previous value stays";
        EXPECT_TRUE(amount.isUsed());
    }
    // A new leaf shows what a refusal leaves behind when there was no earlier value: it is used
    // but holds zero, so it is written as 0 even though the call does not ask for a mandatory
    // element.
    ZUGFeRD_AmountTypeC fresh(&document);
    EXPECT_EQ(thrownBy([&] { fresh.set(StringC(u"")); }).getErrorNo(), -5670);
    EXPECT_TRUE(fresh.isUsed()) << "a failed text still marks the amount used";
    XML_Bit parent(u"ram:Holder", u"");
    fresh.toXMLBit(parent, StringC(u"ram:LineTotalAmount"), &document, false, false);
    EXPECT_EQ(written(parent), "0");
}

TEST_P(NumberLeafTest, AmountWithCurrencyValue)
{
    ZUGFeRD_AmountTypeC amount(&document);
    // With two values the second is the currency, and the blanks around it are removed.
    amount.set(pathOf(u"Amount"), values({u"12,50", u"  EUR "}), kParent, StringC(), -1);
    EXPECT_EQ(utf8(amount.getValue().toString()), "12.5");
    EXPECT_EQ(utf8(amount.getCurrency()), "EUR");
    // When the currency comes as its own argument, the text has to be a bare number, so a currency
    // inside it is refused even though the same text passes alone.
    EXPECT_EQ(thrownBy([&] { amount.set(text(u"12,50 EUR"), StringC(u"USD")); }).getErrorNo(), -5670);
    EXPECT_EQ(thrownBy([&] { amount.set(text(u"12,123456"), StringC(u"USD")); }).getErrorNo(), -5670)
        << "five fraction digits at most";
    EXPECT_EQ(utf8(amount.getCurrency()), "EUR") << "a refused value keeps the currency";
    // Five fraction digits are the longest fraction this form takes, while a text that may carry
    // its own currency can have ten. A change to one limit must not move the other.
    amount.set(text(u"12,12345"), StringC(u"USD"));
    EXPECT_EQ(utf8(amount.getValue().toString()), "12.12345");
}

TEST_P(NumberLeafTest, NumbersAndPercentages)
{
    struct Case
    {
        const char16_t* text;
        const char* numeric;
        const char* percent;
    };
    // A plain number is written with at least one fraction digit and a percentage without a
    // needless one, so 2 gives 2.0 and 2. Both end after six fraction digits, as 0,3333333333
    // shows, and both accept a percent sign with or without a blank before it.
    const Case cases[] = {
        {u"2", "2.0", "2"},
        {u"19 %", "19.0", "19"},
        {u"7,50%", "7.5", "7.5"},
        {u"0", "0.0", "0"},
        {u"-2,5", "-2.5", "-2.5"},
        {u"1.000", "1000.0", "1000"},
        {u"0,3333333333", "0.333333", "0.333333"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(text(c.text)));
        ZUGFeRD_NumericTypeC numeric(&document);
        ZUGFeRD_PercentTypeC percent(&document);
        numeric.set(text(c.text));
        percent.set(text(c.text));
        XML_Bit parent(u"ram:Holder", u"");
        numeric.toXMLBit(parent, StringC(u"ram:SequenceNumeric"), &document, false);
        EXPECT_EQ(written(parent), c.numeric);
        XML_Bit other(u"ram:Holder", u"");
        percent.toXMLBit(other, StringC(u"ram:RateApplicablePercent"), &document, false);
        EXPECT_EQ(written(other), c.percent);
    }
}

TEST_P(NumberLeafTest, NumberAndPercentPaths)
{
    ZUGFeRD_NumericTypeC numeric(&document);
    const ZUGFeRD_ExceptionC refused = thrownBy([&] {
        numeric.set(pathOf(u"Sequence"), values({u"abc"}), kParent, StringC(u"SequenceNumeric"), -1);
    });
    EXPECT_EQ(refused.getErrorNo(), -5670);
    EXPECT_EQ(numeric.getID(), -1) << "the number is read before the leaf registers";
    // The result 0 is the first ID of this document, so the refused attempt above used none up.
    EXPECT_EQ(numeric.set(pathOf(u"Sequence"), values({u"3"}), kParent, StringC(), -1), 0);
    EXPECT_EQ(thrownBy([&] {
                  numeric.set(pathOf(u"Sequence.0"), values({u"3"}), kParent, StringC(), -1);
              }).getErrorNo(),
              -5662)
        << "a number behind a number leaf addresses nothing";

    ZUGFeRD_PercentTypeC percent(&document);
    // The order is the reverse of the number leaf: the percentage has taken ID 1 and its path by
    // the time its text is refused. The next checks depend on that ID existing.
    EXPECT_EQ(thrownBy([&] {
                  percent.set(pathOf(u"Rate"), values({u"x"}), kParent, StringC(u"Rate"), -1);
              }).getErrorNo(),
              -5670);
    EXPECT_EQ(percent.getID(), 1) << "the percent registers first";
    EXPECT_EQ(utf8(percent.getPath()), "CrossIndustryInvoice.Summation.Rate");
    EXPECT_EQ(thrownBy([&] {
                  percent.set(pathOf(u"Rate.0"), values({u"3"}), kParent, StringC(), -1);
              }).getErrorNo(),
              -5662);

    ZUGFeRD_AmountTypeC amount(&document);
    // The attribute path returns -1 because it does not register the amount. It also stores the
    // currency exactly as given, blank included, while a currency passed as the second value is
    // trimmed.
    EXPECT_EQ(amount.set(pathOf(u"Amount.currencyID"), valuesOf({u" EUR"}), kParent, StringC(), -1), -1);
    EXPECT_EQ(utf8(amount.getCurrency()), " EUR");
    EXPECT_FALSE(amount.isUsed()) << "a currency alone does not make the amount used";
    // The 1 in the path is the ID that the percentage got above, so the 5 lands in the percentage
    // and the amount itself stays unused. The writing checks that follow rely on that.
    EXPECT_EQ(amount.set(pathOf(u"Amount.1"), values({u"5"}), kParent, StringC(), -1), 1)
        << "a number behind an amount addresses the element registered under it";
    EXPECT_EQ(percent.getValue(), 5.0L);
    XML_Bit parent(u"ram:Holder", u"");
    // An unused amount that is not mandatory adds no element and returns null. The holder is thus
    // still empty for the next call, whose mandatory element becomes the child that is read.
    EXPECT_EQ(amount.toXMLBit(parent, StringC(u"ram:TaxTotalAmount"), &document, false, true), nullptr);
    amount.toXMLBit(parent, StringC(u"ram:TaxTotalAmount"), &document, true, true);
    EXPECT_EQ(written(parent), "0");
}

TEST_P(NumberLeafTest, AmountsWorthWriting)
{
    struct Case
    {
        const char16_t* text;
        bool hasValue;
    };
    // The cases close in on the limit: 0.005 itself does not count as a value, 0.0051 does. The
    // size decides and not the sign, so -0.5 counts.
    const Case cases[] = {
        {u"0,01", true}, {u"0,004", false}, {u"0,005", false}, {u"-0,5", true}, {u"0,0051", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(text(c.text)));
        ZUGFeRD_AmountTypeC amount(&document);
        amount.set(text(c.text));
        EXPECT_EQ(amount.hasValue(), c.hasValue);
        EXPECT_EQ(amount.hasNoValue(), !c.hasValue);
    }
}

TEST_P(NumberLeafTest, QuantitiesAndMeasures)
{
    ZUGFeRD_QuantityTypeC quantity(&document);
    // A quantity splits a single text at the blank into number and unit, so 12,5 H87 gives 12.5
    // and H87.
    quantity.set(pathOf(u"Quantity"), values({u"12,5 H87"}), kParent, StringC(u"BilledQuantity"), -1);
    EXPECT_EQ(quantity.getValue(), 12.5L);
    EXPECT_EQ(utf8(quantity.getUnitCode()), "H87");
    XML_Bit parent(u"ram:Holder", u"");
    // The last argument is the number of decimals, which pads 12.5 to 12.5000.
    quantity.toXMLBit(parent, StringC(u"ram:BilledQuantity"), &document, false, 4);
    const einvoice_test::ReadElement read = einvoice_test::readFragment(parent).children.at(0);
    EXPECT_EQ(read.text, "12.5000");
    EXPECT_EQ(read.attributes.at("unitCode"), "H87");
    quantity.set(text(u"12,5"));
    EXPECT_EQ(utf8(quantity.getUnitCode()), "H87") << "a number alone keeps the unit";
    // Here the text brings H87 and the second value C62. The second value wins, after its blanks
    // are removed.
    quantity.set(pathOf(u"Quantity"), values({u"12 H87", u" C62 "}), kParent, StringC(), -1);
    EXPECT_EQ(quantity.getValue(), 12.0L);
    EXPECT_EQ(utf8(quantity.getUnitCode()), "C62");
    // The combined text uses a decimal point under both locales, so it is not a text that could be
    // read back under de_DE.
    EXPECT_EQ(utf8(quantity.get()), "12.0 C62");
    // Set through its own path, the unit is stored untouched, so the blank at the end stays.
    quantity.set(pathOf(u"Quantity.UnitCode"), valuesOf({u"KGM "}), kParent, StringC(), -1);
    EXPECT_EQ(utf8(quantity.getUnitCode()), "KGM ");

    ZUGFeRD_MeasureTypeC measure(&document);
    // Unlike a quantity, a measure does not take a unit out of the number text. The 30 DAY refused
    // here passes below as two separate values.
    const ZUGFeRD_ExceptionC error =
        thrownBy([&] { measure.set(pathOf(u"Measure"), valuesOf({u"30 DAY"}), kParent, StringC(), -1); });
    EXPECT_EQ(error.getErrorNo(), -5670);
    const std::string locale = utf8(StringC(GetParam()));
    EXPECT_EQ(utf8(error.getEnglish())
                  .rfind("incorrect measure value '30 DAY' for pictue "
                         "'sz,zzz,zzz,zzz,zzz,zz9.zzzzzzzzzz' and locale '" +
                             locale + "': '",
                         0),
              0u);
    EXPECT_EQ(utf8(error.getGerman())
                  .rfind("fehlerhafte Angabe fuer Measure '30 DAY' beim picture "
                         "'sz,zzz,zzz,zzz,zzz,zz9.zzzzzzzzzz' und locale '" +
                             locale + "': '",
                         0),
              0u);
    measure.set(pathOf(u"Measure"), valuesOf({u"30", u"DAY"}), kParent, StringC(), -1);
    XML_Bit other(u"ram:Holder", u"");
    measure.toXMLBit(other, StringC(u"ram:BasisPeriodMeasure"), &document, false);
    const einvoice_test::ReadElement measured = einvoice_test::readFragment(other).children.at(0);
    EXPECT_EQ(measured.text, "30");
    EXPECT_EQ(measured.attributes.at("unitCode"), "DAY");
    // As with a quantity, a bare number replaces the value and leaves the unit from the earlier
    // call in place.
    measure.set(text(u"2,5"));
    EXPECT_EQ(utf8(measure.getUnitCode()), "DAY");
}

INSTANTIATE_TEST_SUITE_P(Locales, NumberLeafTest, ::testing::Values(u"de_DE", u"en_US"));

TEST(QuantityRoundingTest, WrittenTexts)
{
    struct Case
    {
        long double value;
        unsigned decimals;
        const char* written;
    };
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3 without decimals, and 0.00005 gives
    // 0.0001 with four. A result without a fraction is written without decimals, so 3 stays 3, and
    // a negative value that rounds to zero loses its sign.
    const Case cases[] = {
        {3, 4, "3"},        {2.5L, 4, "2.5000"},           {1.23456L, 4, "1.2346"}, {0.00005L, 4, "0.0001"},
        {0.00004L, 4, "0"}, {-2.5L, 4, "-2.5000"},         {-0.00001L, 4, "0"},     {2.5L, 0, "3"},
        {-2.5L, 0, "-3"},   {1.2345678L, 8, "1.23456800"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        TestInvoiceDocument document;
        LocalesC locales;
        // The locale has to be one with a decimal point, because std::to_string below writes the
        // number with a point.
        document.locale = &locales.findLocale(StringC(u"en_US"));
        ZUGFeRD_QuantityTypeC quantity(&document);
        StringC value(c.value);
        // std::to_string keeps six fraction digits, so 1.2345678 reaches the leaf as 1.234568.
        // That is why the case with eight decimals expects 1.23456800 and not 1.23456780.
        quantity.set(value.is_used() ? StringC(std::to_string(static_cast<double>(c.value))) : value);
        EXPECT_EQ(utf8(quantity.getRounded(c.decimals, false)), c.written);
    }
    // A quantity that was never set works without a document as well: written as mandatory it
    // gives 0, and no empty unitCode attribute is added.
    ZUGFeRD_QuantityTypeC never(nullptr);
    XML_Bit parent(u"ram:Holder", u"");
    never.toXMLBit(parent, StringC(u"ram:BilledQuantity"), nullptr, true, 4);
    const einvoice_test::ReadElement read = einvoice_test::readFragment(parent).children.at(0);
    EXPECT_EQ(read.text, "0");
    EXPECT_TRUE(read.attributes.empty());
}

} // namespace

namespace {

// The amounts of the rounding example among the EN 16931 validation artefacts pass through an amount
// leaf and come out with every digit (only fraction zeros at the end are dropped).
void collectAmounts(xmlNodePtr node, std::vector<std::string>& amounts)
{
    for (xmlNodePtr child = node->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        const std::string name = reinterpret_cast<const char*>(child->name);
        // Takes elements whose name ends in Amount and has something before it, such as
        // LineTotalAmount. The length test also keeps the subtraction from going below zero for
        // short names.
        if (name.size() > 6 && name.compare(name.size() - 6, 6, "Amount") == 0) {
            // libxml2 returns a newly allocated copy here, so it has to be released with xmlFree
            // once the string is stored.
            xmlChar* text = xmlNodeGetContent(child);
            amounts.emplace_back(reinterpret_cast<const char*>(text));
            xmlFree(text);
        }
        collectAmounts(child, amounts);
    }
}

std::string withoutTrailingFractionZeros(std::string text)
{
    // Without a point the zeros at the end belong to the integer part, so 100 must not become 1.
    if (text.find('.') == std::string::npos)
        return text;
    // The point stops the search at the latest, so zeros before it are never touched: 10.00
    // becomes 10. here and then 10 below, and 0.00 becomes 0.
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

TEST(AmountDigitsTest, TheRoundingExampleComesOutDigitForDigit)
{
    const std::string file = einvoice_test::ciiExample("CII-BR-CO-10-RoundingIssue");
    ASSERT_TRUE(einvoice_test::fixtureFound(file));
    xmlDocPtr example = xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET);
    ASSERT_NE(example, nullptr) << file;
    std::vector<std::string> amounts;
    collectAmounts(xmlDocGetRootElement(example), amounts);
    // The amounts are copies, so the tree can go before the next assertion, which would otherwise
    // leave the function without freeing it.
    xmlFreeDoc(example);
    // Guards against a loop that passes because it found next to nothing to compare.
    ASSERT_GT(amounts.size(), 10u);

    LocalesC locales;
    TestInvoiceDocument document;
    // The amounts in the XML example use a decimal point, so they have to be read under a locale
    // that does too.
    document.locale = &locales.findLocale(StringC(u"en_US"));
    for (const std::string& amountText : amounts) {
        SCOPED_TRACE(amountText);
        ZUGFeRD_AmountTypeC amount(&document);
        amount.set(StringC::fromUtf8String(amountText));
        XML_Bit parent(u"ram:Holder", u"");
        amount.toXMLBit(parent, StringC(u"ram:LineTotalAmount"), &document, false, false);
        EXPECT_EQ(einvoice_test::readFragment(parent).children.at(0).text,
                  withoutTrailingFractionZeros(amountText));
    }
}

} // namespace
