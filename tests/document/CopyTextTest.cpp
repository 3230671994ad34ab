// Copy texts of document copies and the safe form of document names.
#include <gtest/gtest.h>

#include <string>

#include "DocumentTesting.h"
#include "document/CopyText.h"

namespace {

struct CopyTextCase
{
    const char16_t* copyText;
    int index;
    const char* expected;
};

TEST(CopyTextTest, BuildCopyTextPicksAndFillsTheTextOfTheCopy)
{
    const CopyTextCase cases[] = {
        {u"Kopie %C von %P", 1, "Kopie 1 von 2"},
        {u"First,Kopie %C", 1, "Kopie 1"},
        {u"First,Kopie %C", 0, "First"},
        {u"First,Kopie %C", 2, ""},     // more copies than pieces
        {u"A,,C", 1, ""},               // an empty piece stays a piece
        {u"A,,C", 2, "C"},
        {u"Kopie", 0, ""},              // the original gets no single text ...
        {u"Kopie", 2, "Kopie"},         // ... every later copy does
        {u"  Seite %P  ", 0, "Seite 1"}, // "%P" applies to the original too
        {u"Seite %p", 0, ""},           // only an upper-case "%P" selects the original ...
        {u"Seite %p", 3, "Seite 4"},    // ... but both cases are replaced
        {u"%c/%C %P%p", 2, "2/2 33"},
        {u"Kopie %C", -1, ""},
        {u"", 3, ""},
    };
    for (const CopyTextCase& c : cases) {
        StringC text(c.copyText);
        EXPECT_EQ(narrow(BuildCopyText(text, c.index)), c.expected)
            << narrow(StringC(c.copyText)) << " index " << c.index;
    }
}

TEST(CopyTextTest, SubsCopyTextReplacesEveryPlaceholder)
{
    StringC text(u"%C of %P, %c of %p, 100%");
    int index = 9;
    SubsCopyText(text, index);
    EXPECT_EQ(narrow(text), "9 of 10, 9 of 10, 100%");
}

TEST(CopyTextTest, ConvertDocNameDropsWhatFileNamesCannotHold)
{
    StringC name(u"A: B/D.pdf");
    EXPECT_EQ(narrow(ConvertDocName(name)), "ABDpdf");
    EXPECT_EQ(narrow(name), "A: B/D.pdf"); // the name itself stays
    StringC all(u"x .:/\\*?<>\r\ny-_#");
    EXPECT_EQ(narrow(ConvertDocName(all)), "xy-_#");
}

} // namespace
