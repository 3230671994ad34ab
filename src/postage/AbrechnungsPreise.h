#pragma once
// The price list of a postage statement: one record per pair of shipment type and product met in
// the statement, booked when the first shipment of the pair joins it. The record keeps the postage
// per piece, the letter's weight and size and, for InfoPost, DialogPost and InfoBrief, what the same
// letter would cost as InfoBrief and as an ordinary letter, which the pricing of shipment lists
// takes when a quantity falls short. The first record also carries the InfoPost presort shares.
#include <iosfwd>

#include "core/DecimalFloat.h"
#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;
class MandantC;
class MaterialTypsC;

class AbrechnungsPreis
{
  public:
    StringC Sendungsart;
    StringC Produkt;
    double Gewicht = 0; // grams
    double Dicke = 0;
    // Amounts are exact: the store's "0.55" is 0.55, and statements add them up piece by piece.
    DecimalFloat Entgelt;
    DecimalFloat EntgeltRueckInfoBrief; // 0 when not determined
    DecimalFloat EntgeltRueckBrief;     // 0 when not determined
    double Laenge = 0;
    double Breite = 0;
    // Shares as fractions (3 % is 0.03).
    float ProzentVorsortBehaelterPLZ = 0;
    float ProzentVorsortBehaelterLR = 0;
    float ProzentVorsortPaletteLR = 0;
    float ProzentVorsortPaletteLZ = 0;
    bool MwSt = false;
    bool MwStRueckInfoBrief = false;
    bool MwStRueckBrief = false;

    // The postage of the record's product for its weight from the price lists (domestic when
    // `domestic` is not 0); MwSt takes the product's VAT flag.
    DecimalFloat ermittlePreis(int domestic);

    // The lines after "PREIS {" up to and including the closing line.
    void ReadAbrechnungsPreis(LineReaderC& reader);
    void WriteAbrechnungsPreis(std::ostream& out, const StringC& indent) const;
};

class AbrechnungsPreise : public ListT<AbrechnungsPreis>
{
  public:
    AbrechnungsPreise() : ListT<AbrechnungsPreis>(10, 5) {}

    // Entgelt of the first record of the pair, with its VAT flag; 0 and false when there is none.
    DecimalFloat findePreis(StringC& sendungsart, StringC& produkt, int domestic, bool& mwst) const;

    // The booked postage of the pair. The first booking makes the record and prices it, with the
    // downgrade prices the configuration allows; later bookings return its price unchanged, whatever
    // their weight or thickness.
    DecimalFloat setzePreis(StringC& sendungsart, StringC& produkt, int domestic, double weight,
                            double thickness, MandantC& mandant, bool mwst, MaterialTypsC& materials,
                            ListT<StringC>& searchLog, int materialIndex);

    // The lines after "ABRECHNUNGSPREISE {" up to and including the closing line.
    void ReadAbrechnungsPreise(LineReaderC& reader);
    // The whole block; nothing for an empty list.
    void WriteAbrechnungsPreise(std::ostream& out, const StringC& indent) const;

  private:
    int findRecord(const StringC& sendungsart, const StringC& produkt) const;
};
