// The currency exchange (its rate written as a decimal number wherever the text is one) and the
// delivery terms.
#include "SettlementTestSupport.h"
#include "core/EventLogC.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace einvoice_test;

// Values go into a SettlementFixture through a path and come back as a one-line description of the
// element written, so a single comparison covers parsing, storage and XML order. One fixture often
// serves several steps, and values set earlier stay until they are replaced or flushed, so the
// order of the calls is part of what is tested. The rate tests also point the process-wide SysLog
// at a temporary file; they reset it before reading that file, because the warning appears there
// and not in the XML.
const std::string kExchange = "TaxApplicableTradeCurrencyExchange";
const char16_t* const kExchangeElement = u"ram:TaxApplicableTradeCurrencyExchange";

TEST(CurrencyExchangeTest, PositionalValuesAndWriting)
{
    // Values are matched to members by position: source code, target code, rate, date. Blanks
    // around a value go when it is written (" USD " becomes USD), and the date 2024-01-31 becomes
    // 20240131 with format 102.
    const struct
    {
        const char* behaviour;
        std::vector<const char*> values;
        std::string written;
    } cases[] = {
        {"only a target code: an empty source code before it",
         {"", " USD "},
         "TaxApplicableTradeCurrencyExchange(SourceCurrencyCode= TargetCurrencyCode=USD)"},
        {"four values, a fifth ignored",
         {"EUR", "USD", "1.0876", "2024-01-31", "ignored"},
         "TaxApplicableTradeCurrencyExchange(SourceCurrencyCode=EUR TargetCurrencyCode=USD "
         "ConversionRate=1.0876 "
         "ConversionRateDateTime(DateTimeString[format=102]=20240131))"},
        {"nothing set: not written", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.behaviour);
        SettlementFixture f;
        // An empty list means that set is not called at all, so the last row sees an untouched
        // exchange.
        if (!c.values.empty())
            f.set(kExchange, valuesOf(c.values));
        EXPECT_EQ(f.writes(f.settlement.exchange, kExchangeElement), c.written);
    }
    SettlementFixture f;
    f.set(kExchange, valuesOf({"EUR", "USD"}));
    // Only the third position carries text here, so the rate changes while the codes of the call
    // before stay.
    f.set(kExchange, valuesOf({"", "", "1.1"}));
    EXPECT_EQ(utf8(f.settlement.exchange.targetCurrencyCode.get()), "USD") << "an empty value keeps the code";
    // The values are applied one after the other and nothing is rolled back: CHF is stored before
    // the fourth value, with its day 32, throws.
    const ZUGFeRD_ExceptionC bad = thrownBy([&] {
        f.set(kExchange, valuesOf({"CHF", "", "", "32.1.2024"}));
    });
    EXPECT_EQ(bad.getErrorNo(), -5669);
    EXPECT_EQ(utf8(f.settlement.exchange.sourceCurrencyCode.get()), "CHF")
        << "values before the bad date stay";
    const std::string own = std::string(kSettlementPath) + "." + kExchange;
    // An unknown member name is reported in upper case, while the path of the object around it
    // keeps its spelling.
    const ZUGFeRD_ExceptionC error = thrownBy([&] { f.set(kExchange + ".Rate", valuesOf({"1"})); });
    EXPECT_EQ(utf8(error.getEnglish()), "incorrect location 'RATE' in object '" + own + "'");
    EXPECT_EQ(utf8(error.getGerman()), "fehlerhafte Ortsangabe 'RATE' im Objekt '" + own + "'");
    // flush also drops what the failed call left behind, CHF included, so the element is not
    // written any more.
    f.settlement.exchange.flush();
    EXPECT_FALSE(f.settlement.exchange.isUsed());
    EXPECT_EQ(f.writes(f.settlement.exchange, kExchangeElement), "");
}

// Runs its test once per locale name. The document holds a pointer obtained from locales, so
// locales is declared before fixture and destroyed after it.
class ConversionRateTest : public ::testing::TestWithParam<const char16_t*>
{
  protected:
    void SetUp() override
    {
        // The process ID keeps test processes running side by side apart; within one process the
        // locales share the name, and TearDown removes the file between them.
        log_ =
            std::filesystem::temp_directory_path() / ("einvoice_rate_" + std::to_string(::getpid()) + ".log");
        SysLog.reset();
        SysLog.setOutputChannel(StringC::fromUtf8String(log_.string()));
        fixture.document.locale = &locales.findLocale(StringC(GetParam()));
    }
    void TearDown() override
    {
        SysLog.reset();
        std::filesystem::remove(log_);
    }
    std::string logText() const
    {
        // Binary mode compares the bytes as logged. A file that cannot be opened gives an empty
        // string, so the search for the warning fails and the test reports it.
        std::ifstream in(log_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The view compares the characters; comparing the two pointers would not tell whether the
    // names are equal.
    bool decimalComma() const { return std::u16string_view(GetParam()) == u"de_DE"; }

    LocalesC locales;
    SettlementFixture fixture;
    std::filesystem::path log_;
};

// The rate is kept as given; it is written in plain decimal notation when it reads as a number under
// the document's locale, else as given with one warning.
TEST_P(ConversionRateTest, IsWrittenAsADecimalNumberWhereItIsOne)
{
    // The first two rows follow the locale's decimal separator: under de_DE "1,0876" is written as
    // "1.0876". The row that is no number must stay last, because the write after the loop relies
    // on it still being set.
    const struct
    {
        const char* given;
        const char* written;
    } rates[] = {
        {decimalComma() ? "1,0876" : "1.0876", "1.0876"},
        {decimalComma() ? " 0,9 " : " 0.9 ", "0.9"},
        {"2", "2"},
        {"about 1.1", "about 1.1"},
    };
    for (const auto& rate : rates) {
        SCOPED_TRACE(rate.given);
        fixture.set(kExchange + ".ConversionRate", valuesOf({rate.given}));
        EXPECT_EQ(utf8(fixture.settlement.exchange.conversionRate.get()), rate.given)
            << "the text stays as given";
        // The rate is set by its own path and no code is given, yet the source code still appears,
        // empty, before it.
        EXPECT_EQ(fixture.writes(fixture.settlement.exchange, kExchangeElement),
                  std::string("TaxApplicableTradeCurrencyExchange(SourceCurrencyCode= ConversionRate=") +
                      rate.written + ")");
    }
    // Writes the unreadable rate a second time, so that a warning repeated with each write would
    // show up in the log.
    fixture.writes(fixture.settlement.exchange, kExchangeElement);
    SysLog.reset();
    const std::string warning = std::string("conversion rate 'about 1.1' in '") + kSettlementPath + "." +
                                kExchange + ".ConversionRate' is no decimal number";
    const std::string log = logText();
    EXPECT_NE(log.find(warning), std::string::npos) << log;
    // First and last position agree only if the text occurs once; the check before has ruled out
    // that it is missing.
    EXPECT_EQ(log.find(warning), log.rfind(warning)) << "once per rate";
}

INSTANTIATE_TEST_SUITE_P(Locales, ConversionRateTest, ::testing::Values(u"de_DE", u"en_US"));

TEST(ConversionRateWarningTest, TheGermanText)
{
    const std::filesystem::path log =
        std::filesystem::temp_directory_path() / ("einvoice_rate_de_" + std::to_string(::getpid()) + ".log");
    SysLog.reset();
    SysLog.setOutputChannel(StringC::fromUtf8String(log.string()));
    SysLog.setLanguageGER();
    SettlementFixture f;
    // No locale is chosen here, as "n/a" holds no digits that a separator could turn into a
    // number.
    f.set(kExchange + ".ConversionRate", valuesOf({"n/a"}));
    f.writes(f.settlement.exchange, kExchangeElement);
    SysLog.reset();
    std::ifstream in(log, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Without a fixture's TearDown the test removes its own file; the text is already in memory
    // for the check.
    std::filesystem::remove(log);
    EXPECT_NE(text.str().find(std::string("Umrechnungskurs 'n/a' in '") + kSettlementPath + "." + kExchange +
                              ".ConversionRate' ist keine Dezimalzahl"),
              std::string::npos)
        << text.str();
}

TEST(DeliveryTermsTest, TheCode)
{
    SettlementFixture f;
    // A reference into the fixture, so each later f.set shows through terms.
    auto& terms = f.settlement.deliveryTerms;
    const char16_t* const element = u"ram:ApplicableTradeDeliveryTerms";
    EXPECT_EQ(f.writes(terms, element), "") << "no code: not written";
    // With the third argument true the element is written even when unused, with an empty code.
    EXPECT_EQ(f.writes(terms, element, true), "ApplicableTradeDeliveryTerms(DeliveryTypeCode=)");
    f.set("ApplicableTradeDeliveryTerms", valuesOf({" FCA ", "ignored"}));
    EXPECT_EQ(f.writes(terms, element), "ApplicableTradeDeliveryTerms(DeliveryTypeCode=FCA)");
    EXPECT_EQ(utf8(terms.deliveryTypeCode.getPath()),
              std::string(kSettlementPath) + ".ApplicableTradeDeliveryTerms.DeliveryTypeCode");
    const std::string own = std::string(kSettlementPath) + ".ApplicableTradeDeliveryTerms";
    const ZUGFeRD_ExceptionC error = thrownBy([&] { f.set("ApplicableTradeDeliveryTerms.Incoterm"); });
    EXPECT_EQ(utf8(error.getEnglish()), "incorrect location 'INCOTERM' in object '" + own + "'");
    EXPECT_EQ(utf8(error.getGerman()), "fehlerhafte Ortsangabe 'INCOTERM' im Objekt '" + own + "'");
    // The argument is the number to keep, not the number to take away: 1 leaves the single entry
    // and 0 empties it.
    terms.decrease(1);
    EXPECT_EQ(terms.getCardinality(), 1);
    terms.decrease(0);
    EXPECT_EQ(terms.getCardinality(), 0);
}

} // namespace
