// The product search over a domestic and a foreign price list built in code (the domestic letter
// formats Standard, Kompakt, Gross and Maxi), the price look-up with the InfoPost weight rule, and the
// look-up by code.
#include <string>
#include <vector>

#include "PostageTesting.h"
#include "inserter/MaterialC.h"
#include "inserter/MaterialsAndFormatsC.h"
#include "postage/Preise.h"

namespace {

using postage_test::PostageTest;

// Turns the wide text into UTF-8 so that the checks can compare it with plain string literals and
// print it on failure.
std::string utf8(const StringC& text)
{
    return text.toStdUtf8String();
}

// Reads the amount from text, so a price such as 0.95 never passes through a binary double, which
// cannot hold it exactly.
DecimalFloat dec(const char16_t* text)
{
    return DecimalFloat(StringC(text));
}

// Limits in millimetres. An empty {} sets all four to zero, which the size test takes as no limit.
struct Bounds
{
    int lengthMin, lengthMax, widthMin, widthMax;
};

// Appends a product to the shipment type, which is created on first use, so the order of calls is
// the order in which the search meets the products. Each code gets its own offset: code 11 becomes
// 1011, 2011, 3011 and 4011, so a check can tell which field a value came from. Callers set
// further flags through the returned reference before they add the next product to the same list.
Produkt& addProduct(ListT<SendungsartC>& list, const char16_t* type, const char16_t* name, double weight,
                    const char16_t* price, Bounds bounds, double thickness, int code)
{
    Produkt& product = Preise::findOrAppend(list, StringC(type)).Produkte.AddNew();
    product.Name = StringC(name);
    product.Gewicht = weight;
    product.Entgelt = dec(price);
    product.LaengeMin = bounds.lengthMin;
    product.LaengeMax = bounds.lengthMax;
    product.BreiteMin = bounds.widthMin;
    product.BreiteMax = bounds.widthMax;
    product.Dicke = thickness;
    product.ProduktID = code;
    product.ProduktCode = code;
    product.KoopCode = 1000 + code;
    product.BZACode = 2000 + code;
    product.BZECode = 3000 + code;
    product.AufzahlCode = 4000 + code;
    // All these ids share one value, so for code 1 the hybrid output of the search must be 101.
    for (int& id : product.PremiumAdressProduktIDs)
        id = 100 + code;
    return product;
}

// A4 sheets of 5 g and 0.1 mm, foldable.
MaterialC a4(int count)
{
    MaterialC sheet;
    sheet.MaterialID = StringC(u"A4");
    sheet.Height = 297;
    sheet.Width = 210;
    sheet.Thickness = 0.1f;
    sheet.Weight = 5;
    // One layer means unfolded. The search raises this when it folds the sheet into an envelope,
    // and the tests read it back to see whether it did.
    sheet.FoldLayers = 1;
    // A single entry stands for the whole stack, while weight and thickness are per sheet: a count
    // of 4 gives 4 x 5 g = 20 g.
    sheet.No = count;
    return sheet;
}

// Leaves the envelope empty, so the search takes its candidates from the envelope list or, if that
// is empty too, from the defaults.
MaterialTypsC letterOf(int sheets)
{
    MaterialTypsC letter;
    letter.sheets.Add(a4(sheets));
    return letter;
}

// The outputs of one search, with the caller's values of the domestic-only codes set to -1.
struct Search
{
    StringC name;
    // Starting at -1 shows whether the search wrote a value. A search without a result still sets
    // id, hybrid and code to 0.
    int id = -1, basis = -1, plus = -1, fokus = -1, report = -1, retoure = -1, retoureExtra = -1, hybrid = -1;
    // The cooperation, BZA, BZE and top-up codes keep their -1 in foreign searches, where they add
    // up to -4.
    int code = -1, koop = -1, bza = -1, bze = -1, aufzahl = -1;
    // Grams left up to the weight limit of the product found; it stays -1 when nothing fits.
    double rest = -1;
    Produkt* found = nullptr;
};

// GoogleTest builds a new fixture for each test, so a test may change products, flags and the
// mandant. The price lists and the materials are globals, though, and the searches write to the
// materials as well.
class ProductSearchTest : public PostageTest
{
  protected:
    ProductSearchTest()
    {
        // A search can add the letter's own envelope to the configured materials. Resetting here
        // and in the destructor keeps such an envelope out of the next test.
        GlMaterialsFormats.reset();
        mandant_.MandantID = StringC(u"M1");
        // The products are appended to whatever the list holds, so it has to be empty at this
        // point: tests reach BRIEF as Inland[0] and POSTKARTE as Inland[1].
        ListT<SendungsartC>& domestic = GlPreise.Inland;
        // Deutsche Post's domestic letter formats: length and width in millimetres.
        addProduct(domestic, u"BRIEF", u"STANDARD", 20, u"0.95", {140, 235, 90, 125}, 5, 1);
        // The first product that fits wins, so the formats must go from small to large. With MAXI
        // in front, every light letter that meets its bounds would become a MAXI.
        addProduct(domestic, u"BRIEF", u"KOMPAKT", 50, u"1.10", {100, 235, 70, 125}, 10, 11);
        addProduct(domestic, u"BRIEF", u"GROSS", 500, u"1.80", {100, 353, 70, 250}, 20, 21);
        // Same length and width as GROSS; only the weight and thickness limits tell the two apart.
        addProduct(domestic, u"BRIEF", u"MAXI", 1000, u"2.90", {100, 353, 70, 250}, 50, 31);
        Produkt& card =
            addProduct(domestic, u"POSTKARTE", u"POSTKARTE", 5, u"0.95", {140, 235, 90, 125}, 1, 41);
        // Without an envelope the card is measured by itself, so its sheet alone has to meet the
        // size, weight and thickness limits.
        card.Umschlag = false;
        ListT<SendungsartC>& foreign = GlPreise.Ausland;
        Produkt& eu = addProduct(foreign, u"BRIEF", u"EU", 20, u"1.25", {140, 235, 90, 125}, 5, 51);
        eu.EU = true;
        eu.Europa = true;
        // The flag is off, yet an EU search by air must still find this product, which proves that
        // the air flag is ignored there.
        eu.Luft = false;
        // Keeps the default flags, which is what a worldwide search by air matches.
        addProduct(foreign, u"BRIEF", u"WELT LUFT", 20, u"1.70", {140, 235, 90, 125}, 5, 61);
        Produkt& land = addProduct(foreign, u"BRIEF", u"WELT LAND", 20, u"1.60", {140, 235, 90, 125}, 5, 71);
        land.Luft = false;
    }
    ~ProductSearchTest() override { GlMaterialsFormats.reset(); }

    // Changes its arguments: on success the letter receives the chosen envelope and folding, and
    // an empty envelope list is filled with the defaults unless the letter has an envelope of its
    // own. The last three flags describe the destination of a foreign search.
    Search search(const char16_t* type, bool inland, MaterialTypsC& letter, ListT<StringC>& envelopes,
                  bool europa = false, bool eu = false, bool luft = true)
    {
        Search s;
        // The outputs are a long run of int references, so the compiler accepts them in any order.
        // Keep them in the order of the parameters of ermittleProdukt, or the checks read the
        // wrong code.
        s.found =
            GlPreise.ermittleProdukt(s.name, StringC(type), inland ? 1 : 0, europa, eu, luft, s.id, s.basis,
                                     s.plus, s.fokus, s.report, s.retoure, s.retoureExtra, s.hybrid, s.code,
                                     s.koop, s.bza, s.bze, s.aufzahl, s.rest, mandant_, letter, envelopes);
        return s;
    }

    // For tests that do not look at the envelope list. The list is empty and local, so each call
    // starts again from the defaults or the letter's own envelope.
    Search search(const char16_t* type, bool inland, MaterialTypsC& letter)
    {
        ListT<StringC> envelopes;
        return search(type, inland, letter, envelopes);
    }

    // Has no product codes at first, which permits every product. As soon as one code is added,
    // only listed products are found.
    MandantC mandant_;
};

// Two sheets weigh 10 g and stay within the 20 g of STANDARD even with the envelope, so the search
// ends at the first product.
TEST_F(ProductSearchTest, ALetterGetsTheFirstProductItFitsAndTheDefaultEnvelopes)
{
    MaterialTypsC letter = letterOf(2);
    ListT<StringC> envelopes;
    const Search s = search(u"BRIEF", true, letter, envelopes);
    ASSERT_NE(s.found, nullptr);
    EXPECT_EQ(utf8(s.name), "STANDARD");
    ASSERT_EQ(envelopes.count(), 2);
    EXPECT_EQ(utf8(envelopes[0]) + "," + utf8(envelopes[1]), "DINLANGPLUS,C4");
    // The letter keeps the chosen envelope and is folded into it.
    EXPECT_EQ(utf8(letter.envelope.MaterialID), "DINLANGPLUS");
    EXPECT_EQ(letter.envelope.No, 1);
    EXPECT_GT(letter.sheets[0].FoldLayers, 1);
    // The trace test shows 24.6 g for four sheets of 20 g in this envelope, so it weighs 4.6 g and
    // 20 - 10 - 4.6 leaves 5.4 g. The tolerance covers the rounding of doubles.
    EXPECT_NEAR(s.rest, 20 - 10 - letter.envelope.Weight, 1e-9);
    EXPECT_EQ(s.id, 1);
    EXPECT_EQ(s.hybrid, 101);
    EXPECT_EQ(s.code, 1);
    EXPECT_EQ(s.koop + s.bza + s.bze + s.aufzahl, 1001 + 2001 + 3001 + 4001);
}

TEST_F(ProductSearchTest, HeavierAndLargerLettersMoveUpTheFormats)
{
    struct Row
    {
        int sheets;
        std::vector<const char16_t*> envelopes;
        std::string product;
        std::string envelope;
        const char* why;
    };
    // An empty envelope list stands for the defaults. Four sheets weigh 20 g plus 4.6 g, above the
    // 20 g of STANDARD but within the 50 g of KOMPAKT. C4 exceeds the 235 x 125 mm of both, so
    // GROSS is the first to take it. 150 sheets weigh 750 g, between the 500 g of GROSS and the
    // 1000 g of MAXI.
    const std::vector<Row> rows = {
        {2, {}, "STANDARD", "DINLANGPLUS", "light enough for Standard"},
        {4, {}, "KOMPAKT", "DINLANGPLUS", "24.6 g is too heavy for Standard"},
        {2, {u"C4"}, "GROSS", "C4", "an unfolded A4 letter needs Gross"},
        {150, {}, "MAXI", "C4", "150 sheets are too thick for Gross"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // Each row needs a new letter: the search leaves its envelope in the letter, and that
        // envelope would be the only candidate in the next search.
        MaterialTypsC letter = letterOf(row.sheets);
        ListT<StringC> envelopes;
        for (const char16_t* envelope : row.envelopes)
            envelopes.Add(StringC(envelope));
        const Search s = search(u"BRIEF", true, letter, envelopes);
        EXPECT_EQ(utf8(s.name), row.product);
        EXPECT_EQ(utf8(letter.envelope.MaterialID), row.envelope);
    }
}

TEST_F(ProductSearchTest, NoFittingProductLeavesTheOutputsAndTheLetterAlone)
{
    MaterialTypsC letter = letterOf(400); // 2000 g: heavier than Maxi
    ListT<StringC> envelopes;
    const Search none = search(u"BRIEF", true, letter, envelopes);
    EXPECT_EQ(none.found, nullptr);
    EXPECT_EQ(utf8(none.name), "");
    // These three are cleared before the result is known, whereas the cooperation code and the
    // rest below are written only when a product is found.
    EXPECT_EQ(none.id + none.hybrid + none.code, 0);
    EXPECT_EQ(none.koop, -1);
    EXPECT_EQ(none.rest, -1);
    // The envelope and the folding reach the letter only with a product, so a caller can search
    // again with the same letter.
    EXPECT_EQ(letter.envelope.MaterialID.length(), 0);
    EXPECT_EQ(letter.sheets[0].FoldLayers, 1);
    EXPECT_EQ(envelopes.count(), 2); // the defaults stay

    MaterialTypsC other = letterOf(1);
    ListT<StringC> untouched;
    // No list has this shipment type, yet the default envelopes are filled in, so that step does
    // not depend on finding the type.
    EXPECT_EQ(search(u"PAKET", true, other, untouched).found, nullptr);
    EXPECT_EQ(untouched.count(), 2);
}

// One sheet folded in three makes three layers, within the four that TASCHE holds, and 5 g + 4 g
// stays below 20 g.
TEST_F(ProductSearchTest, TheLettersOwnEnvelopeIsTheOnlyCandidateWithoutAList)
{
    MaterialTypsC letter = letterOf(1);
    letter.envelope.MaterialID = StringC(u"TASCHE");
    letter.envelope.Height = 114;
    letter.envelope.Width = 229;
    letter.envelope.Weight = 4;
    letter.envelope.SheetsLayers = 4;
    ListT<StringC> envelopes;
    Search s = search(u"BRIEF", true, letter, envelopes);
    // The list stays empty because the letter brought its own envelope; the defaults are not
    // added.
    EXPECT_EQ(envelopes.count(), 0);
    EXPECT_EQ(utf8(s.name), "STANDARD");
    EXPECT_EQ(utf8(letter.envelope.MaterialID), "TASCHE");

    // Two A4 sheets folded in three are six layers: more than the envelope holds, and no other
    // envelope is tried.
    MaterialTypsC thick = letterOf(2);
    thick.envelope = letter.envelope;
    thick.envelope.No = 0;
    // Switches on the search trace. A null result does not say why the letter was refused, so the
    // reason has to be read from the log.
    PostageState.GlDPDVReporting.ProduktsucheAusgeben = true;
    s = search(u"BRIEF", true, thick, envelopes);
    EXPECT_EQ(s.found, nullptr);
    EXPECT_NE(run_.log().find("Kuvert fasst keine 2 Blatt bzw. 6 Lagen"), std::string::npos) << run_.log();

    // No sheet-layer limit at all takes the six layers. (Completion made TASCHE a configured
    // envelope with its limit, so the unlimited one has an id of its own.)
    thick.envelope.MaterialID = StringC(u"BEUTEL");
    thick.envelope.SheetsLayers = 0;
    EXPECT_EQ(utf8(search(u"BRIEF", true, thick, envelopes).name), "STANDARD");
}

// Uses the postcard, with limits of 5 g and 1 mm, because no envelope adds to its weight or
// thickness. The 148 x 105 mm sheet is inside the size bounds, so each row depends on the two
// varied values alone.
TEST_F(ProductSearchTest, WeightAndThicknessHaveTheirTolerances)
{
    struct Row
    {
        double weight;
        float thickness;
        bool fits;
        const char* why;
    };
    const Row rows[] = {
        {5.0, 1.0f, true, "at both limits"},
        {5.001, 1.0f, true, "0.001 g heavier still fits"},
        {5.0011, 1.0f, false, "anything heavier does not"},
        {5.0, 1.00009f, true, "less than 0.0001 mm thicker still fits"},
        {5.0, 1.0002f, false, "thicker does not"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        MaterialTypsC card;
        MaterialC sheet;
        sheet.MaterialID = StringC(u"KARTE");
        sheet.Height = 148;
        sheet.Width = 105;
        sheet.Weight = row.weight;
        sheet.Thickness = row.thickness;
        card.sheets.Add(sheet);
        EXPECT_EQ(search(u"POSTKARTE", true, card).found != nullptr, row.fits);
    }
}

TEST_F(ProductSearchTest, AZeroLimitIsNoLimit)
{
    // Index 1 is POSTKARTE, the second shipment type that the fixture adds to the domestic list.
    Produkt& card = GlPreise.Inland[1].Produkte[0];
    // A limit of 0.001 g still counts as zero. Taken as a real limit, it would refuse the 500 g
    // sheet below.
    card.Gewicht = 0.001;
    card.Dicke = 0;
    MaterialTypsC heavy;
    MaterialC sheet;
    sheet.Height = 148;
    sheet.Width = 105;
    sheet.Weight = 500;
    sheet.Thickness = 30;
    heavy.sheets.Add(sheet);
    EXPECT_EQ(utf8(search(u"POSTKARTE", true, heavy).name), "POSTKARTE");
}

// The envelope set here must neither prevent the match nor count towards the weight: 5 g less the
// 3 g card leaves 2 g.
TEST_F(ProductSearchTest, APostcardIsOneSheetWithoutInsertionsAndLosesItsEnvelope)
{
    MaterialC card;
    card.Height = 148;
    card.Width = 105;
    card.Weight = 3;
    MaterialTypsC single;
    single.sheets.Add(card);
    single.envelope.MaterialID = StringC(u"DINLANG");
    single.envelope.No = 1;
    const Search s = search(u"POSTKARTE", true, single);
    EXPECT_EQ(utf8(s.name), "POSTKARTE");
    EXPECT_EQ(single.envelope.MaterialID.length(), 0);
    EXPECT_EQ(single.envelope.No, 1); // back to a new material
    EXPECT_NEAR(s.rest, 2, 1e-9);

    MaterialTypsC two;
    // Two sheets are one entry with a count of 2, so the search has to look at the count and not
    // at the number of entries.
    card.No = 2;
    two.sheets.Add(card);
    EXPECT_EQ(search(u"POSTKARTE", true, two).found, nullptr);

    MaterialTypsC withInsertion;
    // Back to one sheet, so that the insertion is the only reason left for the refusal.
    card.No = 1;
    withInsertion.sheets.Add(card);
    withInsertion.insertions.Add(card);
    PostageState.GlDPDVReporting.ProduktsucheAusgeben = true;
    EXPECT_EQ(search(u"POSTKARTE", true, withInsertion).found, nullptr);
    EXPECT_NE(run_.log().find("Postkarte kann keine Beilagen haben"), std::string::npos);
}

TEST_F(ProductSearchTest, ForeignSearchesMatchTheDestinationAndLeaveTheDomesticCodes)
{
    struct Row
    {
        bool europa, eu, luft;
        std::string product;
        const char* why;
    };
    // The first row asks for air and still gets the EU product, whose air flag is off. The last
    // row finds nothing: the EU product needs an EU destination, and the other two are not marked
    // for Europe.
    const Row rows[] = {
        {true, true, true, "EU", "an EU destination ignores the air flag"},
        {false, false, true, "WELT LUFT", "worldwide by air"},
        {false, false, false, "WELT LAND", "worldwide by land"},
        {true, false, true, "", "Europe outside the EU has no product here"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        MaterialTypsC letter = letterOf(1);
        ListT<StringC> envelopes;
        const Search s = search(u"BRIEF", false, letter, envelopes, row.europa, row.eu, row.luft);
        EXPECT_EQ(utf8(s.name), row.product);
        // Four untouched values of -1 make -4, with or without a product.
        EXPECT_EQ(s.koop + s.bza + s.bze + s.aufzahl, -4);
    }
}

TEST_F(ProductSearchTest, UnusableAndUnpermittedProductsAreSkipped)
{
    // STANDARD is passed over although it would fit, so KOMPAKT, the next in the list, is found.
    GlPreise.Inland[0].Produkte[0].Verwenden = false;
    MaterialTypsC letter = letterOf(1);
    EXPECT_EQ(utf8(search(u"BRIEF", true, letter).name), "KOMPAKT");
    // With one code listed, all other products are barred: KOMPAKT has code 11 and is skipped, so
    // GROSS with code 21 comes next.
    mandant_.ProduktCodes.Add(21);
    MaterialTypsC other = letterOf(1);
    EXPECT_EQ(utf8(search(u"BRIEF", true, other).name), "GROSS");
}

TEST_F(ProductSearchTest, TheTraceShowsEveryStepWithDocumentDataMadeHarmless)
{
    PostageState.GlDPDVReporting.ProduktsucheAusgeben = true;
    // The line break must come out as a blank, so that a value from the data cannot begin a log
    // line of its own.
    mandant_.MandantID = StringC(u"M1\nFAKE");
    // Four sheets make the search take its longer path: STANDARD fails with DINLANGPLUS on weight
    // and with C4 on size, then KOMPAKT fits.
    MaterialTypsC letter = letterOf(4);
    search(u"BRIEF", true, letter);
    const std::string log = run_.log();
    const char* lines[] = {"DPDVFrei Produktsuche fuer Sendung:",
                           "Mandant: M1 FAKE",
                           "Sendungsart: BRIEF",
                           "National",
                           "Gewicht ohne Kuvert: 20",
                           "Blatt: 4",
                           "Moegliche Briefumschlaege: DINLANGPLUS,C4",
                           "Suche Sendungsart BRIEF in den Inlandspreisen",
                           "Sendungsart gefunden",
                           "Produkt 'STANDARD' untersuchen",
                           "Teste auf Kuvert 'DINLANGPLUS'",
                           "Gewicht von 24.6",
                           "Teste auf Kuvert 'C4'",
                           "Hoehe und/oder Breite des Kuverts passen nicht zum Produkt",
                           "Produkt 'KOMPAKT' untersuchen",
                           "Produkt 'KOMPAKT' passt mit Kuvert 'DINLANGPLUS'"};
    // Each text is looked for from the place of the one before, so the test checks the order of
    // the steps as well as their presence. Other text may stand in between.
    std::size_t from = 0;
    for (const char* line : lines) {
        const std::size_t found = log.find(line, from);
        ASSERT_NE(found, std::string::npos) << line << "\n" << log;
        from = found;
    }

    // Off, the search writes nothing.
    PostageState.GlDPDVReporting.ProduktsucheAusgeben = false;
    // The log still holds the first search, so silence is shown by an unchanged length and not by
    // an empty log.
    const std::size_t before = run_.log().size();
    MaterialTypsC quiet = letterOf(1);
    search(u"BRIEF", true, quiet);
    EXPECT_EQ(run_.log().size(), before);
}

TEST_F(ProductSearchTest, TheFixturesPriceListAndMandantGiveTheirProducts)
{
    // Drops the products the fixture built, so that the results below can only come from the price
    // list that the ini file loads.
    GlPreise.reset();
    GlOutputInterface.iniPath = StringC::fromUtf8String(postage_test::fixtureFolder());
    Read_dpdv_ini(StringC::fromUtf8String(postage_test::fixtureFolder() + "dpdv.ini"));
    mandant_ = GlMandanten[GlMandanten.FindMandat(StringC(u"M1"))]; // product codes 1, 11 and 21

    MaterialTypsC letter = letterOf(2);
    Search s = search(u"BRIEF", true, letter);
    EXPECT_EQ(utf8(s.name), "STANDARD");
    EXPECT_EQ(s.koop + s.bza + s.bze, 1001 + 2001 + 3001);
    MaterialTypsC heavy = letterOf(150); // 750 g: Maxi, which the mandant may not use
    EXPECT_EQ(search(u"BRIEF", true, heavy).found, nullptr);
    MaterialTypsC abroad = letterOf(1);
    ListT<StringC> envelopes;
    EXPECT_EQ(search(u"BRIEF", false, abroad, envelopes, true, true, true).found, nullptr); // nor abroad
    // With the list of codes empty, every product is permitted again, and the same foreign search
    // now succeeds.
    mandant_.ProduktCodes.Flush();
    EXPECT_EQ(utf8(search(u"BRIEF", false, abroad, envelopes, true, true, true).name), "STANDARD EU");

    // Starts as true so that the check below proves the look-up writes the flag even when no VAT
    // applies.
    bool vat = true;
    StringC standard(u"STANDARD");
    EXPECT_EQ(utf8(GlPreise.ermittlePreis(StringC(u"INFOPOST"), standard, 1, 45.2, vat).toString()), "0.45");
    EXPECT_FALSE(vat);
    // 2001 is the BZA code of the product whose own code is 1, so this goes through one of the
    // secondary codes.
    EXPECT_EQ(GlPreise.ermittleProdukt(2001, StringC())->ProduktCode, 1);
    EXPECT_EQ(GlPreise.ermittleProdukt(8005, StringC()), nullptr); // a top-up code names no product
}

// --- size test --------------------------------------------------------------------------------------------

TEST_F(ProductSearchTest, TheSizeTestTakesWholeMillimetresAndOrdersTheBounds)
{
    struct Row
    {
        Bounds bounds;
        float height, width;
        bool fits;
        const char* why;
    };
    // Fractions are cut off, not rounded. The longer side is compared with the length whichever
    // way the material lies, and the bounds are put in order first. A side or bound of zero is
    // left out of the test, while 80 mm fails against the minimum width of 90.
    const Row rows[] = {
        {{140, 235, 90, 125}, 114, 229, true, "DIN long plus fits Standard"},
        {{140, 235, 90, 125}, 229, 114, true, "turned round"},
        {{140, 235, 90, 125}, 114, 235.9f, true, "235.9 mm counts as 235"},
        {{140, 235, 90, 125}, 114, 236, false, "longer than the length"},
        {{235, 140, 125, 90}, 114, 229, true, "bounds given the wrong way round"},
        {{90, 125, 140, 235}, 114, 229, true, "length and width bounds swapped"},
        {{140, 235, 90, 125}, 0, 200, true, "a zero size is not tested"},
        {{0, 235, 0, 0}, 20, 30, true, "zero bounds are not tested"},
        {{140, 235, 90, 125}, 80, 229, false, "narrower than the width"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        Produkt product;
        product.LaengeMin = row.bounds.lengthMin;
        product.LaengeMax = row.bounds.lengthMax;
        product.BreiteMin = row.bounds.widthMin;
        product.BreiteMax = row.bounds.widthMax;
        MaterialC material;
        material.Height = row.height;
        material.Width = row.width;
        EXPECT_EQ(product.CheckProduktGroesse(material), row.fits);
    }
}

// --- prices -----------------------------------------------------------------------------------------------

TEST_F(ProductSearchTest, InfoPostPricesCountWholeGramsAndRoundHalfCentsUp)
{
    struct Row
    {
        const char16_t *price, *factor;
        double base, weight;
        const char* expected;
        const char* why;
    };
    // The price is the base price plus the factor for each whole gram above the base weight. 25.7
    // g is 5.7 g above 20, so 5 x 0.002 = 0.01 is added to 0.28. At 70 g, 50 x 0.0005 = 0.025
    // gives 0.145, which becomes 0.15.
    const Row rows[] = {
        {u"0.28", u"0.002", 20, 25.7, "0.29", "the worked example: five whole grams"},
        {u"0.28", u"0.002", 20, 20.9, "0.28", "less than a gram above the base"},
        {u"0.28", u"0.002", 20, 10, "0.28", "below the base weight"},
        {u"0.12", u"0.0005", 20, 70, "0.15", "exactly half a cent rounds up"},
        {u"0.12", u"0.0004", 20, 70, "0.14", "less than half a cent rounds down"},
        {u"0.28", u"0", 20, 70, "0.28", "no factor: the plain price"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        Produkt product;
        product.Entgelt = dec(row.price);
        product.Faktor = dec(row.factor);
        product.BasisGewicht = row.base;
        EXPECT_EQ(utf8(product.BerechneInfoPostPreis(row.weight).toString()), row.expected);
    }
}

TEST_F(ProductSearchTest, ThePriceLookUpTakesTheFirstUsableProductOfTheName)
{
    // The bounds and the thickness can stay empty because the price look-up goes by type, name and
    // the domestic flag.
    Produkt& info = addProduct(GlPreise.Inland, u"INFOPOST", u"STANDARD", 20, u"0.28", {}, 0, 81);
    info.InfoPost = 1;
    info.Faktor = dec(u"0.002");
    info.BasisGewicht = 20;
    info.MwSt = true;
    Produkt& foreign = addProduct(GlPreise.Ausland, u"INFOPOST", u"STANDARD", 20, u"0.50", {}, 0, 82);
    foreign.InfoPost = 1;
    foreign.Faktor = dec(u"0.002");
    foreign.BasisGewicht = 20;
    // Index 0 is the fixture's STANDARD at 0.95. Once it is switched off, the look-up must go on
    // to the second product of that name, added below at 0.85.
    Produkt& unused = GlPreise.Inland[0].Produkte[0];
    unused.Verwenden = false;
    addProduct(GlPreise.Inland, u"BRIEF", u"STANDARD", 20, u"0.85", {}, 0, 2);

    bool vat = false;
    StringC standard(u"STANDARD");
    EXPECT_EQ(utf8(GlPreise.ermittlePreis(StringC(u"INFOPOST"), standard, 1, 25.7, vat).toString()), "0.29");
    EXPECT_TRUE(vat);
    // The foreign product has the same factor and base weight, but its plain price is returned.
    // The weight rule would have given 0.51.
    EXPECT_EQ(utf8(GlPreise.ermittlePreis(StringC(u"INFOPOST"), standard, 0, 25.7, vat).toString()), "0.5");
    EXPECT_FALSE(vat);
    EXPECT_EQ(utf8(GlPreise.ermittlePreis(StringC(u"BRIEF"), standard, 1, 10, vat).toString()), "0.85");
}

TEST_F(ProductSearchTest, APriceThatCannotBeDeterminedEndsTheRun)
{
    // A price below one cent counts as no price, so this product is found and the run still ends.
    addProduct(GlPreise.Inland, u"FREI", u"NULL", 20, u"0.009", {}, 0, 91);
    StringC standard(u"STANDARD");
    StringC gone(u"GONE");
    StringC free(u"NULL");
    bool vat = true;
    const std::string message = "DPDV-Fehler: Fehler bei der Entgeltbestimmung";
    // Four causes lead to the same code and message: an unknown shipment type, an unknown product
    // name, a price below a cent and a product that is switched off.
    run_.expectRunEnds([&] { GlPreise.ermittlePreis(StringC(u"PAKET"), standard, 1, 10, vat); }, -8007,
                       message);
    // The flag is cleared before the run ends, so the caller's earlier value does not survive the
    // error.
    EXPECT_FALSE(vat);
    run_.expectRunEnds([&] { GlPreise.ermittlePreis(StringC(u"BRIEF"), gone, 1, 10, vat); }, -8007, message);
    run_.expectRunEnds([&] { GlPreise.ermittlePreis(StringC(u"FREI"), free, 1, 10, vat); }, -8007, message);
    GlPreise.Inland[0].Produkte[0].Verwenden = false;
    run_.expectRunEnds([&] { GlPreise.ermittlePreis(StringC(u"BRIEF"), standard, 1, 10, vat); }, -8007,
                       message);
}

TEST_F(ProductSearchTest, TheLookUpByCodeKnowsForeignProductsByTheirProductCodeOnly)
{
    struct Row
    {
        int code;
        const char16_t* type;
        std::string product;
        const char* why;
    };
    // An empty type searches all shipment types. 3041 belongs to POSTKARTE, so it is not found
    // within BRIEF. For WELT LUFT, 61 is found but its cooperation code 1061 is not.
    const Row rows[] = {
        {11, u"", "KOMPAKT", "a domestic product code"},
        {1011, u"", "KOMPAKT", "a domestic cooperation code"},
        {2021, u"BRIEF", "GROSS", "a domestic BZA code within the type"},
        {3031, u"", "MAXI", "a domestic BZE code"},
        {3041, u"BRIEF", "", "the BZE code of another shipment type"},
        {61, u"", "WELT LUFT", "a foreign product code"},
        {1061, u"", "", "a foreign cooperation code is not looked at"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const Produkt* found = GlPreise.ermittleProdukt(row.code, StringC(row.type));
        // A miss becomes an empty string, so rows with and without a product share one comparison.
        EXPECT_EQ(found == nullptr ? std::string() : utf8(found->Name), row.product);
    }
}

} // namespace
