#pragma once
// Where the e-invoice tests find what they judge invoices with and the public invoices they
// rebuild (tests/data/en16931), and the judge that runs them (tests/tools/validate-cii). A test
// asks `fixtureFound` first, so that a missing file fails the test with its name rather than
// leaving it to read an empty text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace einvoice_test {

inline std::string validationArtefact(const std::string& relative)
{
    return std::string(BREVANTIS_TEST_DATA) + "/en16931/" + relative;
}

// One of the public CII invoices by name ("CII_example1").
inline std::string ciiExample(const std::string& name)
{
    return validationArtefact("examples/" + name + ".xml");
}

inline std::string ciiSchemaPath()
{
    return validationArtefact("schema/CrossIndustryInvoice_100pD16B.xsd");
}

// The schema and the EN 16931 rules over the files given; exit 0 when each passes.
inline std::string ciiJudgePath()
{
    return std::string(BREVANTIS_SOURCE_DIR) + "/tests/tools/validate-cii";
}

inline ::testing::AssertionResult fixtureFound(const std::string& file)
{
    if (std::filesystem::is_regular_file(file))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "missing test file: " << file;
}

} // namespace einvoice_test
