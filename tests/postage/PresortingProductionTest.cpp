// Container and pallet presorting of one InfoPost or DialogPost list: the levels in use, pallets
// from 500 kg, the output in container order with its flags, ids and codes, the record in the
// statement, and the runs it ends.
#include "PostageTesting.h"

#include <string>
#include <vector>

#include "postage/Entgeltabrechnungen.h"
#include "postage/Paketierung.h"
#include "postage/PresortingProduction.h"

namespace {

using postage_test::PostageTest;

// Records each document written: "position:flags:pallet code/container code#container id".
class RecordingOutput : public PresortingOutputI
{
  public:
    int LoadAndProcessDocument(int position, const StringC& shipmentType, const StringC& processName,
                               bool firstContainerOnPallet, bool lastOnPallet, bool firstInContainer,
                               bool lastInContainer, const StringC& palletId, const StringC& containerId,
                               const StringC& palletCode, const StringC& containerCode, StringC& planId,
                               const StringC& leitregion) override
    {
        // These checks run for every document written, so a wrong shipment type or an unexpected
        // pallet id fails in whichever test causes it.
        EXPECT_EQ(shipmentType.toStdUtf8String(), "DIALOGPOST");
        EXPECT_TRUE(palletId.is_null());
        process = processName.toStdUtf8String();
        region = leitregion.toStdUtf8String();
        std::string flags;
        for (bool flag : {firstContainerOnPallet, lastOnPallet, firstInContainer, lastInContainer})
            flags += flag ? '1' : '0';
        // An entry such as "0:1010:80/..." reads: document 0 is in the first container of its
        // pallet, not the last on the pallet, first in its container and not the last in it. With
        // pallets off, the part before the slash is empty.
        written.push_back(std::to_string(position) + ":" + flags + ":" + palletCode.toStdUtf8String() + "/" +
                          containerCode.toStdUtf8String() + "#" + containerId.toStdUtf8String());
        // The plan id is handed back through the reference, and the caller uses it to find the
        // plan for its record. It must match the VersandplanID set in the fixture.
        planId = StringC(u"7");
        // The return value becomes the document's new position: 1001 for the first one written,
        // 1002 for the second. The distance from the input positions, which start at 0, shows
        // which of the two a record holds.
        return 1000 + static_cast<int>(written.size());
    }

    std::vector<std::string> written;
    std::string process;
    std::string region;
};

class PresortingProduction : public PostageTest
{
  protected:
    // The fixture offers two container levels, LR and PLZ, and two pallet levels, LR and LZ, each
    // with a discount and a product code. Containers are on and pallets off, so a test about
    // pallets must switch them on itself.
    PresortingProduction()
    {
        InfoPostConfig& settings = PostageState.GlDialogPostConfig;
        settings.BehaelterFertigung = 1;
        settings.PalettenFertigung = InfoPostConfig::kPalletsNever;
        DialogPostContainer& units = PostageState.GlDialogPostContainer;
        for (DialogPostBehaelter* c : {&units.Behaelter1, &units.Behaelter2}) {
            c->HoechstNettoGewicht = 10;
            c->Gewicht = 1;
            c->Hoehe = 150;
            c->VorsortierungFuer.Add(StringC(u"LR"));
            c->VorsortierungFuer.Add(StringC(u"PLZ"));
        }
        units.Palette.VorsortierungFuer.Add(StringC(u"LR"));
        units.Palette.VorsortierungFuer.Add(StringC(u"LZ"));
        // A minimum of 1 lets any quantity earn its discount. The test of the next quantity
        // replaces these entries to get a real threshold.
        discount(u"BEHAELTER", u"LR", 1, u"0.02");
        discount(u"BEHAELTER", u"PLZ", 1, u"0.03");
        discount(u"PALETTE", u"LR", 1, u"0.01");
        discount(u"PALETTE", u"LZ", 1, u"0.005");

        Entgeltabrechnung& statement = GlEntgeltabrechnungen.AddNew();
        statement.Preise.AddNew();
        Versandplan& plan = statement.Versandplaene.AddNew();
        // This is the "7" that the recording output returns. Changing one without the other ends
        // the runs with -8014, which one test below provokes.
        plan.VersandplanID = 7;
        plan.Produkt = StringC(u"DIALOGPOST");
        // The codes must not be zero: with containers on, a missing code for a level in use ends
        // the run with -8014.
        plan.VorsortBehaelterLRCode = 1;
        plan.VorsortBehaelterPLZCode = 2;
        plan.VorsortPaletteLRCode = 3;
        plan.VorsortPaletteLZCode = 4;
    }

    static void discount(const char16_t* kind, const char16_t* level, int minimum, const char16_t* rate)
    {
        EntgeltermaessigungContainer& entry = PostageState.GlDialogPostEntgeltermaessigung.AddNew();
        entry.Art = StringC(kind);
        entry.Vorsortierung = StringC(level);
        entry.Mindestmenge = minimum;
        entry.Ermaessigung = DecimalFloat(StringC(rate));
    }

    // `count` documents of the postcode, positions counting on.
    void add(const char* postcode, int count)
    {
        for (int i = 0; i < count; ++i) {
            dp_SendungsVerweis& reference = list_.AddNew();
            // The position is taken from the list after the new entry was added, so it goes on
            // over several calls: after two letters for 10115 the first for 80331 gets position 2.
            reference.Position = static_cast<int>(list_.count() - 1);
            reference.Sortiertext = StringC(std::string(postcode));
        }
    }

    // The plan is looked up in the global statements on each call, so the tests see what the
    // production wrote there and not a copy.
    Versandplan& plan() { return GlEntgeltabrechnungen[0].Versandplaene[0]; }

    dp_SendungsVersandListe list_;
    RecordingOutput output_;
};

TEST_F(PresortingProduction, WithoutContainersEveryDocumentIsWrittenOnceAndTheTopUpRecorded)
{
    // Containers off with pallets always on is the contradictory setting whose correction is
    // checked at the end: pallets are built from containers and cannot be made without them.
    PostageState.GlDialogPostConfig.BehaelterFertigung = 0;
    PostageState.GlDialogPostConfig.PalettenFertigung = InfoPostConfig::kPalletsAlways;
    list_.UniqueProcessName = StringC(u"DP");
    // A top-up already in the list must not reach the statement on this path, so the plan is
    // expected to stay at 0.
    list_.Aufzahlung = 5;
    list_.Zusatztext = StringC(u"80");
    add("80331", 3);
    DialogPostBehaelterUndPalettenFertigung(list_, output_);
    EXPECT_EQ(output_.written, (std::vector<std::string>{"0:0000:/#", "1:0000:/#", "2:0000:/#"}));
    // The process name is the list's unique name with "_0" added, and the region passed on is the
    // list's Zusatztext.
    EXPECT_EQ(output_.process, "DP_0");
    EXPECT_EQ(output_.region, "80");
    // The list entry now holds the position returned for the third document, 1000 + 3, in place of
    // its original 2.
    EXPECT_EQ(list_[2].Position, 1003);
    EXPECT_EQ(plan().Aufzahlung, 0) << "the statement is not touched";
    // Pallets without containers are switched off for the rest of the run, with one warning.
    EXPECT_EQ(PostageState.GlDialogPostConfig.PalettenFertigung, InfoPostConfig::kPalletsNever);
    EXPECT_NE(run_.log().find("DialogPost Palettenfertigung wurde ausgeschaltet"), std::string::npos);
}

TEST_F(PresortingProduction, ContainersAreWrittenInOrderAndRecordedInThePlan)
{
    list_.Gewicht = 60;
    list_.Entgelt = DecimalFloat(StringC(u"0.30"));
    add("10115", 2);
    add("80331", 3);
    DialogPostBehaelterUndPalettenFertigung(list_, output_);
    // Above 50 g postcode containers are formed (minimum fill 0 without a thickness).
    EXPECT_EQ(output_.written,
              (std::vector<std::string>{"0:0010:/10115#1", "1:0001:/10115#1", "2:0010:/80331#2",
                                        "3:0000:/80331#2", "4:0001:/80331#2"}));
    // The record lists one child for each container, in the order of writing. The second covers
    // the three letters for 80331. Its bounds 1003 to 1005 are the positions returned by the
    // output, not those of the input list.
    Paketierung const& packing = Paketierung::von(plan());
    ASSERT_EQ(packing.Kinder.count(), 2);
    EXPECT_EQ(packing.Kinder[1].Art, Paketierung::kBehaelter);
    EXPECT_EQ(packing.Kinder[1].Genauigkeit, 5);
    EXPECT_EQ(packing.Kinder[1].Von, 1003);
    EXPECT_EQ(packing.Kinder[1].Bis, 1005);
    // The weight is kept in grams: three letters of 60 g plus the container's own weight,
    // configured as 1 and counted as 1000 g.
    EXPECT_EQ(packing.Kinder[1].Gewicht, 3 * 60 + 1000.0f);
    AbrechnungsPreis const& price = GlEntgeltabrechnungen[0].Preise[0];
    // Both container discounts are recorded although only postcode containers were formed here.
    // The pallet discount stays 0 because pallets are off.
    EXPECT_FLOAT_EQ(price.ProzentVorsortBehaelterPLZ, 0.03f);
    EXPECT_FLOAT_EQ(price.ProzentVorsortBehaelterLR, 0.02f);
    EXPECT_FLOAT_EQ(price.ProzentVorsortPaletteLR, 0);

    // At exactly 50 g no postcode containers: the region container of 80 and a mixed one.
    output_.written.clear();
    // Emptying the list lets the positions of the next letters start at 0 again. The container ids
    // also start at 1 in each production.
    list_.Flush();
    list_.Gewicht = 50;
    add("10115", 2);
    add("80331", 3);
    PostageState.GlDialogPostContainer.Behaelter1.KeineMindestmengeAb = 1;
    DialogPostBehaelterUndPalettenFertigung(list_, output_);
    // A region container carries only the first two digits of the postcode, 10 and 80, where the
    // postcode containers above carried all five.
    EXPECT_EQ(output_.written, (std::vector<std::string>{"0:0010:/10#1", "1:0001:/10#1", "2:0010:/80#2",
                                                         "3:0000:/80#2", "4:0001:/80#2"}));
}

TEST_F(PresortingProduction, PalletsFrom500KgOnly)
{
    PostageState.GlDialogPostConfig.PalettenFertigung = InfoPostConfig::kPalletsFrom500Kg;
    PostageState.GlDialogPostContainer.Behaelter2.HoechstNettoGewicht = 100;
    PostageState.GlDialogPostContainer.Palette.HoechstBruttoGewicht = 2000;
    list_.Gewicht = 500;
    // 1000 letters of 500 g weigh exactly 500 kg and must not yet go on pallets. The limit has to
    // be exceeded, which 1001 letters do with 500.5 kg.
    add("80331", 1000); // exactly 500 kg
    DialogPostBehaelterUndPalettenFertigung(list_, output_);
    EXPECT_EQ(output_.written.front().find("8/"), std::string::npos) << output_.written.front();

    output_.written.clear();
    list_.Flush();
    // The weight is not set again after the list was emptied, so this relies on Flush removing the
    // entries but keeping the list's 500 g.
    add("80331", 1001);
    DialogPostBehaelterUndPalettenFertigung(list_, output_);
    // The first document starts the first container on a routing-region pallet.
    EXPECT_EQ(output_.written.front().substr(0, 11), "0:1010:80/8") << output_.written.front();
    // The last of 1001 documents has position 1000. Its four digits and the colon take up five
    // characters, so the flags begin at index 5. "0101" means last on the pallet and last in the
    // container, but first in neither.
    EXPECT_EQ(output_.written.back().substr(5, 4), "0101") << output_.written.back();
}

TEST_F(PresortingProduction, MissingCodesAndPlansEndTheRunAfterTheDocumentsWereWritten)
{
    list_.Gewicht = 20;
    add("80331", 2);
    // The missing code is noticed only when the result is recorded. Both documents have been
    // written by then, so the end of the run does not undo any output.
    plan().VorsortBehaelterLRCode = 0;
    run_.expectRunEnds([&] { DialogPostBehaelterUndPalettenFertigung(list_, output_); }, -8014,
                       "DPDV-Fehler: Die Dialogpostoptmierung benoetigt den VorSortBehaelterLRCode in dem "
                       "DialogPost-Produkt DIALOGPOST");
    EXPECT_EQ(output_.written.size(), 2u) << "no region container was built, all were written";

    plan().VorsortBehaelterLRCode = 1;
    // The code is repaired first so that the second run fails for one reason only: the output
    // still returns plan 7, which no longer exists.
    plan().VersandplanID = 8;
    // The InfoPost production reads its own settings and not the DialogPost ones of the fixture,
    // so containers have to be switched on here as well.
    PostageState.GlInfoPostConfig.BehaelterFertigung = 1;
    PostageState.GlInfoPostConfig.PalettenFertigung = InfoPostConfig::kPalletsNever;
    list_.Flush();
    add("80331", 2);
    run_.expectRunEnds([&] { InfoPostBehaelterUndPalettenFertigung(list_, output_); }, -8014,
                       "DPDV-Fehler: Die Infopostoptmierung konnte den aktuellen Versandplan nicht finden");
}

TEST_F(PresortingProduction, ConfigurationsThatCannotBeProducedEndTheRunBeforeWriting)
{
    struct Case
    {
        // A plain function pointer is enough because the lambdas capture nothing. They reach the
        // list through the parameter and the settings through the global state.
        void (*set)(dp_SendungsVersandListe&);
        const char* message;
    };
    // Each case breaks one condition of the production. A letter of 20000 g, for example, weighs
    // 20 kg and cannot go into a container limited to 10 kg.
    const Case cases[] = {
        {[](dp_SendungsVersandListe& l) { l.Gewicht = 0; },
         "DPDV-Fehler: Die Behaelter- und Palettenfertigung ist mit dem Wert GEWICHT = 0 nicht moeglich"},
        {[](dp_SendungsVersandListe&) {
             PostageState.GlDialogPostContainer.Behaelter1.HoechstNettoGewicht = 0;
         },
         "DPDV-Fehler: Zur Behaelterfertigung wird das Hoechstnettogewicht in der dpdv.ini bzw. "
         "Gewichtsangabe "
         "der Sendung benoetigt."},
        {[](dp_SendungsVersandListe&) {
             PostageState.GlDialogPostContainer.Behaelter1.HoechstNettoGewicht = 0;
             // The net weight is missing as in the case before. Giving a usable length as well
             // leads to a different message, so the two cases must stay separate.
             PostageState.GlDialogPostContainer.Behaelter1.Nutzlaenge = 5;
         },
         "DPDV-Fehler: Zur Behaelterfertigung wird die Nutzlaenge oder das Hoechstnettogewicht in der "
         "dpdv.ini "
         "benoetigt."},
        {[](dp_SendungsVersandListe& l) { l.Gewicht = 20000; },
         "DPDV-Fehler: Die Behaelter- und Palettenfertigung ist mit dem Wert HOECHSTNETTOGEWICHT = 10 nicht "
         "moeglich"},
        {[](dp_SendungsVersandListe&) {
             // The pallet values matter only when pallets are made, and the fixture has them off.
             // Each pallet case therefore switches them on before spoiling its value.
             PostageState.GlDialogPostConfig.PalettenFertigung = InfoPostConfig::kPalletsAlways;
             PostageState.GlDialogPostContainer.Palette.AnzahlBehaelter12ProLage = 0;
         },
         "DPDV-Fehler: Die Behaelter- und Palettenfertigung ist mit dem Wert ANZAHLBEHAELTER12PROLAGE = 0 "
         "nicht "
         "moeglich"},
        {[](dp_SendungsVersandListe&) {
             PostageState.GlDialogPostConfig.PalettenFertigung = InfoPostConfig::kPalletsAlways;
             PostageState.GlDialogPostContainer.Palette.MaximalAnzahlBehaelter1 = 0;
         },
         "DPDV-Fehler: Die Behaelter- und Palettenfertigung ist mit dem Wert MAXIMALANZAHLBEHAELTER1 = 0 "
         "nicht "
         "moeglich"},
        {[](dp_SendungsVersandListe&) {
             PostageState.GlDialogPostConfig.PalettenFertigung = InfoPostConfig::kPalletsAlways;
             PostageState.GlDialogPostContainer.Palette.HoechstBruttoGewicht = 25;
         },
         "DPDV-Fehler: Die Behaelter- und Palettenfertigung ist mit dem Wert HOECHSTBRUTTOGEWICHT = 25 nicht "
         "moeglich"},
    };
    for (const Case& c : cases) {
        // The settings are global, so each case must be undone before the next. Otherwise an
        // earlier broken value would end the run first, with the wrong message.
        DialogPostContainer const saved = PostageState.GlDialogPostContainer;
        int const pallets = PostageState.GlDialogPostConfig.PalettenFertigung;
        list_.Flush();
        list_.Gewicht = 20;
        add("80331", 2);
        // The case is applied after the valid list was set up, because some cases overwrite the
        // weight assigned just above.
        c.set(list_);
        run_.expectRunEnds([&] { DialogPostBehaelterUndPalettenFertigung(list_, output_); }, -8008,
                           c.message);
        // The settings are checked before production starts, so nothing may be written. This
        // differs from the missing codes and plans, which are found only afterwards.
        EXPECT_TRUE(output_.written.empty()) << c.message;
        // This point is reached because expectRunEnds takes the thrown exit, so the values are put
        // back even though the run ended.
        PostageState.GlDialogPostContainer = saved;
        PostageState.GlDialogPostConfig.PalettenFertigung = pallets;
    }
}

} // namespace

namespace {

TEST_F(PresortingProduction, TheNextQuantityIsChosenOnlyWhenItsDiscountMoreThanPaysTheTopUp)
{
    // 100 letters at 1.00 in one region container: 2 % now, d from 200 letters. Topping up gains
    // 100 x (d - 0.02) + 0.01 x 100 + 100 x d and costs 100: a tie at d = 0.505 keeps the list.
    struct Case
    {
        const char16_t* rate;
        int topUp;
        float percent;
    };
    // With d = 0.505 the gain is 48.5 + 1 + 50.5 = 100, equal to the cost, and nothing is added.
    // With d = 0.51 it is 49 + 1 + 51 = 101, so the list is topped up by 100 letters to reach 200.
    for (Case c : {Case{u"0.505", 0, 0.02f}, Case{u"0.51", 100, 0.51f}}) {
        // The fixture's discounts must go first; its entries for postcodes and pallets would
        // otherwise stand beside the two levels compared here.
        PostageState.GlDialogPostEntgeltermaessigung.Flush();
        discount(u"BEHAELTER", u"LR", 1, u"0.02");
        discount(u"BEHAELTER", u"LR", 200, c.rate);
        list_.Flush();
        // The production writes its chosen top-up into the list, so the value has to be cleared
        // before each round.
        list_.Aufzahlung = 0;
        list_.Gewicht = 20;
        list_.Entgelt = DecimalFloat(StringC(u"1.00"));
        add("80331", 100);
        DialogPostBehaelterUndPalettenFertigung(list_, output_);
        EXPECT_EQ(list_.Aufzahlung, c.topUp);
        // The same number must arrive in the plan, since the receipt and the price are later drawn
        // from the statement and not from the list.
        EXPECT_EQ(plan().Aufzahlung, c.topUp);
        // The recorded discount is that of the quantity after topping up: 2 % while the list stays
        // at 100 letters, 51 % once it counts as 200.
        EXPECT_FLOAT_EQ(GlEntgeltabrechnungen[0].Preise[0].ProzentVorsortBehaelterLR, c.percent);
    }
}

} // namespace
