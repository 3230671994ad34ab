// A whole rich text: its plain text, building from a string, the split of paragraphs at paragraph
// ends, and the layout of all paragraphs in one place with growable sizes and overflow.
#include "text/ContentParagraphs.h"

#include "core/EventLogC.h"
#include "core/XML_Bit.h"
#include "core/XML_Parser.h"
#include "text/ContentHtmlReader.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The report class of the layout's messages (PDF).
constexpr unsigned kReportPDF = 8;
// Lengths of a place at or below this are not set; a width or height not set grows with the text.
constexpr double kUnsetLength = 0.0001;
// A last line with a text height above this has spacing below its text that the total leaves out.
constexpr float kNoTextHeight = 0.00001f;

// Log scanners match this text.
constexpr const char16_t* kSuppressedEnglish = u"at least one line was suppressed in design object '%1%'";
constexpr const char16_t* kSuppressedGerman = u"Im Design-Objekt '%1%' musste mindestens eine Zeile weggelassen werden!";

// The starts of a text that is written as XHTML, tested in this order and with exact case.
constexpr std::array<std::u16string_view, 5> kXhtmlStarts = {u"<div", u"<body", u"<DIV", u"<BODY", u"<TextFlow"};

// Zero and negative lengths count as not set too. The layout asks this both for the sizes of a
// place and for its limits.
bool isSet(float length) { return static_cast<double>(length) > kUnsetLength; }

// The end character has to be the whole text of the span; one that stands inside longer text is
// not found here. CR and U+2028 do not end a paragraph.
bool isParagraphEnd(const ContentSpan& span)
{
    if (span.isTab() || span.GetVolumeLength() != 1)
        return false;
    const char16_t c = span.GetVolumeCharacterAt(0);
    return c == u'\n' || c == u'\u0085' || c == u'\u2029';
}

bool looksLikeXhtml(const StringC& text)
{
    // Tested at the very first character, so a leading blank already makes the text plain. A match
    // is only a hint, since a longer element name that begins with div matches as well;
    // setFromString() falls back to plain text when the reading fails.
    const std::u16string_view view = text.view();
    return std::any_of(kXhtmlStarts.begin(), kXhtmlStarts.end(),
                       [view](std::u16string_view start) { return view.starts_with(start); });
}

// Reads the text's top-level nodes under a document node. A text the parser cannot open is not
// logged; a read error is logged once per message.
bool parseXhtml(const StringC& text, XML_Bit& document)
{
    const std::string bytes = text.toStdUtf8String();
    cXML_ReadHandle* handle = nullptr;
    if (!cXML_OpenEstablishmentFromString(bytes.data(), static_cast<int>(bytes.size()), handle)) {
        // A failed open can leave a handle behind, which has to be closed on this path too.
        if (handle != nullptr)
            cXML_CloseEstablishment(handle);
        return false;
    }
    bool ok = true;
    while (cXML_ReadBit_Tree(handle)) {
        const cXML_Bit* item = handle->current;
        if (item == nullptr || item->type == cXML_EOF)
            break;
        if (item->type == cXML_Error) {
            StringC message;
            message.set(item->message != nullptr ? item->message : "");
            SysLog.Error2NotRepeat(StringC(u"error creting XHTML from a XML text string: '%1%'"),
                                   StringC(u"Fehler bei Erstellung von XHTML aus einem XML-Text: '%1%'"),
                                   message, StringC(), StringC(), StringC());
            // Leaves by break, not by return, so that the handle is still closed below. Nodes
            // added before the error stay in the document, but the false result makes
            // setFromHTMLString() drop them.
            ok = false;
            break;
        }
        document.children.AddNew().set(item);
    }
    cXML_CloseEstablishment(handle);
    return ok;
}

void warnSuppressed(const StringC& objectName)
{
    SysLog.Error2NotRepeat(kReportPDF, StringC(kSuppressedEnglish), StringC(kSuppressedGerman), objectName, StringC(),
                           StringC(), StringC());
}

// A new paragraph with the font, style, tab stops and layout fields of the other; no lines.
std::unique_ptr<ContentParagraph> paragraphLike(const ContentParagraph& other)
{
    // The layout fields are taken over as they stand although the new paragraph will hold other
    // lines, so splitting belongs before layout, which measures each paragraph anew.
    auto paragraph = std::make_unique<ContentParagraph>();
    paragraph->font = other.font;
    paragraph->para = other.para;
    paragraph->tabStops = other.tabStops;
    paragraph->height = other.height;
    paragraph->width = other.width;
    paragraph->lineCount = other.lineCount;
    return paragraph;
}

} // namespace

// While this is null, setFromHTMLString() returns false and setFromString() takes every text as
// plain.
ContentHtmlReaderI* pGlContentHtmlReader = nullptr;

StringC ContentParagraphs::getAsString() const
{
    StringC text;
    for (int i = 0; i < paragraphs.count(); ++i) {
        if (text.is_used())
            text.append(u'\u2029');
        text += paragraphs[i].getAsString();
    }
    return text;
}

const XDesign_Border* ContentParagraphs::getBorder() const
{
    for (int i = paragraphs.count() - 1; i >= 0; --i)
        if (const XDesign_Border* border = paragraphs[i].getBorder())
            return border;
    return nullptr;
}

int ContentParagraphs::printableLines() const
{
    int printable = 0;
    for (int i = 0; i < paragraphs.count(); ++i) {
        const ContentParagraph& paragraph = paragraphs[i];
        for (int j = 0; j < paragraph.lines.count(); ++j)
            printable += paragraph.lines[j].SpanCount() > 0 ? 1 : 0;
    }
    return printable;
}

int ContentParagraphs::setFromString(const ContentParaStyle& style, const ContentFont& font, const StringC& text,
                                     bool inlineCommands)
{
    // A text that starts like XHTML replaces the paragraphs held, even if it ends up as plain
    // text, because setFromHTMLString() empties the list before it tries to read. Other texts are
    // appended.
    if (looksLikeXhtml(text) && setFromHTMLString(style, font, text))
        return 1;
    // A copy, because the caller's text is const while the cleaning here and in
    // ContentParagraph::setFromString() changes the string it is given.
    StringC copy(text);
    copy.killControlCharWithoutTabNL();
    paragraphs.AddNew().setFromString(style, font, copy, inlineCommands);
    realizeEndCharacters();
    return 0;
}

bool ContentParagraphs::setFromHTMLString(const ContentParaStyle& style, const ContentFont& font,
                                          const StringC& text)
{
    paragraphs.Flush();
    if (pGlContentHtmlReader == nullptr)
        return false;
    XML_Bit document;
    if (!parseXhtml(text, document))
        return false;
    document.KillFillTextBits(false);
    document.KillPI(false);
    ContentTemplateContent content;
    if (!pGlContentHtmlReader->read(document, font, style, content))
        return false;
    *this = content;
    // The assignment above only appends; the flush at the start is what turns it into a
    // replacement. Content without paragraphs counts as a failure, just like a read error.
    return paragraphs.count() > 0;
}

ContentParagraphs& ContentParagraphs::operator=(const ContentTemplateContent& content)
{
    for (const ContentTemplateParagraph& paragraph : content.paragraphs)
        paragraphs.AddNew() = paragraph;
    return *this;
}

void ContentParagraphs::realizeEndCharacters()
{
    // The count is read anew on each pass: a split puts the rest of the paragraph at p + 1, where
    // the next pass searches it for further ends. One pass therefore splits a paragraph at most
    // once.
    for (int p = 0; p < paragraphs.count(); ++p) {
        ContentParagraph& paragraph = paragraphs[p];
        bool split = false;
        for (int k = 0; k < paragraph.lines.count() && !split; ++k) {
            ContentLine& line = paragraph.lines[k];
            for (int s = 0; s < line.spans.count(); ++s) {
                if (!isParagraphEnd(line.spans[s]))
                    continue;
                // With the spans A, LF, B the old line keeps A and the first line of the new
                // paragraph gets B. An LF at the very end still makes a new paragraph, which then
                // holds one line without spans.
                std::unique_ptr<ContentParagraph> next = paragraphLike(paragraph);
                ContentLine& first = *next->lines.AddAsPointer(ContentLine::withFieldsOf(line));
                while (line.spans.count() > s + 1)
                    first.AddSpan(line.spans.MoveAsPointer(s + 1));
                // When the end character is the only span left, it becomes a blank instead of
                // being removed, so the line keeps a span and an empty paragraph still counts in
                // printableLines().
                if (line.spans.count() < 2)
                    line.spans[s].SetVolume(StringC(u' '));
                else
                    line.RemoveSpan(s);
                // Lines after the split one move over in their order; index k + 1 stays the same
                // because each move shortens the list.
                while (paragraph.lines.count() > k + 1)
                    next->lines.AddAsPointer(paragraph.lines.MoveAsPointer(k + 1));
                paragraphs.AddAtAsPointer(std::move(next), p + 1);
                split = true;
                break;
            }
        }
    }
    // Line ends come last, so that each line split stays within its final paragraph.
    for (int p = 0; p < paragraphs.count(); ++p)
        paragraphs[p].realizeEndCharacters();
}

void ContentParagraphs::resolveTabs()
{
    for (int i = 0; i < paragraphs.count(); ++i)
        paragraphs[i].resolveTabs();
}

void ContentParagraphs::trimSpaceRun()
{
    for (int i = 0; i < paragraphs.count(); ++i)
        paragraphs[i].trimSpaceRun();
}

void ContentParagraphs::calculateDimensionAndLineBreaks(ContentPlace& place, TextRenderingTypeE type,
                                                        const StringC& objectName, char16_t decimalSeparator,
                                                        bool expandToMaxWidth)
{
    totalHeight = 0;
    maxWidth = 0;
    renderingType = type;
    bool suppressed = false;
    for (int i = 0; i < paragraphs.count(); ++i) {
        ContentParagraph& paragraph = paragraphs[i];
        // The call stands left of the ||, because with the operands swapped the paragraphs after
        // the first suppressed one would never be laid out.
        suppressed = paragraph.calculateDimensionAndLineBreaks(place, type, i == 0, decimalSeparator) || suppressed;
        maxWidth = std::max(maxWidth, paragraph.width);
        totalHeight += paragraph.height;
    }
    if (paragraphs.count() > 0) {
        const ContentParagraph& last = paragraphs[paragraphs.count() - 1];
        if (last.lines.count() > 0) {
            const ContentLine& line = last.lines[last.lines.count() - 1];
            if (line.textHeight > kNoTextHeight && line.height - line.textHeight > 0)
                totalHeight -= line.height - line.textHeight;
        }
    }
    // A line emptied because not even its first character fits loses text as well.
    if (suppressed)
        warnSuppressed(objectName);

    // The upper limit is tested against the text's own width and set last, so it wins over the
    // minimum: a text 80 wide with limits 100 and 60 gets 60. Without an upper limit the same text
    // gets 100. With expandToMaxWidth a narrow text takes the full maximum as well.
    if (!isSet(place.w)) {
        place.w = maxWidth;
        if (isSet(place.minW) && place.minW > place.w)
            place.w = place.minW;
        if (isSet(place.maxW) && maxWidth > place.maxW)
            place.w = place.maxW;
        else if (expandToMaxWidth && isSet(place.maxW))
            place.w = place.maxW;
    }
    if (!isSet(place.h)) {
        place.h = totalHeight;
        if (isSet(place.minH) && place.minH > place.h)
            place.h = place.minH;
        if (isSet(place.maxH) && totalHeight > place.maxH)
            place.h = place.maxH;
    }
    // The limits have done their work; cleared, they cannot change the size when the same place is
    // laid out again.
    place.minW = place.maxW = place.minH = place.maxH = 0;

    if (paragraphs.count() == 0)
        return;
    // Taken once, before anything is hidden, and used as a tolerance: with a total of 102, a value
    // of 3 here and a place 100 high, 99 fits and nothing is hidden.
    const float baseline = paragraphs[paragraphs.count() - 1].getLastBaseLinePosition();
    if (!(totalHeight - baseline > place.h))
        return;
    for (int p = paragraphs.count() - 1; p >= 0; --p) {
        ContentParagraph& paragraph = paragraphs[p];
        if (totalHeight - paragraph.height > place.h) {
            if (paragraph.is_used())
                warnSuppressed(objectName);
            totalHeight -= paragraph.height;
            paragraph.height = 0;
            paragraph.lineCount = 0;
            paragraph.lines.Flush();
            continue;
        }
        // Hidden lines stay in the list and only lineCount shrinks, so drawing has to go by
        // lineCount. The warning is due only if one of the hidden lines was in use.
        bool due = false;
        while (paragraph.lineCount > 0 && totalHeight - baseline > place.h) {
            const ContentLine& line = paragraph.lines[paragraph.lineCount - 1];
            due = due || line.is_used();
            --paragraph.lineCount;
            // The last line to go takes all the height the paragraph has left, so an emptied
            // paragraph ends at exactly 0 even if its height is not the plain sum of its lines.
            const float dropped = paragraph.lineCount == 0 ? paragraph.height : line.height;
            paragraph.height -= dropped;
            totalHeight -= dropped;
        }
        if (due)
            warnSuppressed(objectName);
        // Paragraphs before this one are not touched, since the text now fits or this paragraph
        // has no lines left to hide.
        return;
    }
}
