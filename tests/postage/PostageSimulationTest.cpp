// The postage simulation of one letter: validation, mandant, product assignment through the cache
// and the price lists, the production separation, the booking into the simulated statements, and
// the exits under both values of ABBRUCHBEIFEHLENDERFREIMACHUNG.
#include <string>

#include "PostageTesting.h"
#include "inserter/MaterialC.h"
#include "inserter/MaterialTypsListC.h"
#include "inserter/MaterialsAndFormatsC.h"
#include "postage/DPDVEinliefererC.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/LKZs.h"
#include "postage/PostageSimulation.h"
#include "postage/Preise.h"
#include "postage/ProductionSeparations.h"
#include "postage/ProduktCash.h"
#include "statements/CalcStartPoint.h"

namespace {

using postage_test::PostageTest;

std::string utf8(const StringC& text)
{
    return text.toStdUtf8String();
}

int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

DateTimeC monday3June2024()
{
    DateTimeC start;
    start.day = 3;
    start.month = 6;
    start.year = 2024;
    start.hour = 9;
    return start;
}

Produkt& addProduct(ListT<SendungsartC>& list, const char16_t* type, const char16_t* name,
                    const char16_t* price, int code)
{
    Produkt& product = Preise::findOrAppend(list, StringC(type)).Produkte.AddNew();
    product.Name = StringC(name);
    product.Gewicht = 20;
    product.Entgelt = DecimalFloat(StringC(price));
    product.LaengeMin = 140;
    product.LaengeMax = 235;
    product.BreiteMin = 90;
    product.BreiteMax = 125;
    product.Dicke = 5;
    product.ProduktID = code;
    product.ProduktCode = code;
    product.BZACode = 2000 + code;
    product.BZECode = 3000 + code;
    product.AufzahlCode = 4000 + code;
    return product;
}

// Two A4 sheets of 5 g, folded into the letter.
MaterialTypsC letter()
{
    MaterialTypsC materials;
    MaterialC sheet;
    sheet.MaterialID = StringC(u"A4");
    sheet.Height = 297;
    sheet.Width = 210;
    sheet.Thickness = 0.1f;
    sheet.Weight = 5;
    sheet.FoldLayers = 1;
    sheet.No = 2;
    materials.sheets.Add(sheet);
    return materials;
}

void addProcedure(EinliefererVerfNrListC& list, const char16_t* inducer, const char16_t* number)
{
    EinliefererVerfahrensNrC& entry = list.AddNew();
    entry.Einlieferer = StringC(inducer);
    entry.VerfahrensNr = StringC(number);
}

class PostageSimulationTest : public PostageTest
{
  protected:
    PostageSimulationTest()
    {
        previous_ = setCalcStartPointSource(&monday3June2024);
        GlMaterialsFormats.reset();
        MTMM.Flush();
        MTMM.Add(letter());
        GlDeutschlandLKZs.addCode(StringC(u"DE"), StringC(u"Deutschland"));
        GlEuropaLKZs.addCode(StringC(u"CH"), StringC(u"Schweiz"));
        MandantC mandant;
        mandant.MandantID = StringC(u"M1");
        mandant.KundenNrZahler = StringC(u"5012345678");
        mandant.KundenNrAbsender = StringC(u"5000000001");
        mandant.EinliefererBriefPost = StringC(u"E1");
        mandant.EinliefererDialogPost = StringC(u"E1");
        mandant.EinliefererAuslandBriefPost = StringC(u"E1");
        addProcedure(mandant.BriefPostVerfahrensNummern, u"E1", u"01");
        addProcedure(mandant.DialogPostVerfahrensNummern, u"E1", u"02");
        addProcedure(mandant.AuslandBriefPostVerfahrensNummern, u"E1", u"03");
        GlMandanten.Add(mandant);
        MandantC noInducer = mandant;
        noInducer.MandantID = StringC(u"M2");
        noInducer.EinliefererBriefPost = StringC();
        GlMandanten.Add(noInducer);
        DPDVEinliefererC& inducer = GlEinliefererList.AddNew();
        inducer.ID = StringC(u"E1");
        inducer.ProduktionsstaetteDPAG = StringC(u"P1");
        inducer.PLZEinlieferung = StringC(u"53113");
        addProduct(GlPreise.Inland, u"BRIEF", u"STANDARD", u"0.95", 1);
        addProduct(GlPreise.Inland, u"DIALOGPOST", u"DP", u"0.35", 61);
        addProduct(GlPreise.Ausland, u"BRIEF", u"EUROPA", u"1.25", 101).Europa = true;
    }
    ~PostageSimulationTest() override
    {
        GlMaterialsFormats.reset();
        MTMM.Flush();
        setCalcStartPointSource(previous_);
    }

    static dp_SendungsInfo shipment(const char16_t* type = u"BRIEF", const char16_t* lkz = u"DE",
                                    const char16_t* plz = u"53113", const char16_t* mandant = u"M1")
    {
        dp_SendungsInfo info(StringC(mandant), StringC(type), StringC(plz), StringC(lkz),
                             StringC(u"03.06.2024"), StringC(u"05.06.2024"), StringC(), StringC(u"Q"),
                             StringC(), StringC(u"doc1"), false, StringC(), 0);
        info.MaterialIndex = 0;
        return info;
    }

    dp_SendungsFreimachungsInfo simulate(dp_SendungsInfo& info)
    {
        MaterialTypsC materials = letter();
        return simulation_.SimuliereSendung(info, materials);
    }

    void failuresGoOn() { PostageState.GlDPDVReporting.AbbruchBeiFehlenderFreimachung = false; }

    PostageSimulation simulation_{StringC(u"unused.ini")};
    CalcStartPointSource previous_ = nullptr;
};

TEST_F(PostageSimulationTest, ADomesticLetterIsPricedBookedIntoTheSimulatedStatementsAndSeparated)
{
    dp_SendungsInfo info = shipment();
    const dp_SendungsFreimachungsInfo result = simulate(info);
    EXPECT_EQ(utf8(result.Fehlertext), "");
    EXPECT_EQ(utf8(result.Produkt), "STANDARD");
    EXPECT_EQ(result.ProduktCode, 1);
    EXPECT_EQ(result.Inland, 1);
    EXPECT_EQ(result.MandantIndex, 0);
    EXPECT_EQ(utf8(result.Einlieferer), "E1");
    EXPECT_EQ(utf8(result.PLZEinlieferung), "53113");
    EXPECT_EQ(utf8(result.Einlieferungstag), "05.06.2024");
    EXPECT_DOUBLE_EQ(result.Gewicht, 14.6); // the two sheets and the envelope the search chose
    EXPECT_EQ(result.Entgelt, DecimalFloat(StringC(u"0.95")));
    EXPECT_EQ(GlSimulierteEntgeltabrechnungen.count(), 1);
    EXPECT_EQ(GlEntgeltabrechnungen.count(), 0);
    ASSERT_GE(result.ProduktionsSeparationIndex, 0);
    const ProduktionsSeparationC& separation = GlProduktionsSeparations[result.ProduktionsSeparationIndex];
    EXPECT_EQ(separation.Kind, 1);
    // National letters are separated by the envelope the search chose.
    EXPECT_EQ(utf8(result.SeparationsName), "DINLANGPLUS");
    EXPECT_EQ(utf8(separation.Name), "DINLANGPLUS");
    EXPECT_EQ(utf8(separation.Produkt), "05.06.2024");
    EXPECT_EQ(GlProduktCash.count(), 1);
}

TEST_F(PostageSimulationTest, TheSecondLetterOfAKeyIsAnsweredByTheCacheAndAFailureIsCachedToo)
{
    dp_SendungsInfo first = shipment();
    simulate(first);
    // A search would now find nothing: the answer must come from the cache.
    GlPreise.Inland[0].Produkte[0].Gewicht = 1;
    dp_SendungsInfo second = shipment();
    const dp_SendungsFreimachungsInfo again = simulate(second);
    EXPECT_EQ(utf8(again.Produkt), "STANDARD");
    EXPECT_EQ(again.ProduktCacheIndex, 0);
    EXPECT_EQ(GlProduktCash.count(), 1);

    failuresGoOn();
    dp_SendungsInfo swiss = shipment(u"BRIEF", u"CH", u"8000");
    GlPreise.Ausland[0].Produkte[0].Gewicht = 1;
    EXPECT_EQ(utf8(simulate(swiss).Produkt), "");
    GlPreise.Ausland[0].Produkte[0].Gewicht = 20; // a search would find it now; the cache says none
    dp_SendungsInfo swissAgain = shipment(u"BRIEF", u"CH", u"8000");
    EXPECT_EQ(utf8(simulate(swissAgain).Produkt), "");
    EXPECT_EQ(GlProduktCash.count(), 2);
}

TEST_F(PostageSimulationTest, InfoPostAfter2015IsPricedAsDialogPostWithTheFamilysFlags)
{
    dp_SendungsInfo info = shipment(u"INFOPOST");
    info.Aktion = StringC(u"A1");
    const dp_SendungsFreimachungsInfo result = simulate(info);
    EXPECT_EQ(utf8(info.Sendungsart), "DIALOGPOST");
    EXPECT_EQ(utf8(result.Produkt), "DP");
    EXPECT_EQ(result.DialogPost, 1);
    EXPECT_EQ(utf8(result.InfoText), "Dialogpost");
}

// A domestic letter without postcode fails its validation already (-8064 with the postcode message).
TEST_F(PostageSimulationTest, AForeignLetterWithoutPostcodeIsPriced)
{
    dp_SendungsInfo swiss = shipment(u"BRIEF", u"CH", u"");
    const dp_SendungsFreimachungsInfo foreign = simulate(swiss);
    EXPECT_EQ(utf8(foreign.Produkt), "EUROPA");
    EXPECT_EQ(foreign.Europa, 1);
    EXPECT_EQ(utf8(foreign.InfoText), "Luftpost par avion");
    // Foreign letters share one separation whatever their envelope, under code 0.
    EXPECT_EQ(utf8(foreign.SeparationsName), "");
    EXPECT_EQ(GlProduktionsSeparations[foreign.ProduktionsSeparationIndex].Kind, 0);
}

TEST_F(PostageSimulationTest, EachFailureEndsTheRunWhenTheSettingsSaySo)
{
    const struct
    {
        const char* name;
        dp_SendungsInfo info;
        int code;
        std::string message;
    } cases[] = {
        {"validation", shipment(u"BRIEF", u"DE", u"00000"), -8064,
         "Die DV-Freimachung fuers Dokument 'doc1' scheitere an folgendem Fehler: DPDV-Freimachung: Die "
         "Postleitzahl 00000 gibt es nicht"},
        {"mandant", shipment(u"BRIEF", u"DE", u"53113", u"MX"), -8063,
         "Die DV-Freimachung fuers Dokument 'doc1' scheitere an folgendem Fehler: Der Mandant 'MX'  aus der "
         "Sendung wurde nicht definiert"},
        {"no product", shipment(u"PAECKCHEN"), -8061,
         "Die DV-Freimachung fuers Dokument 'doc1' scheitere an folgendem Fehler: Es konnte kein passendes "
         "Produkt gefunden werden"},
        {"no inducer", shipment(u"BRIEF", u"DE", u"53113", u"M2"), -8013,
         "DPDV-Freimachung: Der Mandant 'M2' definiert keinen Einlieferer fuer BriefPost National"},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        run_.expectRunEnds([&] { simulate(c.info); }, c.code, c.message);
    }
}

TEST_F(PostageSimulationTest, AnUnpricedLetterLogsWhatWasAskedBeforeTheRunEnds)
{
    dp_SendungsInfo info = shipment(u"INFOPOST");
    info.Aktion = StringC(u"A1");
    GlPreise.Inland[1].Produkte[0].Gewicht = 1; // no DialogPost product fits
    run_.expectRunEnds(
        [&] { simulate(info); }, -8061,
        "Die DV-Freimachung fuers Dokument 'doc1' scheitere an folgendem Fehler: Es konnte kein "
        "passendes Produkt gefunden werden");
    const std::string log = run_.log();
    const std::string lines[] = {"DPDVFrei Sendungsinfo Dokument 'doc1':",
                                 "Mandant: M1",
                                 "Sendungsart: DIALOGPOST",
                                 "Laenderkennzeichen: DE",
                                 "Postleitzahl: 53113",
                                 "Gewicht: 10.0g",
                                 "Blaetter: 2",
                                 "Aktion: A1"};
    std::size_t at = 0;
    for (const std::string& line : lines) {
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << log;
    }
    EXPECT_EQ(log.find("TransportWeg:"), std::string::npos) << log;
}

TEST_F(PostageSimulationTest, WithTheSettingOffEachFailureIsLoggedOnceAndReturned)
{
    failuresGoOn();
    const struct
    {
        const char* name;
        dp_SendungsInfo info;
        std::string error; // empty: nothing logged
    } cases[] = {
        {"validation", shipment(u"BRIEF", u"DE", u"00000"),
         "DPDV-Freimachung: Die Postleitzahl 00000 gibt es nicht"},
        {"mandant", shipment(u"BRIEF", u"DE", u"53113", u"MX"),
         "DPDV-Freimachung: Der Mandant 'MX' aus der Sendung wurde nicht definiert"},
        {"no product", shipment(u"PAECKCHEN"), ""},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        for (int twice = 0; twice < 2; ++twice) {
            dp_SendungsInfo info = c.info;
            const dp_SendungsFreimachungsInfo result = simulate(info);
            EXPECT_EQ(utf8(result.Produkt), "");
            if (!c.error.empty()) {
                EXPECT_EQ(utf8(result.Fehlertext).rfind(c.error, 0), 0u) << utf8(result.Fehlertext);
            }
        }
    }
    dp_SendungsInfo orphan = shipment(u"BRIEF", u"DE", u"53113", u"M2");
    const dp_SendungsFreimachungsInfo reset = simulate(orphan);
    EXPECT_EQ(utf8(reset.Produkt), "");
    EXPECT_EQ(reset.Inland, 0); // every field back to its default
    EXPECT_EQ(GlSimulierteEntgeltabrechnungen.count(), 0);

    const std::string log = run_.log();
    EXPECT_EQ(occurrences(log, "Der Mandant 'MX' aus der Sendung wurde nicht definiert"), 1) << log;
    EXPECT_EQ(occurrences(log, "Die Postleitzahl 00000 gibt es nicht"), 1) << log;
    EXPECT_EQ(occurrences(log, "PAECKCHEN"), 0) << log;
    EXPECT_EQ(occurrences(log, "definiert keinen Einlieferer fuer BriefPost National. Die Sendungen werden "
                               "zurueck gesetzt"),
              1)
        << log;
}

TEST_F(PostageSimulationTest, TheFirstSimulationReadsTheConfigurationWhenThePriceListsAreEmpty)
{
    GlPreise.reset();
    GlMandanten.reset();
    GlOutputInterface.iniPath = StringC::fromUtf8String(postage_test::fixtureFolder());
    PostageSimulation simulation(StringC::fromUtf8String(postage_test::fixtureFolder() + "dpdv.ini"));
    dp_SendungsInfo info = shipment(u"BRIEF", u"DE", u"53113", u"MX");
    MaterialTypsC materials = letter();
    PostageState.GlDPDVReporting.AbbruchBeiFehlenderFreimachung = false;
    try {
        simulation.SimuliereSendung(info, materials);
    } catch (...) {
        ADD_FAILURE() << run_.finalMessage();
    }
    EXPECT_GT(GlPreise.Inland.count(), 0);
    EXPECT_TRUE(GlSimulierteEntgeltabrechnungen.Simuliert);
}

} // namespace
