#pragma once
// The price lists of the postage configuration: a domestic and a foreign list of shipment types, each
// shipment type a name and its products held in the order the product search walks them.
#include "core/ListT.h"
#include "core/StringC.h"
#include "postage/Produkt.h"

// One shipment type (BRIEF, INFOPOST, ...) and its products. Owns the products.
class SendungsartC
{
  public:
    StringC Name;
    ListT<Produkt> Produkte;

    // Puts the products into the price list's order (Produkt::operator<). Products equal in weight
    // and price keep the order in which the file gives them, so the search's choice among them does
    // not depend on the sort.
    void sortProducts();
};

// The two price lists (program-wide `GlPreise`). Owns its shipment types.
class Preise
{
  public:
    ListT<SendungsartC> Inland;
    ListT<SendungsartC> Ausland;

    bool isEmpty() const { return Inland.count() == 0 && Ausland.count() == 0; }
    // The shipment type of that exact name in the list, appended empty when the list has none.
    static SendungsartC& findOrAppend(ListT<SendungsartC>& list, const StringC& name);
    // Sorts the products of every shipment type of both lists.
    void sortProducts();
    void reset();
};

extern Preise GlPreise;
