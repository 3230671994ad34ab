// TransPromo supplements through the built program: the tea sample of the letter's contribution
// file joins the envelope as an insertion, and the flyer page of the supplement work item follows
// the letter's page on its own paper.
#include <string>
#include <vector>

#include "InputJob.h"

namespace {

using namespace input_jobs;
using Lines = std::vector<std::string>;

std::string letter(const std::string& name)
{
    return "//*[local-name()='doc'][@name='" + name + "']";
}

TEST(TransPromoSupplementsRun, TheSampleIsInsertedAndTheFlyerPageFollowsTheLetter)
{
    InputJob job("transpromo-supplements");
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    // The flyer page shows only what its layout areas choose: it has none.
    EXPECT_EQ(pageTexts(job.path("in_C1_Q1.pdf")), (Lines{"To:|Smith & Sons", "", "To:|Jones Ltd", ""}));

    const std::string ticket = job.path("in_C1_Q1.xtf");
    ASSERT_EQ(xmllintProblems(ticket), "");
    for (const char* name : {"L-1", "L-2"}) {
        SCOPED_TRACE(name);
        const std::string doc = letter(name);
        const std::string insertion =
            xpath(ticket,
                  "string(" + doc + "/*[local-name()='insertionSet']/*[local-name()='insertion']/@material)");
        EXPECT_EQ(insertion.rfind("M:TEA ", 0), 0u) << insertion;
        EXPECT_NE(insertion.find("W:7.0gram"), std::string::npos) << insertion;
        const std::string sheets = doc + "/*[local-name()='channel'][@name='1']/*[local-name()='sheet']";
        EXPECT_EQ(xpath(ticket, "count(" + sheets + ")"), "2");
        const std::string flyer = xpath(ticket, "string((" + sheets + ")[2]/@material)");
        EXPECT_EQ(flyer.rfind("M:FLYERPAPER ", 0), 0u) << flyer;
        EXPECT_NE(flyer.find("W:6.0gram"), std::string::npos) << flyer;
    }
}

} // namespace
