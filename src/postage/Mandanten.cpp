/*
 * Holds the run's mandants and answers questions about them from their configured fields. A
 * mandant can be checked for gaps, asked whether it may use a product, and asked which
 * consolidators serve a letter. That last answer joins the mandant's own consolidator ids with the
 * program-wide consolidator list, so the list must be filled before the question is put. The list
 * part guards index access and appends copies.
 */
#include "postage/Mandanten.h"

#include <memory>
#include <stdexcept>

#include "core/EventLogC.h"
#include "postage/KonsolVertragspartnerC.h"
#include "postage/KonsolidiererReferenzenC.h"
#include "postage/PostageExitCodes.h"

Mandanten GlMandanten;

namespace {

// With three mandants 0 to 2 pass and 3 throws; with an empty list every index throws. The -1 of
// an unsuccessful FindMandat throws too.
void checkIndex(int index, int size)
{
    if (index < 0 || index >= size)
        throw std::out_of_range("mandant index outside the list");
}

// Logs the gap when the condition fails; the condition.
bool present(bool condition, const char16_t* gap)
{
    if (!condition)
        SysLog.Error(StringC(gap), StringC(), StringC(), StringC(), StringC());
    return condition;
}

// The consolidator of the id; a mandant naming one that the configuration lacks cannot be franked.
const KonsolidiererC& consolidatorOf(const StringC& id)
{
    const int index = GlKonsolVertragspartner.FindKonsolidierer(id);
    // The exit has to end the run here: going on would use -1 as an index below.
    if (index < 0)
        SysLog.Exit(postage::kConsolidatorMissingExitCode,
                    StringC(u"DPDV-Fehler: Der Konsolidierer '%1%' konnte nicht gefunden werden."), id,
                    StringC(), StringC(), StringC());
    return GlKonsolVertragspartner[index];
}

} // namespace

bool MandantC::isOK() const
{
    // Every test runs, so that one reading shows every gap.
    bool ok = present(MandantID.is_used(), u"MandantID ist nicht gesetzt");
    // The &= evaluates its right side even when ok is already false; && would skip it and leave
    // later gaps unlogged.
    ok &= present(KundenNr.is_used(), u"KundenNr (EKP) ist nicht gesetzt");
    ok &= present(KundenNrAbsender.is_used(), u"KundenNrAbsender (EKPAbsender) ist nicht gesetzt");
    ok &= present(KundenNrOptimierer.is_used(), u"KundenNrOptimierer (EKPOptimierer) ist nicht gesetzt");
    ok &= present(KundenNrZahler.is_used(), u"KundenNrZahler (EKPZahler) ist nicht gesetzt");
    ok &= present(KundenID.is_used(), u"KundenID ist nicht gesetzt");
    ok &= present(AbsenderAdresse.isOK(), u"AbsenderAdresse ist nicht gesetzt");
    ok &= present(OptimiererAdresse.isOK(), u"OptimiererAdresse ist nicht gesetzt");
    ok &= present(ZahlerAdresse.isOK(), u"ZahlerAdresse ist nicht gesetzt");
    ok &= present(EinliefererBriefPost.is_used(), u"EinliefererBriefPost ist nicht gesetzt");
    ok &= present(EinliefererDialogPost.is_used(), u"EinliefererDialogPost ist nicht gesetzt");
    ok &= present(BriefPostVerfahrensNummern.count() > 0, u"BriefPostVerfahrensNummern ist nicht gesetzt");
    ok &= present(DialogPostVerfahrensNummern.count() > 0, u"DialogPostVerfahrensNummern ist nicht gesetzt");
    ok &= present(AuslandBriefPostVerfahrensNummern.count() > 0,
                  u"AuslandBriefPostVerfahrensNummern ist nicht gesetzt");
    return ok;
}

bool MandantC::istProduktErlaubt(int productCode) const
{
    // Without this test a mandant that lists no codes would be refused every product.
    if (ProduktCodes.count() == 0)
        return true;
    for (int i = 0; i < ProduktCodes.count(); ++i)
        if (ProduktCodes[i] == productCode)
            return true;
    return false;
}

void MandantC::getKonsolidiererReferenzenC(KonsolidiererReferenzenC& references, StringC const& leitregion,
                                           int productCode) const
{
    // The caller's list may still hold the matches of an earlier letter.
    references.Flush();
    for (int i = 0; i < BZEKonsolidiererIDs.count(); ++i) {
        // The id is resolved before the product is compared, so an unknown id ends the run even
        // for a letter that consolidator would not have served.
        const KonsolidiererC& consolidator = consolidatorOf(BZEKonsolidiererIDs[i]);
        const int match = consolidator.BZEEinlieferer.FindAlsLeitregionProdukt(leitregion, productCode);
        if (match >= 0)
            references.Add(
                KonsolidiererReferenzC(BZE, leitregion, consolidator, consolidator.BZEEinlieferer[match]));
    }
    // BZA inducers are matched by product alone, hence the empty region in their references. A
    // consolidator named in both id lists can appear twice, once of each kind.
    for (int i = 0; i < BZAKonsolidiererIDs.count(); ++i) {
        const KonsolidiererC& consolidator = consolidatorOf(BZAKonsolidiererIDs[i]);
        const int match = consolidator.BZAEinlieferer.FindAlsProdukt(productCode);
        if (match >= 0)
            references.Add(
                KonsolidiererReferenzC(BZA, StringC(), consolidator, consolidator.BZAEinlieferer[match]));
    }
}

StringC Mandanten::GetKundenName(const StringC& kundenNr) const
{
    // Customer numbers are not the hash key, so this walks the list in order.
    for (int i = 0; i < Size(); ++i)
        if (list_[i].KundenNr == kundenNr)
            return list_[i].KundenName;
    return StringC();
}

MandantC& Mandanten::operator[](int index)
{
    checkIndex(index, Size());
    return list_[index];
}

const MandantC& Mandanten::operator[](int index) const
{
    checkIndex(index, Size());
    return list_[index];
}

void Mandanten::Add(const MandantC& mandant)
{
    // The list takes ownership of the new copy; later changes to the caller's mandant do not reach
    // it.
    list_.AddAsPointer(std::make_unique<MandantC>(mandant));
}
