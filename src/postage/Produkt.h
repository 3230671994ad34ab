#pragma once
// One postal product of a price list: its limits (weight, sheets, envelope size, thickness), its
// price, its codes for Deutsche Post's order management and its discount codes. Amounts are exact
// decimals, so that a price read as 0,85 is 0.85 and not the nearest binary fraction; weights and
// sizes are binary numbers, compared with the tolerances of the product search.
#include "core/DecimalFloat.h"
#include "core/StringC.h"

class MaterialC;

// The product codes of the identification discount, the identification discount E+1/2 and the
// transit-time discount, in this order.
struct RabattProductCodes
{
    int ID = 0;
    int IDE12 = 0;
    int Laufzeit = 0;

    RabattProductCodes() = default;
    RabattProductCodes(int id, int idE12, int laufzeit) : ID(id), IDE12(idE12), Laufzeit(laufzeit) {}
    bool operator==(const RabattProductCodes& other) const = default;
};

class Produkt
{
  public:
    // No product has more sheets than this (2^24 - 1): the default means "any number".
    static constexpr int kAnySheetCount = 16777215;
    // The premium-address products, in the order of their ids below.
    static constexpr int kPremiumAddressProducts = 7;

    StringC Name;
    StringC Text2;
    double Gewicht = 0; // maximum weight, grams
    int BlattAnzahl = kAnySheetCount;
    DecimalFloat Entgelt; // price of one shipment
    DecimalFloat N200;    // stored with the product
    int InfoPost = 0;     // price by the InfoPost weight rule
    int DialogPost = 0;
    int InfoBrief = 0;
    DecimalFloat Faktor;     // price per gram above the base weight
    double BasisGewicht = 0; // grams included in the price
    StringC Nachlass;        // discount text, case kept
    int LaengeMin = 0;       // millimetres; 0 = no bound
    int LaengeMax = 0;
    int BreiteMin = 0;
    int BreiteMax = 0;
    double Dicke = 0;      // maximum thickness, mm; 0 = not checked
    bool Umschlag = true;  // false: a postcard
    bool Verwenden = true; // only products in use are searched and priced
    bool Europa = false;
    bool EU = false;
    bool Luft = true;
    DecimalFloat PreisJeKilo;
    int ProduktID = 0;
    // BASIS, PLUS, FOKUS, REPORT, RETOURE, RETOUREEXTRA, HYBRID
    int PremiumAdressProduktIDs[kPremiumAddressProducts] = {};
    bool Flag32 = false;
    int ProduktCode = 0;
    int KoopCode = 0;
    int BZACode = 0;
    int BZECode = 0;
    int VorsortBehaelterPLZCode = 0;
    int VorsortBehaelterLRCode = 0;
    int VorsortPaletteLRCode = 0;
    int VorsortPaletteLZCode = 0;
    int AufzahlCode = 0;
    bool MwSt = false;

    // The price list's order: lighter first, for equal weights cheaper first.
    bool operator<(const Produkt& other) const;

    // Whether the material's height and width, in whole millimetres, lie within the product's
    // length and width bounds; the longer side is measured against the length.
    bool CheckProduktGroesse(const MaterialC& material) const;
    // The price of a shipment of that weight by the InfoPost rule: the factor for every whole gram
    // above the base weight, rounded to the cent with half a cent rounding up.
    DecimalFloat BerechneInfoPostPreis(const double& weight) const;

    void SetBZEIDRabattProductCode(int code) { BZERabatt_.ID = code; }
    void SetBZEIDRabattE12ProductCode(int code) { BZERabatt_.IDE12 = code; }
    void SetBZELaufzeitRabattProductCode(int code) { BZERabatt_.Laufzeit = code; }
    void SetBZAIDRabattProductCode(int code) { BZARabatt_.ID = code; }
    void SetBZAIDRabattE12ProductCode(int code) { BZARabatt_.IDE12 = code; }
    void SetBZALaufzeitRabattProductCode(int code) { BZARabatt_.Laufzeit = code; }
    const RabattProductCodes& GetBZERabattProductCodes() const { return BZERabatt_; }
    const RabattProductCodes& GetBZARabattProductCodes() const { return BZARabatt_; }

  private:
    RabattProductCodes BZERabatt_;
    RabattProductCodes BZARabatt_;
};
