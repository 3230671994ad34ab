/*
 * Draws consecutive numbers per key from a list of counters, with a hash map beside it that gives
 * each key's index in the list. getNr either raises the counter found through the map or appends a
 * new one. List and map must grow and be emptied together, or the stored indexes point to wrong
 * entries.
 */
#include "postage/KonsolidierungsSendungsNummerListC.h"

#include <algorithm>

namespace {

constexpr int kIgnoredFrom = 2;
constexpr int kIgnoredCount = 3;

// "ABCDEFG" becomes "ABFG"; a text of five characters or fewer keeps just its first two.
std::u16string shortened(const StringC& kennung)
{
    const std::u16string_view text = kennung.view();
    std::u16string key(text.substr(0, std::min<std::size_t>(text.size(), kIgnoredFrom)));
    if (text.size() > kIgnoredFrom + kIgnoredCount)
        key += text.substr(kIgnoredFrom + kIgnoredCount);
    return key;
}

} // namespace

std::size_t dp_KonsolidierungsSendungsNummerListC::KeyHash::operator()(const Key& key) const
{
    const std::hash<std::u16string> text;
    std::size_t hash = text(key.kennung);
    for (std::size_t part :
         {text(key.konsolidierer), static_cast<std::size_t>(key.schluessel),
          static_cast<std::size_t>(key.unterschluessel), static_cast<std::size_t>(key.vertragsart)})
        hash = hash * 1000003u ^ part;
    return hash;
}

int dp_KonsolidierungsSendungsNummerListC::getNr(StringC const& kennung, int schluessel,
                                                 StringC const& konsolidierer, VertragE vertragsart,
                                                 int unterschluessel)
{
    Key key{shortened(kennung), std::u16string(konsolidierer.view()), schluessel, unterschluessel,
            static_cast<int>(vertragsart)};
    // try_emplace makes a node only for a new key, not for every number drawn.
    const auto [found, isNew] = entries_.try_emplace(std::move(key), count());
    if (!isNew)
        return ++(*this)[found->second].Nummer;
    dp_KonsolidierungsSendungsNummerEintragC& entry = AddNew();
    entry.Kennung = StringC(found->first.kennung);
    entry.Schluessel = schluessel;
    entry.Unterschluessel = unterschluessel;
    entry.Konsolidierer = konsolidierer;
    entry.Vertragsart = vertragsart;
    entry.Nummer = 1;
    return entry.Nummer;
}

void dp_KonsolidierungsSendungsNummerListC::reset()
{
    // Both go together: an index left in the map would point into the emptied list.
    Flush();
    entries_.clear();
}
