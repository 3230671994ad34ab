/*
 * Runs checkSemanticRules over small ticket trees and pins down which ones it refuses and with
 * which text. Tree texts go through readWhole into an XTF_FileC, and the check then starts at that
 * file's root. Refused trees must end the run with -9104 and the listed message, while allowed
 * trees must come through without RunEnded and with their ticket text unchanged. One tree is built
 * by hand, because it cannot come from a ticket text.
 */
#include <gtest/gtest.h>

#include <string>

#include "XtfTesting.h"

namespace {

using XtfRulesTest = XtfTest;

// Every violation ends the run with -9104 and the English text; the German texts go with them.
TEST_F(XtfRulesTest, TheFirstViolationInTableOrderEndsTheRun)
{
    // Many trees break two rules at once, so the expected message also fixes which test comes
    // first. A page with paperType="A4" and trayIn="1" must be reported for paperType; the next
    // case drops paperType and must be reported for trayIn. Reordering the tests in the checker
    // therefore shows up here even if each rule still works.
    const struct
    {
        std::string tree; // read as a whole; checked from its root
        const char* message;
        // Goes into the failure trace only and takes no part in the comparison.
        const char* why;
    } cases[] = {
        // hierarchy
        {"<doc/>", "XTF semantic error: 'doc' needs a job as parent", "a doc without any ancestor"},
        {"<job><group><channel/></group></job>", "XTF semantic error: 'channel' needs a doc as parent",
         "a channel under a job"},
        {"<job><doc><channel><channel/></channel></doc></job>", "XTF semantic error: 'channel' needs a doc as parent",
         "a channel under a channel"},
        {"<job><doc><page/></doc></job>", "XTF semantic error: 'page' needs a 'sheet' as parent",
         "a page directly under a doc"},
        {"<job><sheet><page/></sheet></job>", "XTF semantic error: 'sheet' needs a 'doc' or 'channel' as parent",
         "a sheet under a job"},
        // sheets, in the order of their tests
        {"<job><doc><sheet/></doc></job>", "XTF semantic error: 'sheet' needs at least on 'page' as child",
         "a sheet without page"},
        {"<job><doc><sheet><page/><group><page/><page/></group></sheet></doc></job>",
         "XTF semantic error: 'sheet' allows maximal two 'pages' as child", "pages in a group count for the sheet"},
        {"<job><doc><sheet><page/><envelope material=\"E\"/></sheet></doc></job>",
         "XTF semantic error: 'sheet' don't allow 'envelope'", "an envelope on a sheet"},
        {"<job><doc><sheet><page/><insertionSet><insertion material=\"I\"/></insertionSet></sheet></doc></job>",
         "XTF semantic error: 'sheet' don't allow 'insertion'", "an insertion on a sheet"},
        {"<job><sheet/></job>", "XTF semantic error: 'sheet' needs at least on 'page' as child",
         "the page count is tested before the parent"},
        // pages, in the order of their tests
        {"<job><doc><sheet><page paperType=\"A4\"><page/></page></sheet></doc></job>",
         "XTF semantic error: 'page' don't allow children", "children win over paperType"},
        {"<job><doc><sheet><page paperType=\"A4\" trayIn=\"1\"/></sheet></doc></job>",
         "XTF semantic error: 'page' don't allow 'paperType'", "paperType"},
        {"<job><doc><sheet><page trayIn=\"1\" trayOut=\"2\"/></sheet></doc></job>",
         "XTF semantic error: 'page' don't allow 'trayIn'", "trayIn"},
        {"<job><doc><sheet><page trayOut=\"2\" finishing=\"f\"/></sheet></doc></job>",
         "XTF semantic error: 'page' don't allow 'trayOut'", "trayOut"},
        {"<job><doc><sheet><page finishing=\"f\" material=\"M:S\"/></sheet></doc></job>",
         "XTF semantic error: 'page' don't allow 'finishing'", "finishing"},
        {"<job><doc><sheet><page material=\"M:S\" from=\"3\" to=\"4\"/></sheet></doc></job>",
         "XTF semantic error: 'page' don't allow 'material'", "material"},
        {"<job><doc><sheet><page from=\"3\" to=\"4\"><envelope material=\"E\"/></page></sheet></doc></job>",
         "XTF semantic error: 'page' don't allow different 'to' and 'from'", "a page range"},
        {"<job><doc><sheet><page><envelope material=\"E\"/><insertionSet><insertion material=\"I\"/>"
         "</insertionSet></page></sheet></doc></job>",
         "XTF semantic error: 'page' don't allow 'envelope'", "an envelope on a page"},
        {"<job><doc><sheet><page><insertionSet><insertion material=\"I\"/></insertionSet></page></sheet></doc>"
         "</job>",
         "XTF semantic error: 'page' don't allow 'insertion'", "an insertion on a page"},
        // pre-order: a container is tested before its children, children in order
        {"<job><doc><sheet/><channel><channel/></channel></doc></job>",
         "XTF semantic error: 'sheet' needs at least on 'page' as child", "the first child first"},
    };
    // The cases share no tree: each one is read afresh, so a run ended by one case leaves nothing
    // behind in the next tree.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A ticket that does not start with a job hangs below an empty root group, which is transparent.
        auto file = readWhole(c.tree);
        // The root is a member of the file object, so the file has to stay alive until the check
        // has ended.
        expectRunEnds([&] { file->root.checkSemanticRules(); }, -9104, c.message);
    }
}

// The reader refuses a job below the root; a tree built in memory can still hold one.
TEST_F(XtfRulesTest, AJobWithAParentEndsTheRun)
{
    // The check starts at the group and meets the job on its way down, where the job's parent is
    // no longer null.
    XTF_ContainerC group;
    XTF_ContainerC* job = group.addContainer(u"", XTF_ContainerC::job);
    expectRunEnds([&] { group.checkSemanticRules(); }, -9104,
                  "XTF semantic error: 'job' has to be the highest element of hierarchy");
    // With the parent link cut, the same job passes when checked directly, so the link alone was
    // the reason for the refusal. A RunEnded thrown here would leave the test body and fail the
    // test.
    job->parent = nullptr;
    job->checkSemanticRules();
}

// These trees sit close to refused ones. A range from 3 to 0 passes where 3 to 4 is refused, and a
// sheet with one page in a group and one beside it holds exactly the two pages allowed.
TEST_F(XtfRulesTest, WhatTheRulesAllow)
{
    const struct
    {
        std::string tree;
        const char* why;
    } cases[] = {
        {"<job><group><doc><channel><group><sheet><group><page/></group><page/></sheet></group></channel></doc>"
         "</group></job>",
         "groups anywhere are transparent"},
        {"<job><doc><sheet><page paperType=\"\" trayIn=\"\" trayOut=\"\" finishing=\"\" material=\"\"/></sheet>"
         "</doc></job>",
         "values given empty"},
        {"<job><doc><sheet><page from=\"3\" to=\"0\"/><page no=\"4\"/></sheet></doc></job>", "a page without range"},
        {"<job><doc><sheet><page pageName=\"n\" pageDescription=\"d\" duplex=\"on\"/><envelope/><insertionSet/>"
         "</sheet></doc></job>",
         "what pages may carry; an envelope and insertion set given empty on a sheet"},
        {"<job paperType=\"A4\" from=\"1\" to=\"9\"><envelope material=\"E\"/><doc href=\"a.pdf\" trayIn=\"1\">"
         "<insertionSet><insertion material=\"I\"/></insertionSet><channel material=\"M:S\"><sheet><page/></sheet>"
         "</channel></doc></job>",
         "attributes, ranges, envelopes and insertions above the sheet"},
        {"<job/>", "an empty job"},
        {"<group><group/></group>", "groups alone"},
    };
    // RunEnded is caught inside the loop, so one refused tree does not keep the remaining cases
    // from running.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto file = readWhole(c.tree);
        // Taken before the check, so that the comparison below shows the check only reads the tree
        // and neither fills in nor removes anything.
        const std::string before = ticketText(file->root);
        try {
            file->root.checkSemanticRules();
        } catch (const RunEnded&) {
            ADD_FAILURE() << catcher_.finalMessage();
        }
        // Also compared after a failure, since ADD_FAILURE records the error without leaving the
        // test.
        EXPECT_EQ(ticketText(file->root), before);
    }
}

TEST_F(XtfRulesTest, TheGermanTextsGoWithTheCode)
{
    // The language is switched before the rule fires. Three pages exceed the limit of two, and the
    // code stays -9104 while only the text changes.
    SysLog.setLanguageGER();
    auto file = readWhole("<job><doc><sheet><page/><page/><page/></sheet></doc></job>");
    expectRunEnds([&] { file->root.checkSemanticRules(); }, -9104,
                  "XTF-Semantik-Fehler: Ein 'sheet' erlaubt maximal zwei 'pages' als Unterelement");
}

} // namespace
