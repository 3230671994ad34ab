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
    int JobQualifierID = -1;
    int ProdSeparationPos = -1;
    int Count = 0; // documents in the group
};

// The groups of one production type and separation key.
class SeparationProductionTypeC
{
  public:
    static constexpr int kGrowthStep = 4;
    SeparationProductionTypeC() : groups(kGrowthStep) {}

    // Counts a document in the group of the pair, opening the group when it is new; returns the
    // group's count after the addition.
    int AddSendungWithInsertion(int jobQualifierId, int prodSeparationPos);

    ListT<SeparationJobQualifierIDNumberC> groups;
    StringC ProductionType;
    int Key = -1; // the production separation position the documents had when they were registered
};

class SeparationProductionTypeSetC : public ListT<SeparationProductionTypeC>
{
  public:
    // Registers a document with insertions under its production type (exact comparison) and
    // separation key, opening the type when it is new; returns the group's new count.
    int AddSendungWithInsertion(StringC const& productionType, int key, int jobQualifierId, int prodSeparationPos);
    // The first type of that name and key, null when none.
    SeparationProductionTypeC* find(StringC const& productionType, int key);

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
