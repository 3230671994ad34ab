// The franking of a letter at output: the booking into the real statements, the window text or the
// DataMatrix (never both), and every failure under both values of ABBRUCHBEIFEHLENDERFREIMACHUNG.
#include <string>

#include "ShipmentTesting.h"
#include "postage/PostageFranking.h"
#include "postage/ProduktCash.h"

namespace {

using postage_test::letter;
using postage_test::occurrences;
using postage_test::utf8;

// GoogleTest builds a new fixture object for each test, so every test franks with a
// PostageFranking of its own. The statements it books into are the global lists, which is why the
// tests look at those for the result.
class PostageFrankingTest : public postage_test::ShipmentTest
{
  protected:
    // Taking the shipment by value lets a table entry be franked repeatedly without change. The
    // materials are built anew for each call because the registration is handed a modifiable
    // object.
    dp_SendungsFreimachungsInfo frank(dp_SendungsInfo info)
    {
        MaterialTypsC materials = letter();
        return franking_.RegistriereSendung(info, materials);
    }

    PostageFranking franking_{StringC(u"unused.ini")};
};

TEST_F(PostageFrankingTest, ALetterIsBookedIntoTheRealStatementsAndGetsItsWindowText)
{
    // Two equal shipments go through the same franking object. They must share one statement, so
    // its count stays 1 while the shipment numbers run on from 1 to 2.
    const dp_SendungsFreimachungsInfo first = frank(shipment());
    const dp_SendungsFreimachungsInfo second = frank(shipment());
    EXPECT_EQ(utf8(first.Fehlertext), "");
    EXPECT_EQ(GlEntgeltabrechnungen.count(), 1);
    EXPECT_EQ(GlSimulierteEntgeltabrechnungen.count(), 0);
    EXPECT_EQ(first.SendungsNr, 1);
    EXPECT_EQ(second.SendungsNr, 2);
    // Mehrzweckfeld is taken from the result itself, so this check fixes its place in the text and
    // not its value.
    EXPECT_EQ(utf8(first.FensterText), "001/" + utf8(first.Mehrzweckfeld) + "/00001/05//53113-06.24/0,95EUR");
    EXPECT_EQ(utf8(first.DataMatrix), "");
    EXPECT_TRUE(first.FrankierID.HasValue());
    EXPECT_EQ(utf8(first.Einlieferungstag), "05.06.2024");
}

TEST_F(PostageFrankingTest, ADataMatrixReplacesTheWindowTextWhenTheProductHasAnId)
{
    // The settings have to be in place before the letter is franked, since the choice between
    // window text and DataMatrix is made during that call.
    PostageState.GlFenster.DataMatrix = 1; // V1K
    PostageState.GlExternePreisliste.ServiceID = 12;
    dp_SendungsInfo info = shipment();
    info.Dokument = StringC(u"258");
    const dp_SendungsFreimachungsInfo withId = frank(info);
    EXPECT_EQ(utf8(withId.FensterText), "");
    const std::string content = utf8(withId.DataMatrix);
    // Each byte is written as four characters, a backslash, an x and two hex digits, so 28 bytes
    // give 112 characters. The first 16 characters are therefore four bytes and the last 8 are
    // two.
    EXPECT_EQ(content.size(), 28u * 4);
    EXPECT_EQ(content.substr(0, 16), "\\x44\\x45\\x41\\x02");
    EXPECT_EQ(content.substr(content.size() - 8), "\\x01\\x02");

    // A product without DataMatrix id keeps its window text.
    GlPreise.Inland[0].Produkte[0].ProduktID = 0;
    // The id was changed directly in the price list. Without the flush, a product kept from the
    // first franking could still carry the old id.
    GlProduktCash.Flush();
    const dp_SendungsFreimachungsInfo withoutId = frank(shipment());
    EXPECT_EQ(utf8(withoutId.DataMatrix), "");
    EXPECT_NE(utf8(withoutId.FensterText), "");
}

TEST_F(PostageFrankingTest, EachFailureEndsTheRunWhenTheSettingsSaySoAndNothingIsBooked)
{
    // The helper's defaults describe a letter that can be franked, so each case replaces just the
    // argument that is to fail: the postcode, the mandant or the kind of shipment.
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run_.expectRunEnds([&] { frank(c.info); }, c.code, c.message);
    }
    // Nothing is reset between the cases, so this one count covers all three failures.
    EXPECT_EQ(GlEntgeltabrechnungen.count(), 0);
}

TEST_F(PostageFrankingTest, TheProtocolBeforeAMissingProductCarriesNoLineOfTheDocumentsOwn)
{
    dp_SendungsInfo info = shipment(u"PAECKCHEN");
    // The line break in the name must come out as a blank, both in the final message and in the
    // log. Otherwise the name could begin a log line of its own.
    info.Dokument = StringC(u"doc\n1");
    info.TransportWeg = StringC(u"LAND");
    run_.expectRunEnds(
        [&] { frank(info); }, -8061,
        "Die DV-Freimachung fuers Dokument 'doc 1' scheitere an folgendem Fehler: Es konnte kein "
        "passendes Produkt gefunden werden");
    const std::string log = run_.log();
    const std::string lines[] = {"DPDVFrei Sendungsinfo Dokument 'doc 1':",
                                 "Mandant: M1",
                                 "Sendungsart: PAECKCHEN",
                                 "Laenderkennzeichen: DE",
                                 "Postleitzahl: 53113",
                                 "Gewicht: 10.0g",
                                 "Blaetter: 2",
                                 "TransportWeg: LAND"};
    // Each search starts where the previous line was found, so the lines must appear in this
    // order, though other log text may stand between them.
    std::size_t at = 0;
    for (const std::string& line : lines) {
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << log;
    }
    EXPECT_EQ(log.find("Aktion:"), std::string::npos) << log;
}

TEST_F(PostageFrankingTest, WithTheSettingOffAFailedLetterGetsOnlyItsErrorTextLoggedOnce)
{
    // From here on a failed franking returns a result that carries the error, so frank can be
    // called without expecting the run to end.
    failuresGoOn();
    const struct
    {
        const char* name;
        dp_SendungsInfo info;
        std::string error;
    } cases[] = {
        {"validation", shipment(u"BRIEF", u"DE", u"00000"),
         "DPDV-Freimachung: Die Postleitzahl 00000 gibt es nicht"},
        {"mandant", shipment(u"BRIEF", u"DE", u"53113", u"MX"),
         "DPDV-Freimachung: Der Mandant 'MX' aus der Sendung wurde nicht definiert"},
        // The document must not reach a statement, and says why.
        {"no product", shipment(u"PAECKCHEN"),
         "DPDV-Freimachung: Es konnte kein passendes Produkt gefunden werden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int twice = 0; twice < 2; ++twice) {
            const dp_SendungsFreimachungsInfo result = frank(c.info);
            EXPECT_EQ(utf8(result.Fehlertext), c.error);
            EXPECT_EQ(utf8(result.Produkt), "");
            EXPECT_EQ(utf8(result.FensterText), "");
            EXPECT_EQ(result.SendungsNr, 0);
        }
        // The second letter gets the same error text but adds no second log entry. The log grows
        // over all cases, yet the count stays exact because none of the three texts contains
        // another.
        EXPECT_EQ(occurrences(run_.log(), c.error), 1) << run_.log();
    }
    EXPECT_EQ(GlEntgeltabrechnungen.count(), 0);
}

} // namespace
