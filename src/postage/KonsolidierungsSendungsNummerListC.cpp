#include "postage/KonsolidierungsSendungsNummerListC.h"

#include <algorithm>

namespace {

constexpr int kIgnoredFrom = 2;
constexpr int kIgnoredCount = 3;

StringC shortened(const StringC& kennung)
{
    StringC text = kennung;
    if (text.length() > kIgnoredFrom)
        text.remove(kIgnoredFrom, std::min(kIgnoredCount, text.length() - kIgnoredFrom));
    return text;
}

// The numbers are joined by a unit separator, which neither a sort key nor an id holds apart from
// the key's own text, which comes last.
std::u16string entryKey(const StringC& kennung, int schluessel, const StringC& konsolidierer,
                        VertragE vertragsart, int unterschluessel)
{
    std::u16string key(StringC(schluessel, 10).view());
    key += u'\x1f';
    key += StringC(unterschluessel, 10).view();
    key += u'\x1f';
    key += StringC(static_cast<int>(vertragsart), 10).view();
    key += u'\x1f';
    key += StringC(konsolidierer.length(), 10).view();
    key += u'\x1f';
    key += konsolidierer.view();
    key += kennung.view();
    return key;
}

} // namespace

int dp_KonsolidierungsSendungsNummerListC::getNr(StringC const& kennung, int schluessel,
                                                 StringC const& konsolidierer, VertragE vertragsart,
                                                 int unterschluessel)
{
    const StringC key = shortened(kennung);
    const auto [found, isNew] =
        entries_.emplace(entryKey(key, schluessel, konsolidierer, vertragsart, unterschluessel), count());
    if (!isNew)
        return ++(*this)[found->second].Nummer;
    dp_KonsolidierungsSendungsNummerEintragC& entry = AddNew();
    entry.Kennung = key;
    entry.Schluessel = schluessel;
    entry.Unterschluessel = unterschluessel;
    entry.Konsolidierer = konsolidierer;
    entry.Vertragsart = vertragsart;
    entry.Nummer = 1;
    return entry.Nummer;
}

void dp_KonsolidierungsSendungsNummerListC::reset()
{
    Flush();
    entries_.clear();
}
