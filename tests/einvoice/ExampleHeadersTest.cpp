// The headers of the public CII examples 1 to 5 rebuilt through path rows, as a ZUGFERDSET line gives
// them (tests/data/einvoice/CII_exampleN.header.rows: the path, a tab, the values separated by
// tabs, "\n" for a line feed; an attribute is set through its own component behind its element), and compared
// with the originals value for value: every text and attribute outside the line items at the same place, and
// nothing else written. Numbers compare by value, since the invoice writes its amounts with its own count of
// decimals. The lines come from the rows generated out of the original (lines/InvoiceRows.h).
#include "EInvoiceTestSupport.h"
#include "InvoiceJudge.h"
#include "lines/InvoiceRows.h"
#include "einvoice/core/ZUGFeRD_DocumentC.h"
#include "statements/ILocales.h"
#include "text/locales/LocalesC.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace {

using namespace einvoice_test;

struct PathRow
{
    std::string path;
    std::vector<std::string> values;
};

std::vector<PathRow> rowsOf(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<PathRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(std::regex_replace(field, std::regex(R"(\\n)"), "\n"));
        if (fields.empty())
            continue;
        rows.push_back({fields[0], std::vector<std::string>(fields.begin() + 1, fields.end())});
    }
    return rows;
}

std::string fileText(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A decimal number without its fraction zeros; any other text as it is.
std::string comparable(const std::string& value)
{
    static const std::regex decimal(R"(-?[0-9]+\.[0-9]+)");
    if (!std::regex_match(value, decimal))
        return value;
    std::string trimmed = value.substr(0, value.find_last_not_of('0') + 1);
    if (trimmed.back() == '.')
        trimmed.pop_back();
    return trimmed;
}

std::map<std::string, std::string> comparableValues(const std::map<std::string, std::string>& values)
{
    std::map<std::string, std::string> result;
    for (const auto& [where, value] : values)
        result[where] = comparable(value);
    return result;
}

class ExampleHeadersTest : public ::testing::TestWithParam<int>
{
  public:
    void SetUp() override
    {
        saved_ = pGlLocales;
        pGlLocales = &locales_;
    }
    void TearDown() override { pGlLocales = saved_; }

  private:
    LocalesC locales_;
    ILocales* saved_ = nullptr;
};

TEST_P(ExampleHeadersTest, TheRebuiltHeaderHoldsTheOriginalsValues)
{
    const std::string name = "CII_example" + std::to_string(GetParam());
    const std::string rowsFile = std::string(BREVANTIS_TEST_DATA) + "/einvoice/" + name + ".header.rows";
    ASSERT_TRUE(fixtureFound(rowsFile));
    ASSERT_TRUE(fixtureFound(ciiExample(name)));
    const std::vector<PathRow> rows = rowsOf(rowsFile);
    ASSERT_GT(rows.size(), 40U);
    ZUGFeRD_DocumentC document;
    document.set(StringC(), ListT<StringC>());
    for (const PathRow& row : rows) {
        SCOPED_TRACE(row.path);
        ListT<StringC> values;
        for (const std::string& value : row.values)
            values.Add(StringC::fromUtf8String(value));
        try {
            document.set(StringC::fromUtf8String(row.path), values);
        } catch (const ZUGFeRD_ExceptionC& error) {
            ADD_FAILURE() << error.getErrorNo() << " " << utf8(error.getEnglish());
        }
    }
    // The lines, which the header rows leave out, from the rows generated out of the original.
    for (const InvoiceRow& row : invoiceRows(ciiExample(name))) {
        if (row.path.find("IncludedSupplyChainTradeLineItem") == std::string::npos)
            continue;
        ListT<StringC> values;
        for (const std::string& value : row.values)
            values.Add(StringC::fromUtf8String(value));
        document.set(StringC::fromUtf8String(row.path), values);
    }
    const StringC text = document.toString();

    InvoiceXPath original(fileText(ciiExample(name)));
    InvoiceXPath rebuilt(utf8(text));
    ASSERT_TRUE(original.parsed());
    ASSERT_TRUE(rebuilt.parsed()) << utf8(text);
    const std::map<std::string, std::string> expected = comparableValues(original.headerValues());
    const std::map<std::string, std::string> written = comparableValues(rebuilt.headerValues());
    for (const auto& [where, value] : expected) {
        const auto found = written.find(where);
        EXPECT_TRUE(found != written.end() && found->second == value)
            << where << ": '" << value << "' became '" << (found == written.end() ? "(none)" : found->second)
            << "'";
    }
    for (const auto& [where, value] : written)
        EXPECT_TRUE(expected.count(where) == 1) << "not in the original: " << where << " = '" << value << "'";

    const Verdict verdict = judged(text);
    EXPECT_TRUE(verdict.schemaValid) << verdict.output;
    // The originals pass the judge whole, and so does the rebuilt header with the original's lines.
    EXPECT_TRUE(verdict.failedRules.empty()) << verdict.output;
}

INSTANTIATE_TEST_SUITE_P(SharedExamples, ExampleHeadersTest, ::testing::Values(1, 2, 3, 4, 5));

} // namespace
