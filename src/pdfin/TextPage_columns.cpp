// From the block tree to the reading structure: columns of paragraphs of lines of words, the
// physical cell positions of lines and columns, and underlines and links on words.
#include "pdfin/TextPage.h"

#include "pdfin/TextBlock.h"
#include "pdfin/TextChar.h"
#include "pdfin/TextColumn.h"
#include "pdfin/TextEncoding.h"
#include "pdfin/TextLine.h"
#include "pdfin/TextLink.h"
#include "pdfin/TextParagraph.h"
#include "pdfin/TextWord.h"

#include <poppler/UnicodeMap.h>

#include <algorithm>
#include <cmath>

namespace pdfin {
namespace {

// Spacing range (parts of the average font size) below which a run has no word gaps, and the
// limit above which the threshold sits one word spacing over the smallest gap.
constexpr double uniformSpacing = 0.07;
constexpr double wordSpacing = 0.1;
// Font size difference that ends a word.
constexpr double fontSizeStep = 0.01;
// Largest line spacing inside a paragraph, as a part of the average line spacing.
constexpr double paragraphSpacing = 1.2;
// Indent difference (part of the font size) that starts or ends a paragraph.
constexpr double paragraphIndent = 0.5;
// Largest font size difference inside a paragraph, in points.
constexpr double paragraphFontSizeDelta = 1;
// First line font size against the second for a drop cap.
constexpr double dropCapRatio = 1.5;
// Physical cell width as a part of the line's font size when no fixed pitch is set.
constexpr double cellWidth = 0.33;
constexpr double zeroFontSize = 0.001;
constexpr double tableColumnOverlapSlack = 0.05;
// Slack when words are matched to underlines and links, part of the word's font size.
constexpr double underlineSlack = 0.2;

// Gap between two neighbouring characters of a line sorted along its reading axis.
double gapBetween(const TextChar* a, const TextChar* b, int rot)
{
    return (rot & 1) ? b->yMin - a->yMax : b->xMin - a->xMax;
}

int toCell(double value)
{
    // Cell numbers of any sane page fit easily; absurd coordinates are held at the int range.
    const double limit = 1e9;
    return static_cast<int>(std::clamp(std::trunc(value), -limit, limit));
}

} // namespace

std::unique_ptr<TextColumnList> TextPage::makeColumns()
{
    std::unique_ptr<TextBlock> tree = splitChars(chars);
    if (!tree)
        return std::make_unique<TextColumnList>();
    auto columns = buildColumns(tree.get());
    tree.reset();
    if (control.htmlExtras)
        generateUnderlinesAndLinks(*columns);
    return columns;
}

std::unique_ptr<TextColumnList> TextPage::buildColumns(TextBlock* tree) const
{
    auto columns = std::make_unique<TextColumnList>();
    buildColumns2(tree, *columns);
    return columns;
}

void TextPage::buildColumns2(TextBlock* tree, TextColumnList& columns) const
{
    // An explicit stack: a hostile page may nest groups of columns deeply.
    std::vector<TextBlock*> pending{tree};
    while (!pending.empty()) {
        TextBlock* block = pending.back();
        pending.pop_back();
        if (block->tag == roleMulticolumn) {
            for (auto it = block->blocks.rbegin(); it != block->blocks.rend(); ++it)
                pending.push_back(it->get());
        } else {
            columns.push_back(buildColumn(block));
        }
    }
}

std::unique_ptr<TextColumn> TextPage::buildColumn(TextBlock* block) const
{
    std::vector<std::unique_ptr<TextLine>> lines;
    buildLines(block, lines);
    const double spaceThresh = paragraphSpacing * getAverageLineSpacing(lines);

    std::vector<std::unique_ptr<TextParagraph>> paragraphs;
    const std::size_t n = lines.size();
    std::size_t i = 0;
    while (i < n) {
        std::vector<std::unique_ptr<TextLine>> parLines;
        parLines.push_back(std::move(lines[i]));
        ++i;
        if (i < n) {
            const TextLine& l0 = *parLines.front();
            const TextLine& l1 = *lines[i];
            double indent0 = getLineIndent(l0, *block);
            const double indent1 = getLineIndent(l1, *block);
            double fontSize0 = l0.fontSize;
            const double fontSize1 = l1.fontSize;
            const double spacing01 = getLineSpacing(l0, l1);
            if (indent1 - indent0 > paragraphIndent * fontSize0 &&
                std::fabs(fontSize0 - fontSize1) <= paragraphFontSizeDelta && spacing01 <= spaceThresh) {
                // Inverted indent: a hanging first line.
                parLines.push_back(std::move(lines[i++]));
                indent0 = indent1;
                for (; i < n; ++i) {
                    const TextLine& line = *lines[i];
                    if (indent0 - getLineIndent(line, *block) > paragraphIndent * fontSize0 ||
                        std::fabs(fontSize0 - line.fontSize) > paragraphFontSizeDelta ||
                        getLineSpacing(*parLines.back(), line) > spaceThresh)
                        break;
                    parLines.push_back(std::move(lines[i]));
                }
            } else if (fontSize0 > dropCapRatio * fontSize1 && indent1 - indent0 > paragraphIndent * fontSize1 &&
                       spacing01 < 0) {
                // A drop cap: the lines beside it are indented, those below it are not.
                parLines.push_back(std::move(lines[i++]));
                fontSize0 = fontSize1;
                for (; i < n; ++i) {
                    const TextLine& line = *lines[i];
                    if (getLineIndent(line, *block) - indent0 <= paragraphIndent * fontSize0 ||
                        getLineSpacing(*parLines.back(), line) > spaceThresh)
                        break;
                    parLines.push_back(std::move(lines[i]));
                }
                for (; i < n; ++i) {
                    const TextLine& line = *lines[i];
                    if (getLineIndent(line, *block) - indent0 > paragraphIndent * fontSize0 ||
                        std::fabs(fontSize0 - line.fontSize) > paragraphFontSizeDelta ||
                        getLineSpacing(*parLines.back(), line) > spaceThresh)
                        break;
                    parLines.push_back(std::move(lines[i]));
                }
            } else if (std::fabs(fontSize0 - fontSize1) <= paragraphFontSizeDelta && spacing01 <= spaceThresh) {
                // Regular: the first line may be indented, the others are not.
                parLines.push_back(std::move(lines[i++]));
                indent0 = indent1;
                for (; i < n; ++i) {
                    const TextLine& line = *lines[i];
                    if (getLineIndent(line, *block) - indent0 > paragraphIndent * fontSize0 ||
                        std::fabs(fontSize0 - line.fontSize) > paragraphFontSizeDelta ||
                        getLineSpacing(*parLines.back(), line) > spaceThresh)
                        break;
                    parLines.push_back(std::move(lines[i]));
                }
            }
        }
        paragraphs.push_back(std::make_unique<TextParagraph>(std::move(parLines)));
    }
    return std::make_unique<TextColumn>(std::move(paragraphs), block->xMin, block->yMin, block->xMax, block->yMax);
}

void TextPage::buildLines(TextBlock* block, std::vector<std::unique_ptr<TextLine>>& lines) const
{
    std::vector<TextBlock*> pending{block};
    while (!pending.empty()) {
        TextBlock* current = pending.back();
        pending.pop_back();
        if (current->tag == roleLine) {
            auto line = buildLine(current);
            // Lines read from right to left (rotation 1) or from bottom to top (rotation 2) are
            // stored in front of those built before them.
            if (current->rot == 1 || current->rot == 2)
                lines.insert(lines.begin(), std::move(line));
            else
                lines.push_back(std::move(line));
        } else {
            for (auto it = current->blocks.rbegin(); it != current->blocks.rend(); ++it)
                pending.push_back(it->get());
        }
    }
}

void TextPage::getLineChars(const TextBlock* block, std::vector<TextChar*>& lineChars)
{
    std::vector<const TextBlock*> pending{block};
    while (!pending.empty()) {
        const TextBlock* current = pending.back();
        pending.pop_back();
        if (current->type == blockLeaf) {
            lineChars.insert(lineChars.end(), current->chars.begin(), current->chars.end());
        } else {
            for (auto it = current->blocks.rbegin(); it != current->blocks.rend(); ++it)
                pending.push_back(it->get());
        }
    }
}

double TextPage::computeWordSpacingThreshold(const std::vector<TextChar*>& lineChars, int rot)
{
    double avgFontSize = 0;
    double minSp = 0;
    double maxSp = 0;
    for (std::size_t i = 0; i < lineChars.size(); ++i) {
        avgFontSize += lineChars[i]->fontSize;
        if (i + 1 < lineChars.size()) {
            const double sp = gapBetween(lineChars[i], lineChars[i + 1], rot);
            if (i == 0 || sp < minSp)
                minSp = sp;
            if (sp > maxSp)
                maxSp = sp;
        }
    }
    if (!lineChars.empty())
        avgFontSize /= static_cast<double>(lineChars.size());
    if (minSp < 0)
        minSp = 0;
    if (maxSp - minSp < uniformSpacing * avgFontSize)
        return maxSp + 1;
    if (maxSp - minSp < wordSpacing * avgFontSize)
        return 0.5 * (minSp + maxSp);
    return minSp + wordSpacing * avgFontSize;
}

std::unique_ptr<TextLine> TextPage::buildLine(TextBlock* block) const
{
    std::vector<TextChar*> lineChars;
    getLineChars(block, lineChars);
    const int rot = block->rot;
    const double wordSp = computeWordSpacingThreshold(lineChars, rot);
    const bool rawOrder = control.mode == modeRawOrder;

    std::vector<std::unique_ptr<TextWord>> words;
    bool spaceBefore = false;
    double fontSize = 0;
    const std::size_t n = lineChars.size();
    std::size_t i = 0;
    while (i < n) {
        std::size_t j = i + 1;
        bool spaceAfter = false;
        for (; j < n; ++j) {
            const TextChar* prev = lineChars[j - 1];
            const TextChar* next = lineChars[j];
            const double sp = gapBetween(prev, next, rot);
            if (sp > wordSp || next->font != prev->font || std::fabs(next->fontSize - prev->fontSize) > fontSizeStep ||
                (rawOrder && next->charPos != prev->charPos + prev->charLen)) {
                spaceAfter = sp > wordSp;
                break;
            }
        }
        const int start = static_cast<int>(i);
        const int len = static_cast<int>(j - i);
        const double angle = lineChars[i]->rotationAngle;
        if (rot == 0 || rot == 1) {
            words.push_back(std::make_unique<TextWord>(lineChars, start, len, rot, angle, spaceAfter));
        } else {
            words.insert(words.begin(), std::make_unique<TextWord>(lineChars, start, len, rot, angle, spaceBefore));
        }
        spaceBefore = spaceAfter;
        i = j;
    }
    for (const auto& word : words)
        fontSize = std::max(fontSize, word->fontSize);
    return std::make_unique<TextLine>(std::move(words), block->xMin, block->yMin, block->xMax, block->yMax, fontSize);
}

double TextPage::getLineIndent(const TextLine& line, const TextBlock& block)
{
    switch (line.rot) {
    case 0: return line.xMin - block.xMin;
    case 1: return line.yMin - block.yMin;
    case 2: return block.xMax - line.xMax;
    default: return block.yMax - line.yMax;
    }
}

double TextPage::getLineSpacing(const TextLine& line0, const TextLine& line1)
{
    switch (line0.rot) {
    case 0: return line1.yMin - line0.yMax;
    case 1: return line0.xMin - line1.xMax;
    case 2: return line0.yMin - line1.yMax;
    default: return line1.xMin - line0.xMax;
    }
}

double TextPage::getAverageLineSpacing(const std::vector<std::unique_ptr<TextLine>>& lines)
{
    double total = 0;
    int count = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const double sp = getLineSpacing(*lines[i - 1], *lines[i]);
        if (sp > 0) {
            total += sp;
            ++count;
        }
    }
    return count > 0 ? total / count : 0;
}

// ---- physical layout ------------------------------------------------------------------------

int TextPage::assignPhysLayoutPositions(TextColumnList& columns) const
{
    assignLinePhysPositions(columns);
    return assignColumnPhysPositions(columns);
}

void TextPage::assignLinePhysPositions(TextColumnList& columns) const
{
    const UnicodeMap* map = textEncoding();
    if (!map)
        return;
    for (auto& column : columns) {
        column->physWidth = 0;
        int lineCount = 0;
        for (auto& paragraph : column->paragraphs) {
            for (auto& line : paragraph->lines) {
                computeLinePhysWidth(*line, *map);
                if (control.fixedPitch > 0)
                    line->physX = toCell((line->xMin - column->xMin) / control.fixedPitch);
                else if (std::fabs(line->fontSize) < zeroFontSize)
                    line->physX = 0;
                else
                    line->physX = toCell((line->xMin - column->xMin) / (cellWidth * line->fontSize));
                column->physWidth = std::max(column->physWidth, line->physX + line->physWidth);
                ++lineCount;
            }
        }
        column->physHeight = lineCount + static_cast<int>(column->paragraphs.size()) - 1;
    }
}

void TextPage::computeLinePhysWidth(TextLine& line, const UnicodeMap& map)
{
    if (map.isUnicode()) {
        line.physWidth = line.len;
        return;
    }
    char buffer[8];
    int width = 0;
    for (int i = 0; i < line.len; ++i) {
        const int bytes = map.mapUnicode(static_cast<Unicode>(line.text[static_cast<std::size_t>(i)]), buffer, 8);
        width += std::max(bytes, 0);
    }
    line.physWidth = width;
}

int TextPage::assignColumnPhysPositions(TextColumnList& columns) const
{
    const double slack = isTableMode() ? tableColumnOverlapSlack : 0;
    const auto byX = [](const std::unique_ptr<TextColumn>& a, const std::unique_ptr<TextColumn>& b) {
        return TextColumn::cmpX(a.get(), b.get()) < 0;
    };
    const auto byY = [](const std::unique_ptr<TextColumn>& a, const std::unique_ptr<TextColumn>& b) {
        return TextColumn::cmpY(a.get(), b.get()) < 0;
    };

    std::stable_sort(columns.begin(), columns.end(), byX);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        TextColumn& col = *columns[i];
        if (control.fixedPitch > 0) {
            col.physX = toCell(col.xMin / control.fixedPitch);
            continue;
        }
        col.physX = 0;
        for (std::size_t j = 0; j < i; ++j) {
            const TextColumn& c2 = *columns[j];
            const double xOverlap = c2.xMax - col.xMin;
            if (xOverlap < slack * (c2.xMax - c2.xMin)) {
                col.physX = std::max(col.physX, c2.physX + c2.physWidth + 2);
            } else {
                const double yOverlap = std::min(col.yMax, c2.yMax) - std::max(col.yMin, c2.yMin);
                if (yOverlap > 0 && xOverlap < yOverlap)
                    col.physX = std::max(col.physX, c2.physX + c2.physWidth);
                else
                    col.physX = std::max(col.physX, c2.physX);
            }
        }
    }

    std::stable_sort(columns.begin(), columns.end(), byY);
    int rows = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        TextColumn& col = *columns[i];
        col.physY = 0;
        for (std::size_t j = 0; j < i; ++j) {
            const TextColumn& c2 = *columns[j];
            const double yOverlap = c2.yMax - col.yMin;
            if (yOverlap < slack * (c2.yMax - c2.yMin)) {
                col.physY = std::max(col.physY, c2.physY + c2.physHeight + 1);
            } else {
                const double xOverlap = std::min(col.xMax, c2.xMax) - std::max(col.xMin, c2.xMin);
                if (xOverlap > 0 && yOverlap < xOverlap)
                    col.physY = std::max(col.physY, c2.physY + c2.physHeight);
                else
                    col.physY = std::max(col.physY, c2.physY);
            }
        }
        rows = std::max(rows, col.physY + col.physHeight);
    }
    return rows;
}

// ---- underlines and links -------------------------------------------------------------------

void TextPage::generateUnderlinesAndLinks(TextColumnList& columns) const
{
    for (auto& column : columns) {
        for (auto& paragraph : column->paragraphs) {
            for (auto& line : paragraph->lines) {
                for (auto& word : line->words) {
                    const double slack = underlineSlack * word->fontSize;
                    const double base = word->getBaseline();
                    const bool horizontal = word->rot == 0 || word->rot == 2;
                    for (const auto& seg : underlines) {
                        if (seg->horiz && horizontal) {
                            if (std::fabs(seg->y0 - base) < slack && seg->x0 < word->xMin + slack &&
                                word->xMax - slack < seg->x1)
                                word->underlined = 1;
                        } else if (!seg->horiz && !horizontal) {
                            if (std::fabs(seg->x0 - base) < slack && seg->y0 < word->yMin + slack &&
                                word->yMax - slack < seg->y1)
                                word->underlined = 1;
                        }
                    }
                    for (const auto& link : links) {
                        if (link->xMin < word->xMin + slack && word->xMax - slack < link->xMax &&
                            link->yMin < word->yMin + slack && word->yMax - slack < link->yMax)
                            word->link = link.get();
                    }
                }
            }
        }
    }
}

} // namespace pdfin
