#pragma once
// A node of the presorting tree of InfoPost and DialogPost shipments: a group of shipments sorted
// to one unit and level (its type), with the groups sorted below it. The discount estimate of the
// presorting counts the shipments that reach each container and pallet level.
#include "core/ListT.h"

class SendungenSortierung
{
  public:
    // The types that stand for a presorting level the postal operator grants a discount for.
    static constexpr int kBehaelterPLZ = 4;
    static constexpr int kBehaelterLR = 5;
    static constexpr int kPaletteLR = 7;
    static constexpr int kPaletteLZ = 8;

    int Typ = 0;
    int Anzahl = 0; // shipments of this group
    ListT<SendungenSortierung> Kinder;

    int getAnzahl() const { return Anzahl; }
};
