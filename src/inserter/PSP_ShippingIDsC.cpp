/*
 * Assigns letters to groups and numbers them within each group. The grouping values are packed
 * into one string key, which a hash map resolves to a position in the inherited list; an unknown
 * key appends a list entry and a map entry together. Counting a letter goes through the same
 * lookup first, so asking for a group beforehand leaves the numbering untouched.
 */
#include "inserter/PSP_ShippingIDsC.h"

#include <cstdint>

#include "config/CommonSettings.h"

PSP_ShippingIDsC GlShippingIDs;

namespace {

// The length goes in as two 16-bit units, high half first: "ABC" adds 0, 3, A, B, C. Without it,
// "AB" followed by "C" would give the same key as "A" followed by "BC".
void appendText(std::u16string& key, StringC const& text)
{
    auto const length = static_cast<uint32_t>(text.length());
    key.push_back(static_cast<char16_t>(length >> 16));
    key.push_back(static_cast<char16_t>(length & 0xFFFF));
    key.append(text.view());
}

} // namespace

std::u16string PSP_ShippingIDsC::groupKey(StringC const& provider, StringC const& mandant,
                                          StringC const& product, bool national, StringC const& joinKey,
                                          StringC const& processName, bool simplexKey)
{
    std::u16string key;
    // The two flags take exactly one unit each, so they need no length.
    key.push_back(national ? u'N' : u'I');
    key.push_back(simplexKey ? u'S' : u'D');
    for (StringC const* text : {&provider, &mandant, &product, &joinKey, &processName})
        appendText(key, *text);
    return key;
}

int PSP_ShippingIDsC::findShippingID(StringC const& provider, StringC const& mandant, StringC const& product,
                                     bool national, StringC const& joinKey, StringC const& processName,
                                     bool extraSimplex)
{
    // The extra-simplex letters form groups of their own only where the print files separate them.
    bool const simplexKey = GlCommonSettings.separateCentralSimplex != 0 && extraSimplex;
    // count() is read before AddNew runs, so it is the position the new entry will take; for a
    // known key try_emplace ignores it and keeps the stored index.
    auto [entry, created] = index_.try_emplace(
        groupKey(provider, mandant, product, national, joinKey, processName, simplexKey), count());
    if (created) {
        PSP_ShippingIDC& id = AddNew();
        id.ProviderName = provider;
        id.Mandant = mandant;
        id.Product = product;
        id.JoinKey = joinKey;
        id.ProcessName = processName;
        id.National = national;
        // Holds the flag as used in the key, so it stays false for an extra-simplex letter when
        // the setting is off.
        id.ExtraSimplex = simplexKey;
    }
    return entry->second;
}

int PSP_ShippingIDsC::getShippingID(StringC const& provider, StringC const& mandant, StringC const& product,
                                    bool national, StringC const& joinKey, StringC const& processName,
                                    bool extraSimplex, int& itemNo)
{
    int const index =
        findShippingID(provider, mandant, product, national, joinKey, processName, extraSimplex);
    // Each call advances the count, so call this once per letter; a new group starts at 0 and
    // yields 1.
    itemNo = (*this)[index].getNextItemNo();
    return index;
}

void PSP_ShippingIDsC::reset()
{
    // List and map must be emptied together: a leftover key would return an index into the emptied
    // list instead of creating its group.
    Flush();
    index_.clear();
}
