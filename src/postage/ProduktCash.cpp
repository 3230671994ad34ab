/*
 * Keeps the answers of product searches in a list and finds them again by comparing the shipment's
 * key fields, newest entry first. A new entry gets only its key and index here. Its answer fields
 * keep their defaults, which read as "nothing found", until the caller fills them.
 */
#include "postage/ProduktCash.h"

#include "postage/SendungsInfo.h"

dp_ProduktCashC GlProduktCash;

namespace {

// The same texts in another order count as different.
bool sameTexts(ListT<StringC> const& a, ListT<StringC> const& b)
{
    if (a.count() != b.count())
        return false;
    for (int i = 0; i < a.count(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

} // namespace

bool ProduktCacheEintrag::matches(dp_SendungsInfo const& info, bool luft) const
{
    if (MaterialIndex != info.MaterialIndex || Luft != luft || !(LKZ == info.LKZ) ||
        !(Mandant == info.Mandant) || !sameTexts(Umschlaege, info.Umschlaege))
        return false;
    // One equal type is enough, so an entry that lists several types answers for each.
    for (int i = 0; i < Sendungsarten.count(); ++i)
        if (Sendungsarten[i] == info.Sendungsart)
            return true;
    return false;
}

ProduktCacheEintrag* dp_ProduktCashC::find(dp_SendungsInfo const& info, bool luft)
{
    for (int i = count() - 1; i >= 0; --i)
        if ((*this)[i].matches(info, luft))
            return &(*this)[i];
    return nullptr;
}

ProduktCacheEintrag& dp_ProduktCashC::create(dp_SendungsInfo const& info, bool luft)
{
    ProduktCacheEintrag& entry = AddNew();
    entry.Sendungsarten.Add(info.Sendungsart);
    entry.LKZ = info.LKZ;
    entry.Mandant = info.Mandant;
    entry.MaterialIndex = info.MaterialIndex;
    entry.Luft = luft;
    entry.Umschlaege = info.Umschlaege;
    entry.Id = count() - 1;
    return entry;
}
