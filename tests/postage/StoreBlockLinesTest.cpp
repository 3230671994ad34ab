// The lines of the accounting store's blocks as bytes: ASCII as it is, everything else in UTF-8, control
// characters blanked, whether a line is written alone or gathered with the others of its block.
#include "postage/StoreBlockLines.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// What a block has gathered before the line: a line appended must leave it as it was.
const std::string kGathered = "EINTEILUNG {\n";

TEST(StoreBlockLinesTest, ALineIsTheSameBytesWrittenAloneOrAppended)
{
    struct Row
    {
        std::u16string indent;
        std::u16string text;
        std::string expected;
        const char* why;
    };
    const std::vector<Row> rows = {
        {u"  ", u"VON 3", "  VON 3\n", "ASCII"},
        {u"  ", u"TEXT S\u00fcr\tx", "  TEXT S\xc3\xbcr x\n", "text beyond ASCII after an ASCII indent"},
        {u"\u00e4 ", u"VON 3\r", "\xc3\xa4 VON 3 \n", "indent beyond ASCII"},
        {u"\t", u"a\nb\x7f", " a b \n", "control characters, DEL among them, as blanks"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const StringC indent{std::u16string_view(row.indent)};
        const StringC text{std::u16string_view(row.text)};
        std::ostringstream out;
        postage::writeStoreLine(out, indent, text);
        EXPECT_EQ(out.str(), row.expected);
        std::string bytes = kGathered;
        postage::appendStoreLine(bytes, indent, text);
        EXPECT_EQ(bytes, kGathered + row.expected);
    }
}

TEST(StoreBlockLinesTest, FixedTextsAndNumbersTakeAnyIndent)
{
    struct Row
    {
        std::u16string indent;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {u"    ", "    }\n    BIS -2147483648\n"},
        {u"\u00e4\t", "\xc3\xa4 }\n\xc3\xa4 BIS -2147483648\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        const StringC indent{std::u16string_view(row.indent)};
        std::ostringstream out;
        postage::writeStoreLine(out, indent, "}");
        postage::writeStoreLine(out, indent, "BIS", -2147483648LL);
        EXPECT_EQ(out.str(), row.expected);
        std::string bytes = kGathered;
        postage::appendStoreLine(bytes, indent, "}");
        postage::appendStoreLine(bytes, indent, "BIS", -2147483648LL);
        EXPECT_EQ(bytes, kGathered + row.expected);
    }
}

} // namespace
