// TABLE objects: their numbers, the four sub-forms with the name from the header line, repeated
// names and the failures.
#include "TCITesting.h"

#include "config/TableSubforms.h"

namespace {

// Reads TABLE objects through the main TCI reader and checks the entries they leave in
// GlTableSubformsList. Tests of the values go through readTable, which wraps a body in a header
// and a closing line; tests of repeated names and failures write the whole object. Unlike a
// CALCBLOCK, a table whose name is repeated does not end the run.
class TableSubformsTest : public TCIFixture
{
  protected:
    // The reference points into the global list and is good only until the next ResetTCI. A caller
    // that reads several tables must reset in between, or entry 0 would still be the first one.
    const TableSubforms& readTable(const std::string& body)
    {
        readMain("TABLE t {\n" + body + "}\n");
        return GlTableSubformsList[0];
    }
};

TEST_F(TableSubformsTest, NumbersAndTheirBounds)
{
    struct Row
    {
        const char* body;
        int protect;
        int pageBottom;
        int pageTop;
    };
    // PROTECT is reduced to 0 or 1: 7 gives 1 and -3 gives 0, and the last line wins. A joined
    // position of -2 becomes 0 while 4 is kept; without a line both are 1.
    const Row rows[] = {
        {"", TableSubforms::kProtectUnset, 1, 1},
        {"PROTECT 7\n", 1, 1, 1},
        {"PROTECT -3\n", 0, 1, 1},
        {"protect 1\nPROTECT 0\n", 0, 1, 1},
        {"PAGETOPJOINEDPOSITION -2\nPAGEBOTTOMJOINEDPOSITION 4\n", TableSubforms::kProtectUnset, 4, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        ResetTCI();
        const TableSubforms& table = readTable(row.body);
        EXPECT_EQ(table.protect, row.protect);
        EXPECT_EQ(table.pageBottomJoinedPositions, row.pageBottom);
        EXPECT_EQ(table.pageTopJoinedPositions, row.pageTop);
    }
}

TEST_F(TableSubformsTest, SubformsAndTheNameOfTheirHeaderLine)
{
    const TableSubforms& table = readTable("HEADERSUBFORM head {\nNAME other\nHEIGHT 2\n}\n"
                                           "TRAILERSUBFORM {\nNAME Other\n}\n"
                                           "PAGETOPSUBFORM {\nFIELDS A,B\n}\n"
                                           "PAGEBOTTOMSUBFORM bottom { words\n}\n");
    EXPECT_EQ(narrow(table.name), "T");
    // The header line's name, upper-cased with its line, wins over a NAME in the body.
    EXPECT_EQ(narrow(table.headerSubform.GetSubformNoValue()), "HEAD");
    EXPECT_TRUE(table.headerSubform.heightGiven);
    // The body's own lines are read as written.
    EXPECT_EQ(narrow(table.trailerSubform.GetSubformNoValue()), "Other");
    // Neither the header line nor the body gives a name, so the number stays unset.
    EXPECT_FALSE(table.pageTopSubform.IsSubformNoSet());
    EXPECT_EQ(table.pageTopSubform.fields.count(), 2);
    EXPECT_EQ(narrow(table.pageBottomSubform.GetSubformNoValue()), "BOTTOM");
}

TEST_F(TableSubformsTest, ARepeatedNameIsKeptAndTheFirstIsFound)
{
    readMain("TABLE T {\nPROTECT 1\n}\nTABLE T {\nPROTECT 0\n}\n");
    ASSERT_EQ(GlTableSubformsList.count(), 2);
    // The second entry holds 0, so 1 proves that Find returned the first.
    EXPECT_EQ(GlTableSubformsList.Find(StringC(u"T"))->protect, 1);
}

TEST_F(TableSubformsTest, Failures)
{
    struct Row
    {
        const char* content;
        int code;
        const char* message;
    };
    // A sub-form needs its brace on the keyword line, with or without a name. For the cut-off
    // object the message gives the last line read.
    const Row rows[] = {
        {"TABLE T {\nHEADERSUBFORM\n}\n}\n", -104,
         "unexpected key word 'HEADERSUBFORM' in TableSuform object 'T' at line 2 (<file>)"},
        {"TABLE T {\nHEADERSUBFORM head\n}\n", -104,
         "unexpected key word 'HEADERSUBFORM' in TableSuform object 'T' at line 2 (<file>)"},
        {"TABLE T {\nrows 3\n}\n", -104,
         "unexpected key word 'ROWS' in TableSuform object 'T' at line 2 (<file>)"},
        {"TABLE T {\nPROTECT 1\n", -105, "unexpected end of TableSubform object 'T' at line 2 (<file>)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.content);
        ResetTCI();
        expectMainEnds(row.content, row.code, row.message);
    }
}

} // namespace
