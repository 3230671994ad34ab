#pragma once
// Fixed-point text of a double with a given number of decimals, byte for byte what
// std::to_chars(first, last, value, std::chars_format::fixed, decimals) and printf("%.*f") give:
// the exact binary value rounded half to even, a '-' whenever the sign bit is set. Number output
// of every layer (content streams, cache names, default number texts) goes through here, so it
// must be cheap: the common case is exact integer arithmetic on the value's bits.
#include <cstddef>

namespace fixed_decimal {

// Large enough for any finite double with up to kMaxDecimals decimals.
constexpr std::size_t kBufferSize = 400;
constexpr int kMaxDecimals = 17;

// Writes the text into buffer (kBufferSize characters, no terminating 0) and returns its end.
// A value that is not finite, or decimals outside 0..kMaxDecimals, writes nothing.
char* write(char* buffer, double value, int decimals);

} // namespace fixed_decimal
