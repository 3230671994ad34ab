/*
 * Moves the run's pending top-ups into the shipment plans with the same unique process name, then
 * empties the list, so a second call books nothing.
 */
#include "postage/Aufzahlung.h"

#include "postage/Entgeltabrechnungen.h"

ListT<dp_Aufzahlung> GlAufzahlungen;

namespace {

void bookInto(Versandplan& plan)
{
    // The search runs on after a match and assigns rather than adds: entries of 5 and then 8 leave
    // 8, not 13.
    for (int i = 0; i < GlAufzahlungen.count(); ++i)
        if (plan.UniqueProcessName == GlAufzahlungen[i].UniqueProcessName)
            plan.Aufzahlung = GlAufzahlungen[i].Anzahl;
}

} // namespace

void AufzahlungenAnRechnungVermerken()
{
    if (GlAufzahlungen.count() == 0)
        return;
    for (int s = 0; s < GlEntgeltabrechnungen.count(); ++s) {
        Entgeltabrechnung& statement = GlEntgeltabrechnungen[s];
        if (!statement.Protokoll.is_null())
            continue;
        for (int p = 0; p < statement.Versandplaene.count(); ++p)
            if (statement.Versandplaene[p].ImLaufEroeffnet)
                bookInto(statement.Versandplaene[p]);
    }
    GlAufzahlungen.Flush();
}
