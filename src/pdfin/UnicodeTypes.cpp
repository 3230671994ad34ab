/*
 * Classifies code points and maps them to upper case by binary search in sorted range tables. The
 * class predicates all go through kindOf, which answers low code points from a table filled on
 * first use and searches for the others. Upper-casing searches a separate table of runs.
 */
#include "pdfin/UnicodeTypes.h"

#include "pdfin/UnicodeTypeTables.h"

#include <algorithm>

namespace pdfin {
namespace {

constexpr char32_t lastCodePoint = 0x10FFFF;
// Code points below this are looked up in a table made once.
constexpr char32_t directTableSize = 0x800;

enum class Kind : unsigned char { leftToRight, rightToLeft, number, other };

Kind lookUpKind(char32_t c)
{
    // The search finds the first range starting after c, so only the one before it can hold c.
    // This needs ranges sorted by first and not overlapping; a code point in a gap counts as left
    // to right.
    const auto after = std::upper_bound(unicodeKindRanges.begin(), unicodeKindRanges.end(), c,
                                        [](char32_t value, const UnicodeKindRange& range) { return value < range.first; });
    if (after == unicodeKindRanges.begin())
        return Kind::leftToRight;
    const UnicodeKindRange& range = *(after - 1);
    if (c > range.last)
        return Kind::leftToRight;
    switch (range.kind) {
    case UnicodeKind::rightToLeft: return Kind::rightToLeft;
    case UnicodeKind::number: return Kind::number;
    case UnicodeKind::other: return Kind::other;
    }
    return Kind::other;
}

struct DirectTable
{
    Kind kinds[directTableSize];
    DirectTable()
    {
        for (char32_t c = 0; c < directTableSize; ++c)
            kinds[c] = lookUpKind(c);
    }
};

Kind kindOf(char32_t c)
{
    // Filled during the first call, and only once even when several threads arrive together.
    static const DirectTable direct;
    if (c < directTableSize)
        return direct.kinds[c];
    // Beyond Unicode nothing has a direction.
    if (c > lastCodePoint)
        return Kind::other;
    return lookUpKind(c);
}

} // namespace

bool unicodeTypeL(char32_t c)
{
    return kindOf(c) == Kind::leftToRight;
}

bool unicodeTypeR(char32_t c)
{
    return kindOf(c) == Kind::rightToLeft;
}

bool unicodeTypeNum(char32_t c)
{
    return kindOf(c) == Kind::number;
}

bool unicodeTypeWord(char32_t c)
{
    return kindOf(c) != Kind::other;
}

char32_t unicodeToUpper(char32_t c)
{
    const auto after = std::upper_bound(upperCaseRuns.begin(), upperCaseRuns.end(), c,
                                        [](char32_t value, const UpperCaseRun& run) { return value < run.first; });
    if (after == upperCaseRuns.begin())
        return c;
    const UpperCaseRun& run = *(after - 1);
    // In a stepped run only every step-th code point has a mapping: with first 100 and step 2, 102
    // is mapped and 101 comes back unchanged.
    if (c > run.last || (run.step > 1 && (c - run.first) % static_cast<char32_t>(run.step) != 0))
        return c;
    // The sum is done in signed arithmetic because delta may be negative.
    return static_cast<char32_t>(static_cast<int>(c) + run.delta);
}

} // namespace pdfin
