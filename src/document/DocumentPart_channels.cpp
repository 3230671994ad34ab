// What the work item's envelope sort system settings give the letter's envelope record, per channel.
#include "config/EnvelopeSortSystemC.h"
#include "config/WorkItem.h"
#include "document/DocPage.h"
#include "document/Document.h"
#include "document/DocumentPart.h"
#include "document/FieldC.h"
#include "document/OutSelection.h"
#include "inserter/EnvelopeSortSystemTypeC.h"
#include "statements/JFStatementListReferenceList.h"

namespace
{

// The scopes of the part: the document and the entry its work item is bound to.
struct PartScopes
{
    explicit PartScopes(DocumentPart& part)
        : scopes(part.Doc)
    {
        JFStatementList& entry = part.DataBindEntry ? *part.DataBindEntry : static_cast<JFStatementList&>(*part.Doc);
        BuildWorkItemScopes(*part.Doc, entry, scopes);
    }
    JFStatementListReferenceList scopes;
};

void takeFeatures(EnvelopeInfo& envelope, EnvelopeSortSystemC const& sorting,
                  JFStatementListReferenceList const& scopes)
{
    envelope.Feature1 = sorting.feature[0].GetInt(scopes);
    envelope.Feature2 = sorting.feature[1].GetInt(scopes);
    envelope.Feature3 = sorting.feature[2].GetInt(scopes);
    envelope.Feature4 = sorting.feature[3].GetInt(scopes);
}

void takeTypeWhenUnset(EnvelopeInfo& envelope, EnvelopeSortSystemC const& sorting,
                       JFStatementListReferenceList const& scopes)
{
    if (!envelope.EnvelopeSortSystemType.is_used())
        envelope.EnvelopeSortSystemType = sorting.type.Get(scopes).to_upper();
}

// The fold type of the page's own work item, evaluated in this part's scopes.
void setFoldType(DocPage& page, JFStatementListReferenceList const& scopes)
{
    if (page.Part && page.Part->Item)
        page.RabbetType = page.Part->Item->envelopeSortSystem.foldType.Get(scopes);
}

} // namespace

void DocumentPart::CalulateType(OutSelection&)
{
    EnvelopeInfo& envelope = Doc->envelopeInfo;
    if (envelope.EnvelopeSortSystemType.is_used() || !Item)
        return;
    PartScopes part(*this);
    takeTypeWhenUnset(envelope, Item->envelopeSortSystem, part.scopes);
    takeFeatures(envelope, Item->envelopeSortSystem, part.scopes);
}

void DocumentPart::CalulateChannel2Weight(OutSelection& selection)
{
    EnvelopeInfo& envelope = Doc->envelopeInfo;
    StringC const channel(Item ? Item->envelopeSortSystem.channel : EnvelopeSortSystemC::kChannelUnset, 10);
    PartScopes part(*this);
    for (int i = 0; i < selection.count(); ++i)
    {
        selection[i].PageSubForm.fields.AddFieldAsGLOBAL(StringC(u"CHANNEL"), channel);
        setFoldType(selection[i], part.scopes);
    }
    envelope.Channel2Sheets = selection.SheetNo;
    envelope.Channel2Pages = selection.PageNo;
}

void DocumentPart::CalulateChannel1Weight(OutSelection& selection)
{
    EnvelopeInfo& envelope = Doc->envelopeInfo;
    // A supplementary TCI file may have defined envelope sort systems after the first letter.
    GlEnvelopeSortSystemTypeList.AddMissingDefs();
    PartScopes part(*this);
    JFStatementListReferenceList const& scopes = part.scopes;
    if (Item)
    {
        EnvelopeSortSystemC const& sorting = Item->envelopeSortSystem;
        takeTypeWhenUnset(envelope, sorting, scopes);
        envelope.Weltbrief = sorting.worldLetter.GetInt(scopes);
        envelope.Sonderfrankierung = sorting.specialFranking.GetInt(scopes);
        envelope.Fehlkuvertierung = sorting.misEnvelope.GetInt(scopes);
        envelope.NichtBefeuchten = sorting.doNotClose.GetInt(scopes);
        envelope.Aussteuern = sorting.divert.GetInt(scopes);
        envelope.AussteuernFach1 = sorting.divertBin[0].GetInt(scopes);
        envelope.AussteuernFach2 = sorting.divertBin[1].GetInt(scopes);
        envelope.AussteuernFach3 = sorting.divertBin[2].GetInt(scopes);
        envelope.AnzahlSeitenProFalz = sorting.pagesPerFold.GetInt(scopes);
        envelope.AnzahlSeitenProBrief = sorting.pagesPerLetter.GetInt(scopes);
        envelope.EndOfJob = sorting.endOfJob.GetInt(scopes);
        envelope.ProductionType = sorting.productionType.Get(scopes);
        envelope.Mandant = sorting.client.Get(scopes);
        envelope.Descriptor = sorting.jobDescriptor.Get(scopes);
        takeFeatures(envelope, sorting, scopes);
        StringC const docRef = sorting.docRef.Get(scopes);
        if (docRef.is_used())
        {
            envelope.RefFieldValue = docRef.to_int();
            envelope.DocRef = docRef;
        }
    }
    for (int i = 0; i < selection.count(); ++i)
        if (selection[i].FrontPage != 0 && selection[i].DoPrint)
            setFoldType(selection[i], scopes);
    envelope.Channel1Sheets = selection.SheetNo;
    envelope.Channel1Pages = selection.PageNo;
}
