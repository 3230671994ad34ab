// The code-page numbers of the data-stream readers and the names they stand for.
#include "app/InputCodePageTables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Looks up code-page numbers in two tables through CodePageNameOf, compares the names, and then
// checks the size of both tables. The counting helper walks the rows until one whose number starts
// with a zero character, so a table must close with such a row or the walk would run past its end.
int rowsOf(const CodePageTransformationRow* table)
{
    int rows = 0;
    while (table[rows].number[0] != 0)
        ++rows;
    return rows;
}

TEST(InputCodePageTables, NumbersGiveTheirNames)
{
    struct Case
    {
        const CodePageTransformationRow* table;
        const char16_t* number;
        const char* name;
        const char* why;
    };
    const Case cases[] = {
        {RDI_CodePage_Transformation, u"1150", "iso_8859_1", "the first of two rows wins"},
        {RDI_CodePage_Transformation, u"1162", "cp850", "the row after the second 1150"},
        {RDI_CodePage_Transformation, u"1403", "cp852", "a single row"},
        {RDI_CodePage_Transformation, u"4110", "utf8", "UTF-8"},
        {RDI_CodePage_Transformation, u"8734", "iso_8859_6", "listed twice"},
        {RDI_CodePage_Transformation, u"8500", "windows-949", "the last row"},
        {RDI_CodePage_Transformation, u"9999", "", "no row"},
        {RDI_CodePage_Transformation, u"", "", "the empty number ends the table, it is no row"},
        {JF_CodePage_Transformation, u"0", "cp1051", "the first row"},
        {JF_CodePage_Transformation, u"108", "utf8", "the last row"},
        {JF_CodePage_Transformation, u"62", "cp1252", "Windows Latin-1"},
        {JF_CodePage_Transformation, u"1", "", "no row"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A number without a row gives the empty string, as 9999 does in the RDI table and 1 in
        // the JF table.
        EXPECT_EQ(CodePageNameOf(c.table, StringC(c.number)).toStdUtf8String(), c.name);
    }
    // The end row is not counted, but repeated numbers are: the two rows of 1150 add two to the
    // 127 below.
    EXPECT_EQ(rowsOf(JF_CodePage_Transformation), 19);
    EXPECT_EQ(rowsOf(RDI_CodePage_Transformation), 127);
}

} // namespace
