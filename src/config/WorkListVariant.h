#pragma once
// The WORKLISTVARIANT objects of the TCI files: a named, ordered set of work lists from which a
// document whose DOCDEF names the variant takes the work items of the first list whose recognition
// holds for it.
#include "config/WorkList.h"
#include "core/HashListT.h"
#include "core/ListT.h"
#include "core/StringC.h"

class JFStatementListReferenceList;
class LineReaderC;

class WorkListVariant
{
  public:
    explicit WorkListVariant(StringC const& variantName) : name(variantName) {}
    WorkListVariant(WorkListVariant const&) = delete;
    WorkListVariant& operator=(WorkListVariant const&) = delete;

    StringC const& GetHashName() const { return name; }

    // The first work list whose recognition holds in the scopes; null when none does.
    WorkList const* FindWorkList(JFStatementListReferenceList const& scopes) const;
    // Empties `workItems` and fills it with the names of the first work list that holds in the
    // scopes, after reading the supplementary TCI file that list names (once per run); returns
    // their number. When no list holds, the list stays empty and the result is 0.
    int GetWorkItems(JFStatementListReferenceList const& scopes, ListT<StringC>& workItems) const;

    ListT<WorkList> workLists; // in reading order; lists without work items are dropped
    StringC name;              // upper-cased
};

// Keyed by the variant name; a second variant of a name is kept but never found (the check for
// double definitions ends the run over it once its file has been read).
class WorkListVariantListType : public HashListT<StringC, WorkListVariant>
{
  public:
    // Five variants give 16 buckets to start with.
    static constexpr int kInitialCapacity = 5;
    static constexpr int kGrowthStep = 5;
    WorkListVariantListType() : HashListT(kInitialCapacity, kGrowthStep) {}
};

extern WorkListVariantListType GlWorkListVariantList;

// Reads one WORKLISTVARIANT object after its header line, up to and including its closing line;
// `name` is upper-cased.
void Read_WorkListVariant(LineReaderC& reader, StringC const& name);
