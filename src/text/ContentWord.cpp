/*
 * Measures a word when it is built and draws it later, moving the caller's x past extra space,
 * blanks and text so that the next word continues there.
 */
#include "text/ContentWord.h"

#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "text/XFE_FontLinkC.h"

namespace {

// The kit is not asked to show nothing or a lone blank.
bool isWorthShowing(const StringC& text) { return text.length() > 1 || (text.length() == 1 && text[0] != u' '); }

} // namespace

ContentWord::ContentWord(const XFE_FontLinkC& font, float blanks, const StringC& word)
    : blankWidth(blanks), textWidth(font.stringWidth(word.view())), text(word)
{
}

ContentWord::ContentWord(const XFE_FontLinkC&, float blanks) : blankWidth(blanks) {}

ContentWord::ContentWord(float width) : isTab(true), textWidth(width) {}

void ContentWord::apply(PDFFileC& file, const XFE_FontLinkC& font, float& x, float& y)
{
    x += extraSpace + blankWidth;
    const float text_x = x;
    file.getAdapter().set_text_pos(x, y);
    // The stored text itself changes here, while textWidth keeps the value measured with the
    // no-break spaces.
    text.replace_all(u'\u00A0', u' ');
    if (isWorthShowing(text))
        file.showText(text);
    x += textWidth;
    // text_x was taken after the leading space, so the lines start at the word and not at its
    // blanks.
    if (font.hasWordLines())
        font.applyAttributes(file, text_x, x, y, /*words=*/true);
}
