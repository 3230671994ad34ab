#include "pdfin/TextLine.h"

#include "pdfin/TextEncoding.h"
#include "pdfin/TextFontInfo.h"
#include "pdfin/TextWord.h"

namespace pdfin {
namespace {

constexpr char32_t space = 0x20;
constexpr char32_t hyphen = 0x2D;

} // namespace

TextLine::TextLine(std::vector<std::unique_ptr<TextWord>> wordsA, double xMinA, double yMinA, double xMaxA,
                   double yMaxA, double fontSizeA)
    : words(std::move(wordsA)), rot(0), xMin(xMinA), xMax(xMaxA), yMin(yMinA), yMax(yMaxA),
      fontSize(fontSizeA), len(0), hyphenated(0)
{
    for (const auto& word : words)
        len += word->len + (word->spaceAfter ? 1 : 0);
    text.resize(static_cast<std::size_t>(len));
    charEdges.resize(static_cast<std::size_t>(len) + 1);
    std::size_t j = 0;
    bool after_space = false;
    for (const auto& word : words) {
        for (std::size_t k = 0; k < static_cast<std::size_t>(word->len); ++k) {
            text[j + k] = word->text[k];
            // The space before the word ends where it begins: it has no width of its own.
            if (k > 0 || !after_space)
                charEdges[j + k] = word->charEdges[k];
        }
        j += static_cast<std::size_t>(word->len);
        charEdges[j] = word->charEdges[static_cast<std::size_t>(word->len)];
        after_space = word->spaceAfter != 0;
        if (after_space) {
            text[j] = space;
            ++j;
            charEdges[j] = charEdges[j - 1];
        }
    }
    if (!words.empty())
        rot = words.front()->rot;
    hyphenated = (len > 0 && text.back() == hyphen) ? 1 : 0;
}

TextLine::~TextLine() = default;

void TextLine::getBBox(double* xMinA, double* yMinA, double* xMaxA, double* yMaxA) const
{
    *xMinA = xMin;
    *yMinA = yMin;
    *xMaxA = xMax;
    *yMaxA = yMax;
}

double TextLine::getBaseline() const
{
    const TextFontInfo* font = words.empty() ? nullptr : words.front()->font;
    return textBaseline(rot, xMin, yMin, xMax, yMax, font ? font->descent : TextFontInfo::defaultDescent,
                        fontSize);
}

std::string TextLine::getText() const
{
    std::string out;
    if (const UnicodeMap* map = textEncoding())
        encodeFragment(text.data(), len, *map, /*primaryLR=*/true, out);
    return out;
}

const std::string* TextLine::getFontName() const
{
    return words.empty() ? nullptr : words.front()->getFontName();
}

double TextLine::getFontSize() const
{
    return words.empty() ? -1 : words.front()->fontSize;
}

double TextLine::getRotationAngle() const
{
    return words.empty() ? -1 : words.front()->rotationAngle;
}

int TextLine::getWeight() const
{
    return words.empty() || !words.front()->font ? -1 : words.front()->font->weight;
}

int TextLine::getItalic() const
{
    return words.empty() || !words.front()->font ? -1 : words.front()->font->italic;
}

int TextLine::isFontBold() const
{
    return words.empty() || !words.front()->font ? -1 : (words.front()->font->isBold() ? 1 : 0);
}

int TextLine::isFontItalic() const
{
    return words.empty() || !words.front()->font ? -1 : (words.front()->font->isItalic() ? 1 : 0);
}

} // namespace pdfin
