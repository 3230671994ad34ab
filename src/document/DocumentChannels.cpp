// Which output selection goes to inserter channel 1 and which to channel 2, and what the work items
// behind them contribute to the letter's envelope and postage records.
#include "config/CommonSettings.h"
#include "config/EnvelopeSortSystemC.h"
#include "config/FieldOrValue.h"
#include "config/WorkItem.h"
#include "core/EventLogC.h"
#include "document/DocPage.h"
#include "document/Document.h"
#include "document/DocumentOutput.h"
#include "document/DocumentPart.h"
#include "document/OutSelection.h"
#include "statements/JFStatementListReferenceList.h"

namespace
{

[[noreturn]] void endChannelRun(char16_t const* english, char16_t const* german)
{
    SysLog.Exit2(-372, StringC(english), StringC(german), StringC(), StringC(), StringC(), StringC());
}

// The selection of `channel`; -1 when none. A second one ends the run.
int selectionOfChannel(OutSelectionListType& selections, int channel, char16_t const* english,
                       char16_t const* german)
{
    int found = -1;
    for (int i = 0; i < selections.count(); ++i)
    {
        if (selections[i].Channel != channel)
            continue;
        if (found >= 0)
            endChannelRun(english, german);
        found = i;
    }
    return found;
}

DocumentPart* partOf(OutSelection& selection)
{
    return selection.count() > 0 ? selection[0].Part : nullptr;
}

// The bound entry of the part, or the document when the work item is not bound.
JFStatementList& boundEntry(Document& document, DocumentPart& part)
{
    return part.DataBindEntry ? *part.DataBindEntry : static_cast<JFStatementList&>(document);
}

// A list setting into `target`: ";" and "," separate names, empty names are dropped, then the names
// are trimmed and only the first of equal names is kept.
void appendNames(ListT<FieldOrValue> const& settings, JFStatementListReferenceList const& scopes,
                 ListT<StringC>& target)
{
    for (int i = 0; i < settings.count(); ++i)
    {
        StringC value = settings[i].Get(scopes);
        if (!value.is_used())
            continue;
        value.replace_all(u';', u',');
        if (!value.contains(u','))
        {
            target.Add(value);
            continue;
        }
        StringC piece;
        for (int k = 0; k <= value.length(); ++k)
        {
            if (k == value.length() || value[k] == u',')
            {
                if (piece.is_used())
                    target.Add(piece);
                piece.flush();
            }
            else
                piece += value[k];
        }
    }
    for (int i = 0; i < target.count(); ++i)
        target[i].trim();
    for (int i = target.count() - 1; i > 0; --i)
        for (int k = 0; k < i; ++k)
            if (target[k] == target[i])
            {
                target.RemoveEntry(i);
                break;
            }
}

StringC cleanedBookingText(StringC text)
{
    text.killControlChar();
    text.trim();
    text.replace_all(u'\n', u' ');
    for (int i = 0; i < 3; ++i)
        text.replace_all(StringC(u"  "), StringC(u" "));
    return text;
}

void takePostage(DPDVInfo& postage, EnvelopeSortSystemC const& sorting, JFStatementListReferenceList const& scopes)
{
    postage.PSP = sorting.postalServiceProvider.Get(scopes);
    if (!postage.PSP.is_used())
        postage.PSP = sorting.dpdvFrei.GetInt(scopes) != 0 ? StringC(u"DPAG") : StringC();
    postage.Enabled = postage.PSP.is_used() && GlCommonSettings.postalService != 0;
    postage.Mandant = sorting.client.Get(scopes);
    postage.Sendungsart = sorting.shipmentClass.Get(scopes);
    postage.Aktion = sorting.action.Get(scopes);
    postage.PLZ = sorting.zipCode.Get(scopes);
    postage.LKZ = sorting.countryCode.Get(scopes);
    postage.DVBearbeitungstag = sorting.itProcessingDate.Get(scopes);
    postage.Einlieferungstag = sorting.postingDate.Get(scopes);
    postage.FensterDesign = sorting.windowDesign.Get(scopes);
    postage.IndividualData = sorting.individualData.Get(scopes);
    postage.PremiumAdressID = sorting.premiumAddressId.Get(scopes);
    postage.Buchungstext = cleanedBookingText(sorting.orderLabel.Get(scopes));
}

// Pages that begin a sheet and have no value of their own take their sheet's material id.
void alignPagesWithMaterial(OutSelectionListType& selections, StringC DocPage::*member)
{
    for (int s = 0; s < selections.count(); ++s)
        for (int p = 0; p < selections[s].count(); ++p)
        {
            DocPage& page = selections[s][p];
            if (page.FrontPage != 0 && !(page.*member).is_used())
                page.*member = page.Material.MaterialID;
        }
}

// A value with ':' describes the envelope itself; otherwise it names a configured envelope.
void takeEnvelope(MaterialC& envelope, StringC const& value)
{
    if (!value.is_used())
        return;
    if (value.contains(u':'))
        envelope.set(value);
    else
        envelope.call(value, ENVELOPE);
    envelope.complete(ENVELOPE);
    envelope.No = 1;
}

} // namespace

void BuildWorkItemScopes(Document& document, JFStatementList& entry, JFStatementListReferenceList& scopes)
{
    BuildWorkItemEntryScopes(document, entry, scopes);
}

void Document::CalulateChannelSelection(Document& document)
{
    OutSelectionListType& selections = document.outSelections;
    if (selections.count() == 0)
        return;
    int first = selectionOfChannel(selections, 1, u"there is a document call for more then one printer in channel 1",
                                   u"In einem Dokument gibt es mehrere WorkItems fuer Kanal1, die unterschiedliche "
                                   u"Drucker bedienen");
    int second = selectionOfChannel(selections, 2, u"there is a document call for more then one printer in channel 2",
                                    u"In einem Dokument gibt es mehrere WorkItems fuer Kanal2, die unterschiedliche "
                                    u"Drucker bedienen");
    if (first >= 0 && selections[first].count() == 0)
        first = -1;
    if (second >= 0 && selections[second].count() == 0)
        second = -1;
    if (second >= 0 && first < 0)
        endChannelRun(u"in a document there is a workitem for channel 2 but no channel 1 workitem has been defined",
                      u"In einem Dokument gibt es ein WorkItem fuer Kanal2, aber keines fuer Kanal1");
    if (first >= 0 && selections[first].Central == 0 && GlCommonSettings.strictlyCentralCheck != 0)
        return;
    document.envelopeInfo.Channel1Sel = first;
    document.envelopeInfo.Channel2Sel = second;
}

void Document::AnalyseDocForBrevantis(Document& doc)
{
    EnvelopeInfo& envelope = envelopeInfo;
    int const first = envelope.Channel1Sel;
    int const second = envelope.Channel2Sel;
    DocumentPart* firstPart = first >= 0 ? partOf(outSelections[first]) : nullptr;
    if (first >= 0)
    {
        DocumentPart* secondPart = second >= 0 ? partOf(outSelections[second]) : nullptr;
        if (secondPart)
            secondPart->CalulateChannel2Weight(outSelections[second]);
        if (firstPart)
            firstPart->CalulateChannel1Weight(outSelections[first]);
    }
    else if (outSelections.count() > 0)
    {
        if (DocumentPart* part = partOf(outSelections[0]))
            part->CalulateType(outSelections[0]);
    }
    buildEnvelopeMaterials(envelope);

    if (GlCommonSettings.alignPaperTypeWithMaterial != 0)
        alignPagesWithMaterial(outSelections, &DocPage::PaperType);
    if (GlCommonSettings.alignInTrayWithMaterial != 0)
        alignPagesWithMaterial(outSelections, &DocPage::Intray);

    if (first < 0 || !firstPart || !firstPart->Item)
        return;
    EnvelopeSortSystemC const& sorting = firstPart->Item->envelopeSortSystem;
    JFStatementListReferenceList scopes(&doc);
    BuildWorkItemScopes(doc, boundEntry(doc, *firstPart), scopes);
    takePostage(dpdvInfo, sorting, scopes);
    if (!envelope.EnvelopeSortSystemType.is_used())
        return;
    envelope.OMRDesign1 = sorting.omrDesign.Get(scopes);
    takeEnvelope(envelope.materials.envelope, sorting.envelope.Get(scopes));
    appendNames(sorting.possibleEnvelopes, scopes, envelope.PossibleEnvelope);
    appendNames(sorting.bzeConsolidatorIds, scopes, envelope.BZEKonsolidierer);
    appendNames(sorting.bzaConsolidatorIds, scopes, envelope.BZAKonsolidierer);
    if (second >= 0)
        if (DocumentPart* secondPart = partOf(outSelections[second]); secondPart && secondPart->Item)
            envelope.OMRDesign2 = secondPart->Item->envelopeSortSystem.omrDesign.Get(scopes);
}

void DocumentChannelSelectionStep(Document& document)
{
    Document::CalulateChannelSelection(document);
}

void DocumentAnalysisStep(Document& document)
{
    document.AnalyseDocForBrevantis(document);
}
