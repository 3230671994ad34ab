/*
 * Runs bytes through the code-page converter and checks the UTF-16 that comes out, first against
 * hand-written cases and then against the machine's own iconv. The name tests cover the look-up
 * table that turns a code-page name into a number. The table tests feed the same byte to the
 * converter, through decode or decodeByte, and to an Iconv object, and compare the two results.
 * Where a stored table departs from iconv, the row for that page carries a map of exceptions,
 * applied last so that it overrides what iconv said.
 */
#include "core/CodePages.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/CodePageTables.h"

namespace {

// --- the machine's converter ------------------------------------------------------------------

class Iconv
{
  public:
    // UTF-16LE names the byte order outright, so iconv writes no byte order mark and unit() can
    // count on the low byte coming first. An unknown name does not throw here; callers must test
    // ok() before converting.
    explicit Iconv(const char* name) : handle_(iconv_open("UTF-16LE", name)) {}
    ~Iconv()
    {
        // iconv_close may only be given a descriptor that iconv_open really returned, so a failed
        // open is left alone.
        if (ok())
            iconv_close(handle_);
    }
    // The object owns its descriptor, and a copy would close it a second time. Deleting the copy
    // also removes the implicit move, which is why the EBCDIC test builds its converter in place
    // with emplace.
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // iconv_open reports failure with the value -1, not with a null pointer.
    bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // The single UTF-16 unit that the bytes decode to; nothing when the converter refuses them,
    // wants more bytes or gives more than one unit.
    std::optional<char16_t> unit(std::initializer_list<unsigned char> bytes)
    {
        // Puts the descriptor back into its initial state, so that nothing left from an earlier
        // call, such as a refused or incomplete sequence, can colour this one.
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        std::string in(bytes.begin(), bytes.end());
        char out[16];
        char* in_p = in.data();
        char* out_p = out;
        size_t in_left = in.size();
        size_t out_left = sizeof(out);
        // iconv returns -1 for an invalid sequence and also for one that ends too early. A lone
        // lead byte therefore gives nothing, and the double-byte test uses that to tell lead bytes
        // from single characters.
        if (iconv(handle_, &in_p, &in_left, &out_p, &out_left) == static_cast<size_t>(-1) || in_left != 0)
            return std::nullopt;
        // One UTF-16 unit is two bytes. Two characters or a surrogate pair would take four and are
        // refused.
        if (sizeof(out) - out_left != 2)
            return std::nullopt;
        // Joins the unit low byte first: AC 20 becomes 0x20AC. The casts to unsigned char keep a
        // byte from 0x80 up from being sign-extended and filling the high half with ones.
        return static_cast<char16_t>(static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1])
                                                                              << 8);
    }

  private:
    iconv_t handle_;
};

// Runs the function under test and returns just the units it reports. The buffer has one unit per
// input byte plus one for the terminator, so this relies on a page never giving more units than it
// was given bytes.
std::vector<char16_t> decode(std::initializer_list<unsigned char> bytes, int codePage)
{
    std::string in(bytes.begin(), bytes.end());
    // The filler '#' is not zero, so a missing terminator is noticed below instead of being hidden
    // by a cleared buffer.
    std::vector<char16_t> out(in.size() + 1, u'#');
    const int n = CPConv_From_CodePage2UCS(in.data(), static_cast<int>(in.size()), codePage, out.data());
    EXPECT_EQ(out[n], 0) << "terminating unit";
    out.resize(n);
    return out;
}

// Gives '#' when the byte does not decode to exactly one unit. '?' would not do as that signal,
// because it is the proper result for unassigned bytes on many pages.
char16_t decodeByte(unsigned char byte, int codePage)
{
    const auto units = decode({byte}, codePage);
    return units.size() == 1 ? units[0] : u'#';
}

// --- name look-up -------------------------------------------------------------------------------

TEST(CodePageNames, LookUp)
{
    struct Case
    {
        const char* name;
        int number;
    };
    // Several spellings may lead to one number: "sjis" and "xsjis" both give 3003, "88592" and
    // "iso88592:1987" both give 1000. A name that is not found gives -1, and so does one with a
    // trailing blank, since nothing is trimmed.
    const Case cases[] = {
        {"latin1", 999},
        {"cp1252", 1011},
        {"ibm273", 2002},
        {"cp1141", 2901},
        {"sjis", 3003},
        {"88592", 1000},
        {"88595", 1003},
        {"latin11", 1037},
        {"ascii", 2},
        {"utf8", 10},
        {"utf16", 11},
        {"utf16be", 12},
        {"xutf16le", 13},
        {"1089", 1004},
        {"xsjis", 3003},
        {"windows950", 3000},
        {"iso88592:1987", 1000},
        {"tis620.2533", 1035},
        // names outside the table: upper case is never normalised here
        {"Latin1", -1},
        {"", -1},
        {"latin", -1},
        {"zzz", -1},
        {"latin1 ", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CPConv_GetCodePageNoByName(c.name), c.number);
    }
}

// Guards what a binary search over the names needs. An entry added out of order could become
// unreachable without any other sign.
TEST(CodePageNames, TableIsSortedLowerCaseAndBisectable)
{
    // Stops the test at once if the table has shrunk, since a loop over few or no entries would
    // pass without proving much.
    ASSERT_GT(CodePagesSize, 500);
    for (int i = 0; i < CodePagesSize; ++i) {
        const char* name = CodePageNames[i].name;
        SCOPED_TRACE(name);
        if (i > 0) {
            // The strict comparison rules out duplicates as well as wrong order. strcmp orders by
            // byte value, so '.' sorts before the digits, the digits before ':' and ':' before the
            // letters.
            EXPECT_LT(std::strcmp(CodePageNames[i - 1].name, name), 0);
        }
        for (const char* p = name; *p != 0; ++p) {
            EXPECT_TRUE((*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9') || *p == '.' || *p == ':');
        }
        // Looks each stored name up again through the public function, so that the first and last
        // entries, where a search is easily off by one, are covered too.
        EXPECT_EQ(CPConv_GetCodePageNoByName(name), CodePageNames[i].number);
    }
    // The array holds one entry more than CodePagesSize says: an empty name that closes it.
    EXPECT_STREQ(CodePageNames[CodePagesSize].name, "");
}

TEST(CodePageNames, ConvertByName)
{
    char16_t out[4];
    EXPECT_EQ(CPConv_From_CodePageName2UCS("\x80", 1, "cp1252", out), 1);
    EXPECT_EQ(out[0], u'\u20AC');
    // The _nat variant does the same work but writes to unsigned short instead of char16_t.
    unsigned short nat[4];
    EXPECT_EQ(CPConv_From_CodePageName2UCS_nat("\xC1", 1, "ibm273", nat), 1);
    EXPECT_EQ(nat[0], u'A');
    // An unknown name gives length 0 and still writes a terminator. out[0] held the euro sign from
    // the first call, so the zero below must come from this one.
    EXPECT_EQ(CPConv_From_CodePageName2UCS("abc", 3, "nonesuch", out), 0);
    EXPECT_EQ(out[0], 0);
}

// --- the converter's rules ----------------------------------------------------------------------

TEST(CodePageConverter, FamilyRules)
{
    struct Case
    {
        int codePage;
        std::initializer_list<unsigned char> bytes;
        std::u16string expected;
        const char* why;
    };
    // Bytes without a character end in one of three ways: '?' on the ASCII-based and double-byte
    // pages, U+FFFF on the EBCDIC pages, and empty text when the page number itself is unknown. In
    // the row 0x82 0x20 0x41 the first two bytes together give a single '?', and 0x41 is then read
    // afresh as 'A'.
    const Case cases[] = {
        {2, {0x41, 0x7F, 0x80, 0xFF}, u"A\x7F??", "ASCII keeps 7 bits, '?' above"},
        {999, {0x41, 0x80, 0xE4, 0xFF}, u"A\u0080\u00E4\u00FF", "Latin-1 is the identity"},
        {1011, {0x80, 0x81}, u"\u20AC?", "Windows-1252 euro, unassigned 0x81"},
        {1000, {0x80, 0xA1}, u"?\u0104", "ISO 8859 has no C1 controls"},
        {1037, {0xA1}, u"\u0E01", "ISO 8859-11"},
        {1008, {0xD0}, u"\u011E", "ISO 8859-10 reads as ISO 8859-9"},
        {2002, {0xC1, 0x25}, u"A\n", "EBCDIC letters and the EBCDIC line feed"},
        {2000, {0x9F}, u"\u00A4", "IBM 037 currency sign"},
        {2900, {0x9F}, u"\u20AC", "IBM 1140 is IBM 037 with the euro"},
        {2901,
         {0x9F, 0xC1},
         u"\u20AC"
         u"A",
         "IBM 1141 is IBM 273 with the euro"},
        {2950, {0x9F}, u"\u20AC", "unlisted euro pages read as IBM 1140"},
        {2001, {0xC1, 0x15}, u"\uFFFF\u0085", "a page without a table still has the controls"},
        {3003, {0x41, 0x82, 0xA0}, u"A\u3042", "Shift-JIS pair: two units from three bytes"},
        {3003, {0xB1}, u"\uFF71", "half-width katakana is a single byte"},
        {3003, {0x41, 0x82}, u"A?", "a lead byte cut off at the end"},
        {3003, {0x82, 0x20, 0x41}, u"?A", "a trail byte below 0x40 is consumed with its lead"},
        {5, {0x41, 0x42}, u"", "unknown numbers give empty text"},
        {2041, {0x41}, u"", "EBCDIC numbers without a table give empty text"},
        {3004, {0x41}, u"", "only four double-byte pages"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto units = decode(c.bytes, c.codePage);
        // Comparing whole strings checks the number of units along with their values, which is
        // what matters in the rows that expect empty text.
        EXPECT_EQ(std::u16string(units.begin(), units.end()), c.expected);
    }
}

// --- every table against glibc's iconv ----------------------------------------------------------

constexpr char16_t Q = u'?';
// What an EBCDIC page gives for a byte without a character, where the ASCII-based pages mostly
// give '?'.
constexpr char16_t UNASSIGNED = 0xFFFF;

// Ties a page number to the iconv converter it is measured against. Only bytes from 0x80 up need
// describing, because the lower half is expected to be plain ASCII on all these pages.
struct SingleBytePage
{
    int number;
    const char* iconvName;
    bool iso;                      // 0x80..0x9F are not C1 controls but '?'
    std::map<int, char16_t> fixed; // bytes where the stored table departs from glibc on purpose
};

// The Thai page fills the bytes that have no character with private-use code points, and these are
// the expected values for them.
std::map<int, char16_t> thaiDeviations()
{
    std::map<int, char16_t> d;
    // Advances only when a byte is filled, so the code points stay consecutive across the gaps:
    // 0x80..0x84 get F700..F704, 0x86..0x90 get F705..F70F and 0x98..0x9F get F710..F717. The
    // bytes passed over, 0x85 and 0x91..0x97, keep the punctuation that iconv reports.
    char16_t next = 0xF700;
    for (int b = 0x80; b <= 0x9F; ++b)
        if (b != 0x85 && (b < 0x91 || b > 0x97))
            d[b] = next++;
    // Carries on where the loop stopped, at F718. From here the bytes follow no regular step and
    // are listed singly.
    d[0xFC] = 0xF718;
    d[0xFD] = 0xF719;
    d[0xFE] = 0xF71A;
    d[0xDB] = 0xF71C;
    d[0xDC] = 0xF71D;
    d[0xDD] = 0xE000;
    d[0xDE] = 0x0E00;
    d[0xFF] = 0x00A9;
    return d;
}

// Built once, on first use, and handed out by reference, so the count check and the loop see the
// same rows.
const std::vector<SingleBytePage>& singleBytePages()
{
    // A value of Q in a row means that iconv knows a character there but the stored table does
    // not. Page 1008 is measured against ISO-8859-9 on purpose, in line with the rule tested in
    // FamilyRules.
    static const std::vector<SingleBytePage> pages = {
        {1000, "ISO-8859-2", true, {}},
        {1001, "ISO-8859-3", true, {}},
        {1002, "ISO-8859-4", true, {}},
        {1003, "ISO-8859-5", true, {}},
        {1004, "ISO-8859-6", true, {}},
        // the 1987 edition: modifier letters for the quotes, no euro, drachma or ypogegrammeni
        {1005, "ISO-8859-7", true, {{0xA1, 0x02BD}, {0xA2, 0x02BC}, {0xA4, Q}, {0xA5, Q}, {0xAA, Q}}},
        // the 1988 edition: overline at 0xAF, no direction marks
        {1006, "ISO-8859-8", true, {{0xAF, 0x203E}, {0xFD, Q}, {0xFE, Q}}},
        {1007, "ISO-8859-9", true, {}},
        {1008, "ISO-8859-9", true, {}},
        {1009, "CP1250", false, {{0xAC, Q}}},
        {1010, "CP1251", false, {}},
        {1011, "CP1252", false, {}},
        {1012, "CP1253", false, {}},
        {1013, "CP1254", false, {}},
        {1014, "CP1255", false, {{0xBA, 0x00BA}, {0xCA, 0x05BA}}},
        // the page before the 1998 revision
        {1015,
         "CP1256",
         false,
         {{0x8A, Q}, {0x8F, Q}, {0x98, Q}, {0x9A, Q}, {0x9F, Q}, {0xAA, Q}, {0xC0, Q}, {0xFF, Q}}},
        {1016, "CP1257", false, {}},
        {1017, "CP1258", false, {{0xCC, 0x0340}, {0xEC, 0x0341}}},
        {1018, "IBM437", false, {}},
        {1019, "CP737", false, {}},
        {1020, "IBM775", false, {}},
        {1021, "IBM850", false, {}},
        {1022, "IBM852", false, {}},
        {1023, "IBM855", false, {}},
        {1024, "IBM857", false, {}},
        {1025, "IBM860", false, {}},
        {1026, "IBM861", false, {}},
        {1027, "IBM862", false, {}},
        {1028, "IBM863", false, {}},
        {1029, "IBM864", false, {}},
        {1030, "IBM865", false, {}},
        {1031, "IBM866", false, {}},
        {1032, "IBM869", false, {}},
        {1033,
         "HP-ROMAN8",
         false,
         {{0xA0, 0xFFFF},
          {0xFF, 0xFFFF},
          {0xA9, 0x0060},
          {0xAF, 0x00A3},
          {0xB0, 0x203E},
          {0xB3, 0x02DA},
          {0xF3, 0x03BC},
          {0xF6, 0x002D}}},
        {1034, "KOI8-R", false, {}},
        {1035, "WINDOWS-874", false, thaiDeviations()},
        {1036, "DEC-MCS", false, {{0xA0, u' '}, {0xFF, u' '}}},
        {1037,
         "ISO-8859-11",
         true,
         {{0xA0, Q}, {0xFC, 0x0E3F}, {0xFD, 0x0E3F}, {0xFE, 0x0E3F}, {0xFF, 0x0E3F}}},
    };
    return pages;
}

TEST(CodePageTables, SingleBytePagesMatchIconv)
{
    // A page added to the converter without a row here fails at this line instead of going
    // untested.
    ASSERT_EQ(static_cast<int>(singleBytePages().size()), kAsciiCodePageCount);
    for (const auto& page : singleBytePages()) {
        SCOPED_TRACE(page.iconvName);
        Iconv conv(page.iconvName);
        ASSERT_TRUE(conv.ok());
        for (int b = 0; b < 256; ++b) {
            // Below 0x80 the byte is its own code point, and neither iconv nor the exceptions are
            // asked.
            char16_t expected = static_cast<char16_t>(b);
            if (b >= 0x80) {
                // The expected value is settled in three steps, each overriding the one before:
                // what iconv says or '?', then the ISO rule, then the exceptions of the page. For
                // 0xFD on page 1006 iconv gives a direction mark, and the exception turns it into
                // '?'.
                expected = conv.unit({static_cast<unsigned char>(b)}).value_or(Q);
                // iconv maps this range to the C1 control characters on ISO pages, but the stored
                // tables give '?'.
                if (page.iso && b < 0xA0)
                    expected = Q;
                if (auto it = page.fixed.find(b); it != page.fixed.end())
                    expected = it->second;
            }
            EXPECT_EQ(decodeByte(static_cast<unsigned char>(b), page.number), expected) << "byte " << b;
        }
    }
}

// Like SingleBytePage, but here the exceptions apply to the whole byte range and unassigned bytes
// are U+FFFF.
struct EbcdicPage
{
    int number;
    const char* iconvName; // nullptr: no converter on the machine, the table is unassigned
    std::map<int, char16_t> fixed;
};

const std::vector<EbcdicPage>& ebcdicPages()
{
    // The numbers run from 2000 to 2040 without a gap. A page with no converter still needs its
    // row, because the number of rows is compared with kEbcdicCodePageCount.
    static const std::vector<EbcdicPage> pages = {
        {2000, "IBM037", {}},  {2001, nullptr, {}},   {2002, "IBM273", {{0xBC, 0x00AF}}},
        {2003, "IBM277", {}},  {2004, "IBM278", {}},  {2005, "IBM280", {}},
        {2006, nullptr, {}},   {2007, "IBM284", {}},  {2008, "IBM285", {}},
        {2009, nullptr, {}},   {2010, "IBM297", {}},  {2011, nullptr, {}},
        {2012, nullptr, {}},   {2013, nullptr, {}},   {2014, nullptr, {}},
        {2015, nullptr, {}},   {2016, nullptr, {}},   {2017, nullptr, {}},
        {2018, nullptr, {}},   {2019, nullptr, {}},   {2020, nullptr, {}},
        {2021, nullptr, {}},   {2022, nullptr, {}},   {2023, nullptr, {}},
        {2024, nullptr, {}},   {2025, "IBM420", {}},  {2026, "IBM424", {{0xB3, 0x2022}}},
        {2027, "IBM500", {}},  {2028, nullptr, {}},   {2029, nullptr, {}},
        {2030, "IBM871", {}},  {2031, "IBM875", {}},  {2032, "IBM918", {}},
        {2033, "IBM1025", {}}, {2034, nullptr, {}},   {2035, nullptr, {}},
        {2036, "IBM1047", {}}, {2037, "IBM1097", {}}, {2038, "IBM1112", {}},
        {2039, "IBM1122", {}}, {2040, "IBM1123", {}},
    };
    return pages;
}

// Every EBCDIC page reads its control bytes through the table of IBM 037.
char16_t ebcdicControl(Iconv& ibm037, int byte)
{
    // The caller passes in one IBM037 converter and reuses it for all pages; unit() resets it on
    // each call. Byte 0x25 gives the line feed and 0x15 gives U+0085.
    return ibm037.unit({static_cast<unsigned char>(byte)}).value_or(UNASSIGNED);
}

TEST(CodePageTables, EbcdicPagesMatchIconv)
{
    ASSERT_EQ(static_cast<int>(ebcdicPages().size()), kEbcdicCodePageCount);
    Iconv ibm037("IBM037");
    ASSERT_TRUE(ibm037.ok());
    for (const auto& page : ebcdicPages()) {
        SCOPED_TRACE(page.number);
        // Stays empty for a page without a converter. Otherwise the converter lives for one turn
        // of the loop and is closed at its end.
        std::optional<Iconv> conv;
        if (page.iconvName != nullptr) {
            conv.emplace(page.iconvName);
            ASSERT_TRUE(conv->ok()) << page.iconvName;
        }
        for (int b = 0; b < 256; ++b) {
            // The control range is tested before the converter, so even a page without one has its
            // controls: on page 2001, 0x15 is U+0085 while 0xC1 remains U+FFFF.
            char16_t expected = UNASSIGNED;
            if (b < 0x40)
                expected = ebcdicControl(ibm037, b);
            else if (conv)
                expected = conv->unit({static_cast<unsigned char>(b)}).value_or(UNASSIGNED);
            // The exceptions come last here too: 0xBC on page 2002 is U+00AF whatever IBM273 says.
            if (auto it = page.fixed.find(b); it != page.fixed.end())
                expected = it->second;
            EXPECT_EQ(decodeByte(static_cast<unsigned char>(b), page.number), expected) << "byte " << b;
        }
    }
}

// The euro pages are built from the older national pages; glibc has the euro pages themselves.
TEST(CodePageTables, EuroEbcdicPagesMatchIconv)
{
    struct EuroPage
    {
        int number;
        const char* iconvName;
        std::map<int, char16_t> fixed;
    };
    // Where glibc's national page and its euro page disagree beyond the euro sign, the national
    // page wins: only its currency sign changes.
    const EuroPage pages[] = {
        {2900, "IBM1140", {}},
        {2901, "IBM1141", {{0xBC, 0x00AF}}},
        {2902, "IBM1142", {}},
        {2903, "IBM1143", {{0x71, 0x00C9}, {0xE0, 0x005C}}},
        {2904, "IBM1144", {}},
        {2905, "IBM1145", {}},
        {2906, "IBM1146", {{0xA1, 0x203E}}},
        {2907, "IBM1147", {}},
        {2908, "IBM1148", {}},
        {2909, "IBM1149", {{0x4A, 0x00FE}, {0xC0, 0x00DE}}},
        {2910, "IBM1156", {}},
        {2911, "IBM1157", {}},
        {2912, "IBM1158", {{0xE1, 0x00A7}}}, // IBM 1123 has no currency sign to turn into the euro
        {2999, "IBM1140", {}},
    };
    Iconv ibm037("IBM037");
    for (const auto& page : pages) {
        SCOPED_TRACE(page.iconvName);
        Iconv conv(page.iconvName);
        ASSERT_TRUE(conv.ok());
        for (int b = 0; b < 256; ++b) {
            // Control bytes again come from IBM 037, and the converter of the euro page itself is
            // asked from 0x40 up.
            char16_t expected = b < 0x40 ? ebcdicControl(ibm037, b)
                                         : conv.unit({static_cast<unsigned char>(b)}).value_or(UNASSIGNED);
            if (auto it = page.fixed.find(b); it != page.fixed.end())
                expected = it->second;
            EXPECT_EQ(decodeByte(static_cast<unsigned char>(b), page.number), expected) << "byte " << b;
        }
    }
}

TEST(CodePageTables, DoubleBytePagesMatchIconv)
{
    struct Page
    {
        int number;
        const char* iconvName;
    };
    const Page pages[] = {{3000, "CP950"}, {3001, "CP936"}, {3002, "CP949"}, {3003, "WINDOWS-31J"}};
    for (const auto& page : pages) {
        SCOPED_TRACE(page.iconvName);
        Iconv conv(page.iconvName);
        ASSERT_TRUE(conv.ok());
        for (int b = 0; b < 256; ++b) {
            const auto lead = static_cast<unsigned char>(b);
            // What the byte means on its own; empty for a lead byte or an unused one. Below 0x80
            // the byte stands for itself and iconv is not consulted.
            const auto single = b < 0x80 ? std::optional<char16_t>(lead) : conv.unit({lead});
            if (single) {
                EXPECT_EQ(decode({lead}, page.number), std::vector<char16_t>{*single}) << "byte " << b;
            }
            if (b < 0x80)
                continue;
            // Trail bytes start at 0x40; a lower one is covered by a case in FamilyRules.
            for (int t = 0x40; t < 0x100; ++t) {
                const auto trail = static_cast<unsigned char>(t);
                const auto pair = conv.unit({lead, trail});
                if (pair) {
                    EXPECT_EQ(decode({lead, trail}, page.number), std::vector<char16_t>{*pair})
                        << b << " " << t;
                } else if (!single) {
                    // Reached when the pair has no character and the first byte has none alone, so
                    // a '?' must come first; what follows it is not checked. If the first byte is
                    // a character by itself, as 0xB1 is in Shift-JIS, the two bytes are two
                    // characters, iconv gives two units, and there is no pair to test.
                    EXPECT_EQ(decode({lead, trail}, page.number)[0], Q) << b << " " << t;
                }
            }
        }
    }
}

} // namespace
