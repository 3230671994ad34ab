#pragma once
// The 8-bit encodings a font can be loaded with ("winansi", "iso8859-2", "macroman", ...): for
// each, the Unicode value of every code. The tables come from the C library's converters, so
// every code page the host knows is available under the kit's name for it.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace pdfkit::fonts {

struct Encoding8 {
    std::string name;                // the kit's name, lower case ("winansi")
    std::array<char32_t, 256> codes; // Unicode value of each code; 0 = unused
};

// Nullopt for a name that is no 8-bit encoding the kit knows; std::bad_alloc when the C library
// cannot open the converter for want of memory.
std::optional<Encoding8> findEncoding8(std::string_view name);
const Encoding8& winAnsiEncoding();

} // namespace pdfkit::fonts
