#pragma once
// The bookkeeping of the split by insertion sets: per production type (and the production
// separation the documents had), the groups of documents with insertions, one per pair of job
// qualifier id and production separation; and the insertion-set ids the run's documents use.
#include "core/ListT.h"
#include "core/StringC.h"

// One group of documents with insertions: same job qualifier id, same production separation.
class SeparationJobQualifierIDNumberC
{
  public:
    static constexpr int kGrowthStep = 4;
    SeparationJobQualifierIDNumberC() : TakenOver(kGrowthStep) {}

    // Moves up to n indexes from the end of `documents` into the group, counting each.
    void TakeOverPosWithoutInsertions(ListT<unsigned>& documents, int n);

    int JobQualifierID = -1;
    int ProdSeparationPos = -1;
    int Count = 0;             // documents in the group: with insertions, and without insertions taken over
    ListT<unsigned> TakenOver; // record indexes of documents without insertions that joined the group
};

// The groups of one production type and separation key.
class SeparationProductionTypeC
{
  public:
    static constexpr int kGrowthStep = 4;
    SeparationProductionTypeC() : groups(kGrowthStep), WithoutInsertion(kGrowthStep) {}

    // Counts a document in the group of the pair, opening the group when it is new; returns the
    // group's count after the addition.
    int AddSendungWithInsertion(int jobQualifierId, int prodSeparationPos);
    // Notes a parked document without insertions; returns the stored index.
    unsigned* AddSendungWithoutInsertion(unsigned documentIndex);
    // Spreads the documents without insertions over the groups, towards GOALOFDOCSPERSPLIT
    // documents per production, and gives their parked records the job qualifier id and production
    // separation of their group. Without groups they form one production of their own.
    void ProcessAllWithoutInsertion();

    ListT<SeparationJobQualifierIDNumberC> groups;
    StringC ProductionType;
    int Key = -1; // the production separation position the documents had when they were registered
    ListT<unsigned> WithoutInsertion; // record indexes in registration order

  private:
    void formOneProduction();
    void sortGroupsLargestFirst();
    // Tops groups up to the goal size; returns how many groups were topped up.
    int fillUpToGoal();
    void spreadEvenly(int filled);
    void publishGroups();
};

class SeparationProductionTypeSetC : public ListT<SeparationProductionTypeC>
{
  public:
    // Registers a document with insertions under its production type (exact comparison) and
    // separation key, opening the type when it is new; returns the group's new count.
    int AddSendungWithInsertion(StringC const& productionType, int key, int jobQualifierId, int prodSeparationPos);
    // Registers a document without insertions in the same way; returns the stored index.
    unsigned* AddSendungWithoutInsertion(StringC const& productionType, int key, unsigned documentIndex);
    // The first type of that name and key, null when none.
    SeparationProductionTypeC* find(StringC const& productionType, int key);
    // The first type of that name and key, appended when none.
    SeparationProductionTypeC& findOrCreate(StringC const& productionType, int key);

    // Empty again. For tests.
    void reset() { Flush(); }
};

// The distinct insertion-set ids of the run, in order of first use.
class InsTray_usedIDsC : public ListT<int>
{
  public:
    // Appends the id unless it is there already; returns its position.
    int set(int id);

    void reset() { Flush(); }
};

extern SeparationProductionTypeSetC SeparationProductionTypeSet;
extern InsTray_usedIDsC usedMTIDs;
