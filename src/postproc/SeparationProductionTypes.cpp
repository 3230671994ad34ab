/*
 * Assigns job qualifiers and separation positions to parked documents without insertions,
 * preferably by adding them to productions that documents with insertions have already formed.
 * Documents are first registered by production type and key: those with insertions are only
 * counted per group, those without are kept as record indexes. ProcessAllWithoutInsertion then
 * needs the complete counts, because it sorts the groups by size and shares out the indexes
 * accordingly. The outcome is written into the parked records of the post-processor.
 */
#include "postproc/SeparationProductionTypes.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "postage/ProductionSeparations.h"
#include "postproc/BrevantisPostProcessor.h"
#include "postproc/InsertionTraySets.h"
#include "postproc/ProductionSplitC.h"

SeparationProductionTypeSetC SeparationProductionTypeSet;
InsTray_usedIDsC usedMTIDs;

// A group is identified by job qualifier and separation position together. The first document of a
// pair opens the group with a count of 1, and the return value is the group's count including this
// document.
int SeparationProductionTypeC::AddSendungWithInsertion(int jobQualifierId, int prodSeparationPos)
{
    for (int i = 0; i < groups.count(); ++i) {
        SeparationJobQualifierIDNumberC& group = groups[i];
        if (group.JobQualifierID == jobQualifierId && group.ProdSeparationPos == prodSeparationPos)
            return ++group.Count;
    }
    SeparationJobQualifierIDNumberC& group = groups.AddNew();
    group.JobQualifierID = jobQualifierId;
    group.ProdSeparationPos = prodSeparationPos;
    group.Count = 1;
    return group.Count;
}

SeparationProductionTypeC* SeparationProductionTypeSetC::find(StringC const& productionType, int key)
{
    for (int i = 0; i < count(); ++i) {
        SeparationProductionTypeC& type = (*this)[i];
        if (type.Key == key && type.ProductionType == productionType)
            return &type;
    }
    return nullptr;
}

int SeparationProductionTypeSetC::AddSendungWithInsertion(StringC const& productionType, int key, int jobQualifierId,
                                                          int prodSeparationPos)
{
    return findOrCreate(productionType, key).AddSendungWithInsertion(jobQualifierId, prodSeparationPos);
}

// Returns the position of the id in the list and appends it only when it is new. Adding 7, 9 and 7
// to an empty list returns 0, 1 and 0.
int InsTray_usedIDsC::set(int id)
{
    for (int i = 0; i < count(); ++i)
        if ((*this)[i] == id)
            return i;
    Add(id);
    return count() - 1;
}

// ---- documents without insertions

void SeparationJobQualifierIDNumberC::TakeOverPosWithoutInsertions(ListT<unsigned>& documents, int n)
{
    // Documents are taken from the end of the list, so the last one registered leaves first. The
    // loop stops early when the list runs empty, and an n of 0 or less takes nothing. Count grows
    // with each document, so it covers the group's own documents and those taken over.
    for (int k = 0; k < n && documents.count() > 0; ++k) {
        TakenOver.AddAsPointer(documents.MoveAsPointer(documents.count() - 1));
        ++Count;
    }
}

SeparationProductionTypeC& SeparationProductionTypeSetC::findOrCreate(StringC const& productionType, int key)
{
    if (SeparationProductionTypeC* type = find(productionType, key))
        return *type;
    SeparationProductionTypeC& type = AddNew();
    type.ProductionType = productionType;
    type.Key = key;
    return type;
}

unsigned* SeparationProductionTypeSetC::AddSendungWithoutInsertion(StringC const& productionType, int key,
                                                                   unsigned documentIndex)
{
    return findOrCreate(productionType, key).AddSendungWithoutInsertion(documentIndex);
}

unsigned* SeparationProductionTypeC::AddSendungWithoutInsertion(unsigned documentIndex)
{
    return WithoutInsertion.AddAsPointer(std::make_unique<unsigned>(documentIndex));
}

// Sorting has to come first, since filling walks the groups in list order and the larger ones are
// to be served before the smaller. The records are changed only at the end, when each index has
// found its group.
void SeparationProductionTypeC::ProcessAllWithoutInsertion()
{
    if (WithoutInsertion.count() == 0)
        return;
    if (groups.count() == 0) {
        formOneProduction();
        return;
    }
    sortGroupsLargestFirst();
    const int filled = fillUpToGoal();
    spreadEvenly(filled);
    publishGroups();
}

// The letters of a type without insertions are one production, named after its first letter.
void SeparationProductionTypeC::formOneProduction()
{
    // The caller has checked that the list is not empty, so reading its first entry is valid. That
    // document supplies the envelope material and the separation position for all the others.
    DocBrevantisInfoCont& records = BVProcessor.ParkedRecords;
    const DocBrevantisInfo& first = records.GetDocBrevantisInfo(WithoutInsertion[0]);
    const int jobQualifierId =
        MTPD.JobQualifierIDs.FindOrCreate(-1, first.getMaterial().envelope.MaterialID, ProductionType);
    int separation = first.getProdSeparationPos();
    // A position outside the list of separations has no entry to derive from and is passed on to
    // the records unchanged.
    if (separation >= 0 && separation < GlProduktionsSeparations.count()) {
        // A copy: FindOrCreate may append, and the list then no longer holds the entry in place.
        const ProduktionsSeparationC old = GlProduktionsSeparations[separation];
        separation =
            GlProduktionsSeparations.FindOrCreate(0, old.Mandant, old.Produkt, old.Name, jobQualifierId);
    }
    for (int i = 0; i < WithoutInsertion.count(); ++i) {
        DocBrevantisInfo& record = records.GetDocBrevantisInfo(WithoutInsertion[i]);
        record.setJobQualifierID(jobQualifierId);
        record.setProdSeparationPos(separation);
    }
}

// Largest count first; groups of equal count stay in the order they were opened, so that a job
// splits the same way every time it runs.
void SeparationProductionTypeC::sortGroupsLargestFirst()
{
    std::vector<std::unique_ptr<SeparationJobQualifierIDNumberC>> sorted;
    sorted.reserve(static_cast<std::size_t>(groups.count()));
    while (groups.count() > 0)
        sorted.push_back(groups.MoveAsPointer(groups.count() - 1));
    // The groups were moved out from the back, so this restores the order in which they were
    // opened; the stable sort can keep that order only if it is given it. Counts A 5, B 9, C 5
    // arrive as C, B, A, are turned to A, B, C and end as B, A, C.
    std::reverse(sorted.begin(), sorted.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a->Count > b->Count; });
    for (auto& group : sorted)
        groups.AddAsPointer(std::move(group));
}

// With a goal of 100, groups of 80 and 60 and 30 documents to place, the first group takes 20 and
// the second the remaining 10. Groups already above the goal take nothing.
int SeparationProductionTypeC::fillUpToGoal()
{
    const int goal = GlProductionSplit.goalOfDocsPerSplit;
    int filled = 0;
    for (int g = 0; g < groups.count() && WithoutInsertion.count() > 0; ++g) {
        SeparationJobQualifierIDNumberC& group = groups[g];
        if (group.Count > goal)
            continue;
        group.TakeOverPosWithoutInsertions(WithoutInsertion, goal - group.Count);
        ++filled;
    }
    return filled;
}

// What is left goes one by one to the first groups (the topped-up ones, or all when none was),
// always to those that have taken over the fewest so far.
void SeparationProductionTypeC::spreadEvenly(int filled)
{
    const int served = filled > 0 ? filled : groups.count();
    // At least one served group holds the fewest, so each round places a document and the loop
    // ends. With two served groups that have taken over 2 and 0 and five documents left, the
    // counts go to 2 and 1, 2 and 2, 3 and 3, then 4 and 3. The caller ensures that there is at
    // least one group.
    while (WithoutInsertion.count() > 0) {
        int fewest = groups[0].TakenOver.count();
        for (int g = 1; g < served; ++g)
            fewest = std::min(fewest, groups[g].TakenOver.count());
        for (int g = 0; g < served && WithoutInsertion.count() > 0; ++g)
            if (groups[g].TakenOver.count() == fewest)
                groups[g].TakeOverPosWithoutInsertions(WithoutInsertion, 1);
    }
}

// Only documents that were taken over are rewritten. Those with insertions entered the groups as a
// count without an index, so their records are not touched here.
void SeparationProductionTypeC::publishGroups()
{
    DocBrevantisInfoCont& records = BVProcessor.ParkedRecords;
    for (int g = 0; g < groups.count(); ++g) {
        SeparationJobQualifierIDNumberC& group = groups[g];
        for (int i = 0; i < group.TakenOver.count(); ++i) {
            DocBrevantisInfo& record = records.GetDocBrevantisInfo(group.TakenOver[i]);
            record.setJobQualifierID(group.JobQualifierID);
            record.setProdSeparationPos(group.ProdSeparationPos);
        }
        group.TakenOver.Flush();
    }
}
