#pragma once
// The price lists of the postage configuration: a domestic and a foreign list of shipment types, each
// shipment type a name and its products held in the order the product search walks them.
#include "core/ListT.h"
#include "core/StringC.h"
#include "postage/Produkt.h"

class MandantC;
class MaterialTypsC;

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

    // The first product of the shipment type that the shipment fits, and for a letter the envelope
    // it goes into; none when no product fits. The outputs take the product's name, ids and codes
    // (the cooperation, BZA, BZE and top-up codes only for a domestic product) and the weight left
    // below its limit. A letter's material set takes the chosen envelope and folding, a postcard's
    // loses its envelope. An empty envelope list receives the usual envelopes DINLANGPLUS and C4.
    Produkt* ermittleProdukt(StringC& produktName, StringC const& sendungsart, int inland, bool europa,
                             bool eu, bool luft, int& produktID, int& basisID, int& plusID, int& fokusID,
                             int& reportID, int& retoureID, int& retoureExtraID, int& hybridID,
                             int& produktCode, int& koopCode, int& bzaCode, int& bzeCode, int& aufzahlCode,
                             double& restgewicht, MandantC& mandant, MaterialTypsC& materials,
                             ListT<StringC>& umschlaege);
    // The first product bearing the code, limited to the shipment types of that name unless it is
    // empty: a domestic product by its product, cooperation, BZA or BZE code, then a foreign one by
    // its product code alone.
    Produkt* ermittleProdukt(int code, StringC const& sendungsart);
    // The postage of the named product for the weight, and whether it carries VAT; a shipment type
    // or usable product the list lacks, or a price below a cent, ends the run (-8007).
    DecimalFloat ermittlePreis(StringC sendungsart, StringC& produktName, int inland, double gewicht,
                               bool& mwst);
    // The shipment type of that exact name in the list, appended empty when the list has none.
    static SendungsartC& findOrAppend(ListT<SendungsartC>& list, const StringC& name);
    // Sorts the products of every shipment type of both lists.
    void sortProducts();
    void reset();
};

extern Preise GlPreise;
