#pragma once
// Application ini tests of the barcode, PDF input, CSV and production split settings: every
// program-wide settings object at its defaults before and after each test.
#include <string>

#include "ApplicationIniTesting.h"
#include "config/ApplicationIni.h"
#include "config/CSVC.h"
#include "config/IPDFC.h"
#include "postproc/ProductionSplitC.h"
#include "postproc/ProductionSplitIni.h"
#include "xfa/charts/BarcodeSettingsC.h"

class IniSettingsTest : public ApplicationIniTest
{
  protected:
    // The program registers the readers of these objects at start-up; so do these tests.
    IniSettingsTest()
    {
        resetSettings();
        BarcodesIniReader = Read_Barcodes;
        ProductionSplitIniReader = Read_ProductionSplit;
    }
    ~IniSettingsTest() override
    {
        resetSettings();
        BarcodesIniReader = nullptr;
        ProductionSplitIniReader = nullptr;
    }

    static void resetSettings()
    {
        GlBarcodeSettings.reset();
        GlIPDF.reset();
        GlCSV.reset();
        GlProductionSplit.reset();
    }
    // The fixture file of one installation's settings.
    static std::string settingsFile()
    {
        return ScratchDirectory::read(std::string(BREVANTIS_TEST_DATA) + "/ini/settings.ini");
    }
};
