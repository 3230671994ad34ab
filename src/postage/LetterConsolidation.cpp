#include "postage/LetterConsolidation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/DateTimeC.h"
#include "postage/EinliefererVerweis.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/KonsolProduktionenC.h"
#include "postage/KonsolVertragspartnerC.h"
#include "postage/KonsolidierungsSendungsNummerListC.h"
#include "postage/ListedLetter.h"
#include "postage/ParkedLetters.h"
#include "postage/ProductionSeparations.h"
#include "postage/Produkt.h"
#include "postage/SendungsVersandListe.h"
#include "postage/UPNVerweisListe.h"

namespace {

constexpr int kPostcodeDigits = 5;
// A maximum below 2 stands for none: no quantity reaches this many shipments.
constexpr float kNoMaximum = 2147483648.0f;

// The reference that decides a quantity's consolidator; null when the optimiser gave it none.
const KonsolidiererReferenzC* chosenReference(const KonsolSendungsmengeC& quantity)
{
    if (quantity.Referenzen.count() == 0)
        return nullptr;
    const KonsolidiererReferenzC& reference = quantity.Referenzen[0];
    return reference.Konsolidierer != nullptr && reference.Einlieferer != nullptr ? &reference : nullptr;
}

// Software consolidators and those that register partial services themselves take at most their
// maximum of shipments in one consolidation.
bool keepsMaximum(const KonsolidiererC& consolidator)
{
    return consolidator.Softwarekonsolidierer ||
           (consolidator.TeilleistungenAnmelden && !consolidator.Extern);
}

int partsOf(const KonsolSendungsmengeC& quantity, const KonsolidiererC& consolidator)
{
    float const maximum =
        consolidator.MaxSendungen < 2 ? kNoMaximum : static_cast<float>(consolidator.MaxSendungen);
    return static_cast<int>(std::ceil(static_cast<float>(quantity.Sendungen.count()) / maximum));
}

// Splits the quantity at `at` when it holds more than its consolidator's maximum: a new quantity, one
// key higher, takes the entries from the last one down to the share of one part; it is checked in
// its turn when the caller's loop reaches it.
void splitQuantity(ListT<KonsolSendungsmengeC>& quantities, int at)
{
    KonsolSendungsmengeC& quantity = quantities[at];
    const KonsolidiererReferenzC* reference = chosenReference(quantity);
    if (reference == nullptr || !keepsMaximum(*reference->Konsolidierer))
        return;
    int const parts = partsOf(quantity, *reference->Konsolidierer);
    if (parts <= 1)
        return;
    int const entries = quantity.Sendungen.count();
    int const kept = entries / parts;
    KonsolSendungsmengeC& part = quantities.AddNew();
    part.Referenzen.Add(*reference);
    part.Rabattsatz = quantity.Rabattsatz;
    part.Aufwand = quantity.Aufwand;
    part.TeilNr = quantity.TeilNr + 1;
    part.Sendungen.reserve(entries - kept);
    // The entries change lists as they are: a quantity of letters holds thousands.
    for (int e = entries - 1; e >= kept; --e)
        part.Sendungen.AddAsPointer(quantity.Sendungen.MoveAsPointer(e));
}

class Consolidation
{
  public:
    Consolidation(dp_SendungsVersandListe& list, ParkedLettersI& letters) : list_(list), letters_(letters) {}

    void run()
    {
        gather();
        for (int p = 0; p < productions_.count(); ++p) {
            KonsolProduktionC& production = productions_[p];
            for (int q = 0; q < production.Sendungsmengen.count(); ++q)
                production.Sendungsmengen[q].Mandant = nullptr;
            ListT<int> assignment;
            production.Optimieren(assignment, 0);
            for (int q = 0; q < production.Sendungsmengen.count(); ++q)
                splitQuantity(production.Sendungsmengen, q);
        }
        number();
        for (int p = 0; p < productions_.count(); ++p) {
            // A second search would fold the parts back into one quantity (they share their
            // consolidator): the choice stands, the rates and efforts are computed over the parts.
            productions_[p].berechneRabattsatzUndAufwand();
            for (int q = 0; q < productions_[p].Sendungsmengen.count(); ++q)
                group(p, productions_[p].Sendungsmengen[q]);
        }
        write();
    }

  private:
    // Each letter's reference is read here once: grouping finds what it needs of a letter in
    // `gathered_`, one array, instead of the reference again.
    void gather()
    {
        gathered_.resize(static_cast<size_t>(list_.count()));
        for (int i = 0; i < list_.count(); ++i) {
            dp_SendungsVerweis const& reference = list_[i];
            MandantC* mandant = postage::mandantOfLetter(letters_, reference);
            if (mandant == nullptr || postage::productOfLetter(letters_, reference.Position) == nullptr)
                continue;
            int const separation = postage::separationOfLetter(letters_, reference.Position);
            productions_.FindOrCreate(separation, *mandant, i, letters_.getProduktCashPos(reference.Position),
                                      postage::firstCharacters(reference.Sortiertext, kPostcodeDigits));
            gathered_[static_cast<size_t>(i)] = ListedLetter(reference);
        }
    }

    void number()
    {
        int n = 0;
        for (int p = 0; p < productions_.count(); ++p)
            for (int q = 0; q < productions_[p].Sendungsmengen.count(); ++q) {
                KonsolSendungsmengeC& quantity = productions_[p].Sendungsmengen[q];
                if (chosenReference(quantity) != nullptr)
                    quantity.KonsolidierungsNr = ++n;
            }
    }

    // The quantity's letters into the output grouping, list by list of their process names.
    void group(int p, KonsolSendungsmengeC& quantity)
    {
        const KonsolidiererReferenzC* reference = chosenReference(quantity);
        if (reference == nullptr)
            return;
        const KonsolProduktionC& production = productions_[p];
        const KonsolidiererC& consolidator = *reference->Konsolidierer;
        const EinliefererVerweis& inducer = *reference->Einlieferer;
        int const productCode = production.PostProdukt->ProduktCode;
        int fileId = -1;
        StringC processName;
        if (consolidator.Softwarekonsolidierer) {
            const ProduktionsSeparationC& separation = GlProduktionsSeparations[production.Separation];
            DateTimeC day;
            day.setDate(separation.Produkt);
            fileId = GlSimulierteEntgeltabrechnungen.FileIDs.getSoftwarekonsolidiererFileID(
                productCode, reference->VertragsTyp, consolidator.KonsolidiererID, quantity.TeilNr,
                inducer.Einlieferer, separation.Mandant, day, p, reference->Leitregion);
            processName = StringC(u"SK") + StringC(fileId, 10);
        }
        NamedLists lists;
        for (int e = 0; e < quantity.Sendungen.count(); ++e) {
            const ListedLetter& letter = gathered_[static_cast<size_t>(quantity.Sendungen[e].Sendung)];
            int const position = letter.position();
            if (consolidator.Softwarekonsolidierer)
                letters_.setUniqueProcessName(position, processName);
            letters_.setPostageKind(position, ParkedLettersI::kCollected);
            lists.of(letters_.getUniqueProcessName(position), quantity.Sendungen.count()).push_back(letter);
        }
        dp_UPNVerweisListe::Konsolidierungsdaten data{
            .UniqueProcessName = StringC(), // per list below
            .TeilNr = quantity.TeilNr,
            .KonsolidiererID = consolidator.KonsolidiererID,
            .EinliefererLeitregion = inducer.Leitregionen.count() > 0 ? inducer.Leitregionen[0] : StringC(),
            .SoftFileID = fileId,
            .KonsolidierungsNr = quantity.KonsolidierungsNr,
            .ProduktCode = productCode,
            .Vertragsart = reference->VertragsTyp,
            .Softwarekonsolidierer = consolidator.Softwarekonsolidierer,
            .SortierungNachAnzahl = consolidator.SortierungNachAnzahl,
            .Rabattsatz = quantity.Rabattsatz,
            .Aufwand = quantity.Aufwand};
        for (size_t k = 0; k < lists.names.size(); ++k) {
            data.UniqueProcessName = lists.names[k];
            dp_UPNVerweis& entry = output_.entryFor(data);
            std::vector<ListedLetter>& list = lists.letters[k];
            std::sort(list.begin(), list.end());
            for (const ListedLetter& letter : list)
                entry.AddSendung(letter.reference());
        }
    }

    // A quantity's letters per process name, the names in the order they come.
    struct NamedLists
    {
        std::vector<StringC> names;
        std::vector<std::vector<ListedLetter>> letters;

        // The list of the name; a new one has room for the whole quantity, which mostly goes under
        // one name.
        std::vector<ListedLetter>& of(const StringC& name, int quantity)
        {
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == name)
                    return letters[i];
            names.push_back(name);
            letters.emplace_back().reserve(static_cast<size_t>(quantity));
            return letters.back();
        }
    };

    // A software consolidator receives its regions largest first (SORTIERUNGNACHANZAHL) or in
    // ascending order; other entries keep the order of their first letter.
    static void sortRegions(dp_UPNVerweis& entry)
    {
        if (!entry.Softwarekonsolidierer || entry.Leitregionen.count() < 2)
            return;
        std::vector<dp_UPNLeitregion*> regions;
        while (entry.Leitregionen.count() > 0)
            regions.push_back(entry.Leitregionen.MoveAsPointer(0).release());
        if (entry.SortierungNachAnzahl)
            std::sort(regions.begin(), regions.end(),
                      [](const dp_UPNLeitregion* a, const dp_UPNLeitregion* b) {
                          if (a->Sendungen.count() != b->Sendungen.count())
                              return a->Sendungen.count() > b->Sendungen.count();
                          return a->Leitregion < b->Leitregion;
                      });
        else
            std::sort(regions.begin(), regions.end(),
                      [](const dp_UPNLeitregion* a, const dp_UPNLeitregion* b) {
                          return a->Leitregion < b->Leitregion;
                      });
        for (dp_UPNLeitregion* region : regions)
            entry.Leitregionen.AddAsPointer(std::unique_ptr<dp_UPNLeitregion>(region));
    }

    void write()
    {
        for (int u = 0; u < output_.count(); ++u) {
            dp_UPNVerweis& entry = output_[u];
            sortRegions(entry);
            for (int g = 0; g < entry.Leitregionen.count(); ++g) {
                dp_UPNLeitregion& region = entry.Leitregionen[g];
                ListT<dp_SendungsVerweis>& letters = region.Sendungen;
                if (letters.count() > 1)
                    letters.quickAsc(0, letters.count() - 1, true);
                for (int r = 0; r < letters.count(); ++r) {
                    dp_SendungsVerweis const& letter = letters[r];
                    int const number =
                        entry.Softwarekonsolidierer
                            ? numbers_.getNr(letter.Sortiertext, entry.ProduktCode, entry.KonsolidiererID,
                                             static_cast<VertragE>(entry.Vertragsart), entry.TeilNr)
                            : 0;
                    letters_.LoadAndProcessDocument1(
                        letter.Position, StringC(u"BRIEF"), entry.UniqueProcessName, entry.KonsolidiererID,
                        entry.EinliefererLeitregion, region.Leitregion, r + 1, letters.count(),
                        entry.SoftFileID, number, entry.KonsolidierungsNr, StringC(), StringC(),
                        entry.Rabattsatz, entry.Aufwand);
                }
            }
        }
    }

    dp_SendungsVersandListe& list_;
    ParkedLettersI& letters_;
    KonsolProduktionenC productions_;
    std::vector<ListedLetter> gathered_; // by index into list_
    dp_UPNVerweisListe output_;
    dp_KonsolidierungsSendungsNummerListC numbers_;
};

} // namespace

void BriefPostKonsolidierung(dp_SendungsVersandListe& list, ParkedLettersI& letters)
{
    Consolidation(list, letters).run();
}
