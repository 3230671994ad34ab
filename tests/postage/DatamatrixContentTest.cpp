// The franking DataMatrix content: the four layouts byte by byte, the individual data kinds, the
// premium-address fallbacks, the checks that end the run and the fields a value would overflow.
#include <string>

#include "PostageTesting.h"
#include "postage/DatamatrixContent.h"
#include "postage/Mandanten.h"
#include "postage/PostageState.h"
#include "postage/SendungsInfo.h"

namespace {

using postage_test::PostageTest;

std::string utf8(const StringC& text)
{
    return text.toStdUtf8String();
}

// "44 45 41" as the content text writes it: "\x44\x45\x41".
std::string escaped(const std::string& bytes)
{
    // Expects two digits and one separator for each byte, so a literal split over two lines keeps
    // its blank inside the first part. The digits are copied as typed, and the comparisons are
    // case sensitive.
    std::string out;
    for (std::size_t at = 0; at < bytes.size(); at += 3)
        out += "\\x" + bytes.substr(at, 2);
    return out;
}

int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    // The search resumes one character after the start of a hit, so overlapping hits count too:
    // "aa" is found twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The numbers go straight into GlFenster.DataMatrix. V1K and V13K give 28 bytes of content, V1L
// and V13L give 42.
enum Layout { V1K = 1, V1L = 2, V13K = 3, V13L = 4 };

// The domestic letter of the published example: ServiceID 12, payer 300, procedure 01, statement 3,
// run id 0012, shipment 7, product id 1, 0.85 EUR, induction day 15.03.2025, individual data 258.
class DatamatrixContentTest : public PostageTest
{
  protected:
    DatamatrixContentTest()
    {
        PostageState.GlExternePreisliste.ServiceID = 12;
        mandant_.MandantID = StringC(u"M1");
        mandant_.KundenNrZahler = StringC(u"300");
        // The three lists get different numbers, so the procedure byte in the content tells which
        // list it came from: 01 for a domestic letter, 03 for a foreign one.
        addProcedure(mandant_.BriefPostVerfahrensNummern, u"01");
        addProcedure(mandant_.AuslandBriefPostVerfahrensNummern, u"03");
        addProcedure(mandant_.DialogPostVerfahrensNummern, u"02");
        result_.Inland = 1;
        result_.Einlieferer = StringC(u"E1");
        result_.EntgeltabrechnungsNr = 3;
        result_.Mehrzweckfeld = StringC(u"0012");
        result_.SendungsNr = 7;
        result_.ProduktID = 1;
        result_.Produkt = StringC(u"STANDARD");
        result_.Entgelt = DecimalFloat(StringC(u"0.85"));
        result_.Einlieferungstag = StringC(u"15.03.2025");
        shipment_.Dokument = StringC(u"258");
    }

    static void addProcedure(EinliefererVerfNrListC& list, const char16_t* number)
    {
        // The entry belongs to inducer E1, the one set in result_. A letter whose inducer has no
        // entry ends the run, as the case with E9 below shows.
        EinliefererVerfahrensNrC& entry = list.AddNew();
        entry.Einlieferer = StringC(u"E1");
        entry.VerfahrensNr = StringC(number);
    }

    std::string content(int layout)
    {
        // Each encoded byte takes four characters, so byte n starts at character n * 4, which the
        // substr calls below rely on. The call also writes into result_, for instance
        // PremiumAdressIDNr and InfoText, and a later call in the same test starts from that
        // state.
        PostageState.GlFenster.DataMatrix = layout;
        return utf8(ErstelleDatamatrix(result_, mandant_, shipment_));
    }

    void addPremiumProduct(int id, int product)
    {
        PremiumAdressIDProduktC& entry = mandant_.PremiumAdressIDProdukte.AddNew();
        entry.PremiumAdressID = id;
        entry.Produkt = product;
    }

  public: // the table of spoilt contents changes them
    // A test body is a class derived from this one and may not reach protected members through a
    // plain DatamatrixContentTest reference, which is how the lambdas of that table reach them.
    MandantC mandant_;
    dp_SendungsFreimachungsInfo result_;
    dp_SendungsInfo shipment_;
};

TEST_F(DatamatrixContentTest, ThePublishedExamplesGiveTheirBytesInBothLayoutFamilies)
{
    // Numbers are written high byte first: payer 300 is 00 00 00 01 2c, and 0.85 EUR is 85 cents,
    // 00 55. The 15.03.2025 is day 74 of year 25, and 74 * 100 + 25 = 7425 is 1d 01. The
    // individual data 258 are 01 02.
    EXPECT_EQ(content(V1K),
              escaped("44 45 41 02 0c 00 00 00 01 2c 01 00 03 00 00 00 0c 00 00 07 00 01 00 55 1d 01 "
                      "01 02"));
    // The same values in another order: price and day follow the payer, while procedure and
    // statement come after the shipment number. Byte 22 is the premium-address mark, 00 here, and
    // the five bytes behind it hold the individual data.
    EXPECT_EQ(content(V13K),
              escaped("44 45 41 12 0c 00 00 00 01 2c 00 55 1d 01 00 01 00 00 07 01 00 03 00 00 00 "
                      "00 01 02"));
    // The long layouts carry 16 (V1L) and 19 (V13L) bytes of individual data, numeric when asked for.
    PostageState.GlFenster.IndividualDatenTyp = 1;
    // Numeric data are aligned to the right, so 258 stands in the last two bytes with zeros in
    // front.
    EXPECT_EQ(content(V1L),
              escaped("44 45 41 02 0c 00 00 00 01 2c 01 00 03 00 00 00 0c 00 00 07 00 01 00 55 1d 01 "
                      "00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 02"));
    EXPECT_EQ(content(V13L),
              escaped("44 45 41 12 0c 00 00 00 01 2c 00 55 1d 01 00 01 00 00 07 01 00 03 00 00 00 "
                      "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 02"));
    // No DataMatrix asked for: no content, but the checks have run.
    EXPECT_EQ(content(0), "");
}

TEST_F(DatamatrixContentTest, FieldValuesTakeTheirDocumentedForms)
{
    // A run id with a letter is written as 0 and does not end the run. 1.10 EUR is 110 cents, 6e.
    // 0.29 EUR must give 29, 1d; cutting off a product just below 29 would give 28.
    const struct
    {
        const char* name;
        const char16_t* runId;
        const char16_t* price;
        std::string runAndPrice; // run number (4 bytes) ... price (2 bytes) of V1K
    } cases[] = {
        {"run id with a letter", u"00A1", u"0.85", "00 00 00 00|00 55"},
        {"price 1.10", u"0012", u"1.10", "00 00 00 0c|00 6e"},
        {"price 0.29 through single precision", u"0012", u"0.29", "00 00 00 0c|00 1d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        result_.Mehrzweckfeld = StringC(c.runId);
        result_.Entgelt = DecimalFloat(StringC(c.price));
        const std::string text = content(V1K);
        const std::string run = c.runAndPrice.substr(0, c.runAndPrice.find('|'));
        const std::string price = c.runAndPrice.substr(c.runAndPrice.find('|') + 1);
        // In V1K the run number is bytes 13 to 16 and the price bytes 22 and 23.
        EXPECT_EQ(text.substr(13 * 4, 4 * 4), escaped(run));
        EXPECT_EQ(text.substr(22 * 4, 2 * 4), escaped(price));
    }
}

TEST_F(DatamatrixContentTest, IndividualDataAreNumericOrAlphanumericAndCutToTheirField)
{
    // Kind 1 is numeric and 2 alphanumeric; 0 leaves it to the layout, numeric for V1K and V13K,
    // alphanumeric for V1L. A number loses its high bytes: 65536 is 01 00 00 and leaves 00 00 in
    // V1K. Text is padded with blanks, 20, or cut at its end by bytes, so the two bytes of one
    // umlaut fill the V1K field.
    const struct
    {
        const char* name;
        int layout;
        int kind;
        const char16_t* data;
        // A minus sign depends on the layout: V13K writes -5 as 05, V1L writes -1 as ff in all 16
        // bytes. The fifty nines are 10^50 - 1, whose lowest 50 bits are ones, hence the six FF
        // bytes at the end of that row.
        std::string tail; // the written individual data
    } cases[] = {
        {"V1K keeps the lowest two bytes", V1K, 0, u"65536", "\\x00\\x00"},
        {"V1L is alphanumeric by default", V1L, 0, u"AB",
         escaped("41 42 20 20 20 20 20 20 20 20 20 20 20 20 20 20")},
        // Escapes in the data are data: each of their bytes is written.
        {"an escape in the data", V1L, 2, u"\\x41",
         escaped("5c 78 34 31 20 20 20 20 20 20 20 20 20 20 20 20")},
        {"UTF-8 cut to the field", V1K, 2, u"\u00e4bc", escaped("c3 a4")},
        {"V13K numeric loses its sign", V13K, 0, u"-5", escaped("00 00 00 00 05")},
        {"V13K empty numeric data", V13K, 0, u"", escaped("00 00 00 00 00")},
        {"V13L keeps the lowest 19 bytes", V13L, 1, u"99999999999999999999999999999999999999999999999999",
         "\\x3B\\x15\\xF9\\x92\\x66\\x87\\xD2\\xC4\\x05\\x34\\xFD\\xB5\\x63\\xFF\\xFF\\xFF\\xFF\\xFF\\xFF"},
        {"V1L numeric negative fills with ff", V1L, 1, u"-1",
         escaped("ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PostageState.GlFenster.IndividualDatenTyp = c.kind;
        shipment_.Dokument = StringC(c.data);
        const std::string text = content(c.layout);
        EXPECT_EQ(text.size(), (c.layout == V1K || c.layout == V13K ? 28u : 42u) * 4);
        // Stops the test when the content is too short, because the unsigned subtraction in the
        // next check would wrap and substr would throw.
        ASSERT_GE(text.size(), c.tail.size());
        EXPECT_EQ(text.substr(text.size() - c.tail.size()), c.tail);
    }
}

TEST_F(DatamatrixContentTest, APremiumAddressReplacesTheProductAndShortensTheIndividualData)
{
    // 77 is 4d and takes the place of product id 1 in bytes 14 and 15. Bytes 22 to 24 become the
    // mark and the id 3, which leaves three bytes for the individual data where there were five.
    result_.PremiumAdressPlusProduktID = 77;
    addPremiumProduct(3, 1); // PLUS
    // The shipment has no id of its own yet, so the mandant's id is used.
    mandant_.PremiumAdressID = StringC(u"3");
    PostageState.GlFenster.PremiumAdress = 2; // DATA
    EXPECT_EQ(content(V13K),
              escaped("44 45 41 12 0c 00 00 00 01 2c 00 55 1d 01 00 4d 00 00 07 01 00 03 01 00 03 "
                      "00 01 02"));
    EXPECT_EQ(result_.PremiumAdressIDNr, 3);
    EXPECT_EQ(utf8(result_.Zusatzleistungen), "P");
    EXPECT_EQ(utf8(result_.ZusatzleistungenBeschreibung), "PREMIUMADRESS");

    // The shipment's own id wins over the mandant's; an unknown id falls back to the entry of id 1.
    addPremiumProduct(1, 1);
    // Setting 2 gave the mark 01 above; setting 1 gives 02, the first of the three bytes checked
    // below.
    PostageState.GlFenster.PremiumAdress = 1;
    shipment_.PremiumAdressID = StringC(u"5");
    const std::string fallback = content(V13K);
    EXPECT_EQ(fallback.substr(22 * 4, 3 * 4), escaped("02 00 01"));
    EXPECT_NE(run_.log().find("Die PremiumAdressID '5' fuer den Mandanten 'M1' ist unbekannt. Es wird die "
                              "PremiumAdressID '1' verwendet"),
              std::string::npos);
    // V1 layouts and foreign letters never carry a premium address.
    EXPECT_EQ(content(V1K).size(), 28u * 4);
    // result_ is reused, and the first call had left 3 here, so the 0 shows that a V1 call clears
    // the id.
    EXPECT_EQ(result_.PremiumAdressIDNr, 0);
}

TEST_F(DatamatrixContentTest, PremiumAddressProblemsOnlySwitchItOffAndAreLoggedOnce)
{
    const struct
    {
        const char* name;
        const char16_t* id;
        bool withEntry;
        int premiumProduct; // the PLUS product id of the letter's product
        std::string message;
    } cases[] = {
        {"id 100", u"100", true, 77, "DPDV: Die PremiumAdressID '100' ist nicht zulaessig."},
        {"no entries", u"3", false, 77,
         "DPDV: Es wurde eine PremiumAdressID angegeben, aber es exisitert fuer den Mandanten 'M1' keine "
         "PremiumAdressIDProdukt-Angaben. Fuer die Sendung wurde PremiumAdress deaktiviert."},
        {"no premium product", u"3", true, 0,
         "DPDV: PremiumAdress-Rueckstufung. Fuer das Produkt 'STANDARD', ProduktID '1', existiert das "
         "gewuenschte PremiumAdress-Produkt nicht."},
        {"premium product equal to the product", u"3", true, 1,
         "DPDV: PremiumAdress-Rueckstufung. Fuer das Produkt 'STANDARD', ProduktID '1', existiert das "
         "gewuenschte PremiumAdress-Produkt nicht."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Entries would pile up from case to case otherwise, and the case without entries would
        // still find id 3.
        mandant_.PremiumAdressIDProdukte.Flush();
        if (c.withEntry)
            addPremiumProduct(3, 1);
        result_.PremiumAdressPlusProduktID = c.premiumProduct;
        shipment_.PremiumAdressID = StringC(c.id);
        // The second call meets the same problem again and must give the same content without a
        // second message.
        for (int twice = 0; twice < 2; ++twice) {
            const std::string text = content(V13K);
            EXPECT_EQ(text.substr(22 * 4, 4), "\\x00");
            EXPECT_EQ(result_.PremiumAdressIDNr, 0);
        }
        // The log is counted over the whole test. The last two cases share one message, so it must
        // still stand there once after four calls.
        EXPECT_EQ(occurrences(run_.log(), c.message), 1) << run_.log();
    }
}

TEST_F(DatamatrixContentTest, AForeignLetterGetsPortPayeInItsInfoText)
{
    result_.Inland = 0;
    // The content itself does not matter here; the call is made for the text it puts into the
    // empty InfoText.
    content(V1K);
    EXPECT_EQ(utf8(result_.InfoText), "Port pay\xc3\xa9");
    // A text that is already there is kept, and the addition goes on a new line below it.
    result_.InfoText = StringC(u"Luftpost par avion");
    const std::string text = content(V13K);
    EXPECT_EQ(utf8(result_.InfoText), "Luftpost par avion\nPort pay\xc3\xa9");
    // The foreign procedure number, and no premium address abroad.
    EXPECT_EQ(text.substr(19 * 4, 4), "\\x03");
}

TEST_F(DatamatrixContentTest, ContentThatCannotBeEncodedEndsTheRun)
{
    const struct
    {
        const char* name;
        // A plain function pointer: the lambdas capture nothing and change either the fixture
        // passed to them or the global PostageState.
        void (*spoil)(DatamatrixContentTest&);
        int layout;
        int code;
        std::string message;
    } cases[] = {
        {"inducer without procedure number",
         [](DatamatrixContentTest& t) { t.result_.Einlieferer = StringC(u"E9"); }, V1K, -8009,
         "DPDV: DPDV-Fehler: Fuer den Mandanten M1 ist die benoetigte Verfahrensnummer ungueltig oder "
         "fehlt."},
        {"service id 0", [](DatamatrixContentTest&) { PostageState.GlExternePreisliste.ServiceID = 0; }, V1K,
         -8012,
         "DPDV-Fehler: Die ServiceID der externen Preisliste ist nicht gesetzt, wird aber fuer Datamatrix "
         "benoetigt."},
        {"no such day", [](DatamatrixContentTest& t) { t.result_.Einlieferungstag = StringC(u"31.02.2025"); },
         V1K, -8010, "DPDV-Fehler: Ungueltige Datumsangabe fuer den Einliefertag '31.02.2025'"},
        {"product id 0", [](DatamatrixContentTest& t) { t.result_.ProduktID = 0; }, V1K, -8011,
         "DPDV-Fehler: Fuer die Erzeugung eines Datamatrix-Barcodes benoetigen alle Post-Produkte eine "
         "ProduktID "
         "in der dpdv.ini"},
        {"letters in numeric data", [](DatamatrixContentTest& t) { t.shipment_.Dokument = StringC(u"12a"); },
         V13K, -8020,
         "DPDV-Freimachung: Datenfehler in den individuellen Daten des DataMatrix-Barcodes. Es sollte nur "
         "Ziffern "
         "enthalten."},
        // A value that does not fit its field would print a valid-looking wrong franking.
        {"postage above 655.35",
         [](DatamatrixContentTest& t) { t.result_.Entgelt = DecimalFloat(StringC(u"655.36")); }, V1K, -8011,
         "DPDV-Fehler: Der Wert 65536 passt nicht in das Datamatrix-Feld Entgelt"},
        {"statement number", [](DatamatrixContentTest& t) { t.result_.EntgeltabrechnungsNr = 70000; }, V13K,
         -8011, "DPDV-Fehler: Der Wert 70000 passt nicht in das Datamatrix-Feld Entgeltabrechnungsnummer"},
        {"shipment number", [](DatamatrixContentTest& t) { t.result_.SendungsNr = 16777216; }, V1K, -8011,
         "DPDV-Fehler: Der Wert 16777216 passt nicht in das Datamatrix-Feld Sendungsnummer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DatamatrixContentTest& self = *this;
        // The test goes on after each run that ends, so both records are copied first and put
        // back, and every case starts with one fault.
        const dp_SendungsFreimachungsInfo kept = result_;
        const dp_SendungsInfo keptShipment = shipment_;
        c.spoil(self);
        run_.expectRunEnds([&] { content(c.layout); }, c.code, c.message);
        result_ = kept;
        shipment_ = keptShipment;
        // The service id lives in the global state, which the two copies do not cover.
        PostageState.GlExternePreisliste.ServiceID = 12;
    }
    // The largest values that fit pass.
    result_.Entgelt = DecimalFloat(StringC(u"655.35"));
    // 16777215 is ff ff ff, the most three bytes hold, and 655.35 EUR is 65535 cents, the most two
    // bytes hold. The table above tries one more than each.
    result_.SendungsNr = 16777215;
    EXPECT_EQ(content(V1K).substr(17 * 4, 3 * 4), escaped("ff ff ff"));
}

} // namespace
