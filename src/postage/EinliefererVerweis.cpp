/*
 * Reads consolidation conditions from nested blocks and chooses among them by product code,
 * quantity and routing region. Reading goes down three levels: the object opens product blocks,
 * these hold rate lines, and a rate line may open a block with its quantity and efforts. The
 * look-ups take the first match in list order, so the order of entries decides which one wins.
 * They rely on each product's conditions having been sorted by quantity at the end of its read.
 */
#include "postage/EinliefererVerweis.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/EventLogC.h"
#include "core/LineReaderC.h"
#include "postage/PostageExitCodes.h"
#include "postage/PostageValues.h"

namespace {

using namespace postage;

// A rate or effort: "%" dropped, a decimal comma read as a point, the sign dropped.
float absoluteRate(const StringC& value)
{
    StringC text = value;
    text.remove_all(u'%');
    // "-3,5%" gives 3.5, so a discount may be written with or without its minus sign.
    return std::fabs(static_cast<float>(readDouble(text)));
}

} // namespace

// --- conditions -------------------------------------------------------------------------------------

void KonsolidierungsMengenKonditionC::read(LineReaderC& reader)
{
    StringC line;
    while (nextObjectLine(reader, line)) {
        const KeywordAndRest words = keywordAndRest(line);
        if (words.keyword == u"ABMENGE") {
            // Widened before the sign is dropped, because the magnitude of the smallest int,
            // 2147483648, does not fit an int; the result is then capped at INT_MAX.
            const long long quantity = std::llabs(static_cast<long long>(words.rest.to_int()));
            AbMenge = static_cast<int>(std::min<long long>(quantity, INT_MAX));
        } else if (words.keyword == u"AUFWANDPROSENDUNG") {
            AufwandProSendung = absoluteRate(words.rest);
        } else if (words.keyword == u"AUFWANDPROEINLIEFERUNG") {
            AufwandProEinlieferung = absoluteRate(words.rest);
        } else {
            endRunUnknownKeyword(
                kConfigurationSyntaxExitCode,
                u"Unerwartetes Schluesselwort '%1%' im KonsolidiererKonditionenProduktMengen-Objekt "
                u"auf Zeile %2%",
                words.keyword, reader);
        }
    }
}

void KonsolidierungsKonditionenProduktC::read(LineReaderC& reader)
{
    StringC line;
    while (nextObjectLine(reader, line)) {
        const KeywordAndRest words = keywordAndRest(line);
        // The new condition is filled in place and starts with quantity 0 and no efforts, which
        // stand unless a block follows.
        KonsolidierungsMengenKonditionC& condition = Mengen.AddNew();
        condition.Rabattsatz = absoluteRate(words.keyword);
        // A rate alone on its line applies from the first shipment on, without effort.
        if (words.rest == u"{")
            condition.read(reader);
    }
    // findKondition takes the first condition as the smallest quantity and stops at the first one
    // too large, so it needs this ascending order whatever the order in the file.
    if (Mengen.count() > 1)
        Mengen.quickAsc(0, Mengen.count() - 1, /*ascending=*/true);
}

void KonsolidierungsKonditionenC::read(LineReaderC& reader)
{
    StringC line;
    while (nextObjectLine(reader, line)) {
        const KeywordAndRest words = keywordAndRest(line);
        if (words.rest != u"{")
            endRunUnknownKeyword(
                kConfigurationSyntaxExitCode,
                u"Unerwartetes Schluesselwort '%1%' im KonsolidiererKonditionen-Objekt auf Zeile %2%",
                words.keyword, reader);
        // A code that appears twice gets two entries; they are not merged, and findKondition tries
        // them in reading order.
        KonsolidierungsKonditionenProduktC& product = AddNew();
        product.ProduktCode = words.keyword.to_int();
        product.read(reader);
    }
}

bool KonsolidierungsKonditionenC::holdsProduct(int productCode) const
{
    for (int i = 0; i < count(); ++i)
        if ((*this)[i].ProduktCode == productCode)
            return true;
    return false;
}

const KonsolidierungsMengenKonditionC* KonsolidierungsKonditionenC::findKondition(int productCode,
                                                                                  int quantity) const
{
    for (int i = 0; i < count(); ++i) {
        const KonsolidierungsKonditionenProduktC& product = (*this)[i];
        // An entry whose smallest quantity lies above this one leaves the choice to a later entry.
        if (product.ProduktCode != productCode || product.Mengen.count() == 0 ||
            product.Mengen[0].AbMenge > quantity)
            continue;
        // The check above guarantees that the first condition applies. With quantities 0, 100 and
        // 500 and 250 shipments, the walk moves to 100 and stops before 500.
        int chosen = 0;
        while (chosen + 1 < product.Mengen.count() && product.Mengen[chosen + 1].AbMenge <= quantity)
            ++chosen;
        // Points into the list itself, so the result must not be used once the list has changed or
        // gone.
        return &product.Mengen[chosen];
    }
    return nullptr;
}

// --- references -------------------------------------------------------------------------------------

bool EinliefererVerweis::isOK() const
{
    // Checking goes on after a finding, so one call logs each bad region as well as a missing
    // inducer.
    bool ok = true;
    for (int i = 0; i < Leitregionen.count(); ++i) {
        if (Leitregionen[i].length() != kRegionLength) {
            SysLog.Error(StringC(u"Leitregion ist nicht korrekt"), StringC(), StringC(), StringC(),
                         StringC());
            ok = false;
        }
    }
    if (Einlieferer.is_null()) {
        SysLog.Error(StringC(u"Einlieferer ist nicht gesetzt"), StringC(), StringC(), StringC(), StringC());
        ok = false;
    }
    return ok;
}

bool EinliefererVerweis::servesProduct(int productCode) const
{
    // A reference without conditions serves the code, yet findKondition returns null for it, so a
    // true result here does not promise a condition.
    return Konditionen.count() == 0 || Konditionen.holdsProduct(productCode);
}

int EinliefererVerweisListe::FindAlsLeitregionProdukt(const StringC& region, int productCode) const
{
    // A reference without conditions passes the product test for any code, so placed early it wins
    // over a later one that names the code for the same region.
    for (int i = 0; i < count(); ++i) {
        const EinliefererVerweis& reference = (*this)[i];
        if (!reference.servesProduct(productCode))
            continue;
        for (int r = 0; r < reference.Leitregionen.count(); ++r)
            if (reference.Leitregionen[r] == region)
                return i;
    }
    return -1;
}

int EinliefererVerweisListe::FindAlsProdukt(int productCode) const
{
    // Routing regions play no part here, even where the reference lists some.
    for (int i = 0; i < count(); ++i)
        if ((*this)[i].servesProduct(productCode))
            return i;
    return -1;
}
