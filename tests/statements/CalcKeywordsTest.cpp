// The keyword table of the Calc language.
#include <string>

#include <gtest/gtest.h>

#include "core/StringC.h"
#include "statements/CalcKeywords.h"

namespace {

// Checks the keyword table from both sides: chosen names must give their codes, and the set of
// codes reached by keywords must be exactly the set of function codes; narrow() cuts each UTF-16
// unit to one char for messages, which is enough for ASCII keywords.
std::string narrow(std::u16string_view s)
{
    return std::string(s.begin(), s.end());
}

TEST(CalcKeywordTable, HoldsEveryKeywordWithItsCode)
{
    // Counts names, not functions: aliases such as @ and AT are separate entries with one code.
    EXPECT_EQ(calcKeywords().size(), 162u);
    struct Row
    {
        char16_t const* name;
        int32_t code;
    };
    // A code of -1 stands for no keyword. The match is exact and case-sensitive, so concats and
    // CONCAT are both unknown.
    Row const rows[] = {
        {u"@", 6},
        {u"AT", 6},
        {u"ADDDATE", 0},
        {u"!", 93},
        {u"NOT", 93},
        {u"SET@", 114},
        {u"SETAT", 114},
        {u"ISEQALI", 62},
        {u"ISEQUALI", 62},
        {u"DPDV_RECHNUNG", 31},
        {u"ZUGFERDWRITEXMLFILE", 148},
        {u"GETTPRESOURCE", 53},
        {u"GETTRANSPROMORESOURCE", 53},
        {u"SUBSTITUTE", 121},
        {u"TIMENORMALIZE", 128},
        {u"concats", -1},
        {u"CONCAT", -1},
        {u"", -1},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(narrow(row.name));
        EXPECT_EQ(ToKestrovaneLanguageCommandCode(StringC(row.name)), row.code);
        EXPECT_EQ(IsKestrovaneLanguageCommandStringValid(StringC(row.name)), row.code >= 0);
    }
}

TEST(CalcKeywordTable, EveryFunctionCodeHasAKeyword)
{
    bool named[kPNLastFunctionCode + 1] = {};
    for (CalcKeyword const& keyword : calcKeywords()) {
        // Stops the test before an invalid code could be used as an index into named.
        ASSERT_TRUE(isPNFunction(keyword.code)) << narrow(keyword.name);
        named[keyword.code] = true;
    }
    for (int32_t code = 0; code <= kPNLastFunctionCode; ++code)
        EXPECT_EQ(named[code], isPNFunction(code)) << code;
}

} // namespace
