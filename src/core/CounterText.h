#pragma once
// What a counter file holds (the job counter, the source-copy counter): its last number as decimal
// digits, with blanks before and after and at most one final line end ("\n" or "\r\n"), from 0 to
// 2147483647. Both counters read it one way, so that a file one of them takes is never one the other
// refuses. Anything else was not written by a run: nothing or blanks alone (a counter emptied by a
// crash or by hand, which would start the numbers anew), other characters, a number beyond the
// range, or more than kMaxCounterBytes.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/StringC.h"

// A counter file longer than this holds no counter, whatever it holds.
inline constexpr std::size_t kMaxCounterBytes = 64;

// Reads the counter file open at `fd` from where it stands, up to one byte beyond the longest
// counter (enough to tell that a longer file is none) into `content`. False on a read error (errno
// tells why).
bool ReadCounterText(int fd, std::string& content);

// The number the counter file's content holds; none when it holds no counter.
std::optional<int> CounterNumberIn(std::string_view content);

// The content as a message shows it: bytes read as Latin-1, control bytes as '?'.
StringC CounterTextShown(const std::string& content);
