#pragma once
// PDF page streams made with our PDF kit for the page-stream tests: each page with its text
// annotations (title = variable name, contents = value) and lines of text.
#include <string>
#include <utility>
#include <vector>

#include "kits/pdfkit/Kit.h"

namespace pagestream {

struct TestPage
{
    TestPage() = default;
    // A page with these annotations only.
    TestPage(std::vector<std::pair<std::string, std::string>> pageAnnotations)
        : annotations(std::move(pageAnnotations))
    {
    }

    std::vector<std::pair<std::string, std::string>> annotations; // name, value
    std::vector<std::string> lines;                                 // text, from the top
    double width = 595;                                             // points
    double height = 842;
};

inline std::u16string wide(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

// Writes the pages to `path` (ASCII texts).
inline void writePdf(const std::string& path, const std::vector<TestPage>& pages)
{
    pdfkit::Kit kit;
    kit.begin_document(wide(path), u"");
    const int font = kit.load_font(u"Helvetica", u"winansi", u"");
    for (const TestPage& page : pages) {
        kit.begin_page_ext(page.width, page.height, u"");
        double y = page.height - 72;
        for (const std::string& line : page.lines) {
            kit.setfont(font, 12);
            kit.set_text_pos(72, y);
            kit.show(wide(line));
            y -= 24;
        }
        double x = 10;
        for (const auto& [name, value] : page.annotations) {
            kit.create_annotation(x, 10, x + 20, 30, u"Text",
                                  wide("title={" + name + "} contents={" + value + "}"));
            x += 30;
        }
        kit.end_page_ext(u"");
    }
    kit.end_document(u"");
}

// `count` pages; every page in `starts` carries DOCSTART with the value "D" and its number.
inline std::vector<TestPage> pagesStartingAt(int count, const std::vector<int>& starts)
{
    std::vector<TestPage> pages(static_cast<size_t>(count));
    for (int start : starts)
        pages[static_cast<size_t>(start - 1)].annotations.push_back({"DOCSTART", "D" + std::to_string(start)});
    return pages;
}

} // namespace pagestream
