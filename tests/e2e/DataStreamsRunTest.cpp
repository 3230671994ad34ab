// The line-based data streams of the sibling editions through the test driver brevantis_edition:
// a CSV file, a caret-statement file and a record file, each of three letters composed on a design
// page from the documents' fields. The shipped program does not read them.
#include <algorithm>
#include <string>
#include <vector>

#include "InputJob.h"

namespace {

using namespace input_jobs;

struct DataJob
{
    const char* folder;
    // The shipped program's end: a caret file has no reader there (-4), any other first character
    // goes to the page-stream reader, which finds neither a PDF nor a TIFF file (-5).
    int shippedExit;
};

class DataStreamsRun : public ::testing::TestWithParam<DataJob>
{
};

TEST_P(DataStreamsRun, ThreeLettersAreComposedFromTheData)
{
    InputJob job(GetParam().folder);
    EXPECT_EQ(job.runJob().code, GetParam().shippedExit) << "the shipped program has no reader for it";
    ASSERT_EQ(job.runAs("Folvera").code, 0) << job.read("run.log");
    const std::string response = job.read("brevantis.response");
    EXPECT_EQ(xmllintProblems(job.path("brevantis.response")), "");
    EXPECT_NE(response.find("<variable name=\"DOCUMENTS\">3</variable>"), std::string::npos) << response;
    const std::vector<std::string> pages = pageTexts(job.numbered(".pdf"));
    EXPECT_EQ(pages, (std::vector<std::string>{"To:|Anna Berger|Your order 4711", "To:|Bert Kaiser|Reminder",
                                               "To:|Carla Diaz|Welcome"}));
}

// A record line that no RECORD definition describes ends the run, after the letters before it.
TEST(DataStreamsRunEnd, ALineWithoutRecordDefinitionEndsTheRun)
{
    InputJob job("record-letters");
    job.write("letters.dat", job.read("letters.dat") + "\nXXXXnothing\n");
    EXPECT_EQ(job.runAs("Folvera").code, static_cast<signed char>(-19001 & 0xFF));
    const std::string response = job.read("brevantis.response");
    EXPECT_NE(response.find("returnCode=\"-19001\""), std::string::npos) << response;
    EXPECT_NE(response.find("No Record Definition could be found in Record Interface for the current line &apos;9&apos; of "
                            "file &apos;letters.dat&apos;"),
              std::string::npos)
        << response;
    const std::vector<std::string> log = job.logLines("run.log");
    EXPECT_EQ(std::count(log.begin(), log.end(), "doc 'LETTER' was recognized for document '1'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Readers, DataStreamsRun,
                         ::testing::Values(DataJob{"csv-letters", -5}, DataJob{"caret-letters", -4},
                                           DataJob{"record-letters", -5}),
                         [](const auto& info) {
                             std::string name = info.param.folder;
                             name.erase(name.find('-'), 1);
                             return name;
                         });

} // namespace
