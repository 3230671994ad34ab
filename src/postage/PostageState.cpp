/*
 * Holds the program's one settings object and returns it, together with the separate postage lists
 * and the product cache, to the start-up state.
 */
#include "postage/PostageState.h"

#include "core/LineReaderC.h"
#include "postage/Aufzahlung.h"
#include "postage/BriefPostSammlerC.h"
#include "postage/DPDVEinliefererC.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/KonsolVertragspartnerC.h"
#include "postage/Konsolidierung.h"
#include "postage/LKZs.h"
#include "postage/Mandanten.h"
#include "postage/PostageConfiguration.h"
#include "postage/Preise.h"
#include "postage/ProduktCash.h"

PostageStateC PostageState;

// The fresh object also clears ConfigurationRead, so the file may be read again; the lists must be
// emptied along with it, or that read would meet its own mandants as duplicates.
void PostageStateC::reset()
{
    *this = PostageStateC();
    GlPreise.reset();
    GlDeutschlandLKZs.Flush();
    GlEULKZs.Flush();
    GlEuropaLKZs.Flush();
    GlMandanten.reset();
    GlKonsolVertragspartner.Flush();
    GlEinliefererList.Flush();
    GlBriefPostSammlers.Flush();
    GlEntgeltabrechnungen.reset();
    GlSimulierteEntgeltabrechnungen.reset();
    GlKonsolidierungen.reset();
    GlAufzahlungen.Flush();
    GlProduktCash.Flush();
    DPDVIniFile.close();
}
