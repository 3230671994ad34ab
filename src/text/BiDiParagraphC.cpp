// The reordering engine. FriBidi resolves the explicit, weak, neutral and implicit rules over the
// classes we give it; a pre-pass keeps its explicit depth at ours, and the line rules run here.
#include "text/BiDiParagraphC.h"

#include "text/BiDiClassTable.h"

#include <algorithm>
#include <fribidi.h>
#include <utility>

namespace {

// FriBidi's type for each of our classes.
const FriBidiCharType kFriBidiTypes[] = {
    FRIBIDI_TYPE_ON,  FRIBIDI_TYPE_LTR, FRIBIDI_TYPE_RTL, FRIBIDI_TYPE_AN,  FRIBIDI_TYPE_EN,
    FRIBIDI_TYPE_AL,  FRIBIDI_TYPE_NSM, FRIBIDI_TYPE_CS,  FRIBIDI_TYPE_ES,  FRIBIDI_TYPE_ET,
    FRIBIDI_TYPE_BN,  FRIBIDI_TYPE_SS,  FRIBIDI_TYPE_WS,  FRIBIDI_TYPE_BS,  FRIBIDI_TYPE_RLO,
    FRIBIDI_TYPE_RLE, FRIBIDI_TYPE_LRO, FRIBIDI_TYPE_LRE, FRIBIDI_TYPE_PDF,
};

// Mirrored pairs at odd levels; each character becomes its partner.
const char16_t kMirrorPairs[][2] = {
    {u'(', u')'},       {u'<', u'>'},       {u'[', u']'},       {u'{', u'}'},       {0x00AB, 0x00BB},
    {0x0F3A, 0x0F3B},   {0x0F3C, 0x0F3D},   {0x169B, 0x169C},   {0x2039, 0x203A},   {0x2045, 0x2046},
    {0x207D, 0x207E},   {0x208D, 0x208E},   {0x3008, 0x3009},   {0x300A, 0x300B},   {0x300C, 0x300D},
    {0x300E, 0x300F},   {0x3010, 0x3011},   {0x3014, 0x3015},   {0x3016, 0x3017},   {0x3018, 0x3019},
    {0x301A, 0x301B},   {0xFE59, 0xFE5A},   {0xFE5B, 0xFE5C},   {0xFE5D, 0xFE5E},   {0xFE64, 0xFE65},
    {0xFF08, 0xFF09},   {0xFF1C, 0xFF1E},   {0xFF3B, 0xFF3D},   {0xFF5B, 0xFF5D},   {0xFF5F, 0xFF60},
};

bool isExplicit(int c) { return c >= BiDiRLO && c <= BiDiPDF; }

int findBaseLevel(const int* classes, int n)
{
    for (int i = 0; i < n; ++i) {
        if (classes[i] == BiDiL)
            return 0;
        if (classes[i] == BiDiR || classes[i] == BiDiAL)
            return 1;
    }
    return 0;
}

// The types FriBidi gets: an embedding that would go beyond our deepest level, and the PDF that
// closes it, count only as nesting and are BN (the library itself nests deeper).
std::vector<FriBidiCharType> fribidiTypes(const int* classes, int n, int baseLevel)
{
    std::vector<FriBidiCharType> types(static_cast<size_t>(n));
    // The open codes, innermost last: the level they opened, or -1 for one that overflowed.
    std::vector<int> open;
    int level = baseLevel;
    for (int i = 0; i < n; ++i) {
        int c = classes[i];
        if (c == BiDiRLE || c == BiDiRLO || c == BiDiLRE || c == BiDiLRO) {
            const bool odd = c == BiDiRLE || c == BiDiRLO;
            const int next = odd ? (level + 1) | 1 : (level + 2) & ~1;
            if (next <= kMaxBiDiLevel) {
                open.push_back(level);
                level = next;
            } else {
                open.push_back(-1);
                c = BiDiBN;
            }
        } else if (c == BiDiPDF && !open.empty()) {
            if (open.back() < 0)
                c = BiDiBN;
            else
                level = open.back();
            open.pop_back();
        }
        types[static_cast<size_t>(i)] = kFriBidiTypes[c];
    }
    return types;
}

// Rule L1 and the levels of the codes the rules skip: separators, and the whitespace and
// formatting codes before them or the end, take the base level; other formatting codes take the
// level of the character before them.
void resolveWhitespace(int baseLevel, const int* classes, int* levels, int n)
{
    for (int i = 0; i < n; ++i)
        if (classes[i] == BiDiBN || isExplicit(classes[i]))
            levels[i] = i > 0 ? levels[i - 1] : baseLevel;
    bool trailing = true; // scanning backwards: inside a run that ends at a separator or the end
    for (int i = n - 1; i >= 0; --i) {
        const int c = classes[i];
        if (c == BiDiS || c == BiDiB) {
            levels[i] = baseLevel;
            trailing = true;
        } else if (trailing && (c == BiDiWS || c == BiDiBN || isExplicit(c))) {
            levels[i] = baseLevel;
        } else {
            trailing = false;
        }
    }
}

// Without these classes a paragraph at base level 0 resolves to level 0 throughout.
bool isPlainLeftToRight(const std::vector<int>& classes)
{
    for (int c : classes)
        if (c == BiDiR || c == BiDiAL || c == BiDiAN || c == BiDiB || c == BiDiNSM || isExplicit(c))
            return false;
    return true;
}

char16_t mirrored(char16_t unit)
{
    for (const auto& pair : kMirrorPairs) {
        if (unit == pair[0])
            return pair[1];
        if (unit == pair[1])
            return pair[0];
    }
    return unit;
}

} // namespace

int getClassFromChWS(char16_t unit) { return biDiClassOf(unit); }

int getClassFromChN(char16_t unit)
{
    const int c = biDiClassOf(unit);
    return c == BiDiS || c == BiDiWS ? BiDiON : c;
}

int resolveBiDiLevels(const int* classes, const uint32_t* bracketTypes, int n, int baseLevel, int* levels)
{
    const int base = baseLevel >= 0 ? baseLevel : findBaseLevel(classes, n);
    if (n == 0)
        return base;
    const std::vector<FriBidiCharType> types = fribidiTypes(classes, n, base & 1);
    std::vector<FriBidiLevel> resolved(static_cast<size_t>(n));
    FriBidiParType direction = (base & 1) ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    const FriBidiLevel result =
        fribidi_get_par_embedding_levels_ex(types.data(), bracketTypes, n, &direction, resolved.data());
    // A base level above 1 lifts every level by its even part.
    const int lift = base & ~1;
    for (int i = 0; i < n; ++i)
        levels[i] = (result == 0 ? (base & 1) : resolved[static_cast<size_t>(i)]) + lift;
    resolveWhitespace(base, classes, levels, n);
    return base;
}

// --- the paragraph ------------------------------------------------------------------------------

void BiDiParagraphC::append(const StringC& units, int source)
{
    for (char16_t unit : units.view())
        append(unit, source);
}

void BiDiParagraphC::append(const char16_t* units, int source)
{
    if (units == nullptr)
        return;
    for (; *units != 0; ++units)
        append(*units, source);
}

void BiDiParagraphC::append(char16_t unit, int source)
{
    position.push_back(length());
    text.push_back(unit);
    sourceIndex.push_back(source);
}

void BiDiParagraphC::setBaseLevel(int level)
{
    if (level >= 0 && level <= kMaxBiDiLevel - 1)
        baseLevel = level;
}

void BiDiParagraphC::classify(bool raw)
{
    classes.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        classes[i] = raw ? getClassFromChWS(text[i]) : getClassFromChN(text[i]);
}

bool BiDiParagraphC::calculate()
{
    const int n = length();
    classify(true);
    levels.assign(text.size(), 0);
    if (baseLevel <= 0 && isPlainLeftToRight(classes))
        return false; // every level is 0: nothing moves and nothing is mirrored
    const int base = resolveBiDiLevels(classes.data(), nullptr, n, baseLevel, levels.data());
    for (int i = 0; i < n; ++i)
        if (levels[i] & 1)
            text[i] = mirrored(text[i]);
    // Rule L2: from the highest level down to the lowest odd one, reverse every run at that level
    // or above; the units, their sources and their logical positions move together.
    int highest = base, lowestOdd = kMaxBiDiLevel + 2;
    for (int level : levels) {
        highest = std::max(highest, level);
        if (level & 1)
            lowestOdd = std::min(lowestOdd, level);
    }
    std::vector<int> order(levels);
    for (int level = highest; level >= lowestOdd; --level) {
        for (int i = 0; i < n;) {
            if (order[i] < level) {
                ++i;
                continue;
            }
            int end = i;
            while (end < n && order[end] >= level)
                ++end;
            std::reverse(text.begin() + i, text.begin() + end);
            std::reverse(sourceIndex.begin() + i, sourceIndex.begin() + end);
            std::reverse(position.begin() + i, position.begin() + end);
            std::reverse(order.begin() + i, order.begin() + end);
            i = end;
        }
    }
    for (int i = 1; i < n; ++i)
        if (position[i] <= position[i - 1])
            return true;
    return false;
}

void BiDiParagraphC::clean()
{
    size_t kept = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const int c = getClassFromChWS(text[i]);
        if (c >= BiDiRLO && c <= BiDiPDF)
            continue;
        text[kept] = text[i];
        sourceIndex[kept] = sourceIndex[i];
        position[kept] = position[i];
        ++kept;
    }
    text.resize(kept);
    sourceIndex.resize(kept);
    position.resize(kept);
}

void BiDiParagraphC::flush()
{
    text.clear();
    sourceIndex.clear();
    position.clear();
    classes.clear();
    levels.clear();
}

void BiDiParagraphC::remove(int n)
{
    const size_t count = std::min(text.size(), static_cast<size_t>(std::max(n, 0)));
    text.erase(text.begin(), text.begin() + count);
    sourceIndex.erase(sourceIndex.begin(), sourceIndex.begin() + count);
    position.erase(position.begin(), position.begin() + count);
    if (classes.size() >= count)
        classes.erase(classes.begin(), classes.begin() + count);
    for (size_t i = 0; i < position.size(); ++i)
        position[i] = static_cast<int>(i);
}

bool BiDiParagraphC::getNextParagraph(BiDiParagraphC& source)
{
    flush();
    baseLevel = source.baseLevel;
    const int n = source.length();
    int end = n;
    for (int i = 0; i < n; ++i)
        if (getClassFromChWS(source.text[i]) == BiDiB) {
            end = i + 1;
            break;
        }
    for (int i = 0; i < end; ++i)
        append(source.text[i], source.sourceIndex[i]);
    source.remove(end);
    return source.length() > 0;
}

void BiDiParagraphsC::set(BiDiParagraphC& source)
{
    do
        AddNew().getNextParagraph(source);
    while (source.length() > 0);
}
