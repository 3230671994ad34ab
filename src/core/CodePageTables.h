#pragma once

// The constant byte-to-UTF-16 tables behind the code-page converter. They are generated from the
// machine's converters by scripts/gen-codepage-tables into CodePageTables.cpp; only CodePages.cpp
// and the tests read them directly.
//
// Single-byte pages on an ASCII base hold the units of the bytes 0x80..0xFF ('?' where the page
// assigns nothing). EBCDIC pages share one table for the control bytes 0x00..0x3F and hold the
// units of 0x40..0xFF (U+FFFF where the page assigns nothing). A double-byte page has a lead table
// for the bytes 0x80..0xFF, whose values from 0x1000 to 0x1FFF name a row (value - 0x1000) of its
// trail table, which holds the units of the trail bytes 0x40..0xFF.

inline constexpr int kAsciiCodePageCount = 38;
inline constexpr int kEbcdicCodePageCount = 41;
inline constexpr char16_t kLeadByteRowBase = 0x1000;
inline constexpr char16_t kLeadByteRowLimit = 0x2000;

extern const char16_t ASCIICodePage2Unicode[kAsciiCodePageCount][128];
extern const char16_t EBCDICControlCharacter2Unicode[64];
extern const char16_t EBCDICCodePage2Unicode[kEbcdicCodePageCount][192];

extern const char16_t CP950_2Unicode[128];
extern const int CP950Sub_2UnicodeRows;
extern const char16_t CP950Sub_2Unicode[][192];
extern const char16_t CP936_2Unicode[128];
extern const int CP936Sub_2UnicodeRows;
extern const char16_t CP936Sub_2Unicode[][192];
extern const char16_t CP949_2Unicode[128];
extern const int CP949Sub_2UnicodeRows;
extern const char16_t CP949Sub_2Unicode[][192];
extern const char16_t CP932_2Unicode[128];
extern const int CP932Sub_2UnicodeRows;
extern const char16_t CP932Sub_2Unicode[][192];

// The code-page names, lower case, sorted by byte value; the last entry has an empty name and is not
// counted in CodePagesSize. Data in CodePageNameTable.cpp (kept by hand).
struct CodePageName
{
    const char* name;
    int number;
};
extern const CodePageName CodePageNames[];
extern const int CodePagesSize;
