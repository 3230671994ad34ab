#pragma once
// A rich text: the text of a field, a draw or a caption as paragraphs of lines of spans, built from
// plain text, laid out in a place and drawn onto a PDF page. The object owns its paragraphs; nothing
// is shared between two rich texts.
//
// The road of a text: build (setFromString), trim space runs, realize end characters, lay out
// (calculateDimensionAndLineBreaks), draw each paragraph (ContentParagraph::apply) from the top of
// the text down. Measuring runs the same steps without drawing, so measured and drawn heights agree.
#include "core/ListT.h"
#include "core/StringC.h"
#include "text/ContentParagraph.h"
#include "text/ContentStyle.h"

#include <memory>

class BVFieldList;
class XDesign_Border;
class XML_Bit;

class ContentParagraphs
{
  public:
    // Paragraphs are added five at a time.
    static constexpr int kParagraphGrowth = 5;

    ContentParagraphs() = default;
    ContentParagraphs(const ContentParagraphs&) = delete;
    ContentParagraphs& operator=(const ContentParagraphs&) = delete;

    // The paragraphs' texts joined by U+2029.
    StringC getAsString() const;
    // The border of the last paragraph that has one; null when none has.
    const XDesign_Border* getBorder() const;
    // Lines, over all paragraphs, that hold at least one span.
    int printableLines() const;
    // The text as XHTML (body, p and span elements with their styles; ContentParagraphsHTML.cpp):
    // line -1 the whole text, else the printable line of that number (counted from 0 as
    // printableLines counts) as a paragraph of its own. Empty when there is no such line.
    StringC getAsHTMLString(int line) const;
    // The body element the string form serialises; null when it would be empty.
    std::unique_ptr<XML_Bit> getAsHTMLBit(int line) const;

    // --- building ---
    // Appends the text as a paragraph in the style and font, split at its end characters. A text
    // that starts as XHTML ("<div", "<body", "<DIV", "<BODY", "<TextFlow") is read as rich text
    // instead; XHTML that cannot be read, or holds no paragraph, is set as plain text, tags
    // included. Returns 1 for a text read as XHTML, else 0.
    int setFromString(const ContentParaStyle& style, const ContentFont& font, const StringC& text,
                      bool inlineCommands);
    // Reads the text as XHTML in the style and font (which the root's style changes for this text
    // only). The paragraphs held are deleted first; true when paragraphs were made.
    bool setFromHTMLString(const ContentParaStyle& style, const ContentFont& font, const StringC& text);
    // Appends one paragraph per paragraph of the template content; what the text holds stays.
    ContentParagraphs& operator=(const ContentTemplateContent& content);
    // Reads the inline commands that field substitution brought into the spans.
    void resolveInlineSequenzes();
    // Splits paragraphs at paragraph-end spans (LF, NEL, U+2029), then every paragraph's lines.
    void realizeEndCharacters();

    // Replaces the field references of every paragraph by the fields' values (the second list
    // wins); throws EventLogExceptionC (-12003) when a value leads back to itself.
    void substituteFields(const BVFieldList& first, const BVFieldList& second);

    // Realizes end characters, then reorders every line for display (before layout, so that a
    // right-to-left line is broken in its visual order).
    void reorderBiDi();

    // --- layout ---
    void resolveTabs();
    void trimSpaceRun();
    // Lays out the whole text in the place, fixes a growable size of the place within its limits and
    // clears them, and hides lines from the end when the text is higher than the place (warning
    // named after the object, once per run and text).
    void calculateDimensionAndLineBreaks(ContentPlace& place, TextRenderingTypeE type, const StringC& objectName,
                                         char16_t decimalSeparator, bool expandToMaxWidth);

    ListT<ContentParagraph> paragraphs{kParagraphGrowth};
    float totalHeight = 0;
    float maxWidth = 0;
    TextRenderingTypeE renderingType = RenderingQolm;
};
