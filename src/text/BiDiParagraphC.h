#pragma once
// Bidirectional reordering of UTF-16 text (the Unicode algorithm in its form before isolates:
// explicit embeddings and overrides up to level 61, no bracket pairs). Every code unit carries the
// index of the span it came from, so that a rich text can be rebuilt from the reordered units.
// Levels come from FriBidi, fed with our own Unicode 5.2 classes; the line rules (whitespace
// levels, mirroring of 30 pairs, reversal) are ours.
#include "core/ListT.h"
#include "core/StringC.h"

#include <cstdint>
#include <vector>

// Character classes.
enum BiDiClass : int {
    BiDiON = 0, BiDiL, BiDiR, BiDiAN, BiDiEN, BiDiAL, BiDiNSM, BiDiCS, BiDiES, BiDiET,
    BiDiBN, BiDiS, BiDiWS, BiDiB, BiDiRLO, BiDiRLE, BiDiLRO, BiDiLRE, BiDiPDF
};

// The deepest explicit embedding level.
constexpr int kMaxBiDiLevel = 61;

// The raw class of a code unit, and the class resolution works with (S and WS are ON).
int getClassFromChWS(char16_t unit);
int getClassFromChN(char16_t unit);

// The levels of one paragraph of classes (base level -1: from the text), with the whitespace
// levels of its end and of its formatting codes; `bracketTypes` (FriBidi's) may be null, and then
// brackets are not paired. Returns the base level used.
int resolveBiDiLevels(const int* classes, const uint32_t* bracketTypes, int n, int baseLevel, int* levels);

class BiDiParagraphC
{
  public:
    BiDiParagraphC() = default;

    void append(const StringC& units, int source);
    void append(const char16_t* units, int source);
    void append(char16_t unit, int source);
    // 0 to 60; other values are ignored.
    void setBaseLevel(int level);
    void classify(bool raw);
    // Reorders the paragraph into visual order; true when some unit changed its place.
    bool calculate();
    // Removes the explicit formatting codes (after reordering).
    void clean();
    void flush();
    // Removes the first n units.
    void remove(int n);
    // Takes the first paragraph (up to and including the first B) out of the source; true when the
    // source still holds units.
    bool getNextParagraph(BiDiParagraphC& source);

    int length() const { return static_cast<int>(text.size()); }

    std::vector<char16_t> text;
    std::vector<int> sourceIndex;
    std::vector<int> position;
    std::vector<int> classes;
    std::vector<int> levels;
    int baseLevel = -1;
};

class BiDiParagraphsC : public ListT<BiDiParagraphC>
{
  public:
    // Splits the source into paragraphs at B; an empty source gives one empty paragraph.
    void set(BiDiParagraphC& source);
};
