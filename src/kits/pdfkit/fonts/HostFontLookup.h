#pragma once
// Fonts installed on the host, found through fontconfig by an exact name: a PostScript name
// ("DejaVuSans-Bold"), a full name ("DejaVu Sans Bold"), a family ("DejaVu Sans") for its
// regular face, or a family followed by a style ("Liberation Sans-Bold", "Arial,Bold",
// "Arial Bold Italic", "Arial Fett Kursiv"). Fontconfig's own matching always offers some
// font for any name; that substitute is never taken, so a name finds a font only when an
// installed font carries it.
#include <optional>
#include <string>
#include <string_view>

namespace pdfkit::fonts {

struct HostFont {
    std::string file;
    int index = 0; // face in a collection file
};

// With `type1_only`, only Type 1 files count (whose glyph names give their characters).
std::optional<HostFont> findHostFont(std::string_view name, bool type1_only = false);

} // namespace pdfkit::fonts
