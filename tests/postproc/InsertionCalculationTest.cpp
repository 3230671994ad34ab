#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/DateTimeC.h"
#include "outdoc/DPDVInfo.h"
#include "outdoc/StringMemoryManager.h"
#include "postage/ProductionSeparations.h"
#include "postproc/DocBrevantisInfo.h"
#include "postproc/InsertionTraySets.h"
#include "postproc/ProductionSplitC.h"
#include "postproc/SeparationProductionTypes.h"
#include "statements/CalcStartPoint.h"

namespace {

StringC text(char const* utf8)
{
    return StringC::fromUtf8String(utf8);
}

// A letter's insertions: pairs of material id and count.
MaterialsC insertions(std::initializer_list<std::pair<char const*, int>> pieces)
{
    MaterialsC list;
    for (auto const& [id, count] : pieces) {
        MaterialC& m = list.AddNew();
        m.MaterialID = text(id);
        m.No = count;
    }
    return list;
}

std::string trayMaterials(INSS_MaterialTraySetC const& set)
{
    std::string ids;
    for (int t = 0; t < set.trays.count(); ++t)
        ids += (t ? " " : "") + set.trays[t].Material.MaterialID.toStdUtf8String();
    return ids;
}

DateTimeC day(int d, int hour = 10)
{
    DateTimeC date;
    date.year = 2026;
    date.month = 12;
    date.day = d;
    date.hour = hour;
    return date;
}

DateTimeC fixedStart()
{
    return day(14, 8);
}

class TrayStore : public ::testing::Test
{
  protected:
    void TearDown() override { MTPD.reset(); }
};

TEST_F(TrayStore, LettersGoIntoTheFirstSetThatCanFeedAllTheirPieces)
{
    StringC const key = text("STD");
    MaterialsC letter = insertions({{"M1", 1}, {"M2", 2}});
    EXPECT_EQ(MTPD.set(letter, key, day(14), 4, false), 0);
    INSS_MaterialTraySetC const& first = *MTPD.getMaterialTraySet(0);
    EXPECT_EQ(trayMaterials(first), "M1 M2 M2"); // a new set opens one tray per piece
    EXPECT_EQ(letter.count(), 3);                 // the caller's copy is expanded

    // Fits beside the trays there: one more tray of M3.
    letter = insertions({{"M3", 1}, {"M2", 1}});
    EXPECT_EQ(MTPD.set(letter, key, day(14, 17), 4, false), 0);
    EXPECT_EQ(trayMaterials(first), "M1 M2 M2 M3");

    // Two pieces of M1 need two M1 trays; the full set has one, so a new set opens.
    letter = insertions({{"M1", 2}});
    EXPECT_EQ(MTPD.set(letter, key, day(14), 4, false), 1);
    EXPECT_EQ(trayMaterials(*MTPD.getMaterialTraySet(1)), "M1 M1");

    // Pieces of count 0 are dropped; a letter of none goes into the first set with room.
    letter = insertions({{"M9", 0}, {"M1", 1}, {"M8", -2}});
    EXPECT_EQ(MTPD.set(letter, key, day(14), 4, false), 0);
    letter = insertions({{"M9", 0}});
    EXPECT_EQ(MTPD.set(letter, key, day(14), 4, false), 0);
    EXPECT_EQ(first.Counter, 4);
    EXPECT_EQ(trayMaterials(first), "M1 M2 M2 M3");
    int pieces = 0;
    for (int t = 0; t < first.trays.count(); ++t) {
        EXPECT_EQ(first.trays[t].Tray, 0);
        EXPECT_EQ(first.trays[t].Material.No, 1);
        pieces += first.trays[t].Counter;
    }
    EXPECT_EQ(pieces, 6);
    EXPECT_EQ(MTPD.getMaterialTraySet(1)->Counter, 1);
}

TEST_F(TrayStore, InsertionSetIdsNameDayAndSet)
{
    MaterialsC letter = insertions({{"M1", 1}});
    EXPECT_EQ(MTPD.set(letter, text("A"), day(14), 4, false), 0);
    letter = insertions({{"M1", 1}});
    EXPECT_EQ(MTPD.set(letter, text("A"), day(15), 4, false), 65536); // another date, another day
    letter = insertions({{"M1", 1}});
    EXPECT_EQ(MTPD.set(letter, text("a"), day(14), 4, false), 131072); // keys compare exactly
    letter = insertions({{"M2", 1}, {"M3", 1}, {"M4", 2}}); // four more trays do not fit beside M1
    EXPECT_EQ(MTPD.set(letter, text("a"), day(14), 4, false), 131073);
    EXPECT_EQ(trayMaterials(*MTPD.getMaterialTraySet(131073)), "M2 M3 M4 M4");
    EXPECT_EQ(MTPD.getMaterialTraySet(131074), nullptr);
    EXPECT_EQ(MTPD.getMaterialTraySet(3u << 16), nullptr);
    EXPECT_EQ(MTPD.getMaterialTraySet(0xFFFFFFFFu), nullptr);

    // An unset date stands for today.
    DateTimeC today;
    today.Now();
    letter = insertions({{"M1", 1}});
    int const id = MTPD.set(letter, text("B"), DateTimeC(), 4, false);
    EXPECT_EQ(id, 3 * 65536);
    EXPECT_EQ(MTPD.days[3].ProductionDay.day, today.day);
    EXPECT_EQ(MTPD.days[3].ProductionDay.year, today.year);
}

TEST_F(TrayStore, LettersWithMorePiecesThanStationsAreRefused)
{
    for (int count : {5, 2000000000}) {
        MaterialsC letter = insertions({{"M1", count}});
        try {
            MTPD.set(letter, text("STD"), day(14), 4, false);
            ADD_FAILURE() << "no exception for " << count << " pieces";
        } catch (INSS_ExceptionC const& error) {
            EXPECT_EQ(error.Code, -5701);
            EXPECT_EQ(error.English, text(("Number of required insertions of '" + std::to_string(count) +
                                           "' exceeds the number of possible insertions '4'")
                                              .c_str()));
            EXPECT_EQ(error.German, text(("Anzahl der geforderten Beilagen von '" + std::to_string(count) +
                                          "' ueberschreitet die Anzahl der moeglichen Beilagen '4'")
                                             .c_str()));
        }
        EXPECT_LE(letter.count(), 1); // the count is not expanded into a list of pieces
    }
}

TEST_F(TrayStore, JobQualifierIdsPerCombinationWrappingAfter99999)
{
    INSS_JobQualifierIDC& ids = MTPD.JobQualifierIDs;
    EXPECT_EQ(ids.FindOrCreate(0, text("C4"), text("STD")), 1);
    EXPECT_EQ(ids.FindOrCreate(0, text("C5"), text("STD")), 2);
    EXPECT_EQ(ids.FindOrCreate(-1, text("C4"), text("STD")), 3);
    EXPECT_EQ(ids.FindOrCreate(0, text("C4"), text("EXPRESS")), 4);
    EXPECT_EQ(ids.FindOrCreate(0, text("C4"), text("STD")), 1);
    ids.LastJobQualifierID = 99998;
    EXPECT_EQ(ids.FindOrCreate(7, text("C4"), text("STD")), 99999);
    EXPECT_EQ(ids.FindOrCreate(8, text("C4"), text("STD")), 1);
    EXPECT_EQ(ids.FindOrCreate(7, text("C4"), text("STD")), 99999);
    ids.LastJobQualifierID = 250000; // out of range, from a damaged store
    EXPECT_EQ(ids.getNextJobQualifierID(), 1);
}

TEST(ProductionGroups, RegistersGroupsSeparationsAndUsedIds)
{
    // Groups by pair of job qualifier id and separation, per production type and key.
    EXPECT_EQ(SeparationProductionTypeSet.AddSendungWithInsertion(text("STD"), 2, 5, 9), 1);
    EXPECT_EQ(SeparationProductionTypeSet.AddSendungWithInsertion(text("STD"), 2, 5, 9), 2);
    EXPECT_EQ(SeparationProductionTypeSet.AddSendungWithInsertion(text("STD"), 2, 5, 10), 1);
    EXPECT_EQ(SeparationProductionTypeSet.AddSendungWithInsertion(text("STD"), 3, 5, 9), 1);
    EXPECT_EQ(SeparationProductionTypeSet.AddSendungWithInsertion(text("std"), 2, 5, 9), 1);
    EXPECT_EQ(SeparationProductionTypeSet.count(), 3);
    EXPECT_EQ(SeparationProductionTypeSet.find(text("STD"), 2)->groups.count(), 2);

    EXPECT_EQ(usedMTIDs.set(65536), 0);
    EXPECT_EQ(usedMTIDs.set(3), 1);
    EXPECT_EQ(usedMTIDs.set(65536), 0);
    EXPECT_EQ(usedMTIDs.count(), 2);

    ProduktionsSeparationListC& separations = GlProduktionsSeparations;
    EXPECT_EQ(separations.FindOrCreate(0, text("M"), text("BRIEF"), text("N"), -1), 0);
    EXPECT_EQ(separations.FindOrCreate(0, text("M"), text("BRIEF"), text("N"), 4), 1);
    EXPECT_EQ(separations.FindOrCreate(1, text("M"), text("BRIEF"), text("N"), -1), 2);
    EXPECT_EQ(separations.FindOrCreate(0, text("M"), text("BRIEF"), text("N"), -1), 0);
    EXPECT_EQ(separations.FindOrCreate(0, text("M"), text("BRIEF"), text("n"), -1), 3);
    EXPECT_EQ(separations[1].SubKey, 4);

    SeparationProductionTypeSet.reset();
    usedMTIDs.reset();
    GlProduktionsSeparations.reset();
}

// The split's part of a parked-document record: tray set, job qualifier, separation, trays.
class InsertionCalculation : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        previousStart_ = setCalcStartPointSource(&fixedStart);
        // Separation 0 is another job's; separation 1, of number 7, is the documents'.
        GlProduktionsSeparations.FindOrCreate(3, text("X"), text("Y"), text("Z"), -1);
        GlProduktionsSeparations.FindOrCreate(7, text("MANDANT"), text("BRIEF"), text("C4 ENVELOPES"), -1);
    }
    void TearDown() override
    {
        setCalcStartPointSource(previousStart_);
        container_.RemoveAllDocBrevantisInfos();
        MTMM.Flush();
        SMM.reset();
        MTPD.reset();
        usedMTIDs.reset();
        SeparationProductionTypeSet.reset();
        GlProduktionsSeparations.reset();
        GlProductionSplit.reset();
    }
    DocBrevantisInfo& record(char const* productionType, int separation,
                             std::initializer_list<std::pair<char const*, int>> pieces)
    {
        DocBrevantisInfo& r = container_.AddDocBrevantisInfo(DPDVInfo(), StringC(), StringC(), StringC());
        MaterialTypsC letter;
        letter.envelope.MaterialID = text("C4");
        letter.insertions = insertions(pieces);
        r.setMaterial(letter);
        r.setProductionType(text(productionType));
        r.setProdSeparationPos(separation);
        return r;
    }

    CalcStartPointSource previousStart_ = nullptr;
    DocBrevantisInfoCont container_;
};

TEST_F(InsertionCalculation, DocumentsWithInsertionsGetTraySetJobQualifierAndSeparation)
{
    DocBrevantisInfo& first = record("STD", 1, {{"FLYER", 1}, {"CARD", 1}});
    DocBrevantisInfo& second = record("STD", 1, {{"CARD", 1}});
    DocBrevantisInfo& other_type = record("EXPRESS", 1, {{"CARD", 1}});
    first.calculateInsertions();
    second.calculateInsertions();
    other_type.calculateInsertions();

    // The production day is the type with the separation's number, on the run's start date.
    ASSERT_EQ(MTPD.days.count(), 2);
    EXPECT_EQ(MTPD.days[0].ProductionType, text("STD_7"));
    EXPECT_EQ(MTPD.days[0].ProductionDay.day, 14);
    EXPECT_EQ(MTPD.days[1].ProductionType, text("EXPRESS_7"));
    EXPECT_EQ(first.getInsertionSetID(), 0);
    EXPECT_EQ(second.getInsertionSetID(), 0);
    EXPECT_EQ(other_type.getInsertionSetID(), 65536);
    EXPECT_EQ(usedMTIDs.count(), 2);

    EXPECT_EQ(first.getJobQualifierID(), 1);
    EXPECT_EQ(second.getJobQualifierID(), 1);
    EXPECT_EQ(other_type.getJobQualifierID(), 2);

    // The documents' separation is copied under kind 0 with the job qualifier as sub key.
    ASSERT_EQ(GlProduktionsSeparations.count(), 4);
    EXPECT_EQ(first.getProdSeparationPos(), 2);
    EXPECT_EQ(second.getProdSeparationPos(), 2);
    EXPECT_EQ(other_type.getProdSeparationPos(), 3);
    ProduktionsSeparationC const& copy = GlProduktionsSeparations[2];
    EXPECT_EQ(copy.Kind, 0);
    EXPECT_EQ(copy.SubKey, 1);
    EXPECT_EQ(copy.Mandant, text("MANDANT"));
    EXPECT_EQ(copy.Produkt, text("BRIEF"));
    EXPECT_EQ(copy.Name, text("C4 ENVELOPES"));

    // Registered under the type and the separation they had, grouped by the new one.
    SeparationProductionTypeC const* standard = SeparationProductionTypeSet.find(text("STD"), 1);
    ASSERT_NE(standard, nullptr);
    ASSERT_EQ(standard->groups.count(), 1);
    EXPECT_EQ(standard->groups[0].JobQualifierID, 1);
    EXPECT_EQ(standard->groups[0].ProdSeparationPos, 2);
    EXPECT_EQ(standard->groups[0].Count, 2);
    EXPECT_NE(SeparationProductionTypeSet.find(text("EXPRESS"), 1), nullptr);
}

TEST_F(InsertionCalculation, WithoutSeparationOrInsertionsOrProductionType)
{
    DocBrevantisInfo& plain = record("STD", -1, {{"FLYER", 1}});
    plain.calculateInsertions();
    EXPECT_EQ(MTPD.days[0].ProductionType, text("STD"));
    EXPECT_EQ(plain.getInsertionSetID(), 0);
    EXPECT_EQ(plain.getProdSeparationPos(), -1);
    EXPECT_EQ(SeparationProductionTypeSet.find(text("STD"), -1)->groups[0].ProdSeparationPos, -1);

    // No insertions: the tray set id stays, the job qualifier is still set for it.
    DocBrevantisInfo& none = record("STD", -1, {});
    none.calculateInsertions();
    EXPECT_EQ(none.getInsertionSetID(), -1);
    EXPECT_EQ(none.getJobQualifierID(), 2);
    DocBrevantisInfo& earlier = record("STD", -1, {});
    earlier.setInsertionSetID(0);
    earlier.calculateInsertions();
    EXPECT_EQ(earlier.getInsertionSetID(), 0);
    EXPECT_EQ(earlier.getJobQualifierID(), plain.getJobQualifierID());
    EXPECT_EQ(usedMTIDs.count(), 1);

    // No production type: nothing at all.
    DocBrevantisInfo& untyped = record("", 1, {{"FLYER", 1}});
    untyped.calculateInsertions();
    untyped.setInsertionSetID(0);
    untyped.calculateMaterialTypeSet();
    EXPECT_EQ(untyped.getJobQualifierID(), -1);
    EXPECT_EQ(untyped.getProdSeparationPos(), 1);
    EXPECT_EQ(untyped.getMaterialIndex(), 0); // trays given would make it another make-up
    EXPECT_EQ(MTPD.days[0].sets[0].Counter, 1);
    EXPECT_EQ(GlProduktionsSeparations.count(), 2);
}

TEST_F(InsertionCalculation, ProviderLettersAndBrokenSeparations)
{
    // A provider's letter holds the provider's index: it keeps it and is split without separation.
    DocBrevantisInfo& provider = record("STD", 1, {{"FLYER", 1}});
    provider.ProductFamily = 11;
    provider.calculateInsertions();
    EXPECT_EQ(MTPD.days[0].ProductionType, text("STD"));
    EXPECT_EQ(provider.getProdSeparationPos(), 1);
    EXPECT_EQ(GlProduktionsSeparations.count(), 2);

    DocBrevantisInfo& broken = record("STD", 2, {{"FLYER", 1}});
    EXPECT_THROW(broken.calculateInsertions(), std::logic_error);

    // The stations of the production split bound the tray sets.
    GlProductionSplit.maxInsertionStations = 2;
    DocBrevantisInfo& crowded = record("STD", -1, {{"FLYER", 1}, {"CARD", 2}});
    EXPECT_THROW(crowded.calculateInsertions(), INSS_ExceptionC);
}

TEST_F(InsertionCalculation, InsertionsTakeTheFirstFreeTrayOfTheirMaterial)
{
    DocBrevantisInfo& r = record("STD", -1, {{"FLYER", 1}, {"OTHER", 1}, {"FLYER", 1}});
    r.calculateInsertions();
    // The stations as the numbering leaves them: FLYER in 3 and 5, OTHER in 4.
    ListT<INSS_MaterialTrayC>& trays = MTPD.getMaterialTraySet(0)->trays;
    ASSERT_EQ(trays.count(), 3);
    trays[0].Tray = 3;
    trays[1].Tray = 4;
    trays[2].Tray = 5;

    MaterialTypsC letter = r.getMaterial();
    letter.insertions = insertions({{"FLYER", 1}, {"FLYER", 1}, {"FLYER", 1}, {"CARD", 1}});
    for (int i = 0; i < letter.insertions.count(); ++i)
        letter.insertions[i].Tray = text("9");
    int const before = r.setMaterial(letter);
    r.calculateMaterialTypeSet();
    EXPECT_EQ(r.getMaterialIndex(), before + 1);
    MaterialsC const& placed = r.getMaterial().insertions;
    ASSERT_EQ(placed.count(), 4);
    EXPECT_EQ(placed[0].Tray, text("3"));
    EXPECT_EQ(placed[1].Tray, text("5"));
    EXPECT_EQ(placed[2].Tray, text("9"));
    EXPECT_EQ(placed[3].Tray, text("9"));
    EXPECT_EQ(MTMM[before].insertions[0].Tray, text("9")); // the earlier make-up is unchanged

    // A tray set id that addresses none leaves the record as it is.
    r.setInsertionSetID(5);
    r.calculateMaterialTypeSet();
    EXPECT_EQ(r.getMaterialIndex(), before + 1);
}

} // namespace
