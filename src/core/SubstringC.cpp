/*
 * Reads and overwrites a stretch of a string, clamping the fixed start and length again at each
 * use. Reads go through view(); assignment changes the viewed string itself, in place or through a
 * newly joined buffer, after adjusting its tokenizer position.
 */
#include "core/SubstringC.h"

#include <algorithm>
#include <cstring>

SubstringC::SubstringC(StringC& string, int start, int length)
    : string_(string), start_(start),
      length_(start >= string.length() ? 0 : std::min(length, string.length() - start))
{
}

std::u16string_view SubstringC::view() const
{
    int available = string_.length() - start_;
    // Must precede the casts, since a negative value would become a huge size_t and substr would
    // throw.
    if (start_ < 0 || available <= 0 || length_ <= 0)
        return {};
    return string_.view().substr(static_cast<size_t>(start_),
                                 static_cast<size_t>(std::min(length_, available)));
}

SubstringC::operator StringC() const
{
    return StringC(view());
}

SubstringC const& SubstringC::operator=(StringC const& text) const
{
    StringC& string = string_;
    // A view made before the string was shortened writes over what is still there.
    int const start = std::clamp(start_, 0, string.length_);
    // With start 3 and length 5 on a string cut to 2 units, start becomes 2 and count 0, so text
    // is appended.
    int const count = std::clamp(length_, 0, string.length_ - start);
    int const textLength = text.length_;

    // A tokenizer under way goes on behind the new text.
    int position = string.tokenPosition_;
    // For start 4, count 3 and 5 new units, position 9 becomes 11 and 5 becomes 4.
    if (position >= start)
        position = position < start + count ? start : position + textLength - count;
    string.tokenPosition_ = static_cast<int16_t>(position);

    if (textLength == count) {
        std::memmove(string.buffer_ + start, text.buffer_, static_cast<size_t>(count) * sizeof(char16_t));
        return *this;
    }
    // The joined text gets a buffer of its exact size, as a new string would.
    int const tail = string.length_ - start - count;
    int const joinedLength = start + textLength + tail;
    StringC joined(joinedLength + 1, false);
    std::memmove(joined.buffer_, string.buffer_, static_cast<size_t>(start) * sizeof(char16_t));
    std::memmove(joined.buffer_ + start, text.buffer_, static_cast<size_t>(textLength) * sizeof(char16_t));
    std::memmove(joined.buffer_ + start + textLength, string.buffer_ + start + count,
                 static_cast<size_t>(tail) * sizeof(char16_t));
    joined.length_ = joinedLength;
    joined.buffer_[joinedLength] = 0;
    // The old buffer is read until here, so text may be the viewed string itself.
    string.takeStorage(joined);
    return *this;
}

SubstringC const& SubstringC::operator=(SubstringC const& other) const
{
    // The conversion selects the StringC overload; passing other directly would recurse endlessly.
    return *this = StringC(other);
}
