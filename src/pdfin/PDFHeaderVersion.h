#pragma once
// The version text of a PDF file's header.
//
// The kit keeps only the numeric version; callers want the version as the file writes it ("1.7",
// "2.0"), so the reader reads it from the file's first bytes itself, as the kit searches them.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pdfin {

// The header may be preceded by other data; it is looked for in this many first bytes.
inline constexpr std::size_t headerSearchSize = 1024;

// The word after "%PDF-" (ended by a blank, tab, carriage return, line feed or the end of the
// bytes) when "%PDF-" starts within the first 1019 bytes of `head` and a word follows it.
std::optional<std::string> headerVersionText(std::string_view head);

} // namespace pdfin
