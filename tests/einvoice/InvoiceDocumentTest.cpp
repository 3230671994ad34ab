// The invoice document root: addressing from the root and by element ID, the whole invoice as CII
// XML text judged by tests/tools/validate-cii (schema and EN 16931 rules), its namespaces read by
// URI, the currencies it reads from the settlement, and clearing.
#include "../core/CommandOutput.h"
#include "CiiSchemaCheck.h"
#include "HeaderInvoiceRows.h"
#include "InvoiceJudge.h"
#include "SettlementTestSupport.h"
#include "einvoice/core/ZUGFeRD_DocumentC.h"
#include "statements/ILocales.h"
#include "text/locales/LocalesC.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <regex>
#include <set>

namespace {

using namespace einvoice_test;

// The document reads numbers through the program's locale table.
class InvoiceDocumentTest : public ::testing::Test
{
  public:
    // Puts a locale table owned by the fixture in the global pointer before a document is made.
    // Each test gets its own fixture object and so its own table.
    void SetUp() override
    {
        saved_ = pGlLocales;
        pGlLocales = &locales_;
    }
    // The earlier pointer must come back here, since locales_ dies with the fixture and the global
    // would be left pointing at it.
    void TearDown() override { pGlLocales = saved_; }

    using Row = HeaderInvoiceRow;
    static std::vector<int> replay(ZUGFeRD_DocumentC& document, const std::vector<Row>& rows)
    {
        return replayRows(document, rows);
    }

  private:
    LocalesC locales_;
    ILocales* saved_ = nullptr;
};

TEST_F(InvoiceDocumentTest, TheRootIsElementZeroAndPathsMayStartWithItsName)
{
    ZUGFeRD_DocumentC document;
    // An empty path addresses the root and returns its ID, 0. The root has no positional values,
    // so "ignored" in the next call changes nothing.
    EXPECT_EQ(document.set(StringC(), ListT<StringC>()), 0);
    EXPECT_EQ(document.set(StringC(), valuesOf({"ignored"})), 0);
    const int id = document.set(StringC(u"ExchangedDocument.ID"), valuesOf({"R-1"}));
    // All four spellings have to end at the same ID: the root's name, the same in lower case, its
    // number 0, and the name CrossIndustryDocument. No values are passed, so the calls only look
    // the element up.
    for (const char16_t* path :
         {u"CrossIndustryInvoice.ExchangedDocument.ID", u"crossindustryinvoice.exchangeddocument.id",
          u"0.ExchangedDocument.ID", u"CrossIndustryDocument.ExchangedDocument.ID"}) {
        SCOPED_TRACE(utf8(StringC(path)));
        EXPECT_EQ(document.set(StringC(path), ListT<StringC>()), id);
    }
    // The root's current name stands in the path although the first addressing left it out and a
    // later one used CrossIndustryDocument.
    EXPECT_EQ(utf8(document.exchangedDocument().id.getPath()), "CrossIndustryInvoice.ExchangedDocument.ID");
}

TEST_F(InvoiceDocumentTest, EarlierFormatNamesStayInThePathOfTheFirstAddressing)
{
    ZUGFeRD_DocumentC document;
    // The root is not addressed first here; paths made of names work without it.
    document.set(StringC(u"HeaderExchangedDocument.ID"), valuesOf({"R-1"}));
    document.set(StringC(u"SpecifiedSupplyChainTradeTransaction.ApplicableSupplyChainTradeSettlement"),
                 valuesOf({"", "EUR"}));
    // Reaches the element already made under the earlier name: its path stays, and its ID changes
    // from R-1 to R-2.
    document.set(StringC(u"ExchangedDocument.ID"), valuesOf({"R-2"}));
    EXPECT_EQ(utf8(document.exchangedDocument().getPath()), "CrossIndustryInvoice.HeaderExchangedDocument");
    EXPECT_EQ(
        utf8(document.transaction().settlement.getPath()),
        "CrossIndustryInvoice.SpecifiedSupplyChainTradeTransaction.ApplicableSupplyChainTradeSettlement");
    EXPECT_EQ(utf8(document.exchangedDocument().id.get()), "R-2");
    EXPECT_EQ(utf8(document.getInvoiceCurrency()), "EUR");
}

TEST_F(InvoiceDocumentTest, AddressingFailures)
{
    ZUGFeRD_DocumentC document;
    // Registers the root as element 0 before other elements take their IDs.
    document.set(StringC(), ListT<StringC>());
    const int headerId = document.set(StringC(u"ExchangedDocument"), ListT<StringC>());
    // The path is relative to the element behind the ID, so "ID" below the header's number is the
    // same leaf as ExchangedDocument.ID.
    const int idLeaf = document.set(headerId, StringC(u"ID"), valuesOf({"R-7"}));
    EXPECT_EQ(idLeaf, document.exchangedDocument().id.getID());
    // Each call is wrapped in a function so that it runs inside thrownBy and its exception can be
    // inspected. The codes differ by cause: -5662 for an unknown component, -5664 for an unknown
    // ID, and -5661 for a path that is empty after an ID or has an index out of bounds. An
    // out-of-bounds index is reported with the whole path as given, an unknown name with the
    // upper-cased component and its object.
    const struct
    {
        const char* behaviour;
        std::function<void()> call;
        int error;
        std::string english;
    } cases[] = {
        {"unknown top-level name", [&] { document.set(StringC(u"Invoice.ID"), ListT<StringC>()); }, -5662,
         "incorrect location 'INVOICE' in object 'CrossIndustryInvoice'"},
        {"unknown ID", [&] { document.set(99, StringC(u"ID"), ListT<StringC>()); }, -5664, "invalid ID '99'"},
        {"negative ID", [&] { document.set(-2, StringC(u"ID"), ListT<StringC>()); }, -5664,
         "invalid ID '-2'"},
        {"ID with an empty path", [&] { document.set(headerId, StringC(), ListT<StringC>()); }, -5661, ""},
        {"a component a line item does not know",
         [&] {
             document.set(StringC(u"SupplyChainTradeTransaction.IncludedSupplyChainTradeLineItem[1].Name"),
                          valuesOf({"1"}));
         },
         -5662,
         "incorrect location 'NAME' in object "
         "'CrossIndustryInvoice.SupplyChainTradeTransaction.IncludedSupplyChainTradeLineItem[1]'"},
        {"a line index past the list bound, refused before any line is made",
         [&] {
             document.set(StringC(u"SupplyChainTradeTransaction.IncludedSupplyChainTradeLineItem[2000000000]"),
                          valuesOf({"1"}));
         },
         -5661,
         "incorrect location 'SupplyChainTradeTransaction.IncludedSupplyChainTradeLineItem[2000000000]'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.behaviour);
        const ZUGFeRD_ExceptionC error = thrownBy(c.call);
        EXPECT_EQ(error.getErrorNo(), c.error);
        // An empty text in the table means that only the number is checked.
        if (!c.english.empty()) {
            EXPECT_EQ(utf8(error.getEnglish()), c.english);
        }
    }
    // The rows share one document, so this value has come through every failed call above.
    EXPECT_EQ(utf8(document.exchangedDocument().id.get()), "R-7") << "a failed call keeps earlier values";
}

TEST_F(InvoiceDocumentTest, AFreshInvoiceIsSchemaValidWithItsSevenDeclarations)
{
    ZUGFeRD_DocumentC document;
    EXPECT_FALSE(document.isUsed());
    // The text is complete even though the invoice counts as unused: toString() writes the
    // mandatory parts regardless.
    const StringC text = document.toString();
    // rfind with start 0 can match only at the very beginning, so this tests a prefix without
    // searching the text.
    EXPECT_EQ(utf8(text).rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rsm:CrossIndustryInvoice", 0),
              0U);
    InvoiceXPath xpath(utf8(text));
    // Asserted because the calls below need a parsed root and an XPath context, and neither exists
    // when parsing fails.
    ASSERT_TRUE(xpath.parsed());
    const std::string qdt = "urn:un:unece:uncefact:data:standard:QualifiedDataType:100";
    std::vector<std::string> declared = xpath.rootNamespaces();
    // Sorted here because this check is about the set of bindings; their order is checked
    // separately on the raw text.
    std::sort(declared.begin(), declared.end());
    EXPECT_EQ(declared,
              (std::vector<std::string>{
                  "a=" + qdt, "qdt=" + qdt, "ram=" + std::string(kRamNamespace),
                  "rsm=" + std::string(kRsmNamespace), "udt=" + std::string(kUdtNamespace),
                  "xs=http://www.w3.org/2001/XMLSchema", "xsi=http://www.w3.org/2001/XMLSchema-instance"}))
        << "\"a\" binds the qualified data type namespace a second time";
    // The declarations in the order the text lists them, read from the root's start tag.
    const std::string rootTag = utf8(text).substr(0, utf8(text).find('>', utf8(text).find("<rsm:")));
    std::vector<std::string> order;
    // Captures the prefixed name in front of each '=': xmlns:ram="..." yields "xmlns:ram".
    const std::regex declaration("(xmlns:[a-z]+)=");
    for (auto it = std::sregex_iterator(rootTag.begin(), rootTag.end(), declaration); it != std::sregex_iterator();
         ++it)
        order.push_back((*it)[1]);
    EXPECT_EQ(order, (std::vector<std::string>{"xmlns:xsi", "xmlns:udt", "xmlns:xs", "xmlns:ram", "xmlns:qdt",
                                               "xmlns:rsm", "xmlns:a"}));
    // The counterpart to toString(): asked for a non-mandatory element, an unused invoice returns
    // null and leaves it to the caller to write nothing.
    XML_Bit root;
    EXPECT_EQ(ZUGFeRD_DocumentC().toXMLBit(root, false), nullptr) << "an unused invoice, not mandatory";
    // The context, the document header and the transaction.
    EXPECT_EQ(xpath.value("count(/rsm:CrossIndustryInvoice/*)"), "3");
    EXPECT_EQ(
        xpath.value("count(//rsm:ExchangedDocumentContext/ram:GuidelineSpecifiedDocumentContextParameter)"),
        "1");
    // The empty seller and buyer parties, which the agreement writes without being asked.
    EXPECT_EQ(xpath.value("count(//ram:ApplicableHeaderTradeAgreement/*)"), "2");
    // Agreement, delivery and settlement; with a line item there would be more, and the line would
    // stand first.
    EXPECT_EQ(xpath.value("count(//rsm:SupplyChainTradeTransaction/*)"), "3");
    EXPECT_EQ(xpath.value("local-name(//rsm:SupplyChainTradeTransaction/*[1])"), "ApplicableHeaderTradeAgreement")
        << "an invoice without line items writes no line element";
    EXPECT_EQ(xpath.value("count(//ram:ApplicableHeaderTradeDelivery)"), "1")
        << "the delivery is written even when empty";
    EXPECT_EQ(xpath.value("count(//ram:ApplicableHeaderTradeSettlement/ram:InvoiceCurrencyCode)"), "1");
    // Checks the structure only. An empty invoice lacks values that the business rules demand, so
    // the full judge is not used here.
    const test_support::CommandResult schema = schemaCheck(text);
    EXPECT_EQ(schema.status, 0) << schema.output << utf8(text);
}

TEST_F(InvoiceDocumentTest, AWholeInvoiceWithItsLinePassesTheJudge)
{
    ZUGFeRD_DocumentC document;
    document.set(StringC(), ListT<StringC>());
    // Header first, lines second. The line item still comes out as the transaction's first child,
    // because the written order does not follow the calls.
    replay(document, headerRows());
    replay(document, lineRows());
    const StringC text = document.toString();
    InvoiceXPath xpath(utf8(text));
    ASSERT_TRUE(xpath.parsed());
    // The parser has resolved the escapes, so this compares the characters as they were entered,
    // with markup signs, both kinds of quotes, umlauts, the euro sign and the line break intact.
    EXPECT_EQ(xpath.value("//ram:IncludedNote/ram:Content"), "A & B <x> \"q\" 'a' @ ä €\nzweite Zeile");
    EXPECT_EQ(xpath.value("//ram:SellerTradeParty/ram:Name"), "Bäckerei Müller GmbH");
    EXPECT_EQ(xpath.value("//ram:GuidelineSpecifiedDocumentContextParameter/ram:ID"),
              "urn:cen.eu:en16931:2017");
    EXPECT_EQ(xpath.value("name(//ram:ApplicableHeaderTradeSettlement/*[2])"),
              "ram:SpecifiedTradeSettlementPaymentMeans")
        << "payment means before the taxes";

    EXPECT_EQ(xpath.value("//ram:IncludedSupplyChainTradeLineItem/ram:SpecifiedTradeProduct/ram:Name"), "Brötchen");
    EXPECT_EQ(xpath.value("local-name(//rsm:SupplyChainTradeTransaction/*[1])"), "IncludedSupplyChainTradeLineItem");

    // The schema result and the failed rule ids are checked apart, so a failure shows which half
    // refused the text.
    const Verdict verdict = judged(text);
    EXPECT_TRUE(verdict.schemaValid) << verdict.output;
    EXPECT_TRUE(verdict.failedRules.empty()) << verdict.output;
}

// The judge is wired in: the header rows with one mandatory value left out fail its rule.
TEST_F(InvoiceDocumentTest, TheJudgeSeesAMissingCurrencyAndAMissingSellerName)
{
    // The row numbers are positions in headerRows(): 10 holds the settlement's currency and 4 the
    // seller's name. Inserting or moving rows there means adjusting them here.
    const struct
    {
        const char* behaviour;
        size_t row;
        std::vector<const char*> values;
        const char* rule;
    } cases[] = {
        {"empty invoice currency", 10, {"", ""}, "BR-05"},
        {"seller without name", 4, {""}, "BR-06"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.behaviour);
        // A copy for each case, so exactly one row differs from the invoice that passes.
        std::vector<Row> rows = headerRows();
        rows[c.row].values = c.values;
        ZUGFeRD_DocumentC document;
        replay(document, rows);
        const Verdict verdict = judged(document.toString());
        // Only the named rule is looked for; other rules may fail as well when a value is missing.
        EXPECT_EQ(verdict.failedRules.count(c.rule), 1U) << verdict.output;
    }
}

TEST_F(InvoiceDocumentTest, CurrenciesComeFromTheSettlementAndFlushEmptiesAll)
{
    ZUGFeRD_DocumentC document;
    document.set(StringC(), ListT<StringC>());
    // An empty payment reference keeps the second and third positions for the invoice and tax
    // currency.
    document.set(StringC(u"SupplyChainTradeTransaction.ApplicableHeaderTradeSettlement"),
                 valuesOf({"", "EUR", "USD"}));
    // Two different currencies alone do not count as an exchange; the exchange element has to be
    // filled, which the next call does with source, target and rate.
    EXPECT_FALSE(document.isTradeCurrencyExchangeUsed());
    document.set(StringC(u"SupplyChainTradeTransaction.ApplicableHeaderTradeSettlement."
                         "TaxApplicableTradeCurrencyExchange"),
                 valuesOf({"EUR", "USD", "1.0876"}));
    EXPECT_EQ(utf8(document.getInvoiceCurrency()), "EUR");
    EXPECT_EQ(utf8(document.getTaxCurrency()), "USD");
    EXPECT_TRUE(document.isTradeCurrencyExchangeUsed());
    EXPECT_EQ(utf8(document.getTradeCurrencyExchangeSourceCurrency()), "EUR");
    EXPECT_EQ(utf8(document.getTradeCurrencyExchangeTargetCurrency()), "USD");
    // The rate is converted to double for the comparison, so a small tolerance replaces an exact
    // match.
    EXPECT_NEAR(static_cast<double>(document.getTradeCurrencyExchangeConversionRate()), 1.0876, 1e-12);
    EXPECT_TRUE(document.isUsed());
    // Compared by address: without a locale of its own the document returns the entry of the
    // global table, which is the one SetUp put in place.
    EXPECT_EQ(document.getLocale(), &pGlLocales->findLocale(StringC(u"en_US"))) << "the default locale";

    // Taken before clearing, to show below that the ID is dead afterwards.
    const int headerId = document.set(StringC(u"ExchangedDocument"), ListT<StringC>());
    // Level 1 keeps the invoice's data; flush() is what removes it.
    document.decrease(1);
    EXPECT_TRUE(document.isUsed());
    document.flush();
    EXPECT_FALSE(document.isUsed());
    EXPECT_EQ(utf8(document.getInvoiceCurrency()), "");
    // Unlike level 0 on a single agreement, which keeps its ID, flushing the whole document ends
    // the IDs handed out before, so callers have to address their elements by name again.
    EXPECT_EQ(thrownBy([&] { document.set(headerId, StringC(u"ID"), ListT<StringC>()); }).getErrorNo(), -5664)
        << "the registry is emptied";
}

} // namespace
