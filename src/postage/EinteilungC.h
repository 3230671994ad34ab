#pragma once
// A division of a shipment plan: the first and last shipment number of one routing region (domestic
// letters) or of one postcode and pair of presorting codes (InfoPost, DialogPost).
#include <iosfwd>

#include "core/StringC.h"

class LineReaderC;

class EinteilungC
{
  public:
    int Einteilung = 0; // routing region or postcode as a number; 0 for InfoPost in the simulated set
    int Von = 1;
    int Bis = 0; // 0 while the division holds no shipment
    int PalettenPrez = 0;
    int BehaelterPrez = 0;

    int Stueck() const { return Bis - Von + 1; }

    // Takes the shipment number as the division's last (and first, while it has none).
    void take(int number);

    // By key, then container code, then pallet code: the order of the plan reports.
    bool operator<(const EinteilungC& other) const;

    // The lines after the opening line up to and including the closing line.
    void ReadEinteilung(LineReaderC& reader);
    void WriteEinteilung(std::ostream& out, const StringC& indent) const;
};
