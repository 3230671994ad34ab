// The public CII examples (tests/data/en16931) rebuilt only through fill rows generated from the originals,
// run through ZUGFeRD_DocumentC::set in-process: the outside judge accepts each rebuilt invoice whole, and it
// equals its original under the comparison of InvoiceRows.h, apart from the few lines each example's
// allow-list names with its reason.
#include "InvoiceRows.h"
#include "LineTestSupport.h"
#include "einvoice/InvoiceJudge.h"

#include <fstream>

namespace {

using namespace einvoice_test;

std::string exampleFile(int number)
{
    return ciiExample("CII_example" + std::to_string(number));
}

// Reads in binary mode, so the bytes reach the comparison without line-end translation. A file
// that cannot be opened gives an empty string, not an error.
std::string fileText(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Example
{
    int number;
    // The number of line items the document must hold once every row has been set.
    size_t lineItems;
    // Lines that may differ, each with why.
    std::vector<std::regex> allowed;
};

// WithParamInterface adds the Example parameter to a fixture that is already a test class; the
// body reads it with GetParam().
class WholeInvoiceTest : public LineFixture, public ::testing::WithParamInterface<Example>
{
};

TEST_P(WholeInvoiceTest, RebuiltFromRowsTheJudgeAcceptsItAndItEqualsTheOriginal)
{
    const Example& example = GetParam();
    ASSERT_TRUE(fixtureFound(exampleFile(example.number)));
    const std::vector<InvoiceRow> rows = invoiceRows(exampleFile(example.number));
    // Guards the loop below: with few or no rows it would pass while testing almost nothing.
    ASSERT_GT(rows.size(), 40U);
    for (const InvoiceRow& row : rows) {
        SCOPED_TRACE(row.path);
        ListT<StringC> values;
        for (const std::string& value : row.values)
            values.Add(StringC::fromUtf8String(value));
        // A refused row is recorded as a non-fatal failure and the loop goes on, so one run names
        // every refused row, each with its path from the trace.
        try {
            document.set(StringC::fromUtf8String(row.path), values);
        } catch (const ZUGFeRD_ExceptionC& error) {
            ADD_FAILURE() << error.getErrorNo() << " " << utf8(error.getEnglish());
        }
    }
    // Serialised once, so the comparison and the judge see the same text.
    const StringC text = document.toString();
    EXPECT_EQ(static_cast<size_t>(lines().count()), example.lineItems);

    const std::vector<std::string> original = invoiceLines(fileText(exampleFile(example.number)));
    const std::vector<std::string> rebuilt = invoiceLines(utf8(text));
    // These checks are fatal because two empty lists would have no differences and so count as
    // equal.
    ASSERT_FALSE(original.empty());
    ASSERT_FALSE(rebuilt.empty()) << utf8(text);
    const std::vector<std::string> differences = invoiceDifferences(original, rebuilt, example.allowed);
    std::string report;
    for (const std::string& difference : differences)
        report += difference + "\n";
    EXPECT_TRUE(differences.empty()) << report;

    // The checks on the differences do not stop the test, so the judge's verdict is reported even
    // for an invoice that differs from its original.
    const Verdict verdict = judged(text);
    EXPECT_TRUE(verdict.schemaValid) << verdict.output;
    EXPECT_TRUE(verdict.failedRules.empty()) << verdict.output;
}

// Each entry gives the example number, the expected line items and the allowed differences. The
// pattern of example 2 ends in "= $", so it covers only an empty ClassName; a name with text is
// still reported.
INSTANTIATE_TEST_SUITE_P(SharedExamples, WholeInvoiceTest,
                         // The product classifications of example 2 are written with their
                         // name, empty when not set, as every written classification is.
                         ::testing::Values(Example{1, 20, {}},
                                           Example{2, 5, {std::regex("/DesignatedProductClassification\\[1\\]/ClassName\\[1\\] = $")}},
                                           Example{3, 1, {}},
                                           Example{4, 3, {}}, Example{5, 3, {}}),
                         [](const ::testing::TestParamInfo<Example>& info) {
                             // Ends the test's name with the file's name, such as CII_example2,
                             // instead of a bare index.
                             return "CII_example" + std::to_string(info.param.number);
                         });

// The comparison sees what it must: a changed value, a missing and an added element, order; and
// reads numbers as decimals.
TEST(InvoiceComparisonTest, FindsChangedMissingAndMovedElementsAndReadsNumbersAsDecimals)
{
    const std::string original = "<r xmlns:ram=\"urn:x\"><ram:A>100.00</ram:A><ram:Q unitCode=\"H87\">1.5</ram:Q>"
                                 "<ram:B>x </ram:B><ram:C>0088</ram:C></r>";
    // Namespace prefixes do not count, and 100.00 equals 100 just as 1.5 equals 1.5000.
    EXPECT_TRUE(invoiceDifferences(invoiceLines(original),
                                   invoiceLines("<r><A>100</A><Q unitCode=\"H87\">1.5000</Q><B>x </B><C>0088</C></r>"),
                                   {})
                    .empty());
    // A "-" line stands only in the original, a "+" line only in the rebuilt text. Amounts appear
    // in their shortened form, 100.00 as 100, while 0088 keeps its zeros and differs from 88. Of
    // two swapped elements only one is reported, as the same line removed and added.
    const struct
    {
        const char* behaviour;
        const char* rebuilt;
        std::vector<std::string> differences;
    } cases[] = {
        {"a changed amount", "<r><A>100.01</A><Q unitCode=\"H87\">1.5</Q><B>x </B><C>0088</C></r>",
         {"- /r/A[1] = 100", "+ /r/A[1] = 100.01"}},
        {"a trimmed text and another unit", "<r><A>100</A><Q unitCode=\"C62\">1.5</Q><B>x</B><C>0088</C></r>",
         {"- /r/Q[1] @unitCode=H87 = 1.5", "- /r/B[1] = x ", "+ /r/Q[1] @unitCode=C62 = 1.5", "+ /r/B[1] = x"}},
        {"a missing element and an added one", "<r><A>100</A><Q unitCode=\"H87\">1.5</Q><C>88</C><D/></r>",
         {"- /r/B[1] = x ", "- /r/C[1] = 0088", "+ /r/C[1] = 88", "+ /r/D[1] = "}},
        {"two elements swapped", "<r><Q unitCode=\"H87\">1.5</Q><A>100</A><B>x </B><C>0088</C></r>",
         {"+ /r/Q[1] @unitCode=H87 = 1.5", "- /r/Q[1] @unitCode=H87 = 1.5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.behaviour);
        std::vector<std::string> found = invoiceDifferences(invoiceLines(original), invoiceLines(c.rebuilt), {});
        // Both lists are sorted, so the order in which differences are reported is not part of the
        // expectation.
        std::sort(found.begin(), found.end());
        std::vector<std::string> expected = c.differences;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected);
    }
    // The added D would be reported as "+ /r/D[1] = ". The pattern begins with ^/r/D, so it is
    // matched against the line without its sign.
    EXPECT_TRUE(invoiceDifferences(invoiceLines(original),
                                   invoiceLines("<r><A>100</A><Q unitCode=\"H87\">1.5</Q><B>x </B><C>0088</C><D/></r>"),
                                   {std::regex("^/r/D\\[1\\] = $")})
                    .empty())
        << "an allowed line";
}

} // namespace
