#pragma once
// Helpers of the text layout tests: rendering a page into the device, hand-written one-page PDFs
// and synthetic characters for the segmentation.
#include "pdfin/TextOutputControl.h"

#include <memory>
#include <string>
#include <vector>

class OutputDev;

namespace pdfin {
class TextChar;
class TextFontInfo;
class TextPage;
} // namespace pdfin

namespace textlayout {

// Renders a page into a text device as the reader core does (72 dpi, no rotation, media box),
// hands it the page's link annotations, and answers the captured page.
std::unique_ptr<pdfin::TextPage> capture(const std::string& path, int page = 1,
                                         const pdfin::TextOutputControl& control = {});

// Renders the first page into any device as capture does.
void renderInto(const std::string& path, OutputDev& device);

// A one-page PDF (A4) with the content stream, the page's /Resources body and further objects by
// number (from 100 on).
std::string onePagePdf(const std::string& content, const std::string& resources,
                       const std::vector<std::pair<int, std::string>>& objects = {},
                       const std::string& pageEntries = "");

// The captured characters' code points in UTF-8, in capture order.
std::string charText(const pdfin::TextPage& page);

// Characters made by hand for the segmentation tests; the set owns them.
class CharSet
{
  public:
    CharSet();
    ~CharSet();
    // A character of rotation `rot` with its box and size.
    pdfin::TextChar* add(double xMin, double yMin, double xMax, double yMax, double fontSize = 10, int rot = 0,
                         char32_t c = U'x');
    // A line of n characters of rotation 0, each w wide, from (x, baseline - size) down to the
    // baseline.
    void addLine(double x, double top, int n, double size = 10, double w = 5);
    std::vector<pdfin::TextChar*> list() const;

  private:
    std::unique_ptr<pdfin::TextFontInfo> font_;
    std::vector<std::unique_ptr<pdfin::TextChar>> chars_;
};

} // namespace textlayout
