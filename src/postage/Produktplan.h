#pragma once
// The product plans of a shipment plan that joins the letter products STANDARD and KOMPAKT: one per
// real product, with its consecutive shipment-number ranges per routing region, which the order
// needs per product while the plan counts them together.
#include <iosfwd>

#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;

class Sendungsbereich
{
  public:
    Sendungsbereich() = default;
    Sendungsbereich(int leitregion, int von, int bis) : Leitregion(leitregion), Von(von), Bis(bis) {}

    int Leitregion = 0;
    int Von = 0;
    int Bis = 0;

    int getAnzahl() const { return Von == 0 ? 0 : Bis - Von + 1; }
    // Whether the shipment continues the range: the same routing region and the next number.
    bool istSendungsnummerImBereich(int leitregion, int number) const
    {
        return leitregion == Leitregion && number == Bis + 1;
    }
};

class Produktplan
{
  public:
    Produktplan() : Bereiche(100, 50) {}

    StringC Produkt; // the full product name
    int ProduktCode = 0;
    int ErmaessigungProduktCode = 0;
    ListT<Sendungsbereich> Bereiche;

    void set(const StringC& produkt, int produktCode, int ermaessigungProduktCode);
    // Extends the last range when the shipment continues it, else opens a range for it.
    void addShipment(int leitregion, int number);
    int getAnzahl() const;

    // The lines after the opening line up to and including the closing line.
    void ReadProduktplan(LineReaderC& reader);
    void WriteProduktplan(std::ostream& out, const StringC& indent) const;

  private:
    void readRanges(LineReaderC& reader);
};
