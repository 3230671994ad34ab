#pragma once
// The partial-service contracts of the postage configuration (the TEILLEISTUNG object): per contract
// type the products whose minimum quantities consolidation and the order XML observe.
#include <climits>

#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;

struct DPDVTeillesitungsProduktC
{
    StringC Name;
    int Code = 0;
    int Mindestmenge = 1;

    bool isValid() const { return Mindestmenge >= 1 && Code > 0 && Name.is_used(); }
};

// Owns its products, in file order.
class DPDVTeillesitungsVertragC : public ListT<DPDVTeillesitungsProduktC>
{
  public:
    // What an absent code means: no quantity is ever enough.
    static constexpr int kNoMinimum = INT_MAX;
    // The minimum quantity of the first product with the code.
    int getMindestmenge(int code) const;
};

struct DPDVTeilleistungC
{
    DPDVTeillesitungsVertragC BZA;
    DPDVTeillesitungsVertragC BZE;
};

void Read_Teilleistung(LineReaderC& reader);
void Read_TeilleistungsVertragC(LineReaderC& reader, DPDVTeillesitungsVertragC& contract);
bool Read_TeilleistungsProdukt(LineReaderC& reader, DPDVTeillesitungsProduktC& product);
