/*
 * Turns PDF files and hand-placed boxes into input for the layout tests. A page built as PDF text
 * has to be written to a file first, because rendering opens it by path. Capturing into a text
 * page and drawing into another device share one render step and one set of global parameters.
 * Synthetic characters skip PDF altogether: the set owns them and the single font they point to,
 * so lists taken from it must not outlive it.
 */
#include "pdfin/TextLayoutSupport.h"

#include "pdfin/GlobalParamsWrapper.h"
#include "pdfin/TestPdf.h"
#include "pdfin/TextChar.h"
#include "pdfin/TextFontInfo.h"
#include "pdfin/TextOutputDev.h"
#include "pdfin/TextPage.h"

#include <poppler/PDFDoc.h>
#include <poppler/goo/GooString.h>

#include <stdexcept>

namespace textlayout {

namespace {

void render(const std::string& path, int page, OutputDev& device)
{
    // Static, so the parameters exist before the first PDFDoc is opened and stay in place for
    // every later call.
    static GlobalParamsWrapper kit_parameters;
    PDFDoc doc(std::make_unique<GooString>(path));
    // PDFDoc reports a failed open through isOk instead of throwing, so it is checked before the
    // device is touched.
    if (!doc.isOk())
        throw std::runtime_error("cannot open " + path);
    doc.displayPage(&device, page, 72, 72, 0, /*useMediaBox=*/true, /*crop=*/false, /*printing=*/false);
    doc.processLinks(&device, page);
}

} // namespace

std::unique_ptr<pdfin::TextPage> capture(const std::string& path, int page, const pdfin::TextOutputControl& control)
{
    pdfin::TextOutputDev device(nullptr, control, false);
    render(path, page, device);
    return device.takeText();
}

void renderInto(const std::string& path, OutputDev& device)
{
    render(path, 1, device);
}

std::string onePagePdf(const std::string& content, const std::string& resources,
                       const std::vector<std::pair<int, std::string>>& objects, const std::string& pageEntries)
{
    testpdf::Spec spec;
    spec.pages[0].entries = "/MediaBox [0 0 595 842] /Resources << " + resources + " >> " + pageEntries;
    spec.pages[0].content = content;
    for (const auto& [number, text] : objects)
        spec.objects[number] = text;
    return testpdf::build(spec);
}

std::string charText(const pdfin::TextPage& page)
{
    std::string out;
    for (const auto& ch : page.getChars()) {
        const char32_t c = ch->c;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // U+05D0 takes this branch: its top five bits give 0xD7 and its low six bits give
            // 0x90.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

CharSet::CharSet() : font_(std::make_unique<pdfin::TextFontInfo>()) {}

// Defined here because the header merely forward-declares the types held by the unique pointers,
// and deleting them needs the full types.
CharSet::~CharSet() = default;

pdfin::TextChar* CharSet::add(double xMin, double yMin, double xMax, double yMax, double fontSize, int rot, char32_t c)
{
    // The index doubles as the position in the content, one code per character, so the third
    // character added has position 2.
    const auto pos = static_cast<int>(chars_.size());
    chars_.push_back(std::make_unique<pdfin::TextChar>(c, pos, 1, pdfin::TextChar::Box{xMin, yMin, xMax, yMax}, rot,
                                                       rot * 90.0, false, false, font_.get(), fontSize,
                                                       pdfin::TextChar::Color{0, 0, 0}));
    return chars_.back().get();
}

void CharSet::addLine(double x, double top, int n, double size, double w)
{
    for (int i = 0; i < n; ++i)
        add(x + i * w, top, x + (i + 1) * w, top + size, size);
}

std::vector<pdfin::TextChar*> CharSet::list() const
{
    std::vector<pdfin::TextChar*> out;
    for (const auto& ch : chars_)
        out.push_back(ch.get());
    return out;
}

} // namespace textlayout
