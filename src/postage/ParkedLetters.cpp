/*
 * Turns the indexes that a parked letter carries into entries of the run's global lists, testing
 * each against the list's bounds first. A bad mandant or separation index ends the run, while a
 * missing product only yields null.
 */
#include "postage/ParkedLetters.h"

#include <algorithm>

#include "postage/Mandanten.h"
#include "postage/PostageExitCodes.h"
#include "postage/PostageValues.h"
#include "postage/ProductionSeparations.h"
#include "postage/ProduktCash.h"
#include "postage/SendungsVersandListe.h"

namespace postage {

MandantC* mandantOfLetter(ParkedLettersI& letters, dp_SendungsVerweis const& reference)
{
    if (reference.MandantIndex == -1)
        return nullptr;
    // The -1 for "no mandant" has already returned above, so a negative index here is a broken
    // reference.
    if (reference.MandantIndex < 0 || reference.MandantIndex >= GlMandanten.Size())
        endRun(kConsolidatorMissingExitCode,
               StringC(
                   u"DPDV-Fehler: Das Dokument '%1%' verweist auf einen Mandanten, der nicht definiert ist."),
               letters.documentName(reference.Position));
    return &GlMandanten[reference.MandantIndex];
}

int separationOfLetter(ParkedLettersI& letters, int position)
{
    int const separation = letters.getProdSeparationPos(position);
    if (separation < 0 || separation >= GlProduktionsSeparations.count())
        endRun(kConsolidatorMissingExitCode,
               StringC(u"DPDV-Fehler: Das Dokument '%1%' verweist auf eine Produktionsseparation, die nicht "
                       u"definiert ist."),
               letters.documentName(position));
    return separation;
}

const Produkt* productOfLetter(ParkedLettersI& letters, int position)
{
    int const at = letters.getProduktCashPos(position);
    if (at < 0 || at >= GlProduktCash.count())
        return nullptr;
    // The product stays owned by its cache entry; callers only borrow the pointer.
    return GlProduktCash[at].Produkt.get();
}

StringC firstCharacters(StringC const& text, int count)
{
    // Counts UTF-16 units: three of "ABCDE" give "ABC". A negative count becomes a huge size_t and
    // yields the whole text.
    std::u16string_view const view = text.view();
    return StringC(view.substr(0, std::min<size_t>(view.size(), static_cast<size_t>(count))));
}

} // namespace postage
