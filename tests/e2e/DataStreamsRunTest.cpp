// The line-based data streams of the sibling editions through the test driver brevantis_edition:
// a CSV file, a caret-statement file and a record file, each of three letters composed on a design
// page from the documents' fields. The shipped program does not read them.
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

INSTANTIATE_TEST_SUITE_P(Readers, DataStreamsRun,
                         ::testing::Values(DataJob{"csv-letters", -5}, DataJob{"caret-letters", -4},
                                           DataJob{"record-letters", -5}),
                         [](const auto& info) {
                             std::string name = info.param.folder;
                             name.erase(name.find('-'), 1);
                             return name;
                         });

} // namespace
