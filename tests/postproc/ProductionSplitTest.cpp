// The production split: letters without insertions spread over the productions of their type, the
// split's order of steps around the tray store and the insertion-set file, its exits, and the lock
// that keeps two runs from sharing the file at once.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../core/RunEndCatcher.h"
#include "../core/ScratchDirectory.h"
#include "document/RunGlobals.h"
#include "outdoc/DPDVInfo.h"
#include "outdoc/StringMemoryManager.h"
#include "postage/ProductionSeparations.h"
#include "postproc/BrevantisPostProcessor.h"
#include "postproc/InsertionSetFileLock.h"
#include "postproc/InsertionTraySets.h"
#include "postproc/InsertionTrayStore.h"
#include "postproc/ProductionSplitC.h"
#include "postproc/SeparationProductionTypes.h"

namespace {

std::string u8(const StringC& text)
{
    return text.toStdUtf8String();
}

// The split works on global objects, so all of them are cleared together: leftover parked records,
// ids or separations would shift the indexes and ids the tests expect. The store pointer goes back
// to null because the store belongs to a single test.
void resetSplitState()
{
    BVProcessor.reset();
    SeparationProductionTypeSet.reset();
    usedMTIDs.reset();
    MTPD.reset();
    GlProductionSplit.reset();
    GlProduktionsSeparations.Flush();
    RunSettings.reset();
    MTMM.Flush();
    SMM.reset();
    pGlInsertionTrayStore = nullptr;
}

// Parks a record of production type `type` whose letter holds `pieces` insertions of "FLYER".
unsigned parkLetter(const char16_t* type, int pieces = 0, int separation = -1)
{
    // The record is changed in place through the reference, after it has joined the parked list.
    DocBrevantisInfo& record =
        BVProcessor.ParkedRecords.AddDocBrevantisInfo(DPDVInfo(), StringC(u"Q"), StringC(), StringC());
    MaterialTypsC materials;
    materials.envelope.MaterialID = u"C5";
    // With no pieces, no insertion entry is made at all, which is what makes a letter "without
    // insertions"; several pieces are one entry with a count, not several entries.
    if (pieces > 0) {
        MaterialC& flyer = materials.insertions.AddNew();
        flyer.MaterialID = u"FLYER";
        flyer.No = pieces;
    }
    record.setMaterial(materials);
    record.setProductionType(StringC(type));
    record.setProdSeparationPos(separation);
    // The new record is the last one, so its index is the count minus one. The split's lists refer
    // to letters by this index.
    return BVProcessor.ParkedRecords.GetDocBrevantisInfoCount() - 1;
}

DocBrevantisInfo& record(unsigned index)
{
    return BVProcessor.ParkedRecords.GetDocBrevantisInfo(index);
}

// Resets before and after each test, so neither earlier tests nor later ones see this one's
// letters.
class ProductionSplit : public ::testing::Test
{
  protected:
    ProductionSplit() { resetSplitState(); }
    ~ProductionSplit() override { resetSplitState(); }
};

// ---- documents without insertions

TEST_F(ProductionSplit, LettersWithoutInsertionsTopUpProductionsTowardsTheGoalSize)
{
    struct Group
    {
        int count;
        int jobQualifierId;
    };
    // One starting situation and its expected end. The counts are compared in the order the groups
    // have after sorting, largest first, while the documents are compared in the order they were
    // parked.
    struct Case
    {
        std::vector<Group> groups; // in registration order
        int goal;
        int documents;
        std::vector<int> finalCounts;        // in the sorted order of the groups
        std::vector<int> jobQualifierOfDocs; // per document without insertion, in registration order
        const char* why;
    };
    // Traced for the first case, goal 6: the group of 5 needs 1 and takes document 7, the group of
    // 3 needs 3 and takes documents 6, 5 and 4. The four left over raise the first group from 10
    // to 13 and the second from 6 to 7. In the third case the groups sort to 5, 2, 2, and the one
    // document goes to the earlier registered group of 2.
    const Case cases[] = {
        {{{10, 1}, {5, 2}, {3, 3}},
         6,
         8,
         {13, 7, 6},
         {1, 2, 1, 1, 3, 3, 3, 2},
         "topped up to 6, the rest evened out over the two largest; the last registered go first"},
        {{{10, 1}, {8, 2}}, 5, 5, {13, 10}, {1, 2, 1, 2, 1}, "no group below the goal: spread over all"},
        {{{2, 1}, {5, 2}, {2, 3}}, 4, 1, {5, 3, 2}, {1}, "equal counts keep their registration order"},
        {{{3, 1}}, 3, 2, {5}, {1, 1}, "a group at the goal is topped up by nothing, then takes the rest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case parks its letters anew; without this reset the indexes and the goal of the
        // previous case would carry over.
        resetSplitState();
        GlProductionSplit.goalOfDocsPerSplit = c.goal;
        SeparationProductionTypeC type;
        // One call stands for one letter with insertions, so a group of 10 is built by ten calls.
        // The separation is 100 plus the job qualifier id, which lets the check below tell which
        // group a letter joined.
        for (const Group& group : c.groups)
            for (int i = 0; i < group.count; ++i)
                type.AddSendungWithInsertion(group.jobQualifierId, 100 + group.jobQualifierId);
        std::vector<unsigned> documents;
        for (int i = 0; i < c.documents; ++i) {
            documents.push_back(parkLetter(u"STD"));
            type.AddSendungWithoutInsertion(documents.back());
        }
        type.ProcessAllWithoutInsertion();
        std::vector<int> counts;
        for (int g = 0; g < type.groups.count(); ++g) {
            counts.push_back(type.groups[g].Count);
            // The taken indexes are only held in between: once the ids are written into the
            // records, the list must be empty, or a second call would find them again.
            EXPECT_EQ(type.groups[g].TakenOver.count(), 0);
        }
        EXPECT_EQ(counts, c.finalCounts);
        std::vector<int> jobQualifiers;
        // The outcome is read from the parked records. A letter must take job qualifier and
        // separation from the same group, for example 2 and 102.
        for (unsigned index : documents) {
            jobQualifiers.push_back(record(index).getJobQualifierID());
            EXPECT_EQ(record(index).getProdSeparationPos(), 100 + record(index).getJobQualifierID());
        }
        EXPECT_EQ(jobQualifiers, c.jobQualifierOfDocs);
        EXPECT_EQ(type.WithoutInsertion.count(), 0);

        // Nothing is left for a second call.
        type.ProcessAllWithoutInsertion();
        counts.clear();
        for (int g = 0; g < type.groups.count(); ++g)
            counts.push_back(type.groups[g].Count);
        EXPECT_EQ(counts, c.finalCounts);
    }
}

TEST_F(ProductionSplit, ATypeOfLettersWithoutInsertionsIsOneProductionNamedAfterItsFirstLetter)
{
    // An existing separation that the two STD letters share; processing must move them to a new
    // one derived from it.
    const int separation =
        GlProduktionsSeparations.FindOrCreate(0, StringC(u"Q"), StringC(u"14.12.2026"), StringC(u"C5"), -1);
    SeparationProductionTypeSetC& types = SeparationProductionTypeSet;
    const unsigned first = parkLetter(u"STD", 0, separation);
    const unsigned second = parkLetter(u"STD", 0, separation);
    const unsigned other = parkLetter(u"STD", 0, -1); // another separation key: a type of its own
    // Types are told apart by name and separation together, so three letters of type STD give two
    // types.
    types.AddSendungWithoutInsertion(StringC(u"STD"), separation, first);
    types.AddSendungWithoutInsertion(StringC(u"STD"), separation, second);
    types.AddSendungWithoutInsertion(StringC(u"STD"), -1, other);
    ASSERT_EQ(types.count(), 2);
    for (int i = 0; i < types.count(); ++i)
        types[i].ProcessAllWithoutInsertion();

    // Looks the id up by insertion set (-1 for none), envelope and type. If processing had used
    // another key, this call would make a new id and the comparisons below would fail.
    const int jobQualifier = MTPD.JobQualifierIDs.FindOrCreate(-1, StringC(u"C5"), StringC(u"STD"));
    EXPECT_EQ(record(first).getJobQualifierID(), jobQualifier);
    EXPECT_EQ(record(second).getJobQualifierID(), jobQualifier);
    const int newSeparation = record(first).getProdSeparationPos();
    EXPECT_NE(newSeparation, separation);
    EXPECT_EQ(record(second).getProdSeparationPos(), newSeparation);
    // The new entry keeps client, product and name of the old one; the job qualifier in SubKey is
    // what sets it apart.
    const ProduktionsSeparationC& entry = GlProduktionsSeparations[newSeparation];
    EXPECT_EQ(entry.SubKey, jobQualifier);
    EXPECT_EQ(u8(entry.Mandant) + "|" + u8(entry.Produkt) + "|" + u8(entry.Name), "Q|14.12.2026|C5");
    EXPECT_EQ(record(other).getJobQualifierID(), jobQualifier) << "same insertion set, envelope and type";
    EXPECT_EQ(record(other).getProdSeparationPos(), -1) << "no separation stays none";
    EXPECT_EQ(types[0].WithoutInsertion.count(), 2) << "the type keeps its letters";
}

TEST_F(ProductionSplit, TakingOverMovesIndexesFromTheEndAndUsedIdsAreKeptOnce)
{
    ListT<unsigned> documents;
    // The list holds its numbers through pointers and takes them over from the unique_ptr.
    for (unsigned i : {4u, 5u, 6u})
        documents.AddAsPointer(std::make_unique<unsigned>(i));
    SeparationJobQualifierIDNumberC group;
    // Zero and negative amounts must take nothing, so the caller may pass goal minus count even
    // when a group is already above its goal.
    group.TakeOverPosWithoutInsertions(documents, 0);
    group.TakeOverPosWithoutInsertions(documents, -1);
    EXPECT_EQ(group.Count, 0);
    // Five are asked for but only three exist: the call takes those three, and Count rises by what
    // was really taken. The last index, 6, comes first.
    group.TakeOverPosWithoutInsertions(documents, 5);
    EXPECT_EQ(group.Count, 3);
    ASSERT_EQ(group.TakenOver.count(), 3);
    EXPECT_EQ(group.TakenOver[0], 6u);
    EXPECT_EQ(documents.count(), 0);

    usedMTIDs.set(7);
    usedMTIDs.set(3);
    usedMTIDs.set(7);
    EXPECT_EQ(usedMTIDs.count(), 2);
}

// ---- the split's steps

// Notes the calls of the split and numbers trays with the real store.
class RecordingTrayStore : public InsertionTrayStoreI
{
  public:
    // The call is noted before the failure is thrown, so a failed read still shows up in `calls`.
    void readFile(const StringC& fileName) override
    {
        calls.push_back("read " + u8(fileName));
        if (readFailure)
            throw INSS_ExceptionC(-5772, u"XML parsing error in file '%1%': '%2%'",
                                  u"Fehler beim Parsen der XML-Datei '%1%': '%2%'", fileName,
                                  StringC(u"broken"), StringC(), StringC());
    }
    // Throws a standard exception on purpose, not the program's own type, to reach the branch that
    // reports an unknown error.
    void clienUp(int days) override
    {
        calls.push_back("age " + std::to_string(days));
        if (ageingFailure)
            throw std::runtime_error("clock gone");
    }
    // Numbers the trays for real, since a test checks the tray number that ends up in the letter.
    void specifyTrays(int id) override
    {
        calls.push_back("number " + std::to_string(id));
        MTPD.getMaterialTraySet(static_cast<unsigned>(id))->specifyTrays(MTPD);
    }
    // Only notes the call and makes no file, so a test that needs an existing file has to create
    // it itself.
    void writeFile(const StringC& fileName) override { calls.push_back("write " + u8(fileName)); }

    std::vector<std::string> calls;
    bool readFailure = false;
    bool ageingFailure = false;
};

class ProductionSplitRun : public ProductionSplit
{
  protected:
    ProductionSplitRun() : catcher_(directory_)
    {
        // Runs after the base constructor has reset RunSettings, so the name survives. It points
        // into the test's own folder.
        RunSettings.InsertionSetFileName = StringC::fromUtf8String(directory_.path("insertionset.xml"));
    }

    std::string file() const { return directory_.path("insertionset.xml"); }

    // Declared before catcher_, because members are built in this order and the catcher's
    // constructor is given the directory.
    ScratchDirectory directory_;
    RunEndCatcher catcher_;
    RecordingTrayStore store_;
};

TEST_F(ProductionSplitRun, WithoutTheSwitchOrParkedLettersNothingIsReadOrWritten)
{
    // Two exits are tried with a store in place: first a parked letter with the switch off, then
    // the switch on with the parked letters removed.
    pGlInsertionTrayStore = &store_;
    parkLetter(u"STD", 1);
    BVProcessor.SplitDocumentsByInsertions();
    GlProductionSplit.enabled = true;
    BVProcessor.reset();
    BVProcessor.SplitDocumentsByInsertions();
    EXPECT_TRUE(store_.calls.empty());
    EXPECT_EQ(usedMTIDs.count(), 0);
}

TEST_F(ProductionSplitRun, LettersGetTraySetsAndProductionsBetweenReadingAndWritingTheFile)
{
    GlProductionSplit.enabled = true;
    pGlInsertionTrayStore = &store_;
    // Three kinds of letter: one with an insertion, one without but of the same type, and one
    // without a production type.
    const unsigned withFlyer = parkLetter(u"STD", 1);
    const unsigned plain = parkLetter(u"STD");
    const unsigned untyped = parkLetter(u"");

    // A missing file is not read, but written.
    BVProcessor.SplitDocumentsByInsertions();
    // Only the letter with an insertion needs a tray set, so exactly one is numbered, with id 0,
    // after the ageing and before the file is written.
    EXPECT_EQ(store_.calls, (std::vector<std::string>{"age 30", "number 0", "write " + file()}));
    EXPECT_EQ(record(withFlyer).getInsertionSetID(), 0);
    const MaterialTypsC& fed = record(withFlyer).getMaterial();
    ASSERT_EQ(fed.insertions.count(), 1);
    EXPECT_EQ(u8(fed.insertions[0].Tray), "1") << "the flyer takes the number its tray was given";
    EXPECT_GE(record(withFlyer).getJobQualifierID(), 0);
    EXPECT_EQ(record(plain).getJobQualifierID(), record(withFlyer).getJobQualifierID())
        << "the letter without insertions joins the production of its type";
    // Without a production type the letter joins no production and keeps -1.
    EXPECT_EQ(record(untyped).getJobQualifierID(), -1);

    // An existing file is read first, whatever it holds.
    std::ofstream(file()) << "";
    // Drops the calls of the first run, so that front() is the first call of the second run.
    store_.calls.clear();
    BVProcessor.SplitDocumentsByInsertions();
    ASSERT_FALSE(store_.calls.empty());
    EXPECT_EQ(store_.calls.front(), "read " + file());
}

TEST_F(ProductionSplitRun, FailuresEndTheRunWithTheirOwnCodeOrAsUnknown)
{
    GlProductionSplit.enabled = true;
    parkLetter(u"STD", 1);
    // No store is set at this point, which ends the run under the general code -5770.
    catcher_.expectRunEnds([] { BVProcessor.SplitDocumentsByInsertions(); }, -5770,
                           "unknown error SplitDocumentsByInsertions");

    pGlInsertionTrayStore = &store_;
    // The file has to exist, or the read would be skipped. What it holds does not matter here, as
    // the store throws because of its flag.
    std::ofstream(file()) << "<broken";
    store_.readFailure = true;
    // The program's own exception keeps its code and its text with both placeholders filled in.
    catcher_.expectRunEnds([] { BVProcessor.SplitDocumentsByInsertions(); }, -5772,
                           "XML parsing error in file '" + file() + "': 'broken'");

    store_.readFailure = false;
    // Reading must succeed again for the run to get as far as the ageing. The text "clock gone" is
    // not passed on; only the general message appears.
    store_.ageingFailure = true;
    catcher_.expectRunEnds([] { BVProcessor.SplitDocumentsByInsertions(); }, -5770,
                           "unknown error SplitDocumentsByInsertions");
}

// Two processes add one to a counter in one file, many times over: with the lock held from reading
// to writing, no addition is lost.
TEST_F(ProductionSplitRun, TwoProcessesNeverReadTheFileAtOnce)
{
    constexpr int kRounds = 40;
    std::ofstream(file()) << 0;
    const StringC name = StringC::fromUtf8String(file());
    const auto addOnes = [&] {
        for (int i = 0; i < kRounds; ++i) {
            // Held until the end of the loop body, so it covers reading, adding and replacing the
            // file. Locking only the write would let both processes read the same value and lose
            // one addition.
            const InsertionSetFileLock lock(name);
            int value = 0;
            std::ifstream(file()) >> value;
            ::usleep(200); // widen the window in which an unlocked writer would overtake
            // The new content goes to a second file that is then renamed over the old one, so the
            // counter file is replaced each round. Both processes use the same ".new" name, which
            // works only because the lock is held.
            const std::string fresh = file() + ".new";
            std::ofstream(fresh) << value + 1;
            std::rename(fresh.c_str(), file().c_str());
        }
    };
    std::vector<pid_t> children;
    for (int c = 0; c < 2; ++c) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must leave through _exit: returning would run the rest of the test and the
        // fixture's cleanup a second time in the copied process. An exception becomes exit code 1,
        // which the parent checks.
        if (child == 0) {
            try {
                addOnes();
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    // The parent waits for both children before it reads the counter. WEXITSTATUS has a meaning
    // only if the child ended normally, so WIFEXITED is asked first.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    int value = 0;
    std::ifstream(file()) >> value;
    // Two processes with 40 rounds each must give 80; any lost addition leaves a smaller number.
    EXPECT_EQ(value, 2 * kRounds);
}

TEST_F(ProductionSplitRun, ALockFileThatCannotBeMadeEndsTheSplitNamingTheFile)
{
    // The folder does not exist, so the lock file beside the insertion-set file cannot be created
    // and the constructor has to throw.
    const StringC name = StringC::fromUtf8String(directory_.path("missing-folder/insertionset.xml"));
    try {
        const InsertionSetFileLock lock(name);
        ADD_FAILURE() << "locked a file in a missing folder";
    } catch (const INSS_ExceptionC& failure) {
        EXPECT_EQ(failure.Code, -5771);
        // The message names the insertion-set file, then the lock file, which is the same path
        // with ".lock" added, and ends with the system's reason.
        EXPECT_EQ(u8(failure.English), "Error while locking XML file '" + u8(name) + "': the lock file '" +
                                           directory_.path("missing-folder/insertionset.xml.lock") +
                                           "' of the insertion-set file '" + u8(name) +
                                           "' cannot be opened or locked: No such file or directory");
    }
}

// ---- with the tray store and its file

class FileTrayStore : public InsertionTrayStoreI
{
  public:
    // Passes each call on to MTPD, so these runs really read, number and write the insertion-set
    // file.
    void readFile(const StringC& fileName) override { MTPD.readFile(fileName); }
    void clienUp(int days) override { MTPD.clienUp(days); }
    void specifyTrays(int id) override
    {
        MTPD.getMaterialTraySet(static_cast<unsigned>(id))->specifyTrays(MTPD);
    }
    void writeFile(const StringC& fileName) override { MTPD.writeFile(fileName); }
};

// A missing file is made, at its name or behind a link to a file that is gone (the first run of
// folders sharing one file); the link stays.
TEST_F(ProductionSplitRun, AMissingFileIsMadeAtItsNameOrBehindItsLink)
{
    FileTrayStore store;
    pGlInsertionTrayStore = &store;
    GlProductionSplit.enabled = true;
    parkLetter(u"STD", 1);
    BVProcessor.SplitDocumentsByInsertions();
    const std::string written = ScratchDirectory::read(file());
    EXPECT_NE(written.find("<Tray>1</Tray>"), std::string::npos) << written;
    KeepInsertionSetFile();

    // The name now leads to a file that does not exist. The split has to create gone.xml behind
    // the link; replacing the link itself by a file would cut off the other folders that share it.
    std::filesystem::remove(file());
    std::filesystem::create_symlink(directory_.path("gone.xml"), file());
    BVProcessor.SplitDocumentsByInsertions();
    KeepInsertionSetFile();
    // is_symlink looks at the name itself without following it, while the read below goes to the
    // target directly.
    EXPECT_TRUE(std::filesystem::is_symlink(file()));
    EXPECT_NE(ScratchDirectory::read(directory_.path("gone.xml")).find("<Tray>1</Tray>"), std::string::npos);
}

} // namespace
