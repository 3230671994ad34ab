/*
 * Drives BytestringC through its public members and compares the results as raw bytes, so embedded
 * NULs and the code page tag are checked along with visible text. Editing and Base64 run from
 * tables of cases, while line reading goes through one helper that collects lines until the stream
 * fails. The capacity tests depend on a waste allowance shared by the whole program, so they hold
 * a guard that puts it back. Reading tests often reuse one object, because its code page decides
 * how the next bytes are split into lines.
 */
#include "core/BytestringC.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Takes the length from the object instead of stopping at the first NUL, so "a\0b" is compared as
// three bytes.
std::string bytesOf(const BytestringC& b)
{
    return std::string(b.c_str(), static_cast<size_t>(b.length()));
}

// Restores the program-wide waste allowance that a test raises.
class ByteMaxwasteGuard
{
  public:
    ByteMaxwasteGuard() : saved_(BytestringC::maxwaste) {}
    ~ByteMaxwasteGuard() { BytestringC::maxwaste = saved_; }

  private:
    int32_t saved_;
};

// --- construction and storage -------------------------------------------------------------------

TEST(BytestringC, ConstructionKeepsBytesAndStartsLocal)
{
    EXPECT_EQ(bytesOf(BytestringC()), "");
    EXPECT_STREQ(BytestringC().c_str(), "");
    EXPECT_EQ(bytesOf(BytestringC('x')), "x");
    EXPECT_EQ(bytesOf(BytestringC("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(bytesOf(BytestringC(std::string("q\0r", 3))), std::string("q\0r", 3));
    EXPECT_EQ(BytestringC("abc").getCodePage(), BytestringC::cpLocal);

    BytestringC tagged("abc");
    tagged.setCodePage(BytestringC::cpUTF8);
    BytestringC copy(tagged);
    EXPECT_EQ(copy.getCodePage(), BytestringC::cpUTF8);
    copy = "xyz"; // keeps the tag
    EXPECT_EQ(copy.getCodePage(), BytestringC::cpUTF8);
    copy = 'q';
    EXPECT_EQ(copy.getCodePage(), BytestringC::cpUTF8);
    copy.set("ab", 2); // resets it
    EXPECT_EQ(copy.getCodePage(), BytestringC::cpLocal);

    // A null pointer counts as empty text everywhere here: assignment clears, set() ignores the
    // length 5 given with it, and replace() merely removes the byte at index 1.
    BytestringC none("x");
    none = static_cast<const char*>(nullptr);
    EXPECT_EQ(bytesOf(none), "");
    EXPECT_EQ(bytesOf(none.set(nullptr, 5)), "");
    EXPECT_EQ(bytesOf(BytestringC("abc").replace(1, 1, static_cast<const char*>(nullptr))), "ac");

    // Moving comes last because the content of tagged is not relied on afterwards. The tag travels
    // with the bytes.
    BytestringC moved(std::move(tagged));
    EXPECT_EQ(bytesOf(moved), "abc");
    EXPECT_EQ(moved.getCodePage(), BytestringC::cpUTF8);
}

TEST(BytestringC, BufferIsReusedWithinTheWasteAllowance)
{
    ByteMaxwasteGuard guard;
    // Capacity includes the terminating NUL, so 499 bytes occupy 500.
    BytestringC b(std::string(499, 'x'));
    EXPECT_EQ(b.capacity(), 500);
    // The numbers below rest on an allowance of 100, which this test does not set itself. A test
    // that changed maxwaste without restoring it would shift them.
    b = std::string(420, 'y').c_str(); // 500 - 100 <= 421: kept
    EXPECT_EQ(b.capacity(), 500);
    EXPECT_EQ(b.length(), 420);
    // Needs 11 bytes, far below 500 - 100 = 400, so the buffer is replaced by one of exactly that
    // size.
    b = std::string(10, 'z').c_str(); // too much waste: exact
    EXPECT_EQ(b.capacity(), 11);
    b = 'c';
    EXPECT_EQ(b.capacity(), 11); // 11 lies within 2 .. maxwaste + 2
    // One byte present, 200 added and the NUL make 202.
    b.append(std::string(200, 'a').c_str());
    EXPECT_EQ(b.capacity(), 202); // growth below 64 KiB is exact
}

TEST(BytestringC, LargeGrowthAtAnEndReservesAndRaisesMaxwaste)
{
    ByteMaxwasteGuard guard;
    // Sets a known start value, since the expected sums include it.
    BytestringC::maxwaste = 100;
    BytestringC b;
    b.append(std::string(99999, 'x').c_str()); // need 100,000
    // 25,100 is a quarter of the needed 100,000 plus the former 100. The capacity below is the
    // need plus this new allowance.
    EXPECT_EQ(BytestringC::maxwaste, 25100);
    EXPECT_EQ(b.capacity(), 125100);

    // Prepending to a full buffer keeps the old content behind the new bytes.
    BytestringC full(std::string(70000, 'o'));
    full.prepend('x');
    EXPECT_EQ(full.length(), 70001);
    EXPECT_EQ(full[0], 'x');
    EXPECT_EQ(bytesOf(full).substr(1), std::string(70000, 'o'));
    // 70,001 bytes and the NUL need 70,002, so anything greater shows that a reserve was added.
    EXPECT_GT(full.capacity(), 70002);
}

// --- editing ------------------------------------------------------------------------------------

TEST(BytestringC, Editing)
{
    struct Case
    {
        const char* why;
        std::string start;
        // A plain function pointer, so the lambdas may not capture. Each spells out its return
        // type because a deduced one would be a copy and would not convert.
        BytestringC& (*edit)(BytestringC&);
        // Held as std::string with an explicit length where needed, since one case expects a NUL
        // inside the result.
        std::string expected;
    };
    const Case cases[] = {
        {"prepend on empty appends", "", [](BytestringC& b) -> BytestringC& { return b.prepend("ab"); },
         "ab"},
        {"prepend grows the buffer", "cd", [](BytestringC& b) -> BytestringC& { return b.prepend("ab"); },
         "abcd"},
        {"insert in the middle", "ad", [](BytestringC& b) -> BytestringC& { return b.insert("bc", 1); },
         "abcd"},
        {"insert at the length appends", "ab",
         [](BytestringC& b) -> BytestringC& { return b.insert('c', 2); }, "abc"},
        {"insert beyond the length", "ab", [](BytestringC& b) -> BytestringC& { return b.insert("x", 3); },
         "ab"},
        {"insert before 0", "ab", [](BytestringC& b) -> BytestringC& { return b.insert('x', -1); }, "ab"},
        {"remove n bytes", "abcdef", [](BytestringC& b) -> BytestringC& { return b.remove(1, 2); }, "adef"},
        {"remove with n < 0 cuts", "abcdef", [](BytestringC& b) -> BytestringC& { return b.remove(2, -1); },
         "ab"},
        {"remove past the end cuts", "abcdef", [](BytestringC& b) -> BytestringC& { return b.remove(4, 10); },
         "abcd"},
        {"remove of 0 bytes", "abcdef", [](BytestringC& b) -> BytestringC& { return b.remove(1, 0); },
         "abcdef"},
        {"replace", "abcde", [](BytestringC& b) -> BytestringC& { return b.replace(1, 2, "xy"); }, "axyde"},
        {"replace past the end cuts first", "abcde",
         [](BytestringC& b) -> BytestringC& { return b.replace(3, 9, "xy"); }, "abcxy"},
        {"replace with nothing removes", "abcde",
         [](BytestringC& b) -> BytestringC& { return b.replace(1, 2, ""); }, "ade"},
        {"remove_all adjacent bytes", "aab", [](BytestringC& b) -> BytestringC& { return b.remove_all('a'); },
         "b"},
        {"remove_all of a unit", "xaxb", [](BytestringC& b) -> BytestringC& { return b.remove_all(u'x'); },
         "ab"},
        {"remove_all of a wide unit", "\xE4",
         [](BytestringC& b) -> BytestringC& { return b.remove_all(u'\u00E4'); }, "\xE4"},
        {"remove_all of a sequence", "abxabyab",
         [](BytestringC& b) -> BytestringC& { return b.remove_all(BytestringC("ab")); }, "xy"},
        {"remove_all of nothing", "ab",
         [](BytestringC& b) -> BytestringC& { return b.remove_all(BytestringC()); }, "ab"},
        {"replace_all bytes", "a-b-c", [](BytestringC& b) -> BytestringC& { return b.replace_all('-', '+'); },
         "a+b+c"},
        {"replace_all text", "abab",
         [](BytestringC& b) -> BytestringC& { return b.replace_all("ab", BytestringC("z")); }, "zz"},
        {"replacement is not searched again", "aa",
         [](BytestringC& b) -> BytestringC& { return b.replace_all(BytestringC("a"), BytestringC("aa")); },
         "aaaa"},
        {"fillup in front", "42", [](BytestringC& b) -> BytestringC& { return b.fillup('0', 5, 0); },
         "00042"},
        {"fillup behind", "42", [](BytestringC& b) -> BytestringC& { return b.fillup('*', 5, 1); }, "42***"},
        {"fillup of a long content", "123456",
         [](BytestringC& b) -> BytestringC& { return b.fillup('0', 5, 0); }, "123456"},
        {"append itself", "ab", [](BytestringC& b) -> BytestringC& { return b.append(b); }, "abab"},
        {"append bytes with NUL", "a",
         [](BytestringC& b) -> BytestringC& { return b.append(BytestringC("\0b", 2)); },
         std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        BytestringC b(c.start);
        // Every edit returns the object it was called on, which lets calls be chained.
        EXPECT_EQ(&c.edit(b), &b);
        EXPECT_EQ(bytesOf(b), c.expected);
        // The terminator must follow the content after each edit, also where the content shrank
        // inside its old buffer.
        EXPECT_EQ(b.c_str()[b.length()], '\0');
    }
}

TEST(BytestringC, PrependToEmptyCopiesTheTag)
{
    BytestringC other("ab");
    other.setCodePage(BytestringC::cpUTF8);
    BytestringC empty;
    // An empty target takes over the tag of the source, whereas the filled one below keeps its own
    // and receives only the bytes.
    empty.prepend(other);
    EXPECT_EQ(empty.getCodePage(), BytestringC::cpUTF8);
    BytestringC full("c");
    full.prepend(other);
    EXPECT_EQ(bytesOf(full), "abc");
    EXPECT_EQ(full.getCodePage(), BytestringC::cpLocal);
}

// --- search and comparison ----------------------------------------------------------------------

TEST(BytestringC, Find)
{
    const BytestringC b("abcabc");
    EXPECT_EQ(b.find("bc", 0), 1);
    // Starting at 2 skips the match at 1 and yields the next one, still counted from the beginning
    // of the string.
    EXPECT_EQ(b.find("bc", 2), 4);
    EXPECT_EQ(b.find(BytestringC("ca"), 0), 2);
    // Empty text is never found, unlike with std::string::find, which would return the start
    // position.
    EXPECT_EQ(b.find("", 0), -1);
    EXPECT_EQ(b.find(static_cast<const char*>(nullptr), 0), -1);
    EXPECT_EQ(b.find("x", 0), -1);
    EXPECT_EQ(b.find('c', 3), 5);
    // A start equal to the length is allowed and finds nothing.
    EXPECT_EQ(b.find('a', 6), -1);
    EXPECT_TRUE(b.contains('b'));
    EXPECT_TRUE(b.contains("cab"));
    EXPECT_FALSE(b.contains(BytestringC("cc")));
}

TEST(BytestringC, ComparisonReadsSignedBytesUpToNul)
{
    const BytestringC umlaut("\xE4");
    const BytestringC a("a");
    EXPECT_LT(umlaut, a); // 0xE4 is negative as a signed byte
    // After the equal 'a', the terminator 0 meets 0xE4, which is -28 as a signed byte. The shorter
    // string is therefore the greater one.
    EXPECT_FALSE(a < BytestringC("a\xE4"));
    EXPECT_GT(a.compare("a\xE4"), 0);
    EXPECT_LT(a.compare("b"), 0);
    EXPECT_EQ(a.compare("a"), 0);
    EXPECT_LT(BytestringC("ab"), "abc");
    EXPECT_TRUE(BytestringC("ab") <= "ab");
    EXPECT_TRUE(BytestringC("b") >= a);

    // Equality of two byte strings needs equal lengths, then compares up to the first NUL.
    EXPECT_TRUE(BytestringC("a\0x", 3) == BytestringC("a\0y", 3));
    EXPECT_FALSE(BytestringC("a\0x", 3) == BytestringC("a"));
    // Against a C string no lengths are compared, so the bytes behind the NUL do not count.
    EXPECT_TRUE(BytestringC("a\0x", 3) == "a");
    EXPECT_TRUE(BytestringC("ab") != "abc");
    // This conversion cuts at the first NUL, which is why these tests read content through bytesOf
    // instead.
    EXPECT_EQ(static_cast<std::string>(BytestringC("a\0x", 3)), "a");
}

// --- Base64 -------------------------------------------------------------------------------------

TEST(BytestringC, EncodeBase64)
{
    struct Case
    {
        std::string in;
        bool lineBreaks;
        std::string expected;
    };
    const std::string line(76, 'Q'); // 57 bytes of 'A' give 76 characters of "QUFB"
    // 19 groups of three 'A' bytes are 57 bytes and give 19 * 4 = 76 characters, one full output
    // line.
    std::string line57;
    for (int i = 0; i < 19; ++i)
        line57 += "QUFB";
    // A break stands only between lines: 57 bytes end without one, and the 58th byte starts a new
    // line as "QQ==".
    const Case cases[] = {
        {"Man", false, "TWFu"},
        {"Ma", false, "TWE="},
        {"M", false, "TQ=="},
        {"", true, ""},
        {std::string("\0\xFF", 2), false, "AP8="},
        {std::string(57, 'A'), true, line57},
        {std::string(58, 'A'), true, line57 + "\nQQ=="},
        {std::string(58, 'A'), false, line57 + "QQ=="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.size());
        BytestringC b;
        // Encoding replaces the content but must leave the tag that was set before.
        b.setCodePage(BytestringC::cpUTF8);
        b.encodeBase64(BytestringC(c.in), c.lineBreaks);
        EXPECT_EQ(bytesOf(b), c.expected);
        EXPECT_EQ(b.getCodePage(), BytestringC::cpUTF8);
    }
    BytestringC self("Man");
    // The source is the object's own buffer, and four characters come out of three bytes, so input
    // must not be overwritten before it is read.
    self.encodeBase64(self.c_str(), 3, false);
    EXPECT_EQ(bytesOf(self), "TWFu");
}

// --- streams ------------------------------------------------------------------------------------

std::vector<std::string> readLines(BytestringC& b, const std::string& data)
{
    std::istringstream in(data);
    std::vector<std::string> lines;
    // A final line without a line end still counts as a successful read; only a read that finds
    // nothing more ends the loop.
    while (b.read_line(in))
        lines.push_back(bytesOf(b));
    EXPECT_EQ(b.length(), 0) << "the read at the end gives an empty line";
    return lines;
}

using Lines = std::vector<std::string>;

TEST(BytestringC, ReadLineEightBit)
{
    BytestringC b;
    // The carriage return is dropped together with the line feed.
    EXPECT_EQ(readLines(b, "abc\r\ndef\nlast"), (Lines{"abc", "def", "last"}));
    // Empty lines are kept, but a line feed at the very end does not open another one.
    EXPECT_EQ(readLines(b, "a\n\nb\n"), (Lines{"a", "", "b"}));
    EXPECT_EQ(readLines(b, std::string("ab\0cd\nx", 7)), (Lines{"ab", "x"})); // a line ends at its NUL
    // The literal is split after \xFF because the following 'a' would otherwise be taken as a
    // further hex digit.
    EXPECT_EQ(readLines(b, "\xFF"
                           "a\n\xFE"),
              (Lines{"\xFF"
                     "a",
                     "\xFE"})); // half a mark is a byte
    EXPECT_EQ(readLines(b, ""), Lines{});

    BytestringC ebcdic;
    // Under this code page the bytes 0x25 and 0x0D disappear from the line, while 0x0A still ends
    // it.
    ebcdic.setCodePage(2002);
    EXPECT_EQ(readLines(ebcdic, "\xC1\x25\x0D\xC2\n\xC3"), (Lines{"\xC1\xC2", "\xC3"}));
}

TEST(BytestringC, ReadLineSwitchesToUtf16AtAMark)
{
    BytestringC b;
    // The mark FF FE is consumed and appears in no line. From then on bytes are taken in pairs,
    // and the tag records the byte order.
    const std::string le("\xFF\xFE"
                         "a\0b\0\r\0\n\0c\0\n\0",
                         14);
    EXPECT_EQ(readLines(b, le), (Lines{std::string("a\0b\0", 4), std::string("c\0", 2)}));
    EXPECT_EQ(b.getCodePage(), BytestringC::cpUTF16LE);

    BytestringC be;
    const std::string big("\xFE\xFF\0a\0\n\0b\0", 9); // the odd last byte is lost
    EXPECT_EQ(readLines(be, big), (Lines{std::string("\0a", 2), std::string("\0b", 2)}));
    EXPECT_EQ(be.getCodePage(), BytestringC::cpUTF16BE);

    // A byte string that is already UTF-16 reads pairs without looking for a mark.
    BytestringC tagged;
    tagged.setCodePage(BytestringC::cpUTF16LE);
    EXPECT_EQ(readLines(tagged, std::string("\n\0x\0", 4)), (Lines{"", std::string("x\0", 2)}));
}

TEST(BytestringC, LongLinesAreSplitNotLost)
{
    BytestringC b;
    // 262,143 bytes is the most one read returns here. The remaining 10 come as a line of their
    // own, and the line feed after them adds no empty line.
    const std::string longLine(262143 + 10, 'x');
    const auto lines = readLines(b, longLine + "\nend");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 262143u);
    EXPECT_EQ(lines[1].size(), 10u);
    EXPECT_EQ(lines[2], "end");

    BytestringC wide;
    wide.setCodePage(BytestringC::cpUTF16LE);
    std::string units;
    // Wide lines are limited by units: 65,536 pairs fill 131,072 bytes, and the three left over
    // make 6.
    for (int i = 0; i < 65536 + 3; ++i)
        units += std::string("y\0", 2);
    const auto wideLines = readLines(wide, units);
    ASSERT_EQ(wideLines.size(), 2u);
    EXPECT_EQ(wideLines[0].size(), 131072u);
    EXPECT_EQ(wideLines[1].size(), 6u);
}

TEST(BytestringC, ReadFileReadAndWrite)
{
    std::string data(300000, 'd');
    // A different last byte reveals a lost or misplaced tail that equal bytes could hide.
    data[299999] = 'e';
    std::istringstream in(data);
    BytestringC b("old");
    EXPECT_TRUE(b.read_file(in).eof());
    EXPECT_EQ(bytesOf(b), data);

    std::istringstream blocks("abcdefg");
    BytestringC part;
    part.read(blocks, 3);
    EXPECT_EQ(bytesOf(part), "abc");
    // Only four bytes remain of the ten requested; a short block still counts as success. The next
    // call gets nothing, fails and clears the content.
    EXPECT_TRUE(part.read(blocks, 10));
    EXPECT_EQ(bytesOf(part), "defg");
    EXPECT_FALSE(part.read(blocks, 10));
    EXPECT_EQ(bytesOf(part), "");

    std::ostringstream out;
    BytestringC("abc").write_line(out);
    BytestringC("abc").write(out, 2);
    // A count of 0 writes the whole content, not nothing, as "xyz" in the expected output shows.
    BytestringC("xyz").write(out, 0);
    out << BytestringC("a\0b", 3);
    EXPECT_EQ(out.str(), std::string("abc\nabxyza\0b", 12));
}

TEST(BytestringC, ExtractsOneWord)
{
    std::istringstream in("  first second\n" + std::string(5000, 'w'));
    BytestringC b;
    b.setCodePage(BytestringC::cpUTF8);
    in >> b;
    EXPECT_EQ(bytesOf(b), "first");
    // Extraction resets the tag to local, as set() does, though assignment keeps it.
    EXPECT_EQ(b.getCodePage(), BytestringC::cpLocal);
    in >> b;
    EXPECT_EQ(bytesOf(b), "second");
    in >> b;
    // One extraction takes at most 4,090 bytes, so a word of 5,000 arrives as 4,090 and then 910.
    EXPECT_EQ(b.length(), 4090);
    in >> b;
    EXPECT_EQ(b.length(), 910);
    in >> b;
    EXPECT_EQ(bytesOf(b), "");
}

} // namespace
