/*
 * Fills the list from a reader, one entry per object line, with the id as the first word and the
 * product name, in upper or lower case, as the second. A product's code is its position in
 * kProducts, so the order of that array has to match the values kept in Produkt. The look-up by id
 * falls back to the lowest id.
 */
#include "postage/PremiumAdressIDProduktListC.h"

#include <string_view>

#include "core/EventLogC.h"
#include "core/LineReaderC.h"
#include "postage/PostageValues.h"

namespace {

using namespace postage;

// The premium-address products in the order of their codes.
constexpr std::u16string_view kProducts[] = {u"BASIS",   u"PLUS",         u"FOKUS", u"REPORT",
                                             u"RETOURE", u"RETOUREEXTRA", u"HYBRID"};

int productCodeOf(const StringC& name)
{
    for (int code = 0; code < static_cast<int>(std::size(kProducts)); ++code)
        if (name.view() == kProducts[code])
            return code;
    return -1;
}

} // namespace

bool PremiumAdressIDProduktListC::read(LineReaderC& reader)
{
    StringC line;
    while (nextObjectLine(reader, line)) {
        LineWords words = wordsOf(line);
        words.second.to_upper();
        // The entry joins the list before its fields are checked, so after a false return the
        // rejected entry is still the last one.
        PremiumAdressIDProduktC& entry = AddNew();
        entry.PremiumAdressID = words.first.to_int();
        if (entry.PremiumAdressID < PremiumAdressIDProduktC::kLowestId ||
            entry.PremiumAdressID > PremiumAdressIDProduktC::kHighestId) {
            SysLog.Log(
                StringC(
                    u"PremiumAdressID '%1%' ist ungueltig im PremiumAdressIDProdukte-Objekt auf Zeile %2%"),
                words.first, reader.getPosition(), StringC(), StringC());
            return false;
        }
        entry.Produkt = productCodeOf(words.second);
        if (entry.Produkt < 0) {
            SysLog.Log(StringC(u"Unbekanntes PremiumAdressProdukt '%1%' im PremiumAdressIDProdukte-Objekt "
                               u"auf Zeile %2%"),
                       words.second, reader.getPosition(), StringC(), StringC());
            return false;
        }
    }
    return true;
}

int PremiumAdressIDProduktListC::find(int id) const
{
    int fallback = -1;
    for (int i = 0; i < count(); ++i) {
        if ((*this)[i].PremiumAdressID == id)
            return i;
        // The fallback is noted in the same pass: ids 5, 1, 1 searched for 7 give index 1.
        if (fallback < 0 && (*this)[i].PremiumAdressID == PremiumAdressIDProduktC::kLowestId)
            fallback = i;
    }
    return fallback;
}
