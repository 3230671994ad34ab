/*
 * Compares references by contract, consolidator id and inducer name instead of by address, so
 * equal entries match even when they point to different objects.
 */
#include "postage/KonsolidiererReferenzenC.h"

#include "postage/EinliefererVerweis.h"
#include "postage/KonsolVertragspartnerC.h"

namespace {

const StringC& idOf(const KonsolidiererC* consolidator)
{
    // Static because a reference to it is returned.
    static const StringC none;
    return consolidator != nullptr ? consolidator->KonsolidiererID : none;
}

const StringC& nameOf(const EinliefererVerweis* inducer)
{
    static const StringC none;
    return inducer != nullptr ? inducer->Einlieferer : none;
}

} // namespace

bool KonsolidiererReferenzC::operator==(const KonsolidiererReferenzC& other) const
{
    if (VertragsTyp != other.VertragsTyp || idOf(Konsolidierer) != idOf(other.Konsolidierer) ||
        nameOf(Einlieferer) != nameOf(other.Einlieferer))
        return false;
    return VertragsTyp != BZE || Leitregion == other.Leitregion;
}
