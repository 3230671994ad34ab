#pragma once
// Initial font subsets: Unicode ranges of glyphs that a subset font always carries.
#include <cstdint>

#include "core/ListT.h"
#include "core/StringC.h"

class PDFFontSubsetC
{
  public:
    // Reads "U+0020-U+00FF", "20:FF", "20 FF" or a single last code point (first = U+0020);
    // a reversed range is swapped, a range without a displayable character is emptied (both
    // logged as errors).
    void set(const StringC& text);
    // "U+XXXX-U+YYYY " (upper-case hexadecimal, at least four digits, one trailing blank); empty
    // for an invalid range.
    StringC toString() const;
    bool isValid() const { return last_ != 0 && first_ < last_; }
    uint32_t first() const { return first_; }
    uint32_t last() const { return last_; }

  private:
    uint32_t first_ = 0;
    uint32_t last_ = 0;
};

class PDFFontSubsetsC : public ListT<PDFFontSubsetC>
{
  public:
    PDFFontSubsetsC() : ListT<PDFFontSubsetC>(4) {}
    // Appends the valid ranges of a list separated by "," or ";".
    void set(const StringC& text);
    // "initialsubset={<ranges>} " for the kit, empty without a valid range.
    StringC toString() const;
};
