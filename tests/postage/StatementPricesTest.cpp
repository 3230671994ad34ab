// The price list of a statement: booking prices with their downgrade prices over a small price list
// built in code, and the "ABRECHNUNGSPREISE" block read and written back.
#include <sstream>
#include <string>
#include <vector>

#include "StoreBlockTesting.h"
#include "inserter/MaterialC.h"
#include "inserter/MaterialTypsListC.h"
#include "inserter/MaterialsAndFormatsC.h"
#include "postage/AbrechnungsPreise.h"
#include "postage/Preise.h"

namespace {

using postage_test::StoreBlockTest;

std::string utf8(const StringC& text)
{
    return text.toStdUtf8String();
}

// Prices are compared in the form toString gives, which drops trailing zeros: 0.30 becomes "0.3".
std::string text(const DecimalFloat& value)
{
    return utf8(value.toString());
}

std::string writtenList(const AbrechnungsPreise& prices, const char16_t* indent = u"")
{
    std::ostringstream out;
    prices.WriteAbrechnungsPreise(out, StringC(indent));
    return out.str();
}

// Products go into the global domestic list, where a type already present is reused. The limits
// are the same for all of them and enclose the 114 x 229 envelope, so products differ only in
// type, name, price and VAT flag.
void addProduct(const char16_t* type, const char16_t* name, const char16_t* price, bool mwst)
{
    Produkt& product = Preise::findOrAppend(GlPreise.Inland, StringC(type)).Produkte.AddNew();
    product.Name = StringC(name);
    product.Gewicht = 1000;
    product.Entgelt = DecimalFloat(StringC(price));
    product.LaengeMin = 100;
    product.LaengeMax = 353;
    product.BreiteMin = 70;
    product.BreiteMax = 250;
    product.Dicke = 50;
    product.MwSt = mwst;
}

// One A4 sheet in its own window envelope of 114 x 229 mm.
MaterialTypsC letter()
{
    MaterialTypsC letter;
    MaterialC sheet;
    sheet.MaterialID = StringC(u"A4");
    sheet.Height = 297;
    sheet.Width = 210;
    sheet.Thickness = 0.1f;
    sheet.Weight = 5;
    sheet.FoldLayers = 1;
    letter.sheets.Add(sheet);
    letter.envelope.MaterialID = StringC(u"TASCHE");
    letter.envelope.Height = 114;
    letter.envelope.Width = 229;
    letter.envelope.Weight = 4;
    letter.envelope.SheetsLayers = 4;
    return letter;
}

// The materials and the run's letters are global, so they are emptied before each test and again
// after it. A test may then change them, as one below does with the weight of a sheet, without
// affecting the next.
class StatementPricesTest : public StoreBlockTest
{
  protected:
    StatementPricesTest()
    {
        GlMaterialsFormats.reset();
        MTMM.Flush();
        mandant_.MandantID = StringC(u"M1");
        // The order of these calls matters: tests reach the types by position, with INFOPOST at 0,
        // INFOBRIEF at 2 and BRIEF at 3. INFOBRIEF alone carries VAT, so a flag that is set shows
        // which product a price came from.
        addProduct(u"INFOPOST", u"IP STANDARD", u"0.30", false);
        addProduct(u"DIALOGPOST", u"DP STANDARD", u"0.35", false);
        addProduct(u"INFOBRIEF", u"IB STANDARD", u"0.50", true);
        addProduct(u"BRIEF", u"STANDARD", u"0.95", false);
        MTMM.Add(letter());
    }
    ~StatementPricesTest() override
    {
        GlMaterialsFormats.reset();
        MTMM.Flush();
    }

    // The VAT flag passed is true, so a false one in the record must come from the product. Weight
    // and thickness are passed separately and need not match the letter, whose sheet and envelope
    // weigh 5 + 4 = 9.
    DecimalFloat book(const char16_t* type, const char16_t* product, double weight = 20, double thickness = 1)
    {
        StringC sendungsart(type);
        StringC produkt(product);
        MaterialTypsC materials = letter();
        ListT<StringC> searchLog;
        return prices_.setzePreis(sendungsart, produkt, 1, weight, thickness, mandant_, true, materials,
                                  searchLog, 0);
    }

    AbrechnungsPreise prices_;
    MandantC mandant_;
};

TEST_F(StatementPricesTest, TheFirstBookingOfAPairPricesItAndLaterOnesReturnThatPrice)
{
    EXPECT_EQ(text(book(u"INFOPOST", u"IP STANDARD")), "0.3");
    ASSERT_EQ(prices_.count(), 1);
    const AbrechnungsPreis& record = prices_[0];
    EXPECT_EQ(record.Gewicht, 20);
    EXPECT_EQ(record.Dicke, 1);
    // The envelope gives the size; the product's VAT flag replaces the caller's.
    EXPECT_EQ(record.Laenge, 114);
    EXPECT_EQ(record.Breite, 229);
    EXPECT_FALSE(record.MwSt);
    // Booking also looks up what the shipment would cost if it fell back to an InfoBrief or a
    // letter, and keeps each price with the VAT flag of the product found.
    EXPECT_EQ(text(record.EntgeltRueckInfoBrief), "0.5");
    EXPECT_TRUE(record.MwStRueckInfoBrief);
    EXPECT_EQ(text(record.EntgeltRueckBrief), "0.95");
    EXPECT_FALSE(record.MwStRueckBrief);

    // A heavier, thicker letter of the same pair keeps the first booking.
    GlPreise.Inland[0].Produkte[0].Entgelt = DecimalFloat(StringC(u"0.99"));
    EXPECT_EQ(text(book(u"INFOPOST", u"IP STANDARD", 80, 5)), "0.3");
    EXPECT_EQ(prices_.count(), 1);
    EXPECT_EQ(prices_[0].Gewicht, 20);

    StringC type(u"INFOPOST"), product(u"IP STANDARD"), other(u"KOMPAKT");
    // The flag is set to true before each lookup so that a false afterwards proves it was
    // overwritten.
    bool mwst = true;
    EXPECT_EQ(text(prices_.findePreis(type, product, 0, mwst)), "0.3");
    EXPECT_FALSE(mwst);
    mwst = true;
    // A pair that was never booked gives price 0 and clears the flag, so a caller must not rely on
    // the value it passed in.
    EXPECT_EQ(text(prices_.findePreis(type, other, 1, mwst)), "0");
    EXPECT_FALSE(mwst);
}

TEST_F(StatementPricesTest, TheDowngradePricesFollowTheShipmentTypeAndTheSwitches)
{
    struct Row
    {
        const char16_t* type;
        const char16_t* product;
        const char* infoBrief;
        const char* brief;
        const char* why;
    };
    const std::vector<Row> rows = {
        {u"DIALOGPOST", u"DP STANDARD", "0", "0.95", "DialogPost may not become InfoBrief by default"},
        {u"INFOBRIEF", u"IB STANDARD", "0", "0.95", "InfoBrief only falls back to a letter"},
        {u"BRIEF", u"STANDARD", "0", "0", "a letter has nothing to fall back to"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        book(row.type, row.product);
        // Each row books a new pair, so its record is the last in the list.
        const AbrechnungsPreis& record = prices_[prices_.count() - 1];
        EXPECT_EQ(text(record.EntgeltRueckInfoBrief), row.infoBrief);
        EXPECT_EQ(text(record.EntgeltRueckBrief), row.brief);
    }

    // Without this, the DIALOGPOST pair booked above would keep its downgrade price of 0, because
    // a known pair is not priced again and the switches would go unnoticed.
    prices_.Flush();
    PostageState.GlInfoPostConfig.BriefMoeglich = 0;
    PostageState.GlDialogPostConfig.InfoBriefMoeglich = 1;
    book(u"INFOPOST", u"IP STANDARD");
    book(u"DIALOGPOST", u"DP STANDARD");
    // Each switch acts on its own shipment type: INFOPOST keeps the InfoBrief price and loses the
    // letter price, while DIALOGPOST gains the InfoBrief price.
    EXPECT_EQ(text(prices_[0].EntgeltRueckInfoBrief), "0.5");
    EXPECT_EQ(text(prices_[0].EntgeltRueckBrief), "0");
    EXPECT_EQ(text(prices_[1].EntgeltRueckInfoBrief), "0.5");
}

TEST_F(StatementPricesTest,
       ALetterWithoutEnvelopeTakesItsSizeFromItsFirstSheetAndAMissingProductPricesNothing)
{
    // No INFOBRIEF product takes the run's make-up of 2 kg, the letter product does: the searches go
    // by the make-up of the run's list, not by the letter booked.
    GlPreise.Inland[2].Produkte[0].Gewicht = 10;
    GlPreise.Inland[3].Produkte[0].Gewicht = 5000;
    // The run's letter now exceeds the INFOBRIEF limit of 10 but not the BRIEF limit of 5000. The
    // letter booked, at 5 + 4 = 9, would have passed both.
    MTMM[0].sheets[0].Weight = 2000;
    MaterialTypsC materials = letter();
    // An empty envelope has no size to offer, so the record takes 297 x 210 from the sheet.
    materials.envelope = MaterialC();
    StringC type(u"INFOPOST"), product(u"IP STANDARD");
    ListT<StringC> searchLog;
    prices_.setzePreis(type, product, 1, 20, 1, mandant_, false, materials, searchLog, 0);
    EXPECT_EQ(prices_[0].Laenge, 297);
    EXPECT_EQ(prices_[0].Breite, 210);
    // A downgrade without a matching product is stored as price 0 without VAT; the booking itself
    // still succeeds.
    EXPECT_EQ(text(prices_[0].EntgeltRueckInfoBrief), "0");
    EXPECT_FALSE(prices_[0].MwStRueckInfoBrief);
    EXPECT_EQ(text(prices_[0].EntgeltRueckBrief), "0.95");
}

TEST_F(StatementPricesTest, ACanonicalBlockReadsAndIsWrittenBackByteForByte)
{
    // The second record shows what may be left out: sizes, weight, flags and percentages that are
    // zero or false are not written, but ENTGELT is, even as 0.
    const std::string block = "    PREIS {\n"
                              "      SENDUNGSART INFOPOST\n"
                              "      PRODUKT IP STANDARD\n"
                              "      GEWICHT 20\n"
                              "      LAENGE 114\n"
                              "      BREITE 229\n"
                              "      DICKE 1.5\n"
                              "      ENTGELT 0.285\n"
                              "      MWST 1\n"
                              "      MWSTRUECKBRIEF 1\n"
                              "      ENTGELTRUECKINFOBRIEF 0.5\n"
                              "      ENTGELTRUECKBRIEF 0.95\n"
                              "      PROZENTVORSORTBEHAELTERPLZ 3\n"
                              "      PROZENTVORSORTBEHAELTERLR 0.5\n"
                              "      PROZENTVORSORTPALETTELR 12.5\n"
                              "      PROZENTVORSORTPALETTELZ 0.5\n"
                              "    }\n"
                              "    PREIS {\n"
                              "      SENDUNGSART BRIEF\n"
                              "      PRODUKT STANDARD\n"
                              "      ENTGELT 0\n"
                              "    }\n"
                              "  }\n";
    prices_.ReadAbrechnungsPreise(linesOf(block));
    ASSERT_EQ(prices_.count(), 2);
    const AbrechnungsPreis& first = prices_[0];
    EXPECT_EQ(utf8(first.Produkt), "IP STANDARD");
    EXPECT_EQ(first.Dicke, 1.5);
    EXPECT_EQ(text(first.Entgelt), "0.285");
    EXPECT_TRUE(first.MwSt);
    EXPECT_FALSE(first.MwStRueckInfoBrief);
    EXPECT_TRUE(first.MwStRueckBrief);
    // The store holds percentages and the record holds fractions: 3 becomes 0.03 and 12.5 becomes
    // 0.125. Writing has to turn them back, or each round trip would shrink them.
    EXPECT_FLOAT_EQ(first.ProzentVorsortBehaelterPLZ, 0.03f);
    EXPECT_FLOAT_EQ(first.ProzentVorsortPaletteLR, 0.125f);
    EXPECT_EQ(writtenList(prices_, u"  "), "  ABRECHNUNGSPREISE {\n" + block);
}

TEST_F(StatementPricesTest, SmallValuesAreNotWrittenAndTheAliasesAndFlagsReadAsStored)
{
    AbrechnungsPreis& record = prices_.AddNew();
    record.Sendungsart = StringC(u"INFOPOST");
    record.Produkt = StringC(u"IP");
    record.Gewicht = 0.005;
    // Prices are written with at most six decimals, so the seventh is lost: 0.2811111 becomes
    // 0.281111.
    record.Entgelt = DecimalFloat(StringC(u"0.2811111"));
    record.ProzentVorsortBehaelterPLZ = 0.005f;
    // The same fraction is dropped for PROZENTVORSORTBEHAELTERPLZ but written as 0.5 here, so the
    // two fields do not share one lower limit.
    record.ProzentVorsortPaletteLZ = 0.005f;
    EXPECT_EQ(writtenList(prices_), "ABRECHNUNGSPREISE {\n"
                                    "  PREIS {\n"
                                    "    SENDUNGSART INFOPOST\n"
                                    "    PRODUKT IP\n"
                                    "    ENTGELT 0.281111\n"
                                    "    PROZENTVORSORTPALETTELZ 0.5\n"
                                    "  }\n"
                                    "}\n");

    struct Row
    {
        const char* line;
        double weight;
        const char* price;
        bool mwst;
    };
    // "gramm" stands for GEWICHT and PREIS for ENTGELT, and a price may use a comma. Unreadable
    // values do not end the run: "X" gives 0, "1e3" is read up to the letter and gives 1, and a
    // flag is true for 1 but not for "yes".
    const std::vector<Row> rows = {
        {"gramm 20", 20, "0", false}, {"PREIS 0.55", 0, "0.55", false}, {"ENTGELT 0,55", 0, "0.55", false},
        {"ENTGELT X", 0, "0", false}, {"MWST 0", 0, "0", false},        {"MWST yes", 0, "0", false},
        {"MWST 1", 0, "0", true},     {"GEWICHT 1e3", 1, "0", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        AbrechnungsPreis read;
        // The comment, the empty line, the leading blanks and the trailing tab must all leave the
        // value read unchanged.
        read.ReadAbrechnungsPreis(linesOf(std::string("* comment\n\n  ") + row.line + "\t\n}\n"));
        EXPECT_EQ(read.Gewicht, row.weight);
        EXPECT_EQ(text(read.Entgelt), row.price);
        EXPECT_EQ(read.MwSt, row.mwst);
    }

    // The end of the file ends a block without a message.
    AbrechnungsPreise unfinished;
    unfinished.ReadAbrechnungsPreise(linesOf("PREIS {\nSENDUNGSART BRIEF\n"));
    // The open record is kept with the fields read so far.
    ASSERT_EQ(unfinished.count(), 1);
    EXPECT_EQ(utf8(unfinished[0].Sendungsart), "BRIEF");

    AbrechnungsPreise empty;
    // An empty price list writes nothing, not even its header, unlike the counter lists.
    EXPECT_EQ(writtenList(empty), "");
}

TEST_F(StatementPricesTest, AnUnknownLineEndsTheRunWithItsBlocksMessage)
{
    // The inner block refuses this line, so its message names the single price. Below, the list
    // itself refuses "PREISE", since only the exact word PREIS opens a record.
    run_.expectRunEnds([&] { prices_.ReadAbrechnungsPreise(linesOf("PREIS {\nFARBE ROT\n}\n}\n")); }, -380,
                       "Unerlaubte Zeile im AbrechnungsPreis-Objekt gefunden.");
    run_.expectRunEnds([&] { prices_.ReadAbrechnungsPreise(linesOf("PREISE {\n}\n}\n")); }, -380,
                       "Unerlaubte Zeile im AbrechnungsPreise-Objekt gefunden.");
}

} // namespace
