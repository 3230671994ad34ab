// The pricing of InfoBrief, InfoPost and DialogPost lists: minimums, top-ups against letter prices,
// the split per routing region with the greedy top-up of small regions, and the comparison with
// topping the whole list up; every tie on exact decimals.
#include <gtest/gtest.h>

#include <string>

#include "postage/LetterPricing.h"
#include "postage/Mandanten.h"
#include "postage/PostageState.h"
#include "postage/ShipmentListPricing.h"

namespace {

DecimalFloat money(const char16_t* text)
{
    return DecimalFloat(StringC(text));
}

std::string text(DecimalFloat const& value)
{
    return value.toString().toStdUtf8String();
}

class ShipmentListPricing : public ::testing::Test
{
  protected:
    ShipmentListPricing() { PostageState.reset(); }
    ~ShipmentListPricing() override { PostageState.reset(); }

    static dp_SendungsVersandListe list(int documents, const char16_t* infoBrief, const char16_t* letter)
    {
        dp_SendungsVersandListe result;
        result.UniqueProcessName = StringC(u"P");
        for (int i = 0; i < documents; ++i) {
            dp_SendungsVerweis& reference = result.AddNew();
            reference.Position = i;
            reference.Sortiertext = StringC(u"80331");
        }
        result.EntgeltRueckInfoBrief = money(infoBrief);
        result.EntgeltRueckBrief = money(letter);
        return result;
    }

    // `counts` documents per routing region 10, 11, 12, ..., interleaved as parking would give them.
    static dp_SendungsVersandAuftraege regions(std::vector<int> const& counts)
    {
        dp_SendungsVersandAuftraege lists;
        dp_SendungsVersandListe& whole = lists.AddNew();
        whole.UniqueProcessName = StringC(u"IP");
        whole.Entgelt = money(u"0.25");
        whole.EntgeltRueckInfoBrief = money(u"0.35");
        whole.EntgeltRueckBrief = money(u"0.60");
        int position = 0;
        for (int round = 0, left = 1; left > 0; ++round) {
            left = 0;
            for (std::size_t r = 0; r < counts.size(); ++r) {
                if (round >= counts[r])
                    continue;
                ++left;
                dp_SendungsVerweis& reference = whole.AddNew();
                reference.Position = position++;
                reference.Sortiertext = StringC(std::to_string(10 + r) + "123");
            }
        }
        return lists;
    }
};

TEST_F(ShipmentListPricing, InfoBriefTopsUpOnlyWhenLettersCostMore)
{
    struct Case
    {
        int documents;
        const char16_t* infoBrief;
        const char16_t* letter;
        bool letters; // BRIEFMOEGLICH
        int state;
        int topUp;
        const char* total;
        const char* family;
    };
    const Case cases[] = {
        {30, u"0.35", u"0.60", true, 0, 20, "17.5", "INFOBRIEF"}, // 18.00 > 17.50
        {30, u"0.35", u"0.58", true, 2, 0, "17.4", "BRIEF"},      // 17.40 not above 17.50
        {30, u"0.35", u"0.58", false, 3, 0, "0", ""},
        {50, u"0.29", u"0.60", true, 0, 0, "14.5", "INFOBRIEF"},
        // 29 x 0.50 = 14.50 = 50 x 0.29: a tie does not top up (in doubles it would).
        {29, u"0.29", u"0.50", true, 2, 0, "14.5", "BRIEF"},
        {10, u"0", u"0.60", true, 2, 0, "6", "BRIEF"},
        {10, u"0", u"0", true, 3, 0, "0", ""},
        {10, u"0.35", u"0", true, 3, 0, "0", ""},
    };
    for (const Case& c : cases) {
        PostageState.GlInfoBriefConfig.BriefMoeglich = c.letters;
        dp_SendungsVersandListe priced = list(c.documents, c.infoBrief, c.letter);
        BerechnungInfoBrief(priced);
        SCOPED_TRACE(std::to_string(c.documents) + " at " + text(priced.EntgeltRueckBrief));
        EXPECT_EQ(priced.Preisstatus, c.state);
        EXPECT_EQ(priced.Aufzahlung, c.topUp);
        EXPECT_EQ(text(priced.Gesamtpreis), c.total);
        EXPECT_EQ(priced.Sendungsart.toStdUtf8String(), c.family);
    }
}

TEST_F(ShipmentListPricing, VatCountsOnlyForAMandantThatCannotDeductIt)
{
    MandantC mandant;
    mandant.MandantID = StringC(u"M");
    mandant.VorsteuerAbzugsberechtigt = false;
    GlMandanten.Add(mandant);
    // Letters with VAT: 30 x 0.50 x 1.19 = 17.85 > 17.50 tops up; without the mandant it does not.
    dp_SendungsVersandListe priced = list(30, u"0.35", u"0.50");
    priced.MwStRueckBrief = true;
    priced.MandantIndex = 0;
    BerechnungInfoBrief(priced);
    EXPECT_EQ(priced.Aufzahlung, 20);
    priced = list(30, u"0.35", u"0.50");
    priced.MwStRueckBrief = true;
    priced.MandantIndex = -1;
    BerechnungInfoBrief(priced);
    EXPECT_EQ(priced.Preisstatus, 2);
    EXPECT_EQ(text(priced.Gesamtpreis), "15");
}

TEST_F(ShipmentListPricing, ThreeRegionsToppedUpGreedilyAgainstTheWholeList)
{
    dp_SendungsVersandAuftraege lists = regions({600, 240, 160});
    PostageState.CommonUQProcessID = 7;
    BerechnungInfoPost(lists);
    ASSERT_EQ(lists.count(), 3);
    EXPECT_EQ(lists[0].UniqueProcessName.toStdUtf8String(), "IPS7");
    EXPECT_EQ(lists[0].count(), 600);
    EXPECT_EQ(lists[0].Preisstatus, 0);
    EXPECT_EQ(text(lists[0].Gesamtpreis), "150");
    EXPECT_EQ(lists[0].Zusatztext.toStdUtf8String(), "10");
    EXPECT_EQ(lists[1].UniqueProcessName.toStdUtf8String(), "IPS8");
    EXPECT_EQ(lists[1].Aufzahlung, 10);
    EXPECT_EQ(text(lists[1].Gesamtpreis), "62.5");
    EXPECT_EQ(lists[2].UniqueProcessName.toStdUtf8String(), "IPR");
    EXPECT_EQ(lists[2].count(), 160);
    EXPECT_EQ(lists[2].Preisstatus, 1);
    EXPECT_EQ(lists[2].Sendungsart.toStdUtf8String(), "INFOBRIEF");
    EXPECT_EQ(text(lists[2].Entgelt), "0.35");
    EXPECT_EQ(text(lists[2].Gesamtpreis), "56");
    for (int i = 0; i < lists[2].count(); ++i)
        ASSERT_EQ(lists[2][i].Sortiertext.toStdUtf8String(), "12123");
}

TEST_F(ShipmentListPricing, WholeListsRegionListsAndTheToppedUpWholeList)
{
    // 4000 and more: priced whole, regions not looked at.
    dp_SendungsVersandAuftraege lists = regions({3990, 10});
    BerechnungDialogPost(lists);
    ASSERT_EQ(lists.count(), 1);
    EXPECT_EQ(lists[0].UniqueProcessName.toStdUtf8String(), "IP");
    EXPECT_EQ(text(lists[0].Gesamtpreis), "1000");

    // All regions at least 250: one list per region, "S" names.
    lists = regions({1000, 1000, 1000});
    BerechnungInfoPost(lists);
    ASSERT_EQ(lists.count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lists[i].UniqueProcessName.toStdUtf8String(), "IPS" + std::to_string(i));
        EXPECT_EQ(lists[i].Preisstatus, 0);
    }

    // Seventeen regions of 230: each is topped up (62.50 against 207.00 as InfoBrief), 1062.50 in
    // all, above 1000.00 for topping the whole list up.
    lists = regions(std::vector<int>(17, 230));
    PostageState.GlInfoBriefConfig.BriefMoeglich = 0;
    lists[0].EntgeltRueckInfoBrief = money(u"0.90");
    BerechnungInfoPost(lists);
    ASSERT_EQ(lists.count(), 1);
    EXPECT_EQ(lists[0].Aufzahlung, 4000 - 17 * 230);
    EXPECT_EQ(text(lists[0].Gesamtpreis), "1000");
    EXPECT_EQ(lists[0].count(), 17 * 230);

    // No documents, no lists.
    lists = regions({});
    BerechnungInfoPost(lists);
    EXPECT_EQ(lists.count(), 0);
}

TEST_F(ShipmentListPricing, ARegionalSolutionEqualToTheWholeToppedUpListStands)
{
    // 3800 in region 10 (950.00) and 20 letters in region 11 (20 x 2.50 = 50.00, no InfoBrief):
    // 1000.00 either way (topping region 11 up would cost 62.50); the tie keeps the regions.
    dp_SendungsVersandAuftraege lists = regions({3800, 20});
    lists[0].EntgeltRueckInfoBrief = money(u"0");
    lists[0].EntgeltRueckBrief = money(u"2.50");
    BerechnungInfoPost(lists);
    ASSERT_EQ(lists.count(), 2);
    EXPECT_EQ(lists[1].Preisstatus, 2);
    EXPECT_EQ(text(lists[1].Gesamtpreis), "50");
    EXPECT_EQ(text(lists[1].Entgelt), "2.5");
}

TEST_F(ShipmentListPricing, TheOptimiserStopsAtTheFirstStepThatDoesNotPay)
{
    dp_SendungsReferenzList small;
    for (int count : {100, 240, 160}) {
        dp_SendungsReferenz& region = small.AddNew();
        region.Index = small.count() - 1;
        region.Anzahl = count;
    }
    small.optimieren(money(u"0.25"), money(u"0.35"), money(u"0.60"), false, false, false, -1, 250);
    ASSERT_EQ(small.count(), 3);
    EXPECT_EQ(small[0].Anzahl, 240); // largest first
    EXPECT_TRUE(small[0].Aufzahlen);
    EXPECT_FALSE(small[1].Aufzahlen);
    EXPECT_FALSE(small[2].Aufzahlen);
    EXPECT_EQ(small.Pseudoliste.Anzahl, 260);
    EXPECT_EQ(text(small.Pseudoliste.Gesamtpreis), "91");
}

// Parked records as the letter pricing reads them: each with its simulated price.
struct PricedRecords
{
    struct Record
    {
        DecimalFloat price;
        DecimalFloat getPreis() const { return price; }
    };
    Record& GetDocBrevantisInfo(unsigned index) { return records.at(index); }
    std::vector<Record> records;
};

TEST_F(ShipmentListPricing, LettersAbroadArePricedAgainstTheirOwnQuantity)
{
    PostageState.GlBriefConfig.Mindestmenge = 1;
    PostageState.GlAuslandBriefConfig.Mindestmenge = 3;
    PricedRecords records{{{money(u"1.10")}, {money(u"1.25")}, {money(u"3.70")}}};
    dp_SendungsVersandListe abroad = list(2, u"0", u"0");
    BerechnungAuslandBrief(abroad, records);
    EXPECT_EQ(abroad.Preisstatus, 3);
    BerechnungBrief(abroad, records);
    EXPECT_EQ(abroad.Preisstatus, 0);

    // Without a letter price the documents' own prices add up.
    abroad = list(3, u"0", u"0");
    BerechnungAuslandBrief(abroad, records);
    EXPECT_EQ(abroad.Preisstatus, 0);
    EXPECT_EQ(text(abroad.Gesamtpreis), "6.05");
}

} // namespace
