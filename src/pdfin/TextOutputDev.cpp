#include "pdfin/TextOutputDev.h"

#include "core/OutputFileC.h"
#include "pdfin/PDFReader.h"
#include "pdfin/TextFontInfo.h"
#include "pdfin/TextPage.h"
#include "pdfin/TextWord.h"
#include "pdfin/TextWordList.h"

#include <poppler/Annot.h>
#include <poppler/Error.h>
#include <poppler/goo/GooString.h>
#include <poppler/Link.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace pdfin {
namespace {

// Code points of UTF-8 text; a damaged sequence gives U+FFFD for its first byte, and reading
// goes on after it.
std::u32string decodeUtf8(const std::string& bytes)
{
    constexpr char32_t replacement = 0xFFFD;
    std::u32string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t extra = 0;
        char32_t c = lead;
        if (lead >= 0xC0 && lead < 0xE0) {
            extra = 1;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            extra = 2;
            c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead < 0xF8) {
            extra = 3;
            c = lead & 0x07;
        } else if (lead >= 0x80) {
            out += replacement;
            ++i;
            continue;
        }
        bool valid = i + extra < bytes.size();
        for (std::size_t k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        if (!valid) {
            out += replacement;
            ++i;
            continue;
        }
        out += c;
        i += extra + 1;
    }
    return out;
}

} // namespace

TextOutputDev::TextOutputDev(const char* fileName, const TextOutputControl& controlA, bool append)
    : control(controlA), fontStyles(std::make_unique<TextFontStyleCache>())
{
    if (fileName) {
        const std::string name = fileName;
        if (name == "-") {
            outputFunc = &TextOutputDev::writeToStdout;
        } else if (!openFile(name, append)) {
            error(errIO, -1, "Couldn't open text file '{0:s}'", fileName);
            ok = 0;
            return;
        }
    }
    text = std::make_unique<TextPage>(control);
}

TextOutputDev::TextOutputDev(TextOutputFunc func, void* stream, const TextOutputControl& controlA)
    : outputFunc(func), outputStream(stream), control(controlA), fontStyles(std::make_unique<TextFontStyleCache>())
{
    text = std::make_unique<TextPage>(control);
}

TextOutputDev::~TextOutputDev()
{
    if (outputFile)
        outputFile->commit();
    else if (outputFunc == &TextOutputDev::writeToStdout)
        std::fflush(stdout);
}

bool TextOutputDev::openFile(const std::string& name, bool append)
{
    auto file = std::make_unique<OutputFileC>(name);
    if (!file->isOpen())
        return false;
    // The new content goes to a temporary file; appending starts it with the old content.
    if (append) {
        std::ifstream old(name, std::ios::binary);
        if (old) {
            const std::string bytes{std::istreambuf_iterator<char>(old), std::istreambuf_iterator<char>()};
            if (!file->write(bytes.data(), bytes.size()))
                return false;
        }
    }
    outputFile = std::move(file);
    outputFunc = &TextOutputDev::writeToFile;
    outputStream = outputFile.get();
    return true;
}

void TextOutputDev::writeToFile(void* stream, const char* bytes, int len)
{
    if (len > 0)
        static_cast<OutputFileC*>(stream)->write(bytes, static_cast<std::size_t>(len));
}

void TextOutputDev::writeToStdout(void* /*stream*/, const char* bytes, int len)
{
    if (len > 0)
        std::fwrite(bytes, 1, static_cast<std::size_t>(len), stdout);
}

std::unique_ptr<TextPage> TextOutputDev::takeText()
{
    std::unique_ptr<TextPage> taken = std::move(text);
    text = std::make_unique<TextPage>(control);
    return taken;
}

void TextOutputDev::enableHTMLExtras(bool on)
{
    control.htmlExtras = on ? 1 : 0;
}

std::optional<std::string> TextOutputDev::getText(double xMin, double yMin, double xMax, double yMax)
{
    return text ? text->getText(xMin, yMin, xMax, yMax) : std::nullopt;
}

std::string TextOutputDev::getPageTextImproved()
{
    return text ? text->getPageTextImproved() : std::string();
}

bool TextOutputDev::findText(const char32_t* s, int len, bool startAtTop, bool stopAtBottom, bool startAtLast,
                             bool stopAtLast, bool caseSensitive, bool backward, bool wholeWord, double* xMin,
                             double* yMin, double* xMax, double* yMax)
{
    return text && text->findText(s, len, startAtTop, stopAtBottom, startAtLast, stopAtLast, caseSensitive, backward,
                                  wholeWord, xMin, yMin, xMax, yMax);
}

bool TextOutputDev::findCharRange(int pos, int length, double* xMin, double* yMin, double* xMax, double* yMax) const
{
    return text && text->findCharRange(pos, length, xMin, yMin, xMax, yMax);
}

std::unique_ptr<TextWordList> TextOutputDev::makeWordList()
{
    return text ? text->makeWordList() : std::make_unique<TextWordList>(std::vector<std::unique_ptr<TextWord>>());
}

void TextOutputDev::startPage(int /*pageNum*/, GfxState* state, XRef* xrefA)
{
    xref = xrefA;
    if (text)
        text->startPage(state);
}

void TextOutputDev::endPage()
{
    if (outputFunc && text)
        text->write(outputStream, outputFunc);
}

void TextOutputDev::restoreState(GfxState* state)
{
    updateFont(state);
}

void TextOutputDev::updateFont(GfxState* state)
{
    if (text)
        text->updateFont(state, xref, fontStyles.get());
}

void TextOutputDev::stroke(GfxState* state)
{
    if (text && control.htmlExtras)
        text->addStrokedSegment(state);
}

void TextOutputDev::fill(GfxState* state)
{
    if (text && control.htmlExtras)
        text->addFilledRectangle(state);
}

void TextOutputDev::eoFill(GfxState* state)
{
    fill(state);
}

void TextOutputDev::drawChar(GfxState* state, double x, double y, double dx, double dy, double /*originX*/,
                             double /*originY*/, CharCode code, int nBytes, const Unicode* u, int uLen)
{
    if (!text)
        return;
    codePoints.clear();
    for (int i = 0; i < uLen; ++i)
        codePoints += static_cast<char32_t>(u[i]);
    text->addChar(state, x, y, dx, dy, code, nBytes, codePoints.data(), uLen);
}

void TextOutputDev::incCharCount(int nChars)
{
    if (text)
        text->incCharCount(nChars);
}

void TextOutputDev::beginActualText(GfxState* /*state*/, const GooString* actualText)
{
    if (!text)
        return;
    std::string utf8;
    if (actualText)
        PDFReader::convertPDFTextStringToDocTextEncoding(actualText->toStr(), utf8);
    text->beginActualText(decodeUtf8(utf8));
}

void TextOutputDev::endActualText(GfxState* state)
{
    if (text)
        text->endActualText(state);
}

// The kit keeps the type information of its link annotations to itself, so a sanitizer build
// cannot check the annotation's dynamic type here.
__attribute__((no_sanitize("vptr"))) void TextOutputDev::processLink(AnnotLink* link)
{
    if (!text || !control.htmlExtras || !link)
        return;
    double x1, y1, x2, y2;
    link->getRect(&x1, &y1, &x2, &y2);
    int xs[4], ys[4];
    cvtUserToDev(x1, y1, &xs[0], &ys[0]);
    cvtUserToDev(x1, y2, &xs[1], &ys[1]);
    cvtUserToDev(x2, y1, &xs[2], &ys[2]);
    cvtUserToDev(x2, y2, &xs[3], &ys[3]);
    const std::string* uri = nullptr;
    LinkAction* action = link->getAction();
    if (action && action->getKind() == actionURI)
        uri = &static_cast<LinkURI*>(action)->getURI();
    text->addLink(*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), *std::max_element(xs, xs + 4),
                  *std::max_element(ys, ys + 4), uri);
}

} // namespace pdfin
