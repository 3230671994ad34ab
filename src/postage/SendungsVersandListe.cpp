/*
 * Orders shipment references and lists, and moves entries and prices between them and the shared
 * stores. A top-up renames its list and enters the new name in GlAufzahlungen, while prices come
 * from the simulated statements through VersandplanID.
 */
#include "postage/SendungsVersandListe.h"

#include <string>

#include "postage/Aufzahlung.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/PostageState.h"

bool ShipmentOrderKey::operator<(ShipmentOrderKey const& other) const
{
    // Only differing flags decide here, and the key with the flag set goes first.
    if (IsExtraSimplex != other.IsExtraSimplex)
        return IsExtraSimplex;
    if (int const order = Sortiertext.compare(other.Sortiertext); order != 0)
        return order < 0;
    if (Blaetter != other.Blaetter)
        return Blaetter < other.Blaetter;
    // Position breaks the remaining ties, so equal postcodes and sheet counts keep a fixed order.
    return Position < other.Position;
}

bool dp_SendungsVersandListe::operator<(dp_SendungsVersandListe const& other) const
{
    if (ProduktCode != other.ProduktCode)
        return ProduktCode < other.ProduktCode;
    if (int const order = UniqueProcessName.view().compare(other.UniqueProcessName.view()); order != 0)
        return order < 0;
    return Sendungsart < other.Sendungsart;
}

void dp_SendungsVersandListe::aufzahlen()
{
    // The counter moves on with this use. The list must be renamed before the record takes the
    // name, or the two would not match.
    int const number = PostageState.CommonUQProcessID++;
    UniqueProcessName += StringC(u"_") + StringC(std::to_string(number));
    dp_Aufzahlung& topUp = GlAufzahlungen.AddNew();
    topUp.UniqueProcessName = UniqueProcessName;
    topUp.Anzahl = Aufzahlung;
}

void dp_SendungsVersandListe::setzePreiseAusSimulation()
{
    GlSimulierteEntgeltabrechnungen.GetRueckPreise(VersandplanID, Entgelt, EntgeltRueckInfoBrief,
                                                   EntgeltRueckBrief, MwSt, MwStRueckInfoBrief, false, Dicke,
                                                   Gewicht);
}

void dp_SendungsVersandAuftraege::MoveListe(int from, dp_SendungsVersandAuftraege& target, int to)
{
    std::unique_ptr<dp_SendungsVersandListe> moved = MoveAsPointer(from);
    if (moved)
        target.AddAtAsPointer(std::move(moved), to);
}

void InsertVerweis(dp_SendungsVersandListe& list, dp_SendungsVerweis const& reference, int index)
{
    list.AddNewAt(index) = reference;
}
