#pragma once
// A sub-plan of a foreign letter plan: the shipments of one product, counted and weighed, with the
// runs of consecutive shipment numbers per destination country that the order lists.
#include <iosfwd>

#include "core/ListT.h"
#include "core/StringC.h"
#include "postage/DestinationCountry.h"

class LineReaderC;

class Teilversandplan
{
  public:
    StringC Produkt;
    int ProduktCode = 0;
    int Anzahl = 0;
    bool Luft = true;
    bool Europa = false;
    bool EU = false;
    bool KiloTarif = false; // the product is priced per kilogram
    double BisGewicht = 0;  // kept as stored; no booking sets it
    double Gewicht = 0;     // grams, all shipments together
    ListT<DestinationCountry> Destinations;

    // Names the sub-plan after the product and takes its flags from the foreign price list; a
    // shipment type or product in use that the list lacks ends the run (-8007).
    void set(const StringC& produkt, const StringC& sendungsart, int produktCode);
    // Extends the last destination run when the country is the same, else opens a run.
    void AddShipment(int number, const StringC& lkz);

    const ListT<DestinationCountry>& GetDestinationCountries() const { return Destinations; }
    // The first run's first and the last run's last number; 0 and 0 without runs.
    void GetShipmentsInterval(int& von, int& bis) const;

    // The lines after the opening line up to and including the closing line.
    void ReadTeilversandplan(LineReaderC& reader);
    void WriteTeilversandplan(std::ostream& out, const StringC& indent) const;
};
