// Letters of two inserter channels through the built program: the ticket (-XTF without J) lists
// every central letter with its pages in each channel, and the letter's envelope record (the
// envelope and the enclosure of its channel-1 work item) shows in it.
#include <string>
#include <vector>

#include "InputJob.h"

namespace {

using namespace input_jobs;
using Lines = std::vector<std::string>;

// The path matches by local-name(), so it finds the element whatever namespace the ticket
// declares. The name goes between single quotes, so it must hold no apostrophe.
std::string letter(const std::string& name)
{
    return "//*[local-name()='doc'][@name='" + name + "']";
}

TEST(TwoChannelsRun, TheTicketListsEachChannelsPagesAndTheEnvelopeRecord)
{
    InputJob job("two-channels");
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    EXPECT_EQ(pageTexts(job.path("in_C1_Q1.pdf")),
              (Lines{"Letter 1 page 1", "Letter 1 page 2", "Letter 2 page 1"}));
    EXPECT_EQ(pageTexts(job.path("in_C2_Q2.pdf")),
              (Lines{"Letter 1 page 1", "Letter 1 page 2", "Letter 2 page 1"}));

    const std::string ticket = job.path("in_C1_Q1.xtf");
    ASSERT_EQ(xmllintProblems(ticket), "");
    EXPECT_EQ(xpath(ticket, "count(//*[local-name()='doc'])"), "2");
    // Page numbers run on through a channel's print file rather than restarting per letter: L-1
    // takes pages 1 and 2, so L-2 starts at 3 in both channels.
    struct Pages
    {
        const char* letter;
        const char* channel;
        const char* pages;
    };
    for (const Pages& row : {Pages{"L-1", "1", "1 2"}, Pages{"L-1", "2", "1 2"}, Pages{"L-2", "1", "3"},
                             Pages{"L-2", "2", "3"}}) {
        SCOPED_TRACE(std::string(row.letter) + " channel " + row.channel);
        // The descendant step before page finds pages at any depth below the channel.
        const std::string pages = letter(row.letter) + "/*[local-name()='channel'][@name='" + row.channel +
                                  "']//*[local-name()='page']";
        std::string numbers;
        // With no matching page count() gives 0, the loop is skipped and the empty text fails the
        // comparison.
        const int count = std::stoi(xpath(ticket, "count(" + pages + ")"));
        // XPath positions start at 1. The parentheses make [i] index the letter's whole page list;
        // without them it would count anew within each parent element.
        for (int i = 1; i <= count; ++i)
            numbers +=
                (i > 1 ? " " : "") + xpath(ticket, "string((" + pages + ")[" + std::to_string(i) + "]/@no)");
        EXPECT_EQ(numbers, row.pages);
    }
    for (const char* name : {"L-1", "L-2"}) {
        SCOPED_TRACE(name);
        const std::string envelope =
            xpath(ticket, "string(" + letter(name) + "/*[local-name()='envelope']/@material)");
        // rfind from position 0 matches only at the start, so a missing envelope, read as an empty
        // string, fails.
        EXPECT_EQ(envelope.rfind("M:WINDOW1 F:DINLANG", 0), 0u) << envelope;
        const std::string insertion =
            xpath(ticket, "string(" + letter(name) +
                              "/*[local-name()='insertionSet']/*[local-name()='insertion']/@material)");
        // The closing blank ends the N value: N:20 would not match.
        EXPECT_EQ(insertion.rfind("M:LEAFLET T:3 N:2 ", 0), 0u) << insertion;
        EXPECT_NE(insertion.find("W:4.0gram O:isFolded L:3"), std::string::npos) << insertion;
    }
}

} // namespace
