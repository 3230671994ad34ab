// GROUPING blocks of DOCDEF objects: the target form, the group sub-blocks and their conditions,
// and the failures.
#include "TCITesting.h"

#include "config/DocumentVal.h"

namespace {

// Reads GROUPING blocks inside a DOCDEF named D and checks the GroupingC found in that definition.
// readGrouping() adds the lines around the block and returns a reference into GlDocumentList, so a
// test that reads again calls ResetTCI() first. conditionsOf() turns a condition list into one
// string to compare.
class GroupingTest : public TCIFixture
{
  protected:
    const GroupingC& readGrouping(const std::string& block)
    {
        readMain("DOCDEF D {\nGROUPING {\n" + block + "}\n}\n");
        return GlDocumentList.Find(StringC(u"D"))->grouping;
    }
};

// "position/FIELD/value" per condition, joined by " ".
std::string conditionsOf(const ListT<PosCheck>& conditions)
{
    // Parts without text leave their slashes: a position without a condition shows as "TOTAL//".
    std::string text;
    for (int i = 0; i < conditions.count(); ++i) {
        if (i > 0)
            text += " ";
        text += narrow(conditions[i].positionName) + "/" + narrow(conditions[i].fieldName) + "/" +
                narrow(conditions[i].value);
    }
    return text;
}

TEST_F(GroupingTest, TargetAndNodes)
{
    struct Row
    {
        const char* block;
        int target;
    };
    // Without a TARGET line the form is kGroupForm. A later line replaces an earlier one if its
    // value is known.
    const Row rows[] = {
        {"", GroupingC::kGroupForm},
        {"TARGET tree\n", GroupingC::kTreeForm}, // the whole line is upper-cased
        {"TARGET 1\n", GroupingC::kTreeForm},
        {"TARGET 1\nTARGET group\n", GroupingC::kGroupForm},
        {"TARGET 1\nTARGET 2\n", GroupingC::kTreeForm}, // an unknown value leaves the target
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.block);
        ResetTCI();
        EXPECT_EQ(readGrouping(row.block).target, row.target);
    }
    ResetTCI();
    const GroupingC& grouping = readGrouping("GROUPEDNODE grouped\nNONEGROUPEDNODE rest\n");
    EXPECT_EQ(narrow(grouping.groupedNode), "GROUPED");
    EXPECT_EQ(narrow(grouping.ungroupedNode), "REST");
}

TEST_F(GroupingTest, GroupConditions)
{
    const GroupingC& grouping = readGrouping("GROUP items {\n"
                                             "STARTPOS item(KIND=A),,other\n"
                                             "STARTPOS *(kind=To=tal))  ignored\n"
                                             "STARTPOS *(KIND=Total)\n"
                                             "STOPBEFOREPOS total,,sum\n"
                                             "STOPAFTERPOS end\n"
                                             "}\n"
                                             "GROUP only_stop {\n"
                                             "STOPAFTERPOS x\n"
                                             "}\n"
                                             "group second {\n"
                                             "startpos Head(NOVALUE)\n"
                                             "}\n");
    // The group without a start condition is dropped without a word.
    ASSERT_EQ(grouping.groups.count(), 2);
    const GroupC& items = grouping.groups[0];
    EXPECT_EQ(narrow(items.name), "ITEMS");
    EXPECT_EQ(conditionsOf(items.startConditions), "ITEM/KIND/A other// */KIND/To */KIND/Total");
    EXPECT_EQ(conditionsOf(items.stopBeforeConditions), "TOTAL// SUM//");
    EXPECT_EQ(conditionsOf(items.stopAfterConditions), "END//");
    // SECOND is at index 1 because the dropped group takes no place in the list.
    EXPECT_EQ(narrow(grouping.groups[1].name), "SECOND");
    EXPECT_EQ(conditionsOf(grouping.groups[1].startConditions), "HEAD/NOVALUE/");
}

TEST_F(GroupingTest, Failures)
{
    struct Row
    {
        const char* block;
        int code;
        const char* message;
    };
    const Row rows[] = {
        {"SORT 1\n}\n}\n", -104, "unexpected key word 'SORT' in Grouping object at line 3 (<file>)"},
        {"GROUP {\n}\n}\n", -104, "unexpected key word 'GROUP' in Grouping object at line 3 (<file>)"},
        {"GROUP g\n}\n}\n", -104, "unexpected key word 'GROUP' in Grouping object at line 3 (<file>)"},
        {"GROUP g {\nSTARTPOS a\nstop b\n}\n}\n}\n", -104,
         "unexpected key word 'STOP' in Group object 'G' at line 5 (<file>)"},
        {"GROUP g {\nSTARTPOS a\n", -105, "unexpected end of Group object 'G' at line 4 (<file>)"},
        {"TARGET 1\n", -105, "unexpected end of Grouping object at line 3 (<file>)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.block);
        ResetTCI();
        // Built here and not by readGrouping(), which would add the closing braces that the last
        // two rows have to lack.
        expectMainEnds("DOCDEF D {\nGROUPING {\n" + std::string(row.block), row.code, row.message);
    }
}

} // namespace
