#pragma once
// The shipping ids of the run: a letter group of one provider, mandant, product, national flag, join
// key and process name (and, with COMMONSETTINGS SEPARATECENTRALSIMPLEX, extra-simplex flag), whose
// letters are numbered 1, 2, 3 ... as they are written. Ids accumulate over the run and are never
// removed, so an index once handed out stays valid.
#include <string_view>
#include <unordered_map>

#include "core/ListT.h"
#include "core/StringC.h"

class PSP_ShippingIDC
{
  public:
    // Counts the letter in and returns its number.
    int getNextItemNo() { return ++ItemCount; }

    int ItemCount = 0;
    StringC ProviderName;
    StringC Mandant;
    StringC Product;
    StringC JoinKey;
    StringC ProcessName;
    bool National = true;
    bool ExtraSimplex = false;
};

// Owns its shipping ids.
class PSP_ShippingIDsC : public ListT<PSP_ShippingIDC>
{
  public:
    // The index of the group of these keys, counting the letter into it: `itemNo` is its number.
    int getShippingID(StringC const& provider, StringC const& mandant, StringC const& product, bool national,
                      StringC const& joinKey, StringC const& processName, bool extraSimplex, int& itemNo);
    // The index of the group of these keys without counting a letter: the group a letter will join.
    // A new group is created as getShippingID would.
    int findShippingID(StringC const& provider, StringC const& mandant, StringC const& product, bool national,
                       StringC const& joinKey, StringC const& processName, bool extraSimplex);

    // Back to the empty list of program start. For tests.
    void reset();

  private:
    // The keys joined into one text, each text preceded by its length, so no two key sets meet.
    static std::u16string groupKey(StringC const& provider, StringC const& mandant, StringC const& product,
                                   bool national, StringC const& joinKey, StringC const& processName,
                                   bool simplexKey);

    // A run of a million letters in a few thousand groups finds its group by hash, not by walking
    // the list; the list keeps the order and the indexes.
    std::unordered_map<std::u16string, int> index_;
};

extern PSP_ShippingIDsC GlShippingIDs;
