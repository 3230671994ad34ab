#pragma once
// The program-wide settings the postage configuration file fills: its global settings, the
// product-family settings, the external price list, the partial services and the reporting switches.
// They live from start-up to exit with their defaults until the file is read, which happens once per
// run. The price lists, the country codes, the mandants and the consolidators are program-wide
// objects of their own (GlPreise, GlDeutschlandLKZs, GlEULKZs, GlEuropaLKZs, GlMandanten,
// GlKonsolVertragspartner, GlEinliefererList, GlBriefPostSammlers, GlEntgeltabrechnungen,
// GlSimulierteEntgeltabrechnungen); reset() empties them too.
#include "core/DecimalFloat.h"
#include "core/StringC.h"
#include "postage/DPDVExternePreisliste.h"
#include "postage/DPDVReportingC.h"
#include "postage/DPDVTeilleistungC.h"
#include "postage/ProductFamilySettings.h"

struct PostageStateC
{
    // --- global settings ---
    DecimalFloat DP_DV_MWST = DecimalFloat(StringC(u"0.19"));
    DecimalFloat DP_DV_InfrastrukturRabattsatz;
    bool DP_AbrechnungImJob = false;
    bool DP_ZusXMLAbrechnung = true;
    StringC AM_Software_Instance{u"A"};
    StringC KommunikationsEKP;
    bool TestXML = false;
    bool SeparateEntgeltabrechnungProEnvelopeIDNational = true;
    bool SeparateEntgeltabrechnungProEnvelopeIDInternational = false;
    StringC DP_DV_WKZ{u"EUR"};

    // --- product families ---
    InfoPostConfig GlInfoPostConfig = InfoPostConfig::infoPostDefaults();
    InfoPostConfig GlDialogPostConfig = InfoPostConfig::dialogPostDefaults();
    InfoBriefConfig GlInfoBriefConfig;
    BriefConfig GlBriefConfig;
    AuslandBriefConfig GlAuslandBriefConfig;
    InfoPostEntgeltermaessigung GlInfoPostEntgeltermaessigung;
    DialogPostEntgeltermaessigung GlDialogPostEntgeltermaessigung;
    DialogPostContainer GlDialogPostContainer;
    DPDVFenster GlFenster;
    DimensionsDef GlDimensionsDef;

    // --- further objects ---
    DPDVExternePreisliste GlExternePreisliste;
    DPDVTeilleistungC GlTeilleistung;
    DPDVReportingC GlDPDVReporting;

    // Set once the whole file has been read and checked: every later demand is answered from that
    // read. A second read would add every object again and end the run on the duplicate mandants.
    bool ConfigurationRead = false;

    // The run's unique process numbers given to topped-up lists and new InfoPost and DialogPost
    // names; only grows during a run.
    int CommonUQProcessID = 0;
    // The last collection number of the run's letter collections, domestic and foreign alike, so
    // that no two collections of a run share one.
    int SammlungsNr = 0;

    // Everything back to the state of a fresh program, the lists of the other postage objects
    // included, and the configuration file's reader closed. For tests.
    void reset();
};

extern PostageStateC PostageState;
