#pragma once
// The text output encoding of the PDF-parsing kit, as the text layout classes use it.
#include <string>

class UnicodeMap;

namespace pdfin {

// The kit's text output encoding (UTF-8 in this program), or null when the kit has none.
const UnicodeMap* textEncoding();

// Appends the bytes that the map gives one code point (nothing for a code point it cannot map).
void appendEncoded(const UnicodeMap& map, char32_t c, std::string& out);

} // namespace pdfin

namespace pdfin {

// Appends a run of code points in the map's encoding. A map that writes Unicode gets the
// right-to-left runs wrapped in directional embeddings, in display order for the primary
// direction; numbers inside right-to-left text count as left to right.
void encodeFragment(const char32_t* text, int len, const UnicodeMap& map, bool primaryLR, std::string& out);

} // namespace pdfin
