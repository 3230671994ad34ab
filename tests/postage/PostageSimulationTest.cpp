// The postage simulation of one letter: validation, mandant, product assignment through the cache
// and the price lists, the production separation, the booking into the simulated statements, and
// the exits under both values of ABBRUCHBEIFEHLENDERFREIMACHUNG.
#include <string>

#include "ShipmentTesting.h"
#include "postage/ProductionSeparations.h"
#include "postage/ProduktCash.h"

namespace {

using postage_test::occurrences;
using postage_test::utf8;
using PostageSimulationTest = postage_test::ShipmentTest;
using postage_test::letter;

// The posting day of the result returns as the separation's Produkt, and the envelope as its Name,
// so the asserts below tie the letter's own fields to the shared separation entry that its index
// points at.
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
    // The expected price is built from text, so the comparison does not pass through a binary
    // double, which cannot hold 0.95 exactly.
    EXPECT_EQ(result.Entgelt, DecimalFloat(StringC(u"0.95")));
    // A simulation may book only into the simulated statements. The real list must stay empty, or
    // a trial run would leave amounts to be settled.
    EXPECT_EQ(GlSimulierteEntgeltabrechnungen.count(), 1);
    EXPECT_EQ(GlEntgeltabrechnungen.count(), 0);
    // The parked letter is listed under its shipment plan.
    EXPECT_EQ(utf8(result.VersandplanID), "1");
    EXPECT_EQ(utf8(result.SendungsplanNr), "1");
    // This has to be an ASSERT: the index is used as a subscript on the next line, and a negative
    // one must stop the test first.
    ASSERT_GE(result.ProduktionsSeparationIndex, 0);
    const ProduktionsSeparationC& separation = GlProduktionsSeparations[result.ProduktionsSeparationIndex];
    EXPECT_EQ(separation.Kind, 1);
    // National letters are separated by the envelope the search chose.
    EXPECT_EQ(utf8(result.SeparationsName), "DINLANGPLUS");
    EXPECT_EQ(utf8(separation.Name), "DINLANGPLUS");
    // Produkt of a domestic separation holds the posting day, the same 05.06.2024 as
    // Einlieferungstag above, and not the product name STANDARD.
    EXPECT_EQ(utf8(separation.Produkt), "05.06.2024");
    EXPECT_EQ(GlProduktCash.count(), 1);
}

// Both halves change the price list between two equal letters, in opposite directions. The
// domestic product is made too light after it was found, and the Swiss one is made to fit after it
// was missed. Each time the second answer must equal the first.
TEST_F(PostageSimulationTest, TheSecondLetterOfAKeyIsAnsweredByTheCacheAndAFailureIsCachedToo)
{
    dp_SendungsInfo first = shipment();
    simulate(first);
    // A search would now find nothing: the answer must come from the cache.
    GlPreise.Inland[0].Produkte[0].Gewicht = 1;
    dp_SendungsInfo second = shipment();
    const dp_SendungsFreimachungsInfo again = simulate(second);
    EXPECT_EQ(utf8(again.Produkt), "STANDARD");
    // Index 0 is the entry that the first letter created. With the count still at 1, the second
    // letter neither searched nor added an entry of its own.
    EXPECT_EQ(again.ProduktCacheIndex, 0);
    EXPECT_EQ(GlProduktCash.count(), 1);

    // By default a letter without a product ends the run with -8061. The Swiss letter has to come
    // back with an empty product instead, so that it can be asked for a second time.
    failuresGoOn();
    dp_SendungsInfo swiss = shipment(u"BRIEF", u"CH", u"8000");
    // A limit of 1 g is below the weight of the letter, so the first Swiss search fails and that
    // failure is what gets stored.
    GlPreise.Ausland[0].Produkte[0].Gewicht = 1;
    EXPECT_EQ(utf8(simulate(swiss).Produkt), "");
    GlPreise.Ausland[0].Produkte[0].Gewicht = 20; // a search would find it now; the cache says none
    dp_SendungsInfo swissAgain = shipment(u"BRIEF", u"CH", u"8000");
    EXPECT_EQ(utf8(simulate(swissAgain).Produkt), "");
    // One entry is the domestic key and the other the Swiss failure. The repeated Swiss letter
    // adds none.
    EXPECT_EQ(GlProduktCash.count(), 2);
}

TEST_F(PostageSimulationTest, InfoPostAfter2015IsPricedAsDialogPostWithTheFamilysFlags)
{
    dp_SendungsInfo info = shipment(u"INFOPOST");
    info.Aktion = StringC(u"A1");
    const dp_SendungsFreimachungsInfo result = simulate(info);
    // This checks the shipment passed in, not the result: simulate changes the caller's object,
    // INFOPOST becoming DIALOGPOST. A test that needs the original value afterwards must work on a
    // copy.
    EXPECT_EQ(utf8(info.Sendungsart), "DIALOGPOST");
    EXPECT_EQ(utf8(result.Produkt), "DP");
    EXPECT_EQ(result.DialogPost, 1);
    EXPECT_EQ(utf8(result.InfoText), "Dialogpost");
}

// A domestic letter without postcode fails its validation already (-8064 with the postcode message).
TEST_F(PostageSimulationTest, AForeignLetterWithoutPostcodeIsPriced)
{
    // Only the postcode is empty here; the Swiss country code is what makes the letter pass
    // without one.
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
    // Each stage that can fail has its own exit code, and the cases run through them in order:
    // validation, mandant, product search, inducer. The last message lacks the sentence about the
    // document that opens the other three. The blanks count as well: two follow 'MX' here, but one
    // in the text returned when the run goes on.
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
    // The loop copies each case because the array is const while simulate may rewrite the shipment
    // it is given.
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        // The exit throws in these tests, so expectRunEnds can take the end of the run inside the
        // lambda and the loop carries on with the next case.
        run_.expectRunEnds([&] { simulate(c.info); }, c.code, c.message);
    }
}

TEST_F(PostageSimulationTest, AnUnpricedLetterLogsWhatWasAskedBeforeTheRunEnds)
{
    dp_SendungsInfo info = shipment(u"INFOPOST");
    info.Aktion = StringC(u"A1");
    // Inland[1] is the list searched for DialogPost. The letter arrives as INFOPOST and is
    // converted before the search, so this is the list that must be spoiled.
    GlPreise.Inland[1].Produkte[0].Gewicht = 1; // no DialogPost product fits
    run_.expectRunEnds(
        [&] { simulate(info); }, -8061,
        "Die DV-Freimachung fuers Dokument 'doc1' scheitere an folgendem Fehler: Es konnte kein "
        "passendes Produkt gefunden werden");
    const std::string log = run_.log();
    // The lines are listed in the order in which they must appear. Sendungsart already shows the
    // converted DIALOGPOST, and the weight is 10.0 g, against 14.6 g for the priced letter of the
    // first test, which includes its envelope.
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
        // Each search starts where the previous line was found, so a line that is present but too
        // early counts as missing.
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
        // Every case runs twice because one run could not show that a repeated failure is logged
        // only once. The log is counted after the loop.
        for (int twice = 0; twice < 2; ++twice) {
            // A fresh copy for each round keeps the second letter equal to the first even if
            // simulate changed the shipment.
            dp_SendungsInfo info = c.info;
            const dp_SendungsFreimachungsInfo result = simulate(info);
            EXPECT_EQ(utf8(result.Produkt), "");
            if (!c.error.empty()) {
                // rfind from position 0 can match only at the start, so this is a prefix test and
                // the returned text may go on after the expected part.
                EXPECT_EQ(utf8(result.Fehlertext).rfind(c.error, 0), 0u) << utf8(result.Fehlertext);
            }
        }
    }
    // M2 is a defined mandant without an inducer, so this failure comes later than the ones above,
    // when a result may already be partly filled. Inland would be 1 for a priced domestic letter;
    // 0 shows that the result was reset.
    dp_SendungsInfo orphan = shipment(u"BRIEF", u"DE", u"53113", u"M2");
    const dp_SendungsFreimachungsInfo reset = simulate(orphan);
    EXPECT_EQ(utf8(reset.Produkt), "");
    EXPECT_EQ(reset.Inland, 0); // every field back to its default
    EXPECT_EQ(GlSimulierteEntgeltabrechnungen.count(), 0);

    const std::string log = run_.log();
    // Two failing runs of this case must leave one entry. The M2 letter below ran once, so its
    // count shows only that a single run does not log twice.
    EXPECT_EQ(occurrences(log, "Der Mandant 'MX' aus der Sendung wurde nicht definiert"), 1) << log;
    EXPECT_EQ(occurrences(log, "Die Postleitzahl 00000 gibt es nicht"), 1) << log;
    EXPECT_EQ(occurrences(log, "PAECKCHEN"), 0) << log;
    EXPECT_EQ(occurrences(log, "definiert keinen Einlieferer fuer BriefPost National. Die Sendungen werden "
                               "zurueck gesetzt"),
              1)
        << log;
}

// The shipment's mandant and country come from the document's notes: the failure's text names them
// as written, in the log as in the text returned.
TEST_F(PostageSimulationTest, WithTheSettingOffAFailureNamesTheShipmentsDataAsWritten)
{
    failuresGoOn();
    // The ids contain %1% and %2%, the form of placeholders in a message template. If a finished
    // text were used as a template again, these parts would be replaced or lost.
    const struct
    {
        const char* name;
        dp_SendungsInfo info;
        std::string error;
    } cases[] = {
        {"mandant", shipment(u"BRIEF", u"DE", u"53113", u"M%1%X%2%"),
         "DPDV-Freimachung: Der Mandant 'M%1%X%2%' aus der Sendung wurde nicht definiert"},
        {"country", shipment(u"BRIEF", u"*%1%"), "DPDV-Freimachung: Das LKZ *%1% ist nicht gueltig"},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        const dp_SendungsFreimachungsInfo result = simulate(c.info);
        // Unlike the prefix test above, this compares the whole text, so anything appended or
        // substituted shows up.
        EXPECT_EQ(utf8(result.Fehlertext), c.error);
        EXPECT_EQ(occurrences(run_.log(), c.error), 1) << run_.log();
    }
}

TEST_F(PostageSimulationTest, TheFirstSimulationReadsTheConfigurationWhenThePriceListsAreEmpty)
{
    // Both lists are emptied because a filled price list would leave no reason to read the
    // configuration.
    GlPreise.reset();
    GlMandanten.reset();
    GlOutputInterface.iniPath = StringC::fromUtf8String(postage_test::fixtureFolder());
    PostageSimulation simulation(StringC::fromUtf8String(postage_test::fixtureFolder() + "dpdv.ini"));
    // The unknown mandant MX makes the simulation fail early. That is enough here, since only the
    // loading of the lists is checked and not the pricing of a letter.
    dp_SendungsInfo info = shipment(u"BRIEF", u"DE", u"53113", u"MX");
    MaterialTypsC materials = letter();
    // With the setting on, the unknown mandant would end the run with -8063 before the checks
    // below are reached.
    PostageState.GlDPDVReporting.AbbruchBeiFehlenderFreimachung = false;
    try {
        simulation.SimuliereSendung(info, materials);
    } catch (...) {
        // The exit arrives as an exception, so an unexpected end of the run is reported with its
        // final message and the remaining checks still run.
        ADD_FAILURE() << run_.finalMessage();
    }
    EXPECT_GT(GlPreise.Inland.count(), 0);
    EXPECT_TRUE(GlSimulierteEntgeltabrechnungen.Simuliert);
}

} // namespace
