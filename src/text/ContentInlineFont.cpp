// The working font of the inline-command reader and its link to the font registry.
#include "text/ContentInlineFont.h"

#include "core/EventLogC.h"
#include "text/XFE_FontEnquireC.h"

namespace {

ContentInlineFont::Line lineOf(bool on, bool twice, bool words)
{
    ContentInlineFont::Line line;
    // The double flag counts only while the line is on; off gives kind 0 whatever `twice` says.
    line.kind = on ? (twice ? 2 : 1) : 0;
    line.wordsOnly = words;
    return line;
}

} // namespace

ContentInlineFont::ContentInlineFont(const ContentFont& font)
{
    const XFE_FontLinkC& link = font.link;
    // A link whose ID is outside the registry leaves the typeface empty and hasLink_ false, so the
    // first linked() call has to look the face up.
    if (link.GetID() >= 0 && link.GetID() < FontEnquire.GetFontCount()) {
        typeface = link.getTypeFace();
        bold = link.getBold();
        italic = link.getItalic();
        // The entry itself needs no new look-up while the face stays.
        link_ = font;
        linkedFace_ = typeface;
        linkedBold_ = bold;
        linkedItalic_ = italic;
        hasLink_ = true;
    }
    size = link.GetSize();
    underline = lineOf(link.getUnderline(), link.getUnderline2(), link.getUnderlinePeriode());
    lineThrough = lineOf(link.getLineThrough(), link.getLineThrough2(), link.getLineThroughPeriode());
    overline = lineOf(link.getOverline(), link.getOverline2(), link.getOverlinePeriode());
    baselineShift = font.baselineShift;
    color = link.GetColor();
}

bool ContentInlineFont::sameFaceAsLinked() const
{
    // hasLink_ has to be tested as well: in a default-constructed object both typefaces are empty
    // and would compare equal although no entry was ever fetched.
    return hasLink_ && linkedFace_ == typeface && linkedBold_ == bold && linkedItalic_ == italic;
}

const ContentFont& ContentInlineFont::linked()
{
    if (!sameFaceAsLinked()) {
        StringC message;
        link_.link.SetID(FontEnquire.getFont(typeface, bold, italic, message));
        if (message.length() > 0)
            SysLog.ErrorNotRepeat(StringC(u"%1%"), message, StringC(), StringC(), StringC());
        // What is remembered is the face asked for, not the one the registry chose, so a replaced
        // typeface is not looked up again until the request changes.
        linkedFace_ = typeface;
        linkedBold_ = bold;
        linkedItalic_ = italic;
        hasLink_ = true;
    }
    // Size, lines, colour and shift do not select a registry entry, so they are written on every
    // call without a look-up.
    XFE_FontLinkC& link = link_.link;
    link.SetSize(size);
    link.setUnderline(underline.kind, underline.kind != 0 && underline.wordsOnly);
    link.setLineThrough(lineThrough.kind, lineThrough.kind != 0 && lineThrough.wordsOnly);
    link.setOverline(overline.kind, overline.kind != 0 && overline.wordsOnly);
    link.SetColor(color);
    link_.baselineShift = baselineShift;
    // The reference is to a member that the next call overwrites; copy the font to keep it.
    return link_;
}

void ContentInlineFont::setNormal()
{
    bold = false;
    italic = false;
    underline = Line();
    lineThrough = Line();
    overline = Line();
    baselineShift = 0;
    color = BasicColorC();
}
