#pragma once
// A view on a stretch of one StringC. The tokenizer, strip() and StringC::operator() hand these out so
// that callers can read a piece without copying it, turn it into a string of its own, or write a new
// text over the stretch in the viewed string.
//
// The view neither owns nor keeps alive the string it looks at: the string must outlive it. Start and
// length are fixed when the view is made (the length cut at the string's end at that moment); later
// changes of the string do not move the view, so every read clamps again against the string's current
// length, and a stale view reads what is still there.
#include <string_view>

class StringC;

class SubstringC
{
  public:
    // A start at or beyond the string's end gives length 0; a stretch running past the end is cut there.
    // Start and length are not negative (the caller's duty).
    SubstringC(StringC& string, int start, int length);
    SubstringC(SubstringC const& other) = default;

    // A new string holding the viewed units that the string still has.
    operator StringC() const;

    // Replaces the viewed units of the string by text. The view keeps its start and length, even when
    // the text is of another length.
    SubstringC const& operator=(StringC const& text) const;
    SubstringC const& operator=(SubstringC const& other) const;

    int start() const { return start_; }
    int length() const { return length_; }

    // The viewed units that the string still holds, without copying; valid until the string changes.
    std::u16string_view view() const;

  private:
    StringC& string_;
    int start_;
    int length_;
};

#include "core/StringC.h"
