/*
 * Fills a run from a complete font and either a text or a tab count; both forms first copy the
 * font's spacing values into the run's own fields.
 */
#include "xfa/elements/XDesign_ContentSpan.h"

void XDesign_ContentSpan::takeFont(const XDesign_Font& source, const StringC& link)
{
    font = source;
    spaceRun = source.spaceRun;
    baselineShift = source.baselineShift;
    lineHeight = source.lineHeight;
    href = link;
}

void XDesign_ContentSpan::set(const XDesign_Font& source, const StringC& addedText, const StringC& link)
{
    takeFont(source, link);
    StringC added(addedText);
    // Line feeds in source text are mere spacing; real breaks are appended later by the paragraph.
    added.replace_all(u'\n', u' ');
    text += added;
}

void XDesign_ContentSpan::set(const XDesign_Font& source, int16_t tabValue, const StringC& link)
{
    takeFont(source, link);
    tab = tabValue;
}
