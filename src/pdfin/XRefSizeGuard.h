#pragma once
// A cross-reference table is sized by the /Size entry of the trailer (or of a cross-reference
// stream) before any entry is read; when the table must be rebuilt, the kit allocates and walks
// every one of them. A few hundred damaged bytes claiming tens of millions of objects would so
// cost tens of seconds and gigabytes. No file holds more objects than a few per byte: a /Size
// beyond that is refused before the kit sees the file.
#include <cstdint>
#include <optional>
#include <string_view>

namespace pdfin {

// More objects than this per byte of the file cannot be real.
constexpr std::uint64_t maxObjectsPerByte = 64;

// The first integer /Size value in `bytes` that a file of that length cannot hold, if any.
std::optional<std::uint64_t> impossibleXRefSize(std::string_view bytes);

// The same for a file on disk; nothing when the file cannot be read (the kit reports that).
std::optional<std::uint64_t> impossibleXRefSizeInFile(const char* fileName);

} // namespace pdfin
