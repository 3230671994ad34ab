/*
 * Franks one shipment in a fixed order: the simulation finds product and mandant, the statements
 * book it, and the franking texts are built from the booked result.
 */
#include "postage/PostageFranking.h"

#include "postage/DatamatrixContent.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/FrankingTexts.h"
#include "postage/Mandanten.h"
#include "postage/PostageState.h"

dp_SendungsFreimachungsInfo PostageFranking::RegistriereSendung(dp_SendungsInfo& info,
                                                                MaterialTypsC& materials)
{
    dp_SendungsFreimachungsInfo result;
    MandantC* mandant = nullptr;
    Produkt* const product = simulation_.prepareBooking(info, materials, result, mandant, true);
    // Leaving here keeps an unpriced shipment out of the statements, and mandant, which starts as
    // null, from being dereferenced.
    if (product == nullptr)
        return result;
    GlEntgeltabrechnungen.SendungInAbrechnungAufnehmen(info, result, *mandant, *product, materials);
    result.FensterText = ErstelleFensterText(result);
    if (PostageState.GlFenster.DataMatrix != 0 && result.ProduktID != 0) {
        result.DataMatrix = ErstelleDatamatrix(result, *mandant, info);
        // The window text gives way only to a DataMatrix that has content.
        if (result.DataMatrix.is_used())
            result.FensterText = StringC();
    }
    return result;
}
