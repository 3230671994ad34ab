/*
 * Turns code-page bytes into UTF-16 units. A page number, given directly or looked up by name, is
 * sorted into a family; the family selects a loop and its table, and the loop fills the caller's
 * buffer. The public conversions all meet in convert, which also writes the terminating 0. Table
 * indexes are computed only after familyOf has accepted the number, so its ranges and the table
 * sizes must change together. No error is reported: an unknown page simply gives length 0.
 */
#include "core/CodePages.h"

#include <cstring>

#include "core/CodePageTables.h"

// Every conversion is one table access per byte into a buffer the caller provides; nothing here
// allocates. The families are told apart by number ranges; the tables themselves are generated data.

namespace {

constexpr int kAscii = 2;
constexpr int kLatin1 = 999;
constexpr int kFirstAsciiPage = 1000;
constexpr int kFirstEbcdicPage = 2000;
constexpr int kFirstEuroEbcdicPage = 2900;
constexpr int kLastEuroEbcdicPage = 2999;
constexpr int kFirstDoubleBytePage = 3000;
constexpr char16_t kQuestionMark = u'?';

// The EBCDIC pages with the euro sign are the older pages with U+00A4 read as U+20AC: IBM 1140 is
// IBM 037, IBM 1141..1149 and 1156..1158 follow their national pages in this order. Numbers of the
// range beyond this list read as IBM 1140.
constexpr int kEuroBasePages[] = {2000, 2002, 2003, 2004, 2005, 2007, 2008,
                                  2010, 2027, 2030, 2038, 2039, 2040};

struct DoubleBytePage
{
    const char16_t* lead;         // 128 units for the bytes 0x80..0xFF
    const char16_t (*trail)[192]; // rows of units for the trail bytes 0x40..0xFF
};

// The position is the page number less 3000, so the order must not change: 3000 reads the CP950
// row and 3003 the CP932 row.
const DoubleBytePage kDoubleBytePages[] = {
    {CP950_2Unicode, CP950Sub_2Unicode},
    {CP936_2Unicode, CP936Sub_2Unicode},
    {CP949_2Unicode, CP949Sub_2Unicode},
    {CP932_2Unicode, CP932Sub_2Unicode},
};

enum class Family { Ascii, Latin1, AsciiTable, Ebcdic, EuroEbcdic, DoubleByte, Unknown };

Family familyOf(int codePage)
{
    if (codePage == kAscii)
        return Family::Ascii;
    if (codePage == kLatin1)
        return Family::Latin1;
    // The limit comes from the table's own size: 1000 + 38 admits 1000 to 1037, which keeps the
    // row index in convert between 0 and 37.
    if (codePage >= kFirstAsciiPage && codePage < kFirstAsciiPage + kAsciiCodePageCount)
        return Family::AsciiTable;
    if (codePage >= kFirstEbcdicPage && codePage < kFirstEbcdicPage + kEbcdicCodePageCount)
        return Family::Ebcdic;
    if (codePage >= kFirstEuroEbcdicPage && codePage <= kLastEuroEbcdicPage)
        return Family::EuroEbcdic;
    // The 4 is the number of rows in kDoubleBytePages; a new row needs it raised as well.
    if (codePage >= kFirstDoubleBytePage && codePage < kFirstDoubleBytePage + 4)
        return Family::DoubleByte;
    return Family::Unknown;
}

const char16_t* euroBaseTable(int codePage)
{
    // Page 2903 gives index 3, base page 2004 and so table row 4. Page 2913 gives index 13, just
    // past the 13 listed pages, and falls back to base 2000, row 0.
    const int index = codePage - kFirstEuroEbcdicPage;
    constexpr int known = sizeof(kEuroBasePages) / sizeof(kEuroBasePages[0]);
    const int base = index < known ? kEuroBasePages[index] : kEuroBasePages[0];
    return EBCDICCodePage2Unicode[base - kFirstEbcdicPage];
}

template <typename Unit> int convertAscii(const unsigned char* src, int n, Unit* dst)
{
    for (int i = 0; i < n; ++i)
        dst[i] = static_cast<Unit>(src[i] < 0x80 ? src[i] : kQuestionMark);
    return n;
}

template <typename Unit> int convertLatin1(const unsigned char* src, int n, Unit* dst)
{
    // Latin-1 byte values equal the Unicode code points, so no table is needed: 0xE9 becomes
    // U+00E9.
    for (int i = 0; i < n; ++i)
        dst[i] = src[i];
    return n;
}

template <typename Unit>
int convertAsciiTable(const unsigned char* src, int n, const char16_t* upper, Unit* dst)
{
    // The table starts at byte 0x80, so 0x80 reads entry 0 and 0xFF entry 127.
    for (int i = 0; i < n; ++i)
        dst[i] = static_cast<Unit>(src[i] < 0x80 ? src[i] : upper[src[i] - 0x80]);
    return n;
}

template <typename Unit>
int convertEbcdic(const unsigned char* src, int n, const char16_t* table, bool euro, Unit* dst)
{
    for (int i = 0; i < n; ++i) {
        const unsigned char byte = src[i];
        char16_t unit = byte < 0x40 ? EBCDICControlCharacter2Unicode[byte] : table[byte - 0x40];
        // The table is shared with the older page and stays unchanged, so the sign is swapped in
        // the result. Testing the unit instead of the byte works wherever a page places the sign.
        if (euro && unit == u'\u00A4')
            unit = u'\u20AC';
        dst[i] = static_cast<Unit>(unit);
    }
    return n;
}

template <typename Unit>
int convertDoubleByte(const unsigned char* src, int n, const DoubleBytePage& page, Unit* dst)
{
    // Counted apart from i because a byte pair yields one unit. The result can be shorter than n
    // but never longer, so room for n + 1 units is enough.
    int written = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned char byte = src[i];
        if (byte < 0x80) {
            dst[written++] = byte;
            continue;
        }
        const char16_t lead = page.lead[byte - 0x80];
        // Outside the row range the value is already the finished character. Inside it a second
        // byte is needed: lead value 0x1005 with trail byte 0x41 reads row 5, entry 1.
        if (lead < kLeadByteRowBase || lead >= kLeadByteRowLimit) {
            dst[written++] = static_cast<Unit>(lead);
            continue;
        }
        if (i + 1 >= n) { // a lead byte cut off at the end of the input
            dst[written++] = static_cast<Unit>(kQuestionMark);
            continue;
        }
        // Advancing i here consumes the trail byte, so the loop goes on with the next character;
        // the check above ensures that the byte exists.
        const unsigned char trail = src[++i];
        // A trail byte below 0x40 lies outside every row: the pair is consumed as one unknown character.
        const char16_t unit =
            trail < 0x40 ? kQuestionMark : page.trail[lead - kLeadByteRowBase][trail - 0x40];
        dst[written++] = static_cast<Unit>(unit);
    }
    return written;
}

template <typename Unit> int convert(const char* bytes, int n, int codePage, Unit* dst)
{
    // Plain char may be signed; a byte such as 0xE4 would then be negative, pass the tests for low
    // bytes and never reach its table entry.
    const auto* src = reinterpret_cast<const unsigned char*>(bytes);
    // A negative length counts as empty, which puts the terminator at dst[0].
    if (n < 0)
        n = 0;
    int written = 0;
    switch (familyOf(codePage)) {
    case Family::Ascii:
        written = convertAscii(src, n, dst);
        break;
    case Family::Latin1:
        written = convertLatin1(src, n, dst);
        break;
    case Family::AsciiTable:
        written = convertAsciiTable(src, n, ASCIICodePage2Unicode[codePage - kFirstAsciiPage], dst);
        break;
    case Family::Ebcdic:
        written = convertEbcdic(src, n, EBCDICCodePage2Unicode[codePage - kFirstEbcdicPage], false, dst);
        break;
    case Family::EuroEbcdic:
        written = convertEbcdic(src, n, euroBaseTable(codePage), true, dst);
        break;
    case Family::DoubleByte:
        written = convertDoubleByte(src, n, kDoubleBytePages[codePage - kFirstDoubleBytePage], dst);
        break;
    // Nothing is converted and written stays 0, so the caller still gets a terminated, empty text.
    case Family::Unknown:
        break;
    }
    dst[written] = 0;
    return written;
}

} // namespace

int CPConv_GetCodePageNoByName(const char* name)
{
    if (name == nullptr)
        return -1;
    // Binary search relying on strcmp order: a name out of place in the table might never be
    // found. With no entries, high starts at -1 and the loop is skipped.
    int low = 0;
    int high = CodePagesSize - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const int order = std::strcmp(name, CodePageNames[middle].name);
        if (order == 0)
            return CodePageNames[middle].number;
        if (order > 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

int CPConv_From_CodePage2UCS(const char* src, int n, int codePage, char16_t* dst)
{
    return convert(src, n, codePage, dst);
}

int CPConv_From_CodePage2UCS_nat(const char* src, int n, int codePage, unsigned short* dst)
{
    return convert(src, n, codePage, dst);
}

int CPConv_From_CodePageName2UCS(const char* src, int n, const char* name, char16_t* dst)
{
    // The -1 for a null or unknown name lies in no family's range, so it needs no check here.
    return convert(src, n, CPConv_GetCodePageNoByName(name), dst);
}

int CPConv_From_CodePageName2UCS_nat(const char* src, int n, const char* name, unsigned short* dst)
{
    return convert(src, n, CPConv_GetCodePageNoByName(name), dst);
}
