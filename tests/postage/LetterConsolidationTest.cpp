// Letter consolidation of a run: which letters a consolidator takes, the split of quantities above
// the consolidator's maximum into parts with rising keys, the file ids and process names of software
// consolidators, the order of the routing regions and the consolidation shipment numbers.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "LetterBatchTesting.h"
#include "postage/EinliefererVerweis.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/LetterConsolidation.h"

namespace {

using namespace postage_test;

constexpr int kProductCode = 1;

class LetterConsolidationTest : public PostageTest
{
  protected:
    LetterConsolidationTest()
    {
        GlProduktionsSeparations.reset();
        product_ = cacheProduct(kProductCode);
        separation_ = separation();
        DPDVTeillesitungsProduktC& partial = PostageState.GlTeilleistung.BZA.AddNew();
        partial.Code = kProductCode;
        partial.Name = StringC(u"Standardbrief");
        partial.Mindestmenge = 1;
    }
    ~LetterConsolidationTest() override { GlProduktionsSeparations.reset(); }

    // A consolidator under a BZA contract through the inducer E1 (routing region 20), 10 % from the
    // first letter on.
    KonsolidiererC& consolidator(const char16_t* id, bool software, int maximum, int from = 1)
    {
        KonsolidiererC& made = GlKonsolVertragspartner.AddNew();
        made.KonsolidiererID = StringC(id);
        made.Softwarekonsolidierer = software;
        made.MaxSendungen = maximum;
        EinliefererVerweis& inducer = made.BZAEinlieferer.AddNew();
        inducer.Einlieferer = StringC(u"E1");
        inducer.Leitregionen.Add(StringC(u"20"));
        KonsolidierungsKonditionenProduktC& conditions = inducer.Konditionen.AddNew();
        conditions.ProduktCode = kProductCode;
        KonsolidierungsMengenKonditionC& level = conditions.Mengen.AddNew();
        level.AbMenge = from;
        level.Rabattsatz = 10;
        return made;
    }

    MandantC& consolidatedMandant(const char16_t* id, const char16_t* consolidatorId)
    {
        MandantC& made = mandant(id);
        made.BZAKonsolidiererIDs.Add(StringC(consolidatorId));
        return made;
    }

    void park(int count, const char* postcode, int mandantIndex = 0, bool extraSimplex = false)
    {
        for (int i = 0; i < count; ++i) {
            ParkedLetter letter;
            letter.extraSimplex = extraSimplex;
            letter.postcode = postcode;
            letter.mandant = mandantIndex;
            letter.product = product_;
            letter.separation = separation_;
            letters_.park(letter);
        }
    }

    void consolidate()
    {
        dp_SendungsVersandListe list = letters_.listOf(ParkedLettersI::kLetter);
        BriefPostKonsolidierung(list, letters_);
    }

    // Letters written per process name, in order of their first write.
    std::vector<std::pair<std::string, int>> perProcess() const
    {
        std::vector<std::pair<std::string, int>> result;
        for (const Written& w : letters_.written) {
            if (result.empty() || result.back().first != w.process)
                result.emplace_back(w.process, 0);
            ++result.back().second;
        }
        return result;
    }

    RecordingLetters letters_;
    int product_ = 0;
    int separation_ = 0;
};

TEST_F(LetterConsolidationTest, AQuantityAboveTheMaximumIsSplitIntoPartsWithRisingKeys)
{
    consolidator(u"K2", true, 5000);
    consolidatedMandant(u"M1", u"K2");
    park(12001, "20095");
    consolidate();
    // Parts of 4000 and 8001, the second split into 4000 and 4001: one file id and process name per
    // part, numbered in order, their shipment numbers counted per part.
    EXPECT_EQ(perProcess(),
              (std::vector<std::pair<std::string, int>>{{"SK1", 4000}, {"SK2", 4000}, {"SK3", 4001}}));
    std::map<std::string, std::vector<int>> numbers;
    for (const Written& w : letters_.written) {
        numbers[w.process].push_back(w.consolidationNumber);
        EXPECT_EQ(w.collectionNumber, w.fileId);
        EXPECT_EQ(w.consolidator1, "K2");
        EXPECT_EQ(w.consolidator2, "20");
        EXPECT_FLOAT_EQ(w.rate, 10.0f);
    }
    for (const auto& [process, given] : numbers) {
        EXPECT_EQ(given.front(), 1) << process;
        EXPECT_EQ(given.back(), static_cast<int>(given.size())) << process;
    }
    for (const ParkedLetter& letter : letters_.letters)
        EXPECT_EQ(letter.kind, ParkedLettersI::kCollected);
}

TEST_F(LetterConsolidationTest, TheMaximumSplitsOnlyFromTwoOn)
{
    struct Case
    {
        int maximum;
        std::vector<int> parts;
    };
    const Case cases[] = {{0, {6}}, {1, {6}}, {5, {3, 3}}};
    for (const Case& c : cases) {
        GlKonsolVertragspartner.Flush();
        GlMandanten.reset();
        consolidator(u"K2", true, c.maximum);
        consolidatedMandant(u"M1", u"K2");
        letters_ = RecordingLetters();
        park(6, "20095");
        consolidate();
        std::vector<int> parts;
        for (const auto& [process, letters] : perProcess())
            parts.push_back(letters);
        EXPECT_EQ(parts, c.parts) << "maximum " << c.maximum;
    }
}

TEST_F(LetterConsolidationTest, SortingByCountPutsTheLargestRegionFirst)
{
    KonsolidiererC& k2 = consolidator(u"K2", true, 0);
    consolidatedMandant(u"M1", u"K2");
    park(30, "20095");
    park(30, "10115");
    park(50, "30159");
    const auto regionOrder = [this] {
        std::vector<std::pair<std::string, int>> order;
        for (const Written& w : letters_.written) {
            if (order.empty() || order.back().first != w.text)
                order.emplace_back(w.text, w.value2);
            EXPECT_EQ(w.consolidationNumber, w.value1); // counted per region from 1, like the rank
        }
        return order;
    };
    consolidate();
    EXPECT_EQ(regionOrder(), (std::vector<std::pair<std::string, int>>{{"10", 30}, {"20", 30}, {"30", 50}}));

    k2.SortierungNachAnzahl = true;
    for (ParkedLetter& letter : letters_.letters)
        letter.kind = ParkedLettersI::kLetter;
    letters_.written.clear();
    consolidate();
    EXPECT_EQ(regionOrder(), (std::vector<std::pair<std::string, int>>{{"30", 50}, {"10", 30}, {"20", 30}}));
}

TEST_F(LetterConsolidationTest, AnOrdinaryConsolidatorKeepsProcessNamesAndRegionOrder)
{
    consolidator(u"K1", false, 0);
    consolidatedMandant(u"M1", u"K1");
    // The extra-simplex letter comes first in the sorted list and opens its region's group first.
    park(1, "30159");
    park(1, "10115");
    park(1, "30160", 0, true);
    consolidate();
    ASSERT_EQ(letters_.written.size(), 3u);
    EXPECT_EQ(letters_.written[0].position, 2);
    EXPECT_EQ(letters_.written[0].text, "30");
    EXPECT_EQ(letters_.written[2].text, "10");
    for (const Written& w : letters_.written) {
        EXPECT_EQ(w.process, "UPN");
        EXPECT_EQ(w.fileId, -1);
        EXPECT_EQ(w.consolidationNumber, 0);
        EXPECT_EQ(w.collectionNumber, 1);
        EXPECT_EQ(w.consolidator1, "K1");
    }
    EXPECT_EQ(letters_.written[1].value1, 2);
    EXPECT_EQ(letters_.written[1].value2, 2);
}

TEST_F(LetterConsolidationTest, LettersNoConsolidatorTakesStayWithTheLetterPass)
{
    // M1 has no consolidator; M2's consolidator would take it only from 1000 letters on and then
    // observes the partial-service minimum, so the optimiser leaves it without one; a letter without
    // mandant is not looked at.
    mandant(u"M1");
    consolidator(u"K1", false, 0, 1000);
    consolidatedMandant(u"M2", u"K1");
    park(3, "20095", 0);
    park(3, "20095", 1);
    park(1, "20095", -1);
    consolidate();
    EXPECT_TRUE(letters_.written.empty());
    for (const ParkedLetter& letter : letters_.letters) {
        EXPECT_EQ(letter.kind, ParkedLettersI::kLetter);
        EXPECT_EQ(letter.process, StringC(u"UPN"));
    }
}

TEST_F(LetterConsolidationTest, AnIndexOutsideItsListEndsTheRunNamingTheDocument)
{
    consolidator(u"K1", false, 0);
    consolidatedMandant(u"M1", u"K1");
    park(1, "20095", 3);
    run_.expectRunEnds(
        [&] { consolidate(); }, -8012,
        "DPDV-Fehler: Das Dokument 'D0' verweist auf einen Mandanten, der nicht definiert ist.");
    letters_ = RecordingLetters();
    park(1, "20095", 0);
    letters_.at(0).separation = -1;
    run_.expectRunEnds(
        [&] { consolidate(); }, -8012,
        "DPDV-Fehler: Das Dokument 'D0' verweist auf eine Produktionsseparation, die nicht definiert ist.");
}

} // namespace
