/*
 * Sorts the letters of a list into quantities that one collector can produce in one go, merges
 * quantities across mandants, numbers them and writes them out. Sammlung and AuslandsSammlung both
 * run a Collection and differ only in its foreign flag. The two FindOrCreate methods place each
 * letter, first by production separation, then by collector, inducer, format, product and papers.
 * Quantities hold indexes into the shipment list, not letters, so that list must stay unchanged
 * during the run. Numbers come from a counter in PostageState and must be given before writing,
 * since the process name is made from them.
 */
#include "postage/LetterCollection.h"

#include <algorithm>
#include <vector>

#include "core/EventLogC.h"
#include "postage/BriefPostSammlerC.h"
#include "postage/DPDVEinliefererC.h"
#include "postage/ListedLetter.h"
#include "postage/Mandanten.h"
#include "postage/ParkedLetters.h"
#include "postage/PostageExitCodes.h"
#include "postage/PostageState.h"
#include "postage/PostageValues.h"
#include "postage/ProductionSeparations.h"
#include "postage/Produkt.h"
#include "postage/SendungsVersandListe.h"

namespace {

// Containers take letters up to this shorter side and this sum of both sides (millimetres).
constexpr int kContainerShortSide = 125;
constexpr int kContainerSideSum = 360;

// Ends the run for an id the configuration does not define; the access below relies on endRun not
// coming back, as the index is negative then.
const BriefPostSammlerC& existingCollector(const StringC& id)
{
    int const at = GlBriefPostSammlers.FindSammler(id);
    if (at < 0)
        postage::endRun(postage::kConsolidatorMissingExitCode,
                        StringC(u"DPDV-Fehler: Der BriefPostSammler '%1%' konnte nicht gefunden werden."),
                        id);
    return GlBriefPostSammlers[at];
}

// The collector a mandant names for the letter, or none.
const BriefPostSammlerC* collectorOf(const MandantC& mandant, bool foreign)
{
    StringC const& id = foreign ? mandant.AuslandBriefPostSammler : mandant.BriefPostSammler;
    return id.is_used() ? &existingCollector(id) : nullptr;
}

// Called only for a mandant with a collector, so a mandant without one needs no inducer. A missing
// setting and an unknown id both end the run, each with its own message.
const DPDVEinliefererC& inducerOf(const MandantC& mandant, bool foreign)
{
    StringC const& id = foreign ? mandant.EinliefererAuslandBriefPost : mandant.EinliefererBriefPost;
    if (id.is_null())
        postage::endRun(postage::kConsolidatorMissingExitCode,
                        StringC(foreign
                                    ? u"DPDV-Fehler: Der Einliefer fuer die AuslandBriefPost des Mandanten "
                                      u"'%1%' ist nicht definiert."
                                    : u"DPDV-Fehler: Der Einliefer fuer die BriefPost des Mandanten '%1%' "
                                      u"ist nicht definiert."),
                        mandant.MandantID);
    int const at = GlEinliefererList.find(id);
    if (at < 0)
        postage::endRun(postage::kConsolidatorMissingExitCode,
                        StringC(u"DPDV-Fehler: Der Einliefer '%1%' konnte nicht gefunden werden."), id);
    return GlEinliefererList[at];
}

// A collector that separates by containers puts letters that fit a letter container into class 1,
// larger ones into class 2.
int formatClass(const BriefPostSammlerC& collector, const Produkt* product)
{
    if (!collector.TrennenNachBehaeltern)
        return 0;
    // Without a product both sides count as 0, which leads to class 1.
    int const length = product != nullptr ? product->LaengeMax : 0;
    int const width = product != nullptr ? product->BreiteMax : 0;
    // Both limits are inclusive: 235 x 125 has the shorter side 125 and the sum 360 and gets class
    // 1; 240 x 125 (sum 365) and 230 x 126 (shorter side 126) get class 2.
    return std::min(length, width) <= kContainerShortSide && length + width <= kContainerSideSum ? 1 : 2;
}

// Whether the list already has an entry that `type` would be counted into (PaperTypeList::integrateType).
bool holdsEntryFor(const PaperTypeList& list, const PaperType& type)
{
    // A type with an in-tray is matched by the in-tray alone, whatever its paper; one without is
    // matched by paper, and only against entries that have no in-tray either.
    for (int i = 0; i < list.count(); ++i) {
        PaperType const& entry = list[i];
        if (type.Intray.is_used() ? entry.Intray == type.Intray
                                  : entry.Intray.is_null() && entry.Paper == type.Paper)
            return true;
    }
    return false;
}

// The number of entries both lists would hold together, without joining them.
int joinedCount(const PaperTypeList& list, const PaperTypeList& added)
{
    // With 2 entries in the list and 3 added, one of them already held, the result is 4. Types
    // with neither in-tray nor paper take no place.
    int joined = list.count();
    for (int i = 0; i < added.count(); ++i) {
        PaperType const& type = added[i];
        if ((type.Intray.is_used() || type.Paper.is_used()) && !holdsEntryFor(list, type))
            ++joined;
    }
    return joined;
}

// Whether the collector's in-trays can take the paper types of both together.
bool papersFit(const BriefPostSammlerC& collector, const PaperTypeList& list, const PaperTypeList& added)
{
    // White paper production sets no limit by in-trays, and a letter without paper types fits
    // anywhere.
    if (collector.WhitePaperProduction || added.count() == 0)
        return true;
    // A collector with no in-tray count set is taken to have one. With 2 trays, a list of 2
    // entries still takes a letter using the same papers, but not one that brings a third.
    int const trays = std::max(1, collector.AnzahlEinzugsschaechte);
    return list.isCompatible(added) && joinedCount(list, added) <= trays;
}

// A null `a` matches no mandant, so a quantity whose mandant has been cleared can take no further
// letters through FindOrCreate.
bool sameMandant(const MandantC* a, const MandantC& b)
{
    return a == &b || (a != nullptr && a->MandantID == b.MandantID);
}

StringC collectionName(const BriefPostSammlerC& collector)
{
    return collector.RunName.is_used() ? collector.RunName
                                       : StringC(u"BriefPostSammler ") + collector.SammlerID;
}

// The process name of a numbered collection.
StringC processNameOf(int collectionNumber)
{
    return StringC(u"SA") + StringC(collectionNumber, 10);
}

// The lists of one quantity as they are written: per process name, and for domestic letters also per
// shipment type and product code. `lists` holds each list's name, type and code (which order the
// lists), `letters` the letters of the list of the same index.
class QuantityLists
{
  public:
    // `expected`: the letters of the quantity, which mostly go into one list.
    QuantityLists(ParkedLettersI& letters, bool foreign, int expected)
        : letters_(letters), foreign_(foreign), expected_(expected)
    {
    }

    // Reads the process name back from the parked letter, so a collected letter must have been
    // given its collection's name before it is added.
    void add(const ListedLetter& letter)
    {
        int const position = letter.position();
        StringC const name = letters_.getUniqueProcessName(position);
        StringC const type = foreign_ ? StringC() : letters_.getSendungsart(position);
        // Foreign letters keep this code and an empty type, which leaves the process name as their
        // only criterion. A domestic letter without a product gets -1 as well.
        int code = -1;
        if (!foreign_) {
            const Produkt* product = postage::productOfLetter(letters_, position);
            code = product != nullptr ? product->ProduktCode : -1;
        }
        letters[static_cast<size_t>(listFor(name, type, code))].push_back(letter);
    }

    // The indexes of the lists in writing order: domestic lists ordered, foreign ones as they came.
    std::vector<int> writingOrder() const
    {
        // Indexes are sorted rather than the lists themselves, because `lists` and `letters`
        // belong together by index and moving one alone would break the pairing.
        std::vector<int> order(letters.size());
        for (size_t k = 0; k < order.size(); ++k)
            order[k] = static_cast<int>(k);
        if (!foreign_)
            std::sort(order.begin(), order.end(), [this](int a, int b) { return lists[a] < lists[b]; });
        return order;
    }

    dp_SendungsVersandAuftraege lists;
    std::vector<std::vector<ListedLetter>> letters;

  private:
    int listFor(const StringC& name, const StringC& type, int code)
    {
        for (int i = 0; i < lists.count(); ++i) {
            dp_SendungsVersandListe const& list = lists[i];
            if (list.UniqueProcessName == name && list.Sendungsart == type && list.ProduktCode == code)
                return i;
        }
        dp_SendungsVersandListe& list = lists.AddNew();
        list.UniqueProcessName = name;
        list.Sendungsart = type;
        list.ProduktCode = code;
        // Grows in step with `lists`, which keeps the returned index valid for both.
        letters.emplace_back().reserve(static_cast<size_t>(expected_));
        return lists.count() - 1;
    }

    ParkedLettersI& letters_;
    bool foreign_;
    int expected_;
};

// A list below its minimum is not franked: its letters go to the final pass, and the run says so.
void leaveUnfranked(const std::vector<ListedLetter>& list, const StringC& processName,
                    ParkedLettersI& letters)
{
    // Replaces the collected mark that write() has already set on these letters.
    for (const ListedLetter& letter : list)
        letters.setPostageKind(letter.position(), ParkedLettersI::kUnfranked);
    SysLog.Warn(
        StringC(u"DPDV-Freimachung: %1% Dokumente der Sammlung '%2%' erreichen die Mindestmenge nicht "
                u"und werden ohne DV-Freimachung ausgegeben"),
        StringC(static_cast<int>(list.size()), 10), processName, StringC(), StringC());
}

// One collection pass over one list. The steps of run() build on each other: gathering needs the
// letters' original postage kinds, merging needs all letters gathered, and numbering needs the
// merging done.
class Collection
{
  public:
    Collection(dp_SendungsVersandListe& list, ParkedLettersI& letters, bool foreign)
        : list_(list), letters_(letters), foreign_(foreign)
    {
    }

    void run()
    {
        gather();
        for (int p = 0; p < productions_.count(); ++p) {
            SammlerProduktionC& production = productions_[p];
            // After merging, a quantity may hold letters of several mandants, so the one it was
            // gathered for no longer describes it.
            for (int q = 0; q < production.Sendungsmengen.count(); ++q)
                production.Sendungsmengen[q].Mandant = nullptr;
            production.Optimieren();
        }
        // Numbered only after every production is merged, so that no number goes to a quantity
        // that is then absorbed by another.
        number();
        for (int p = 0; p < productions_.count(); ++p)
            for (int q = 0; q < productions_[p].Sendungsmengen.count(); ++q)
                write(productions_[p].Sendungsmengen[q]);
    }

  private:
    // Each letter's reference is read here once: writing finds what it needs of a letter in
    // `gathered_`, one array, instead of the reference again.
    void gather()
    {
        // Sized for the whole list so that indexes agree with list_. Letters skipped below leave
        // an empty entry, which is never read because no quantity holds its index.
        gathered_.resize(static_cast<size_t>(list_.count()));
        for (int i = 0; i < list_.count(); ++i) {
            dp_SendungsVerweis const& reference = list_[i];
            MandantC* mandant = postage::mandantOfLetter(letters_, reference);
            if (mandant == nullptr || postage::productOfLetter(letters_, reference.Position) == nullptr)
                continue;
            const BriefPostSammlerC* collector = collectorOf(*mandant, foreign_);
            // False for a mandant without a collector: such letters are separated by product code,
            // too.
            bool const notByProduct = collector != nullptr && !collector->TrennenNachProdukt;
            int const separation = postage::separationOfLetter(letters_, reference.Position);
            productions_.FindOrCreate(separation, *mandant, i, letters_, reference.Position, notByProduct);
            gathered_[static_cast<size_t>(i)] = ListedLetter(reference);
        }
    }

    void number()
    {
        for (int p = 0; p < productions_.count(); ++p)
            for (int q = 0; q < productions_[p].Sendungsmengen.count(); ++q) {
                SammlerSendungsmengeC& quantity = productions_[p].Sendungsmengen[q];
                // Quantities without a collector keep 0 and use up no number. If the counter
                // stands at 7, the next collected quantity gets 8 and is written as "SA8".
                if (quantity.Sammler != nullptr)
                    quantity.SammelNr = ++PostageState.SammlungsNr;
            }
    }

    void write(SammlerSendungsmengeC& quantity)
    {
        bool const collected = quantity.Sammler != nullptr;
        // Leaves before anything is changed on the letters, so domestic letters without a
        // collector keep their postage kind for the letter pass.
        if (!collected && !foreign_)
            return;
        StringC const processName = collected ? processNameOf(quantity.SammelNr) : StringC();
        QuantityLists lists(letters_, foreign_, static_cast<int>(quantity.Dokumente.size()));
        for (int index : quantity.Dokumente) {
            const ListedLetter& letter = gathered_[static_cast<size_t>(index)];
            // Foreign letters without a collector keep the process name they came with and may
            // therefore spread over several lists.
            if (collected)
                letters_.setUniqueProcessName(letter.position(), processName);
            // Set before the minimum is checked; lists that turn out too small get their kind
            // changed again in leaveUnfranked.
            letters_.setPostageKind(letter.position(), ParkedLettersI::kCollected);
            lists.add(letter);
        }
        StringC const shipmentType(u"BRIEF");
        StringC const none;
        StringC const& collectorId = collected ? quantity.Sammler->SammlerID : none;
        StringC const& collectionName = collected ? quantity.Name : none;
        std::vector<int> const order = lists.writingOrder();
        for (size_t k = 0; k < order.size(); ++k) {
            StringC const& listName = lists.lists[order[k]].UniqueProcessName;
            std::vector<ListedLetter>& list = lists.letters[static_cast<size_t>(order[k])];
            // The minimum applies to each list, not to the quantity: with a minimum of 50, a
            // quantity of 80 letters in lists of 60 and 20 has the 60 written and the 20 left
            // unfranked.
            if (static_cast<int>(list.size()) < minimumOf(collected)) {
                leaveUnfranked(list, listName, letters_);
                continue;
            }
            // Merging appends the letters of one quantity behind those of another, so the list is
            // put in order only here.
            std::sort(list.begin(), list.end());
            // A letter without a collector is passed -1 as the first collection number and 0 as
            // the second. Collected foreign lists are counted from 1 without gaps, since their
            // minimum of 0 lets none be skipped.
            for (const ListedLetter& letter : list)
                letters_.LoadAndProcessDocument1(letter.position(), shipmentType, listName, none, none, none,
                                                 0, 0, collected ? quantity.SammelNr : -1,
                                                 foreign_ && collected ? static_cast<int>(k) + 1 : 0,
                                                 quantity.SammelNr, collectorId, collectionName, 0, 0);
        }
    }

    // Domestic collections must reach the letter quantity; foreign letters only when no collector
    // takes them.
    int minimumOf(bool collected) const
    {
        if (!foreign_)
            return PostageState.GlBriefConfig.Mindestmenge;
        return collected ? 0 : PostageState.GlAuslandBriefConfig.Mindestmenge;
    }

    dp_SendungsVersandListe& list_;
    ParkedLettersI& letters_;
    bool foreign_;
    SammlerProduktionenC productions_;
    std::vector<ListedLetter> gathered_; // by index into list_
};

} // namespace

// Searches for a quantity that agrees in mandant, collector, inducer, format class and product
// code and whose papers leave room for the letter; failing that, opens a new one. Collector and
// inducer are compared by address, which works because both point into the global lists.
SammlerSendungsmengeC& SammlerProduktionC::FindOrCreate(MandantC& mandant, int index, ParkedLettersI& letters,
                                                        int position, int productCode)
{
    // Taken from the letter's own postage kind, which is why gathering must be finished before
    // write() changes the kinds.
    bool const foreign = letters.getPostageKind(position) == ParkedLettersI::kForeignLetter;
    const BriefPostSammlerC* collector = collectorOf(mandant, foreign);
    const DPDVEinliefererC* inducer = nullptr;
    int format = 0;
    // Stays empty without a collector or with white paper production, and then never stands in the
    // way of a match.
    PaperTypeList papers;
    if (collector != nullptr) {
        format = formatClass(*collector, postage::productOfLetter(letters, position));
        if (!collector->WhitePaperProduction)
            letters.addPaperTypes(position, papers);
        inducer = &inducerOf(mandant, foreign);
    }
    // The newest quantities are tried first.
    for (int i = Sendungsmengen.count() - 1; i >= 0; --i) {
        SammlerSendungsmengeC& quantity = Sendungsmengen[i];
        if (!sameMandant(quantity.Mandant, mandant) || quantity.Sammler != collector ||
            quantity.Einlieferer != inducer || quantity.Formatklasse != format ||
            quantity.ProduktCode != productCode)
            continue;
        // A quantity without room is passed over, not closed: a later letter with fitting papers
        // can still join it. One mandant can thus have several quantities alike but for their
        // papers.
        if (collector != nullptr && !papersFit(*collector, quantity.Papiertypen, papers))
            continue;
        // The quantity's papers grow with each letter, and the next letter is checked against the
        // enlarged list.
        quantity.Papiertypen.integrateList(papers);
        quantity.Dokumente.push_back(index);
        return quantity;
    }
    SammlerSendungsmengeC& quantity = Sendungsmengen.AddNew();
    quantity.Dokumente.push_back(index);
    quantity.Mandant = &mandant;
    quantity.Sammler = collector;
    quantity.Einlieferer = inducer;
    quantity.Formatklasse = format;
    quantity.ProduktCode = productCode;
    quantity.Papiertypen = papers;
    if (collector != nullptr)
        quantity.Name = collectionName(*collector);
    return quantity;
}

// Each quantity in turn absorbs all later ones that fit it. Mandants are not compared, which is
// what brings their letters together; quantities of different productions never meet here.
void SammlerProduktionC::Optimieren()
{
    for (int i = 0; i < Sendungsmengen.count(); ++i) {
        SammlerSendungsmengeC& target = Sendungsmengen[i];
        // Letters without a collector are not produced together, so their quantities stay as
        // gathered.
        if (target.Sammler == nullptr)
            continue;
        // `j` advances only past a quantity that stays; after a removal the next one has moved up
        // to the same index.
        for (int j = i + 1; j < Sendungsmengen.count();) {
            SammlerSendungsmengeC& other = Sendungsmengen[j];
            bool const joins = other.Sammler == target.Sammler && other.Einlieferer == target.Einlieferer &&
                               other.Formatklasse == target.Formatklasse &&
                               other.ProduktCode == target.ProduktCode &&
                               papersFit(*target.Sammler, target.Papiertypen, other.Papiertypen);
            if (!joins) {
                ++j;
                continue;
            }
            if (!target.Sammler->WhitePaperProduction)
                target.Papiertypen.integrateList(other.Papiertypen);
            // Must come before the removal, since `other` is the very entry removed.
            target.Dokumente.insert(target.Dokumente.end(), other.Dokumente.begin(), other.Dokumente.end());
            Sendungsmengen.RemoveEntry(j);
        }
    }
}

// Finds the production by the contents of the separation, not by its index, so separations that
// agree in these four fields share one production.
SammlerSendungsmengeC& SammlerProduktionenC::FindOrCreate(int separation, MandantC& mandant, int index,
                                                          ParkedLettersI& letters, int position,
                                                          bool notByProduct)
{
    const Produkt* product = postage::productOfLetter(letters, position);
    // With -1 for all letters, the product code no longer keeps different products apart in the
    // quantities.
    int const productCode = notByProduct || product == nullptr ? -1 : product->ProduktCode;
    ProduktionsSeparationC const& key = GlProduktionsSeparations[separation];
    for (int i = count() - 1; i >= 0; --i) {
        SammlerProduktionC& production = (*this)[i];
        if (production.SubKey == key.SubKey && production.Text1 == key.Mandant &&
            production.Text2 == key.Produkt && production.Text3 == key.Name)
            return production.FindOrCreate(mandant, index, letters, position, productCode);
    }
    SammlerProduktionC& production = AddNew();
    production.SubKey = key.SubKey;
    production.Text1 = key.Mandant;
    production.Text2 = key.Produkt;
    production.Text3 = key.Name;
    return production.FindOrCreate(mandant, index, letters, position, productCode);
}

void Sammlung(dp_SendungsVersandListe& list, ParkedLettersI& letters)
{
    Collection(list, letters, false).run();
}

void AuslandsSammlung(dp_SendungsVersandListe& list, ParkedLettersI& letters)
{
    // The foreign flag also has letters without a collector written, and lists divided by process
    // name alone.
    Collection(list, letters, true).run();
}
