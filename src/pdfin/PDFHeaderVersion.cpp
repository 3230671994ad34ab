#include "pdfin/PDFHeaderVersion.h"

namespace pdfin {
namespace {

constexpr std::string_view headerMark = "%PDF-";

// The last offset at which the mark is looked for: the mark and at least one byte of the version
// must lie inside the searched bytes.
constexpr std::size_t lastMarkOffset = headerSearchSize - headerMark.size() - 1;

constexpr std::string_view wordEnds = " \t\r\n";

} // namespace

std::optional<std::string> headerVersionText(std::string_view head)
{
    head = head.substr(0, headerSearchSize);
    const auto mark = head.find(headerMark);
    if (mark == std::string_view::npos || mark > lastMarkOffset)
        return std::nullopt;
    auto rest = head.substr(mark + headerMark.size());
    // Separators before the word are skipped, as the kit's own header reading does.
    const auto start = rest.find_first_not_of(wordEnds);
    if (start == std::string_view::npos)
        return std::nullopt;
    rest = rest.substr(start);
    const auto word = rest.substr(0, rest.find_first_of(wordEnds));
    return std::string(word);
}

} // namespace pdfin
