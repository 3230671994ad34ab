// A preprinted document through the built program: a page stream whose one document has three input
// pages, each with a KEY annotation; the work item takes the pages over in the order of KEY.
#include <regex>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "LetterJobs.h"
#include "app/PageStreamPdf.h"
#include "core/CommandOutput.h"

namespace {

// The name SORTED links the document's WORKLIST to the WORKITEM block, so both places must change
// together.
const std::string kTCI = letter_jobs::kRecognition + "DOCDEF LETTER {\n"
                                                     "  WORKLIST SORTED\n"
                                                     "}\n"
                                                     "WORKITEM SORTED {\n"
                                                     "  PAGESORDER *(KEY)\n"
                                                     "  CENTRAL 1\n"
                                                     "  PRINT 1\n"
                                                     "}\n";

class PreprintedJob : public E2EJob
{
  public:
    PreprintedJob()
    {
        write("brevantis.ini", letter_jobs::kIni);
        write("brevantis.tci", kTCI);
        std::vector<pagestream::TestPage> pages(3);
        // Only this page carries DOCSTART and KIND, so the two after it join its document. The
        // keys 30, 10, 20 call for the print order two, three, one, which is neither the input
        // order nor its reverse.
        pages[0].annotations = {{"DOCSTART", "L-1"}, {"KIND", "LETTER"}, {"KEY", "30"}};
        pages[1].annotations = {{"KEY", "10"}};
        pages[2].annotations = {{"KEY", "20"}};
        pages[0].lines = {"Input page one"};
        pages[1].lines = {"Input page two"};
        pages[2].lines = {"Input page three"};
        pagestream::writePdf(path("in.pdf"), pages);
    }
    ProgramEnd runJob() const { return run({"-ALL", "run.log", "-RSP", "JETFORM", "in.pdf"}); }
};

using test_support::commandOutput;

} // namespace

TEST(PreprintedRun, PrintsTheInputPagesInKeyOrder)
{
    PreprintedJob job;
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("jetform.rsp") << job.read("run.log");
    const std::vector<std::string> printed = letter_jobs::printedFiles(job, {"in.pdf"});
    // An assertion that stops the test, since printed[0] is read next.
    ASSERT_EQ(printed.size(), 1u) << "one central print file";
    const std::string text = commandOutput({"pdftotext", "-layout", printed[0], "-"});
    const std::size_t two = text.find("Input page two");
    const std::size_t three = text.find("Input page three");
    const std::size_t one = text.find("Input page one");
    // npos is the largest size_t, so without these checks a missing page three or one could still
    // pass the comparisons below.
    ASSERT_NE(two, std::string::npos) << text;
    ASSERT_NE(three, std::string::npos) << text;
    ASSERT_NE(one, std::string::npos) << text;
    // Each text stands on its own page, so rising offsets mean rising pages: keys 10, 20, 30.
    EXPECT_LT(two, three) << text;
    EXPECT_LT(three, one) << text;
    // find reports only the first occurrence, so the page count is what catches a page printed
    // twice. The closing line feed keeps 30 from matching as 3.
    EXPECT_TRUE(std::regex_search(commandOutput({"pdfinfo", printed[0]}), std::regex("(^|\n)Pages: *3\n")));
}
