#pragma once
// Flate compression of short streams (a few kilobytes: the metadata packet every page of a
// ticketed print file carries). zlib spends most of its work on such a stream in setting up,
// searching match chains and building a Huffman code for a single block: some 130,000 instructions
// for a 700-byte packet at any level, more than copying the page it describes. A short stream here
// gets one block of the fixed codes Flate defines and the matches a single hash probe finds: about a
// fifth of that work, for some 15 % more bytes on such a packet. Any Flate decoder reads the result.
#include <string>
#include <string_view>

namespace pdfkit {

// Streams up to this size are compressed by shortZlib.
inline constexpr size_t kShortDeflateBytes = 4096;

// `data` as a zlib stream (a zlib header, one final block of fixed codes, the Adler-32 checksum).
std::string shortZlib(std::string_view data);

} // namespace pdfkit
