/*
 * Decides at which rate a shipment list goes out and what it costs, weighing the family price with
 * its minimum quantities against InfoBrief and letter prices and against paying for pieces that
 * are not sent. BerechnungBulk keeps a list whole or splits it into routing regions;
 * dp_SendungsReferenzList::optimieren picks which small regions to top up, and BerechnungInfoBrief
 * prices the rest through a pseudo-list without references. Prices and VAT flags must be on the
 * list beforehand, since the functions read them to reach the outcome they write back. Settings
 * and the counter for process names come from the shared PostageState.
 */
#include "postage/ShipmentListPricing.h"

#include <string>

#include "postage/Mandanten.h"
#include "postage/PostageState.h"

namespace {

DecimalFloat const& cent()
{
    static DecimalFloat const value(StringC(u"0.01"));
    return value;
}

DecimalFloat const& tenthOfACent()
{
    static DecimalFloat const value(StringC(u"0.001"));
    return value;
}

DecimalFloat pieces(int count)
{
    return DecimalFloat(static_cast<long double>(count));
}

// `count` pieces at `price` as the mandant pays them.
DecimalFloat cost(int count, DecimalFloat const& price, DecimalFloat const& factor)
{
    return pieces(count) * price * factor;
}

// The next unique process number of the run.
StringC nextProcessNumber()
{
    return StringC(std::to_string(PostageState.CommonUQProcessID++));
}

void priceAsLetters(dp_SendungsVersandListe& list, int count, MwStFaktoren const& factors)
{
    list.Preisstatus = kPreisBrief;
    list.Sendungsart = StringC(u"BRIEF");
    list.Gesamtpreis = cost(count, list.EntgeltRueckBrief, factors.brief);
}

void leaveUnpriced(dp_SendungsVersandListe& list)
{
    // priceCollective takes its last branch for the emptied type, and the zero total adds nothing
    // to a sum.
    list.Preisstatus = kPreisKeiner;
    list.Sendungsart = StringC();
    list.Gesamtpreis = DecimalFloat();
}

// A region list takes over everything of the whole list but its documents.
void copyPricing(dp_SendungsVersandListe const& from, dp_SendungsVersandListe& to)
{
    // Preisstatus, Aufzahlung and Gesamtpreis are not copied; the pricing that follows sets them
    // where needed.
    to.UniqueProcessName = from.UniqueProcessName;
    to.VersandplanID = from.VersandplanID;
    to.Sendungsart = from.Sendungsart;
    to.ProduktCode = from.ProduktCode;
    to.Entgelt = from.Entgelt;
    to.EntgeltRueckInfoBrief = from.EntgeltRueckInfoBrief;
    to.EntgeltRueckBrief = from.EntgeltRueckBrief;
    to.MwSt = from.MwSt;
    to.MwStRueckInfoBrief = from.MwStRueckInfoBrief;
    to.MwStRueckBrief = from.MwStRueckBrief;
    to.Dicke = from.Dicke;
    to.Gewicht = from.Gewicht;
    to.MandantIndex = from.MandantIndex;
}

// Copies of the list's references per routing region (the first two postcode characters), the
// regions in order of their first document.
void splitPerRoutingRegion(dp_SendungsVersandListe const& whole, dp_SendungsVersandAuftraege& regions)
{
    // Postcodes 10115, 80331 and 10999 give region "10" with two references and region "80" with
    // one.
    for (int i = 0; i < whole.count(); ++i) {
        dp_SendungsVerweis const& reference = whole[i];
        StringC key;
        key.substring(reference.Sortiertext, 0, 2);
        int at = 0;
        while (at < regions.count() && !(regions[at].Zusatztext == key))
            ++at;
        if (at == regions.count()) {
            dp_SendungsVersandListe& region = regions.AddNew();
            copyPricing(whole, region);
            region.Zusatztext = key;
        }
        regions[at].Add(reference);
    }
}

void priceAtFamilyPrice(dp_SendungsVersandListe& list, MwStFaktoren const& factors)
{
    // Counts references, not Anzahl, which belongs to the InfoBrief pricing.
    list.Preisstatus = kPreisFamilie;
    list.Gesamtpreis = cost(list.count(), list.Entgelt, factors.familie);
}

// The collective list of the regions not topped up, priced as the optimiser's pseudo-list ended.
void priceCollective(dp_SendungsVersandListe& collective, dp_SendungsVersandListe const& pseudo)
{
    MwStFaktoren const factors = mwstFaktoren(collective);
    int const count = collective.count();
    collective.Sendungsart = pseudo.Sendungsart;
    if (pseudo.Sendungsart == StringC(u"INFOBRIEF")) {
        collective.Entgelt = collective.EntgeltRueckInfoBrief;
        collective.Preisstatus = kPreisInfoBrief;
        // The pseudo-list counted the same pieces as the collective list holds, so its top-up
        // decision carries over: with a minimum of 50 and 45 pieces, 5 are added and 50 are paid.
        if (pseudo.Aufzahlung > 0) {
            int const minimum = PostageState.GlInfoBriefConfig.Mindestmenge;
            collective.Aufzahlung = minimum - count;
            collective.Gesamtpreis = cost(minimum, collective.EntgeltRueckInfoBrief, factors.infoBrief);
        } else {
            collective.Gesamtpreis = cost(count, collective.EntgeltRueckInfoBrief, factors.infoBrief);
        }
    } else if (pseudo.Sendungsart == StringC(u"BRIEF")) {
        collective.Entgelt = collective.EntgeltRueckBrief;
        priceAsLetters(collective, count, factors);
    } else {
        leaveUnpriced(collective);
    }
}

} // namespace

MwStFaktoren mwstFaktoren(dp_SendungsVersandListe const& list)
{
    DecimalFloat const one(1.0L);
    MwStFaktoren factors{one, one, one};
    int const mandant = list.MandantIndex;
    // Factor one stands for no VAT cost: the mandant deducts input tax, or the index names none.
    // Otherwise only flagged prices carry the rate, 1.19 at a rate of 0.19.
    if (mandant < 0 || mandant >= GlMandanten.Size() || GlMandanten[mandant].VorsteuerAbzugsberechtigt)
        return factors;
    DecimalFloat const withVat = one + PostageState.DP_DV_MWST;
    if (list.MwSt)
        factors.familie = withVat;
    if (list.MwStRueckInfoBrief)
        factors.infoBrief = withVat;
    if (list.MwStRueckBrief)
        factors.brief = withVat;
    return factors;
}

void BerechnungInfoBrief(dp_SendungsVersandListe& list)
{
    // The optimiser presets Anzahl because its pseudo-list holds no references; zero falls back to
    // the reference count.
    if (list.Anzahl == 0)
        list.Anzahl = list.count();
    int const count = list.Anzahl;
    // optimieren prices the same list repeatedly, so a top-up from an earlier pass must not
    // remain.
    list.Aufzahlung = 0;
    MwStFaktoren const factors = mwstFaktoren(list);
    InfoBriefConfig const& settings = PostageState.GlInfoBriefConfig;

    if (list.EntgeltRueckInfoBrief < cent()) {
        if (list.EntgeltRueckBrief >= cent())
            priceAsLetters(list, count, factors);
        else
            leaveUnpriced(list);
        return;
    }
    int const minimum = settings.Mindestmenge;
    if (count >= minimum) {
        list.Preisstatus = kPreisFamilie;
        list.Sendungsart = StringC(u"INFOBRIEF");
        list.Gesamtpreis = cost(count, list.EntgeltRueckInfoBrief, factors.infoBrief);
        return;
    }
    // With a minimum of 50, InfoBrief at 0.50, letters at 0.80 and factors of one, topping up
    // costs 25.00. 45 letters cost 36.00, so 5 pieces are added if the settings allow it; 30
    // letters cost 24.00, so no top-up happens.
    DecimalFloat const toppedUp = cost(minimum, list.EntgeltRueckInfoBrief, factors.infoBrief);
    // A tie does not top up: nobody pays for pieces that are not sent without saving anything.
    if (list.EntgeltRueckBrief > tenthOfACent() && settings.AufzahlenMoeglich &&
        cost(count, list.EntgeltRueckBrief, factors.brief) > toppedUp) {
        list.Preisstatus = kPreisFamilie;
        list.Sendungsart = StringC(u"INFOBRIEF");
        list.Aufzahlung = minimum - count;
        list.Gesamtpreis = toppedUp;
        return;
    }
    if (settings.BriefMoeglich && list.EntgeltRueckBrief > cent())
        priceAsLetters(list, count, factors);
    else
        leaveUnpriced(list);
}

void dp_SendungsReferenzList::optimieren(DecimalFloat const& familyPrice, DecimalFloat const& infoBriefPrice,
                                         DecimalFloat const& letterPrice, bool familyVat, bool infoBriefVat,
                                         bool letterVat, int mandant, int lrMin)
{
    dp_SendungsVersandListe& pseudo = Pseudoliste;
    pseudo.Entgelt = familyPrice;
    pseudo.EntgeltRueckInfoBrief = infoBriefPrice;
    pseudo.EntgeltRueckBrief = letterPrice;
    pseudo.MwSt = familyVat;
    pseudo.MwStRueckInfoBrief = infoBriefVat;
    pseudo.MwStRueckBrief = letterVat;
    pseudo.MandantIndex = mandant;
    DecimalFloat const topUpFactor = mwstFaktoren(pseudo).familie;

    // Adds to the pseudo-list's count, so optimieren must run only once on a fresh list.
    for (int i = 0; i < count(); ++i)
        pseudo.Anzahl += (*this)[i].Anzahl;
    // Sorting moves the entries, which is why each carries the Index of its region for the caller.
    if (count() > 1)
        quickAsc(0, count() - 1, false);

    BerechnungInfoBrief(pseudo);
    DecimalFloat best = pseudo.Gesamtpreis;
    DecimalFloat const regionTopUp = pieces(lrMin) * familyPrice * topUpFactor;
    for (int i = 0; i < count(); ++i) {
        dp_SendungsReferenz& region = (*this)[i];
        pseudo.Anzahl -= region.Anzahl;
        BerechnungInfoBrief(pseudo);
        // Regions 0 to i topped up, the rest priced together. With lrMin 10, a family price of
        // 0.40, letters at 0.80, no InfoBrief price, no VAT and two regions of 8, the totals run
        // 12.80, 10.40 and 8.00, so both are topped up.
        DecimalFloat const candidate = pieces(i + 1) * regionTopUp + pseudo.Gesamtpreis;
        // The first step that saves nothing ends the search. The region goes back and the
        // pseudo-list is priced again, because priceCollective reads its final type and top-up.
        if (best <= candidate) {
            pseudo.Anzahl += region.Anzahl;
            BerechnungInfoBrief(pseudo);
            return;
        }
        region.Aufzahlen = true;
        best = candidate;
    }
}

void BerechnungInfoPost(dp_SendungsVersandAuftraege& lists)
{
    BerechnungBulk(lists, PostageState.GlInfoPostConfig);
}

void BerechnungDialogPost(dp_SendungsVersandAuftraege& lists)
{
    BerechnungBulk(lists, PostageState.GlDialogPostConfig);
}

void BerechnungBulk(dp_SendungsVersandAuftraege& lists, InfoPostConfig const& settings)
{
    if (lists.count() == 0)
        return;
    dp_SendungsVersandListe& whole = lists[0];
    MwStFaktoren const factors = mwstFaktoren(whole);
    int const plzMin = settings.MindestmengePLZ;
    int const lrMin = settings.MindestmengeLR;
    if (whole.count() >= plzMin) {
        priceAtFamilyPrice(whole, factors);
        return;
    }

    // The regions hold copies, so the whole list remains intact should its topped-up form win
    // below.
    dp_SendungsVersandAuftraege regions;
    splitPerRoutingRegion(whole, regions);
    bool anySmall = false;
    for (int i = 0; i < regions.count(); ++i)
        anySmall = anySmall || regions[i].count() < lrMin;
    if (!anySmall) {
        for (int i = 0; i < regions.count(); ++i) {
            priceAtFamilyPrice(regions[i], factors);
            regions[i].UniqueProcessName += StringC(u"S") + nextProcessNumber();
        }
        lists.swap(regions);
        return;
    }

    DecimalFloat const wholeToppedUp = cost(plzMin, whole.Entgelt, factors.familie);
    DecimalFloat regional;
    dp_SendungsReferenzList small;
    for (int i = 0; i < regions.count(); ++i) {
        dp_SendungsVersandListe& region = regions[i];
        if (region.count() >= lrMin) {
            priceAtFamilyPrice(region, factors);
            regional += region.Gesamtpreis;
            region.UniqueProcessName += StringC(u"S") + nextProcessNumber();
        } else {
            dp_SendungsReferenz& reference = small.AddNew();
            reference.Index = i;
            reference.Anzahl = region.count();
        }
    }
    small.optimieren(whole.Entgelt, whole.EntgeltRueckInfoBrief, whole.EntgeltRueckBrief, whole.MwSt,
                     whole.MwStRueckInfoBrief, whole.MwStRueckBrief, whole.MandantIndex, lrMin);

    dp_SendungsVersandListe collective;
    copyPricing(whole, collective);
    // At most one collective list exists, so "R" needs no number to tell it from the "S" lists.
    collective.UniqueProcessName += u"R";
    for (int i = 0; i < small.count(); ++i) {
        dp_SendungsVersandListe& region = regions[small[i].Index];
        if (small[i].Aufzahlen) {
            // The region pays for lrMin pieces: with lrMin 10 and 8 references, Aufzahlung is 2.
            region.Preisstatus = kPreisFamilie;
            region.Aufzahlung = lrMin - region.count();
            region.Gesamtpreis = cost(lrMin, whole.Entgelt, factors.familie);
            region.UniqueProcessName += StringC(u"S") + nextProcessNumber();
            regional += region.Gesamtpreis;
        } else {
            for (int k = 0; k < region.count(); ++k)
                collective.Add(region[k]);
            // Emptied rather than removed, since small[i].Index still addresses regions by
            // position.
            region.Flush();
        }
    }
    if (collective.count() > 0) {
        priceCollective(collective, small.Pseudoliste);
        regional += collective.Gesamtpreis;
    }

    // A tie keeps the regional solution: its lists are presorted where they can be.
    if (regional > wholeToppedUp) {
        // With plzMin 200, a price of 0.30, no VAT and 150 references, the whole list costs 60.00
        // with 50 pieces added. A regional total of 60.01 loses to it, 60.00 does not.
        whole.Preisstatus = kPreisFamilie;
        whole.Aufzahlung = plzMin - whole.count();
        whole.Gesamtpreis = wholeToppedUp;
        return;
    }
    // Runs from the end, so a removal cannot change the position of an entry still to be visited.
    for (int i = regions.count() - 1; i >= 0; --i)
        if (regions[i].count() == 0)
            regions.RemoveEntry(i);
    if (collective.count() > 0)
        regions.Add(collective);
    lists.swap(regions);
}
