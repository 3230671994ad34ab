#pragma once
// Tables of the Unicode character classes the text layout uses (UnicodeTypeTables.cpp).
#include <array>
#include <cstdint>

namespace pdfin {

enum class UnicodeKind : std::uint8_t { rightToLeft, number, other };

struct UnicodeKindRange
{
    char32_t first;
    char32_t last;
    UnicodeKind kind;
};

struct UpperCaseRun
{
    char32_t first;
    char32_t last;
    int step;
    int delta;
};

extern const std::array<UnicodeKindRange, 603> unicodeKindRanges;
extern const std::array<UpperCaseRun, 200> upperCaseRuns;

} // namespace pdfin
