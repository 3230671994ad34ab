/*
 * Turns the five values of a separation into an index by a linear search of the run's list,
 * appending an entry when the search fails.
 */
#include "postage/ProductionSeparations.h"

ProduktionsSeparationListC GlProduktionsSeparations;

int ProduktionsSeparationListC::FindOrCreate(int kind, StringC const& mandant, StringC const& produkt,
                                             StringC const& name, int subKey)
{
    for (int i = count() - 1; i >= 0; --i) {
        // The two integers are compared first, so the texts are looked at only when both match.
        ProduktionsSeparationC const& entry = (*this)[i];
        if (entry.Kind == kind && entry.SubKey == subKey && entry.Mandant == mandant &&
            entry.Produkt == produkt && entry.Name == name)
            return i;
    }
    ProduktionsSeparationC& entry = AddNew();
    entry.Kind = kind;
    entry.SubKey = subKey;
    entry.Mandant = mandant;
    entry.Produkt = produkt;
    entry.Name = name;
    return count() - 1;
}
