#pragma once
// How many shipments of a shipment plan, or of a presorting tree, reached each presorting level of
// InfoPost and DialogPost (containers or bundles by postcode or routing region, pallets by routing
// region or routing zone), with the discount rate and amount of each, and the top-up pieces that
// share the best rates the plan reached. The statement report and the order's shipment items list
// them; the presorting weighs its choices by them.
#include "core/DecimalFloat.h"
#include "core/ListT.h"

class AbrechnungsPreis;
class SendungenSortierung;
class Versandplan;

class dp_InfoPostVorsortierungErgebnisC
{
  public:
    static constexpr int kBehaelterUndBunde = 0;
    static constexpr int kPaletten = 1;
    static constexpr int kAufzahlung = 2;

    int Art = kBehaelterUndBunde;
    int ProduktCode = 0; // the plan's presorting code of the level; 0 for top-ups and tree counts
    int Anzahl = 0;
    float Rabattsatz = 0; // a fraction of the postage, as the price record keeps it
    int Genauigkeit = 0;  // postcode digits: 5 postcode, 2 routing region, 1 routing zone; 0 top-up
    DecimalFloat Betrag;  // euros
};

// Owns its entries; neither filler empties the list first.
class dp_InfoPostVorsortierungErgebniseC : public ListT<dp_InfoPostVorsortierungErgebnisC>
{
  public:
    // The levels the plan's packing reached, in the order postcode containers, routing-region
    // containers, routing-region pallets, routing-zone pallets, then the top-up pieces when there
    // are any; levels without shipments are left out.
    void set(const Versandplan& plan, const AbrechnungsPreis& price, int topUp);
    // Adds the shipments of the tree's container and pallet levels to the entries of those levels;
    // amounts stay 0 for the caller to work out.
    void set(const SendungenSortierung& node, float rateContainersLR, float rateContainersPLZ,
             float ratePalletsLR, float ratePalletsLZ);

  private:
    void append(int kind, int productCode, int count, float rate, int level, const DecimalFloat& postage);
    dp_InfoPostVorsortierungErgebnisC& entryFor(int kind, int level, float rate);
};
