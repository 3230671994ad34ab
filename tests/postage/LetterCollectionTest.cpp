// Letter collection: quantities per collector across mandants, the paper types the in-trays hold,
// the format classes, numbering across domestic and foreign collections, the minimum quantities
// and the ends of the run on a configuration that names what it lacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LetterBatchTesting.h"
#include "postage/LetterCollection.h"

namespace {

using namespace postage_test;

// Gives each test a minimum quantity of 1, two cached products, one separation and the inducer E1.
// The test adds collectors and mandants, parks letters and runs one of the passes; the recorder
// then shows the writes and the state of the letters.
class LetterCollectionTest : public PostageTest
{
  protected:
    LetterCollectionTest()
    {
        // Separations are global, so they are emptied before and after a test. This also keeps the
        // list short enough for index 7 to be an undefined one in the test of the failing
        // configurations.
        GlProduktionsSeparations.reset();
        // With a minimum of 1 a single letter is enough for a collection; tests of the minimum
        // raise it themselves.
        PostageState.GlBriefConfig.Mindestmenge = 1;
        PostageState.GlAuslandBriefConfig.Mindestmenge = 1;
        // The two product codes, 1 and 11, let a collector that separates by product tell the
        // letters apart.
        standard_ = cacheProduct(1);
        compact_ = cacheProduct(11);
        separation_ = separation();
        inducer(u"E1");
    }
    ~LetterCollectionTest() override { GlProduktionsSeparations.reset(); }

    // A negative product stands for the standard one. It is resolved in the body because a default
    // argument cannot name a non-static member.
    int park(int mandantIndex, const char* postcode, int product = -1, int kind = ParkedLettersI::kLetter)
    {
        ParkedLetter letter;
        letter.mandant = mandantIndex;
        letter.postcode = postcode;
        letter.product = product < 0 ? standard_ : product;
        letter.separation = separation_;
        letter.kind = kind;
        return letters_.park(letter);
    }

    void collect()
    {
        // The list is built anew from the current kinds, so a second call leaves out letters that
        // the first one has collected or left unfranked.
        dp_SendungsVersandListe list = letters_.listOf(ParkedLettersI::kLetter);
        Sammlung(list, letters_);
    }
    void collectForeign()
    {
        dp_SendungsVersandListe list = letters_.listOf(ParkedLettersI::kForeignLetter);
        // Foreign letters have a pass of their own, but it works on the same recorder, so the
        // writes of both passes stand in one sequence.
        AuslandsSammlung(list, letters_);
    }

    RecordingLetters letters_;
    int standard_ = 0;
    int compact_ = 0;
    int separation_ = 0;
};

TEST_F(LetterCollectionTest, MandantsOfOneCollectorShareOneCollectionWrittenInPostcodeOrder)
{
    collector(u"S1", u"Sammellauf Nord");
    mandant(u"M1", u"S1");
    mandant(u"M2", u"S1");
    park(0, "80331");
    park(1, "01067");
    park(0, "10115");
    collect();
    ASSERT_EQ(letters_.written.size(), 3u);
    // By postcode: 01067 was parked at position 1, 10115 at 2 and 80331 at 0. Letters of M1 and M2
    // alternate, which shows that their quantities were merged before sorting.
    EXPECT_EQ(letters_.written[0].position, 1);
    EXPECT_EQ(letters_.written[1].position, 2);
    EXPECT_EQ(letters_.written[2].position, 0);
    for (const Written& w : letters_.written) {
        EXPECT_EQ(w.process, "SA1");
        EXPECT_EQ(w.fileId, 1);
        EXPECT_EQ(w.consolidationNumber, 0);
        EXPECT_EQ(w.collectionNumber, 1);
        EXPECT_EQ(w.collector, "S1");
        EXPECT_EQ(w.collectionName, "Sammellauf Nord");
        EXPECT_EQ(w.consolidator1, "");
    }
    // The pass also replaces the letter's own process name UPN in the store and marks it as
    // collected, which keeps it out of later passes.
    for (const ParkedLetter& letter : letters_.letters) {
        EXPECT_EQ(letter.kind, ParkedLettersI::kCollected);
        EXPECT_EQ(letter.process, StringC(u"SA1"));
    }
}

// Two mandants' letters merged into one collection, written by extra-simplex, then the postcode's
// first five characters, sheets and position, whatever order the mandants' quantities came in.
TEST_F(LetterCollectionTest, ACollectionIsWrittenByExtraSimplexPostcodeSheetsAndPosition)
{
    collector(u"S1");
    mandant(u"M1", u"S1");
    mandant(u"M2", u"S1");
    struct Letter
    {
        int mandant;
        const char* postcode;
        int sheets;
        bool extraSimplex;
    };
    const std::vector<Letter> parked = {
        {0, "531139", 2, false}, // 0: only "53113" counts, so position decides against 5
        {1, "53113", 1, false},  // 1: fewer sheets than 0 and 5
        {0, "99999", 9, true},   // 2: extra-simplex first
        {1, "0106", 4, false},   // 3: shorter than its longer kin 4
        {0, "01067", 1, false},  // 4
        {1, "531130", 2, false}, // 5
    };
    for (const Letter& letter : parked) {
        ParkedLetter made;
        made.mandant = letter.mandant;
        made.postcode = letter.postcode;
        made.product = standard_;
        made.separation = separation_;
        made.extraSimplex = letter.extraSimplex;
        letters_.park(made);
    }
    dp_SendungsVersandListe list = letters_.listOf(ParkedLettersI::kLetter);
    // The list carries no sheet counts yet. They are looked up by Position, the key that links a
    // list entry to its row in the table.
    for (int i = 0; i < list.count(); ++i)
        list[i].Blaetter = static_cast<std::uint16_t>(parked[static_cast<size_t>(list[i].Position)].sheets);
    Sammlung(list, letters_);
    std::vector<int> order;
    for (const Written& w : letters_.written)
        order.push_back(w.position);
    // Traced: 2 leads despite postcode 99999 because it is extra-simplex. 0106 sorts before 01067,
    // so 3 comes before 4. The other three all count as 53113: letter 1 has one sheet, while 0 and
    // 5 have two each and follow by position.
    EXPECT_EQ(order, (std::vector<int>{2, 3, 4, 1, 0, 5}));
    EXPECT_EQ(letters_.processes(), std::vector<std::string>(6, "SA1"));
}

// The fixture configuration: M1 hands its letters to the collector S1 (run name "Sammellauf Nord",
// separated by product) through the inducer NORD; M2 has no collector.
TEST_F(LetterCollectionTest, TheFixtureCollectorTakesM1sLettersOnePerProduct)
{
    GlOutputInterface.iniPath = StringC::fromUtf8String(fixtureFolder());
    Read_dpdv_ini(StringC::fromUtf8String(fixtureFolder() + "dpdv.ini"));
    // Has to come after the ini file is read, since reading it brings in the configured quantity.
    PostageState.GlBriefConfig.Mindestmenge = 1; // the fixture's 40 would leave these few unfranked
    // Looked up by id, so the test does not depend on the order of the mandants in the ini file.
    int const m1 = GlMandanten.FindMandat(StringC(u"M1"));
    int const m2 = GlMandanten.FindMandat(StringC(u"M2"));
    park(m1, "20095", standard_);
    park(m2, "80331", standard_);
    park(m1, "10115", compact_);
    park(m1, "01067", standard_);
    collect();
    // M1's two standard letters form SA1, written as 01067 and then 20095, positions 3 and 0. Its
    // compact letter opens SA2, although its postcode 10115 lies between them: sorting happens
    // within a collection.
    EXPECT_EQ(letters_.processes(), (std::vector<std::string>{"SA1", "SA1", "SA2"}));
    EXPECT_EQ(letters_.written[0].position, 3);
    EXPECT_EQ(letters_.written[2].position, 2);
    EXPECT_EQ(letters_.written[0].collector, "S1");
    EXPECT_EQ(letters_.written[0].collectionName, "Sammellauf Nord");
    // M2 has no collector, so its letter still waits for the letter pass.
    EXPECT_EQ(letters_.at(1).kind, ParkedLettersI::kLetter);
}

TEST_F(LetterCollectionTest, ACollectorSeparatingByProductMakesOneCollectionPerProduct)
{
    collector(u"S1").TrennenNachProdukt = true;
    mandant(u"M1", u"S1");
    park(0, "80331", compact_);
    park(0, "01067", standard_);
    collect();
    // Numbered in the order the quantities were opened; without a run name the collector names it.
    ASSERT_EQ(letters_.written.size(), 2u);
    // The compact letter was parked first and gets SA1, even though its postcode 80331 is the
    // higher one.
    EXPECT_EQ(letters_.written[0].process, "SA1");
    EXPECT_EQ(letters_.written[0].position, 0);
    EXPECT_EQ(letters_.written[1].process, "SA2");
    EXPECT_EQ(letters_.written[1].collectionName, "BriefPostSammler S1");

    // Without the separation both products go into one collection.
    letters_ = RecordingLetters();
    GlBriefPostSammlers[0].TrennenNachProdukt = false;
    park(0, "80331", compact_);
    park(0, "01067", standard_);
    collect();
    // The fresh recorder forgets letters and writes, but the collection number lives in the global
    // state and runs on, hence SA3 after SA1 and SA2.
    EXPECT_EQ(letters_.processes(), (std::vector<std::string>{"SA3", "SA3"}));
}

TEST_F(LetterCollectionTest, PaperTypesBeyondTheInTraysMakeASecondCollectionUnlessPaperIsWhite)
{
    // With one in-tray a collection can hold one paper type, so LOGO and PLAIN cannot share one.
    collector(u"S1").AnzahlEinzugsschaechte = 1;
    mandant(u"M1", u"S1");
    mandant(u"M2", u"S1");
    // M2's letters need different papers and so cannot stay in one quantity. Its LOGO letter fits
    // the quantity of M1, while the PLAIN one remains alone.
    letters_.at(park(0, "10115")).papers = papers(u"1", u"LOGO");
    letters_.at(park(1, "10117")).papers = papers(u"2", u"PLAIN");
    letters_.at(park(1, "10119")).papers = papers(u"1", u"LOGO");
    collect();
    // The third letter joins the first one's collection when the mandants' quantities merge.
    EXPECT_EQ(letters_.processes(), (std::vector<std::string>{"SA1", "SA1", "SA2"}));
    // The letter with postcode 10117 comes last although 10119 is higher, because the collections
    // are written one after the other.
    EXPECT_EQ(letters_.written[2].position, 1);

    letters_.written.clear();
    letters_.paperReads = 0;
    // The first run marked the letters as collected; without setting them back, the second list
    // would be empty.
    for (ParkedLetter& letter : letters_.letters)
        letter.kind = ParkedLettersI::kLetter;
    GlBriefPostSammlers[0].WhitePaperProduction = true;
    collect();
    EXPECT_EQ(letters_.processes(), (std::vector<std::string>{"SA3", "SA3", "SA3"}));
    EXPECT_EQ(letters_.paperReads, 0); // white paper: no document is read back for its papers
}

TEST_F(LetterCollectionTest, ContainerSeparationGivesFormatClassesByTheProductsSides)
{
    collector(u"S1").TrennenNachBehaeltern = true;
    MandantC& m1 = mandant(u"M1", u"S1");
    struct Case
    {
        int length;
        int width;
        int formatClass;
    };
    // The width of 125 is the edge: at 126 the class is 2 even with a length of 235, at 124 it is
    // 1 even with 236. At exactly 125 the length decides, 235 still giving class 1 and 236 class
    // 2.
    for (const Case& c :
         {Case{235, 125, 1}, Case{235, 126, 2}, Case{236, 125, 2}, Case{236, 124, 1}, Case{100, 125, 1}}) {
        // New for each row, so that a quantity opened for the previous product cannot be found
        // again.
        SammlerProduktionenC productions;
        int const position = park(0, "10115", cacheProduct(1, c.length, c.width));
        // Called directly because the recorded writes carry no format class to check.
        SammlerSendungsmengeC& quantity =
            productions.FindOrCreate(separation_, m1, 0, letters_, position, /*notByProduct=*/true);
        EXPECT_EQ(quantity.Formatklasse, c.formatClass) << c.length << " x " << c.width;
        // A quantity that is not separated by product carries -1 instead of the code of the
        // letter's product, which is 1 here.
        EXPECT_EQ(quantity.ProduktCode, -1);
    }
    GlBriefPostSammlers[0].TrennenNachBehaeltern = false;
    SammlerProduktionenC productions;
    int const position = park(0, "10115", cacheProduct(1, 235, 126));
    // The product is 126 wide and would be class 2 above; without container separation the class
    // stays 0.
    EXPECT_EQ(productions.FindOrCreate(separation_, m1, 0, letters_, position, false).Formatklasse, 0);
}

TEST_F(LetterCollectionTest, ACollectionBelowTheLetterQuantityIsLeftUnfrankedWithAWarning)
{
    // M1 has two letters against a minimum of 3. The third letter belongs to a mandant without a
    // collector and does not help to reach it.
    PostageState.GlBriefConfig.Mindestmenge = 3;
    collector(u"S1");
    mandant(u"M1", u"S1");
    mandant(u"M2"); // no collector: left to the letter pass
    park(0, "10115");
    park(0, "10117");
    park(1, "10119");
    collect();
    EXPECT_TRUE(letters_.written.empty());
    EXPECT_EQ(letters_.at(0).kind, ParkedLettersI::kUnfranked);
    EXPECT_EQ(letters_.at(1).kind, ParkedLettersI::kUnfranked);
    EXPECT_EQ(letters_.at(2).kind, ParkedLettersI::kLetter);
    EXPECT_EQ(letters_.at(2).process, StringC(u"UPN"));
    // The collection has received its number SA1 by the time the minimum is checked, so the
    // warning can name it although nothing is written.
    EXPECT_NE(run_.log().find("DPDV-Freimachung: 2 Dokumente der Sammlung 'SA1' erreichen die Mindestmenge "
                              "nicht und werden ohne DV-Freimachung ausgegeben"),
              std::string::npos);
}

TEST_F(LetterCollectionTest, CollectionNumbersRunOnFromDomesticToForeignCollections)
{
    collector(u"S1");
    collector(u"S2");
    collector(u"S3");
    mandant(u"M1", u"S1");
    // Collectors for domestic and foreign letters are separate settings: M2's letter inside the
    // country goes to S2, the one abroad to S3.
    mandant(u"M2", u"S2").AuslandBriefPostSammler = StringC(u"S3");
    park(0, "10115");
    park(1, "10117");
    // The -1 picks the standard product and is there so that the kind can be given as the fourth
    // argument.
    park(1, "", -1, ParkedLettersI::kForeignLetter);
    // The order matters: the foreign pass goes on from the number the domestic one left in
    // PostageState, 2, and so starts with SA3.
    collect();
    collectForeign();
    EXPECT_EQ(letters_.processes(), (std::vector<std::string>{"SA1", "SA2", "SA3"}));
    const Written& foreign = letters_.written[2];
    EXPECT_EQ(foreign.fileId, 3);
    EXPECT_EQ(foreign.collectionNumber, 3);
    EXPECT_EQ(foreign.consolidationNumber, 1); // its list's rank within the collection
    EXPECT_EQ(foreign.collector, "S3");
    EXPECT_EQ(PostageState.SammlungsNr, 3);
}

TEST_F(LetterCollectionTest, ForeignLettersWithoutCollectorGoOutFromTheMinimumOn)
{
    // The minimum applies to letters that share a process name: AUS1 has one letter and falls
    // short, AUS2 has two and just reaches it.
    PostageState.GlAuslandBriefConfig.Mindestmenge = 2;
    mandant(u"M1");
    letters_.at(park(0, "", -1, ParkedLettersI::kForeignLetter)).process = StringC(u"AUS1");
    letters_.at(park(0, "", -1, ParkedLettersI::kForeignLetter)).process = StringC(u"AUS2");
    letters_.at(park(0, "", -1, ParkedLettersI::kForeignLetter)).process = StringC(u"AUS2");
    collectForeign();
    // Without a collector the letters go out under the process name they were parked with, not
    // under an SA number.
    EXPECT_EQ(letters_.processes(), (std::vector<std::string>{"AUS2", "AUS2"}));
    for (const Written& w : letters_.written) {
        // The values that mean no collection: file id -1, numbers 0 and empty names.
        EXPECT_EQ(w.fileId, -1);
        EXPECT_EQ(w.collectionNumber, 0);
        EXPECT_EQ(w.consolidationNumber, 0);
        EXPECT_EQ(w.collector, "");
        EXPECT_EQ(w.collectionName, "");
    }
    EXPECT_EQ(letters_.at(0).kind, ParkedLettersI::kUnfranked);
    EXPECT_EQ(letters_.at(1).kind, ParkedLettersI::kCollected);
    // No collection was made, so no number was used up and the next one would still be SA1.
    EXPECT_EQ(PostageState.SammlungsNr, 0);
}

TEST_F(LetterCollectionTest, ALetterWithoutMandantStaysWithTheLetterPass)
{
    collector(u"S1");
    mandant(u"M1", u"S1");
    // The index -1 marks a letter without a mandant and is accepted. An index past the end of the
    // mandant list is a different case and ends the run, as the next test shows.
    park(-1, "10115");
    collect();
    EXPECT_TRUE(letters_.written.empty());
    EXPECT_EQ(letters_.at(0).kind, ParkedLettersI::kLetter);
}

TEST_F(LetterCollectionTest, WhatTheConfigurationLacksEndsTheRun)
{
    struct Case
    {
        const char16_t* collectorOfMandant;
        const char16_t* inducerOfMandant;
        int mandantIndex;
        int separationIndex;
        bool foreign;
        const char* message;
    };
    // Each row breaks one reference in a setup that has one mandant, one separation, the collector
    // S1 and the inducer E1. Collector S9 and inducer E9 do not exist, an empty inducer is
    // reported separately for domestic and foreign letters, and mandant 1 and separation 7 lie
    // beyond their lists.
    const Case cases[] = {
        {u"S9", u"E1", 0, 0, false, "DPDV-Fehler: Der BriefPostSammler 'S9' konnte nicht gefunden werden."},
        {u"S1", u"", 0, 0, false,
         "DPDV-Fehler: Der Einliefer fuer die BriefPost des Mandanten 'M1' ist nicht definiert."},
        {u"S1", u"", 0, 0, true,
         "DPDV-Fehler: Der Einliefer fuer die AuslandBriefPost des Mandanten 'M1' ist nicht definiert."},
        {u"S1", u"E9", 0, 0, false, "DPDV-Fehler: Der Einliefer 'E9' konnte nicht gefunden werden."},
        {u"S1", u"E1", 1, 0, false,
         "DPDV-Fehler: Das Dokument 'D0' verweist auf einen Mandanten, der nicht definiert ist."},
        {u"S1", u"E1", 0, 7, false,
         "DPDV-Fehler: Das Dokument 'D0' verweist auf eine Produktionsseparation, die nicht definiert ist."},
    };
    for (const Case& c : cases) {
        // Both lists start empty for each row, so the new mandant has index 0 again. The inducer
        // E1 comes from the fixture and stays.
        GlMandanten.reset();
        GlBriefPostSammlers.Flush();
        collector(u"S1");
        // For a foreign row the domestic collector stays empty and the name goes into the foreign
        // setting below, so that the foreign pass is the one that finds it.
        MandantC& m1 = mandant(u"M1", c.foreign ? u"" : c.collectorOfMandant, c.inducerOfMandant);
        if (c.foreign)
            m1.AuslandBriefPostSammler = StringC(c.collectorOfMandant);
        // A new recorder also restarts the naming, so the letter is called D0 in each row, as the
        // messages expect.
        letters_ = RecordingLetters();
        int const position = park(c.mandantIndex, "10115", -1,
                                  c.foreign ? ParkedLettersI::kForeignLetter : ParkedLettersI::kLetter);
        letters_.at(position).separation = c.separationIndex;
        run_.expectRunEnds([&] { c.foreign ? collectForeign() : collect(); }, -8012, c.message);
        // The run has to end before the first write, otherwise part of a collection would already
        // be out when the error is reported.
        EXPECT_TRUE(letters_.written.empty());
    }
}

} // namespace
