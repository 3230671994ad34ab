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

// A value with ':' describes the material; otherwise it names a configured insertion.
void applyInsertionValue(MaterialC& material, StringC const& value)
{
    if (value.contains(u':'))
        material.set(value);
    else
        material.call(value, INSERTION);
}

// A named kind of insertion makes one material of all its values, the unnamed kind one per value.
void takeInsertions(MaterialsC& insertions, InsertionsTypesC const& kinds, JFStatementListReferenceList const& scopes)
{
    for (int k = 0; k < kinds.count(); ++k)
    {
        InsertionsTypeC const& kind = kinds[k];
        MaterialC joined;
        bool applied = false;
        for (int v = 0; v < kind.values.count(); ++v)
        {
            StringC const value = kind.values[v].Get(scopes);
            if (!value.is_used())
                continue;
            if (kind.name.is_used())
            {
                applyInsertionValue(joined, value);
                applied = true;
                continue;
            }
            MaterialC& material = insertions.AddNew();
            applyInsertionValue(material, value);
            material.complete(INSERTION);
        }
        if (applied)
        {
            joined.complete(INSERTION);
            insertions.Add(joined);
        }
    }
}

float lengthInMillimetres(FieldOrValue const& setting, JFStatementListReferenceList const& scopes)
{
    return setting.Get(scopes).convert2mm(StringC::MeasureMillimetre);
}

// The enclosure stations with a positive count, each a folded insertion fed from its own tray.
void takeEnclosures(MaterialsC& insertions, EnvelopeSortSystemC& sorting, JFStatementListReferenceList const& scopes)
{
    for (int n = 0; n < EnvelopeSortSystemC::kEnclosures; ++n)
    {
        int const count = sorting.enclosure[n].GetInt(scopes);
        if (count <= 0)
            continue;
        MaterialC& material = insertions.AddNew();
        material.FoldType = MaterialC::ISFOLDED;
        material.FoldLayers = 3;
        material.Tray = StringC(n + 1, 10);
        material.No = count;
        material.MaterialID = sorting.enclosureMaterialId[n].Get(scopes);
        material.Format.flush();
        material.Format = sorting.enclosureFormat[n].Get(scopes);
        material.Width = lengthInMillimetres(sorting.enclosureWidth[n], scopes);
        material.Height = lengthInMillimetres(sorting.enclosureHeight[n], scopes);
        material.Thickness = lengthInMillimetres(sorting.enclosureThickness[n], scopes);
        material.Weight = sorting.enclosureWeight[n].GetDouble(scopes);
        material.complete(INSERTION);
    }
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
        EnvelopeSortSystemC& sorting = Item->envelopeSortSystem;
        takeTypeWhenUnset(envelope, sorting, scopes);
        MaterialsC& insertions = envelope.materials.insertions;
        takeInsertions(insertions, sorting.insertionsTypes, scopes);
        takeEnclosures(insertions, sorting, scopes);
        insertions.condenseInsertions();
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
