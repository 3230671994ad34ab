// Joining two output documents into one letter. The joining document keeps its own globals; both
// documents' globals have gone to page-global lists before (the join pass sees to this one's, this
// file to the other's), so every page keeps printing the globals of the document it came from.
#include "outdoc/BVDocument.h"

#include "config/CommonSettings.h"
#include "outdoc/BVOutSelection.h"

namespace {

// Where a selection from another document would go at the end of this one's list: the insertion
// index that appends for any document of up to this many selections.
constexpr int kAppendSelectionIndex = 65000;

BVOutSelection* firstOfChannel(BVOutSelectionListType& selections, int channel)
{
    for (int i = 0; i < selections.count(); ++i)
        if (selections[i].Channel == channel)
            return &selections[i];
    return nullptr;
}

// A page flagged JoinBefore (a trailer page, say) stays behind the pages of joined documents.
int joinInsertionPoint(BVOutSelection const& selection)
{
    for (int i = 0; i < selection.count(); ++i)
        if (selection[i].JoinBefore)
            return i;
    return selection.count();
}

void takeIfUnset(StringC& target, StringC const& source)
{
    if (target.is_null())
        target = source;
}

void mergeSelection(BVOutSelection& target, BVOutSelection& source)
{
    int at = joinInsertionPoint(target);
    while (source.count() > 0)
        target.AddAtAsPointer(source.MoveAsPointer(0), at++);

    takeIfUnset(target.PDFProfile, source.PDFProfile);
    takeIfUnset(target.ArcPDFProfile, source.ArcPDFProfile);
    takeIfUnset(target.HeaderWorkItem, source.HeaderWorkItem);
    takeIfUnset(target.TrailerWorkItem, source.TrailerWorkItem);
    takeIfUnset(target.IndicantWorkItem, source.IndicantWorkItem);
    target.HeaderData.AddList(source.HeaderData);
    target.TrailerData.AddList(source.TrailerData);
    target.IndicantData.AddList(source.IndicantData);
    target.VolumeData.volVars.AddList(source.VolumeData.volVars);
    target.DocPDFData.AddList(source.DocPDFData);
    // The archive volume, work-item and envelope-sort variables and the attached files (an
    // e-invoice among them) belong to the joined letter as much as the lists above: left behind,
    // the letter would lose an attachment or an archive index entry.
    target.VolumeData.arcVolVars.AddList(source.VolumeData.arcVolVars);
    target.WorkItemData.AddList(source.WorkItemData);
    target.EnvelopeSortData.AddList(source.EnvelopeSortData);
    while (source.Files.count() > 0)
        target.Files.AddAsPointer(source.Files.MoveAsPointer(0));
    target.PaperTypes.integrateList(source.PaperTypes);
    target.PageNo += source.PageNo;
    target.SheetNo += source.SheetNo;
    target.GenPageNo += source.GenPageNo;
}

void appendWithoutDuplicates(ListT<StringC>& names, ListT<StringC> const& more)
{
    for (int i = 0; i < more.count(); ++i)
        names.Add(more[i]);
    for (int i = 1; i < names.count();) {
        bool seen = false;
        for (int j = 0; j < i && !seen; ++j)
            seen = names[j] == names[i];
        if (seen)
            names.RemoveEntry(i);
        else
            ++i;
    }
}

void recountChannels(BVOutSelectionListType const& selections, ::EnvelopeInfo& envelope)
{
    envelope.Channel1Sheets = envelope.Channel1Pages = 0;
    envelope.Channel2Sheets = envelope.Channel2Pages = 0;
    for (int i = 0; i < selections.count(); ++i) {
        BVOutSelection const& selection = selections[i];
        if (selection.Channel == 1) {
            envelope.Channel1Sheets += selection.SheetNo;
            envelope.Channel1Pages += selection.PageNo;
            envelope.Channel1Sel = i;
        } else if (selection.Channel == 2) {
            envelope.Channel2Sheets += selection.SheetNo;
            envelope.Channel2Pages += selection.PageNo;
            envelope.Channel2Sel = i;
        }
    }
}

} // namespace

void BVDocument::JoinDocument(BVDocument& other)
{
    // 1. and 2. The other's globals and page-global lists move behind this document's lists.
    if (other.Globals.count() > 0)
        other.CopyGlobalsToRefPageGlobals();
    int const offset = PageGlobals.count();
    while (other.PageGlobals.count() > 0)
        PageGlobals.AddAsPointer(other.PageGlobals.MoveAsPointer(0));
    other.ShiftPageGlobalsReference(offset);

    // 3. Selections: merged into this document's first of the same channel, else moved over.
    for (int i = 0; i < other.OutSelections.count();) {
        BVOutSelection* target = firstOfChannel(OutSelections, other.OutSelections[i].Channel);
        if (target != nullptr) {
            mergeSelection(*target, other.OutSelections[i]);
            ++i;
        } else {
            OutSelections.AddAtAsPointer(other.OutSelections.MoveAsPointer(i), kAppendSelectionIndex);
        }
    }

    // 4. and 5. Envelopes, sheets and insertions of one letter.
    appendWithoutDuplicates(EnvelopeInfo.PossibleEnvelope, other.EnvelopeInfo.PossibleEnvelope);
    MaterialTypsC const& theirs = other.EnvelopeInfo.materials;
    for (int i = 0; i < theirs.sheets.count(); ++i)
        EnvelopeInfo.materials.sheets.Add(theirs.sheets[i]);
    EnvelopeInfo.materials.insertions.join(theirs.insertions);

    // 6. to 9. Counts, names and reference fields of the joined letter.
    recountChannels(OutSelections, EnvelopeInfo);
    EnvelopeInfo.Descriptor = EnvelopeInfo.Descriptor + StringC(u"+") + other.EnvelopeInfo.Descriptor;
    if (GlCommonSettings.useJoinKeyAsDocRef != 0)
        DocRef = JoinKey;
    else
        DocRef = DocRef + StringC(u"+") + other.DocRef;
    DocRefFields.AddList(other.DocRefFields);
}
