#pragma once
// Steps through UTF-16 code units by code point: a surrogate unit starts a step of two units (its
// partner is taken without a test), every other unit a step of one. Text layout measures and breaks
// lines with it. The iterator owns nothing; the units must outlive it.
#include <string>

class Utf16Iterator
{
  public:
    Utf16Iterator(char16_t const* begin, char16_t const* end) : current_(begin), end_(end) {}

    bool IsDone() const { return current_ >= end_; }
    // The code point at the current position: two units at a surrogate, else one. A surrogate that is
    // the range's last unit comes alone: its partner would lie outside the range.
    std::u16string AsUtf16() const
    {
        return std::u16string(current_, end_ - current_ < Utf16CodeUnitCount() ? 1 : Utf16CodeUnitCount());
    }
    void Next() { current_ += Utf16CodeUnitCount(); }
    int Utf16CodeUnitCount() const { return isSurrogate(*current_) ? 2 : 1; }

  private:
    static bool isSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

    char16_t const* current_;
    char16_t const* end_;
};

// Whether the machine stores the low byte of a 16-bit unit first; decides the byte order of UTF-16
// text that carries no byte-order mark.
bool testForLittleEndian();
