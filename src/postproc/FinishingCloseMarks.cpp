/*
 * Edits the finishing texts of a channel-1 envelope in place. An envelope that reaches the sheet
 * limit has its front pages sent to the sort-out tray and gets no closing text. Otherwise surplus
 * texts are cleared first, and then one pass over the front pages carries the latest text forward
 * to the closing sheet, which also gets its intray there.
 */
#include "postproc/FinishingCloseMarks.h"

#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptor.h"

namespace {

bool isFront(const BVDocPage& page)
{
    return page.FrontPage != 0;
}

// The front page of the last sheet: the last page, or the one before a closing back page.
int closingPage(const BVOutSelection& envelope)
{
    const int last = envelope.count() - 1;
    if (last < 0)
        return -1;
    if (isFront(envelope[last]))
        return last;
    // An envelope ending in two back pages has no closing sheet; -1 then matches no page in the
    // caller's loop.
    return last > 0 && isFront(envelope[last - 1]) ? last - 1 : -1;
}

void sortOut(BVOutSelection& envelope)
{
    for (int i = 0; i < envelope.count(); ++i) {
        if (!isFront(envelope[i]))
            continue;
        envelope[i].Finishing = StringC(u"NOFINISHING");
        envelope[i].Outtray = StringC(u"SORTOUT");
    }
}

// Only the first finishing text of the envelope stands; the closing sheet says how it ends.
void keepFirstFinishing(BVOutSelection& envelope)
{
    int first = 0;
    while (first < envelope.count() && !envelope[first].Finishing.is_used())
        ++first;
    for (int i = first + 1; i < envelope.count(); ++i)
        envelope[i].Finishing.flush();
}

// The letter's first insertion that has a tray feeds the closing sheet.
void setIntray(const MaterialsC& insertions, BVDocPage& page)
{
    for (int i = 0; i < insertions.count(); ++i) {
        if (insertions[i].Tray.is_used() && insertions[i].No > 0) {
            page.Intray = insertions[i].MaterialID;
            return;
        }
    }
}

StringC closedAfter(const StringC& last, bool appendToLast)
{
    if (!appendToLast)
        return StringC(u"CLOSE");
    // Appends to a copy, as the caller still needs its text: STAPLE becomes STAPLE_CLOSE, or plain
    // CLOSE without appendToLast.
    StringC text = last;
    return text.append(u"_CLOSE");
}

void setClosingFinishing(const EnvelopeInfo& info, BVDocPage& page, bool firstPage, const StringC& last)
{
    // With Feature2 set, a later closing sheet is closed even if no text came before it, while a
    // one-sheet envelope needs a text of its own. Without Feature2, only an earlier text leads to
    // closing.
    if (info.Feature2 != 0 && !firstPage) {
        page.Finishing = closedAfter(last, info.Feature1 != 0);
    } else if (info.Feature2 != 0) {
        if (page.Finishing.is_used())
            page.Finishing =
                info.Feature1 != 0 ? StringC(page.Finishing).append(u"_OPENCLOSE") : StringC(u"OPENCLOSE");
    } else if (last.is_used()) {
        page.Finishing = closedAfter(last, info.Feature1 != 0);
    } else {
        page.Finishing.flush();
    }
}

int frontPages(const BVOutSelection& envelope)
{
    int fronts = 0;
    for (int i = 0; i < envelope.count(); ++i)
        fronts += isFront(envelope[i]) ? 1 : 0;
    return fronts;
}

} // namespace

void markFinishingClose(BVDocument& document, BVOutSelection& envelope, FileDescriptor& file)
{
    if (envelope.Channel != 1)
        return;
    if (file.NoPages == 0)
        file.EnvelopeSortCounter = -1;
    const EnvelopeInfo& info = document.EnvelopeInfo;
    // The limit itself already counts as too many: with Feature4 at 10, ten sheets are sorted out.
    // 0 switches the check off.
    if (info.Feature4 > 0 && frontPages(envelope) >= info.Feature4) {
        sortOut(envelope);
        return;
    }
    if (info.Feature3 == 0)
        keepFirstFinishing(envelope);
    const int closing = closingPage(envelope);
    StringC last;
    for (int i = 0; i < envelope.count(); ++i) {
        BVDocPage& page = envelope[i];
        if (!isFront(page))
            continue;
        if (i == closing) {
            setIntray(info.materials.insertions, page);
            setClosingFinishing(info, page, i == 0, last);
        }
        // Updated after the closing step, so that step sees only the texts of earlier sheets.
        if (page.Finishing.is_used())
            last = page.Finishing;
    }
}
