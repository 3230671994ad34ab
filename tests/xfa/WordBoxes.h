#pragma once
// The words pdftotext finds on a written page, with their boxes: where the drawing tests read back
// the places they drew at.
#include "core/CommandOutput.h"

#include <map>
#include <regex>
#include <string>

namespace xfa_test {

// A word's box in pdftotext's top-down coordinates.
struct Box
{
    double xMin, yMin, xMax, yMax;
};

// The words of `pdf` by text (a word found twice keeps its last box); `layout` reads them as
// pdftotext groups them into blocks and lines (-bbox-layout).
inline std::map<std::string, Box> wordBoxes(const std::string& pdf, bool layout = false)
{
    std::map<std::string, Box> words;
    const std::string html =
        test_support::commandOutput({"pdftotext", "-q", layout ? "-bbox-layout" : "-bbox", pdf, "-"});
    const std::regex word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it)
        words[(*it)[5]] = {std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                           std::stod((*it)[4])};
    return words;
}

} // namespace xfa_test
