// The postage passes of domestic letters, foreign letters and other products at the end of a job:
// the letter consolidation and the letter collection take their letters first; the parked letters
// left are grouped per process name into shipment lists, each list is priced as a whole, and the
// letters of a priced list are written (and franked) in postcode order. A list below the letter
// quantity is downgraded. Also the letter postage asked for before output, of the franking service
// or of a postal service provider.
#include <memory>
#include <stdexcept>

#include "core/EventLogC.h"
#include "inserter/MaterialTypsListC.h"
#include "outdoc/BVDocument.h"
#include "postage/PostageState.h"
#include "postage/SendungsVersandListe.h"
#include "postproc/BrevantisDocumentManager.h"
#include "postproc/BrevantisParkedLetters.h"
#include "postproc/BrevantisPostProcessor.h"
#include "postproc/PostageInterfaces.h"
#include "postproc/ProviderChain.h"

namespace {

constexpr int kDowngradeExitCode = -8065;

constexpr unsigned kFamilyBrief = 1;
constexpr unsigned kFamilyForeign = 5;
constexpr unsigned kFamilyOther = 6;

// What a pass puts into the references of its lists.
struct ReferenceKind
{
    bool extraSimplex;
    bool sheets;
};

bool isPriced(dp_SendungsVersandListe const& list)
{
    return list.Preisstatus == 0;
}

// The simulated price is the letter price the pricing works with.
void takePricesFromSimulation(dp_SendungsVersandListe& list)
{
    list.setzePreiseAusSimulation();
    list.EntgeltRueckBrief = list.Entgelt;
    list.MwStRueckBrief = list.MwSt;
}

void sortReferences(dp_SendungsVersandListe& list)
{
    if (list.count() > 1)
        list.quickAsc(0, list.count() - 1, true);
}

// The letter's provider and the alternatives it names, each asked at most once. Fills `result` and
// returns false when a provider took the letter or the chain ended without one (a provider asked
// twice ends it with an error text); true when the chain hands the letter to the franking service.
bool providerChainEndsAtFrankingService(StringC const& documentName, ::EnvelopeInfo const& envelope,
                                        ::DPDVInfo const& postage, DPDVInfoReturnC& result)
{
    if (GlPostalServiceManager == nullptr)
        throw std::logic_error("no postal service manager is installed in GlPostalServiceManager");
    PSP_LetterInfoC letter;
    letter.DocumentName = documentName;
    letter.Mandant = postage.Mandant;
    letter.Sendungsart = postage.Sendungsart;
    letter.PLZ = postage.PLZ;
    letter.LKZ = postage.LKZ;
    letter.MaterialSetIndex = envelope.MaterialPos;
    letter.PossibleEnvelope = envelope.PossibleEnvelope;
    ListT<StringC> asked;
    for (StringC provider = postage.PSP; provider.is_used();) {
        if (provider == DPAGSs)
            return true;
        if (providerAsked(asked, provider)) {
            result.texts[2] = providerCircleText(asked, provider);
            return false;
        }
        asked.Add(provider);
        letter.ProviderName = provider;
        // The caller's letter keeps its make-up: only the postage is asked for.
        MaterialTypsC materials = envelope.materials;
        PSP_LetterPaymentInfoC payment;
        GlPostalServiceManager->preCalculateLetter(letter, payment, materials);
        result.texts[2] = payment.ErrorText;
        if (payment.AcceptingProvider.is_used()) {
            result.text = payment.AcceptingProvider;
            result.numbers[0] = payment.National ? 1 : 0;
            result.texts[0] = payment.Product;
            result.texts[1] = letter.Sendungsart;
            result.weight = payment.Weight;
            result.remainingWeight = payment.RemainingWeight;
            result.amount = static_cast<double>(providerPostageAmount(payment.Postage).toLongDouble());
            return false;
        }
        provider = payment.FallbackProvider;
    }
    return false;
}

} // namespace

dp_SendungsVersandAuftraege BrevantisPostProcessor::listsPerProcessName(unsigned family, bool extraSimplex,
                                                                        bool sheets)
{
    dp_SendungsVersandAuftraege lists;
    unsigned const count = ParkedRecords.GetDocBrevantisInfoCount();
    for (unsigned i = 0; i < count; ++i) {
        DocBrevantisInfo& record = ParkedRecords.GetDocBrevantisInfo(i);
        if (record.ProductFamily != family || written_[i])
            continue;
        StringC const& name = record.getUniqueProcessName();
        int at = 0;
        while (at < lists.count() && !(lists[at].UniqueProcessName == name))
            ++at;
        if (at == lists.count()) {
            dp_SendungsVersandListe& list = lists.AddNew();
            list.UniqueProcessName = name;
            list.MandantIndex = record.getMandantPos();
            list.VersandplanID = record.getVPID();
        }
        dp_SendungsVerweis& reference = lists[at].AddNew();
        reference.Position = static_cast<int>(i);
        reference.Sortiertext = record.getPLZ(5);
        if (extraSimplex)
            reference.IsExtraSimplex = record.IsExtraSimplex;
        if (sheets)
            reference.Blaetter = record.getNoSheets();
    }
    return lists;
}

void BrevantisPostProcessor::writeListed(dp_SendungsVersandListe& list, const StringC& shipmentType)
{
    for (int i = 0; i < list.count(); ++i) {
        auto const index = static_cast<unsigned>(list[i].Position);
        DocBrevantisInfo& record = ParkedRecords.GetDocBrevantisInfo(index);
        std::unique_ptr<BVDocument> doc = loadParked(index);
        if (record.getJobQualifierID() >= 0)
            doc->EnvelopeInfo.ProcessQualifier2 = StringC(record.getJobQualifierID(), 10);
        if (shipmentType.is_used())
            doc->DPDVInfo.Sendungsart = shipmentType;
        ProcessDocument(*doc, list.UniqueProcessName, -1, StringC());
        written_[index] = true;
    }
}

void BrevantisPostProcessor::downgrade(dp_SendungsVersandListe& list, const char16_t* familyText)
{
    if (PostageState.GlDPDVReporting.AbbruchBeiRueckstufung) {
        StringC text(u"Die DV-Freimachung wurde abgebrochen weil %1% Dokumente von ");
        text += StringC(familyText) + u" zurueckgestuft wurden";
        SysLog.Exit(kDowngradeExitCode, text, StringC(list.count(), 10), StringC(), StringC(), StringC());
    }
    for (int i = 0; i < list.count(); ++i)
        ParkedRecords.GetDocBrevantisInfo(static_cast<unsigned>(list[i].Position)).ProductFamily = 0;
}

dp_SendungsVersandListe BrevantisPostProcessor::lettersOfFamily(unsigned family)
{
    dp_SendungsVersandListe list;
    unsigned const count = ParkedRecords.GetDocBrevantisInfoCount();
    // One array for a run's letters rather than many steps of growth, each copying the list so far.
    list.reserve(static_cast<int>(count));
    for (unsigned i = 0; i < count; ++i) {
        DocBrevantisInfo& record = ParkedRecords.GetDocBrevantisInfo(i);
        if (record.ProductFamily != family || written_[i])
            continue;
        dp_SendungsVerweis& reference = list.AddNew();
        reference.Position = static_cast<int>(i);
        reference.Sortiertext = record.getPLZ(5);
        reference.IsExtraSimplex = record.IsExtraSimplex;
        reference.Blaetter = record.getNoSheets();
        reference.MandantIndex = record.getMandantPos();
    }
    return list;
}

void BrevantisPostProcessor::CalculateAllOfBrief()
{
    // The consolidation takes the letters its consolidators earn a discount for, the collection
    // those of the letter collectors; both write what they take and mark it 10.
    BrevantisParkedLetters letters(*this);
    dp_SendungsVersandListe all = lettersOfFamily(kFamilyBrief);
    if (all.count() > 0)
        dpf->BriefPostKonsolidierung(all, letters);
    dp_SendungsVersandListe left = lettersOfFamily(kFamilyBrief);
    if (left.count() > 0)
        dpf->Sammlung(left, letters);

    dp_SendungsVersandAuftraege lists = listsPerProcessName(kFamilyBrief, false, true);
    for (int i = 0; i < lists.count(); ++i) {
        dp_SendungsVersandListe& list = lists[i];
        takePricesFromSimulation(list);
        dpf->BerechnungBrief(list, ParkedRecords);
        if (isPriced(list)) {
            sortReferences(list);
            writeListed(list, StringC(u"BRIEF"));
        } else if (list.Preisstatus == 3) {
            downgrade(list, u"Brief");
        }
    }
}

void BrevantisPostProcessor::CalculateAllOfAuslandBrief()
{
    BrevantisParkedLetters letters(*this);
    dp_SendungsVersandListe all = lettersOfFamily(kFamilyForeign);
    if (all.count() > 0)
        dpf->AuslandsSammlung(all, letters);
    // What no collection took (letters without mandant) goes out unfranked with the final pass.
    unsigned const count = ParkedRecords.GetDocBrevantisInfoCount();
    for (unsigned i = 0; i < count; ++i) {
        DocBrevantisInfo& record = ParkedRecords.GetDocBrevantisInfo(i);
        if (record.ProductFamily == kFamilyForeign && !written_[i])
            record.ProductFamily = 0;
    }
}

void BrevantisPostProcessor::CalculateAllOfOther()
{
    dp_SendungsVersandAuftraege lists = listsPerProcessName(kFamilyOther, true, false);
    for (int i = 0; i < lists.count(); ++i) {
        dp_SendungsVersandListe& list = lists[i];
        takePricesFromSimulation(list);
        dpf->BerechnungBrief(list, ParkedRecords);
        if (isPriced(list)) {
            sortReferences(list);
            writeListed(list, StringC());
        } else if (list.Preisstatus == 3) {
            // Other products fall back to the final pass, whatever the reporting settings say.
            for (int k = 0; k < list.count(); ++k)
                ParkedRecords.GetDocBrevantisInfo(static_cast<unsigned>(list[k].Position)).ProductFamily = 0;
        }
    }
}

double BrevantisPostProcessor::EvaluateLetterPostage(StringC documentName, ::EnvelopeInfo& envelope,
                                                     ::DPDVInfo& postage, DPDVInfoReturnC& result)
{
    result.init();
    envelope.MaterialPos = MTMM.findOrCreate(envelope.materials);
    if (postage.PSP.is_null())
        return 0;
    if (postage.PSP != DPAGSs && !providerChainEndsAtFrankingService(documentName, envelope, postage, result))
        return result.amount;
    if (dpf == nullptr)
        throw std::runtime_error("the franking service is not installed in dpf");
    dp_SendungsInfo shipment(postage.Mandant, postage.Sendungsart, postage.PLZ, postage.LKZ,
                             postage.DVBearbeitungstag, postage.Einlieferungstag, postage.Aktion, StringC(),
                             StringC(), documentName, false, postage.Buchungstext, envelope.MaterialPos);
    shipment.PremiumAdressID = postage.PremiumAdressID;
    shipment.Umschlaege = envelope.PossibleEnvelope;
    dp_SendungsFreimachungsInfo const simulated = dpf->SimuliereSendung(shipment, envelope.materials);
    result.text = DPAGSs;
    result.numbers[0] = simulated.Inland;
    result.texts[0] = simulated.Produkt;
    result.texts[1] = simulated.Sendungsart;
    result.texts[2] = simulated.Fehlertext;
    result.amount = static_cast<double>(simulated.Entgelt.toLongDouble());
    return result.amount;
}
