#pragma once
// The shipment counters of one letter consolidation: the shipments a software consolidator receives
// are numbered per sort key, consolidator and contract. Lives for one consolidation run.
#include <string>
#include <unordered_map>

#include "core/ListT.h"
#include "core/StringC.h"
#include "postage/KonsolidiererReferenzenC.h"

class dp_KonsolidierungsSendungsNummerEintragC
{
  public:
    StringC Kennung; // the sort key without its characters 2 to 4
    int Schluessel = 0;
    int Unterschluessel = 0;
    StringC Konsolidierer;
    VertragE Vertragsart = BZA;
    int Nummer = 0; // the last number given
};

// Owns its entries.
class dp_KonsolidierungsSendungsNummerListC : public ListT<dp_KonsolidierungsSendungsNummerEintragC>
{
  public:
    // The next shipment number of the key, 1 for a new key. The characters 2 to 4 (counted from 0) of
    // the sort key play no part: keys differing only there share one counter.
    int getNr(StringC const& kennung, int schluessel, StringC const& konsolidierer, VertragE vertragsart,
              int unterschluessel);

    // No entries: for tests.
    void reset();

  private:
    struct Key
    {
        std::u16string kennung;
        std::u16string konsolidierer;
        int schluessel;
        int unterschluessel;
        int vertragsart;
        bool operator==(const Key& other) const = default;
    };
    struct KeyHash
    {
        std::size_t operator()(const Key& key) const;
    };

    // The entry of each key, so that a number never walks the list.
    std::unordered_map<Key, int, KeyHash> entries_;
};
