#pragma once
// The premium-address products of a mandant: which premium-address product (BASIS, PLUS, ...) a
// premium-address id stands for. The DataMatrix content looks the product of a document's id up here.
#include "core/ListT.h"

class LineReaderC;

struct PremiumAdressIDProduktC
{
    static constexpr int kLowestId = 1;
    static constexpr int kHighestId = 99;

    int PremiumAdressID = kLowestId;
    int Produkt = 0; // 0 BASIS, 1 PLUS, 2 FOKUS, 3 REPORT, 4 RETOURE, 5 RETOUREEXTRA, 6 HYBRID
};

// Owns its entries, in file order.
class PremiumAdressIDProduktListC : public ListT<PremiumAdressIDProduktC>
{
  public:
    // Reads a premium-address block; false (after logging it) at the first invalid entry.
    bool read(LineReaderC& reader);
    // The index of the first entry of the id, else of the first entry of id 1, else -1.
    int find(int id) const;
};
