#pragma once
// The white-space filling of one work item: the white-space definitions of its form that apply, the
// white-space resource each chooses (its box is the free space it needs), the content chosen for
// that box, and one block per surviving choice for the page breaking to place.
#include "core/ListT.h"
#include "core/StringC.h"
#include "transpromo/TP_ResourceResultC.h"

class DateTimeC;
class JFStatementListReferenceList;
class TP_ResourceC;
class TP_ResourceHitsC;
class TP_WhiteSpaceC;
class TP_WhiteSpaceSetC;

// One chosen white-space resource with the content chosen for its box. The resources belong to the
// run's resource registry.
class TP_ResultWrapperC
{
  public:
    TP_ResourceResultC result;
    TP_ResourceC* resource = nullptr;
    // Starts without a resource: an entry whose box chose nothing must not fall back to the run's
    // first resource.
    TP_ResourceResultC contentResult{-1};
    TP_ResourceC* contentResource = nullptr;
};

// The list owns its entries.
class TP_ResultsWrapperC : public ListT<TP_ResultWrapperC>
{
  public:
    TP_ResultsWrapperC() : ListT<TP_ResultWrapperC>(4) {}

    // Appends an entry whose result is a copy of `result`.
    void Add(const TP_ResourceResultC& result);
    // Keeps the entries whose result names a white-space resource with an id and a box larger than
    // 0.001 points both ways; returns how many are left.
    int setResources();
    // Keeps the entries whose content names a binary resource; returns how many are left.
    int setContentResources();
};

class TP_WhiteSpaceWrapperC
{
  public:
    const TP_WhiteSpaceC* whiteSpace = nullptr; // belongs to the contribution form
    TP_ResultsWrapperC results;
};

// The list owns its wrappers.
class TP_WhiteSpaceWrappersC : public ListT<TP_WhiteSpaceWrapperC>
{
  public:
    // One wrapper per definition of the set for the work item `partName`, "*" or no work item.
    void collectByName(const TP_WhiteSpaceSetC& set, const StringC& partName);
    // Chooses the white-space resources of the wrappers that apply to `partName` and whose
    // condition holds; each chosen resource becomes an entry of its wrapper. The caller records the
    // hits.
    void addToTranspromoResults(TP_ResourceResultSetC& results, const StringC& resourceFileName,
                                const JFStatementListReferenceList& scopes, const StringC& placeName,
                                DateTimeC& startPoint, const StringC& partName, TP_ResourceHitsC& hits);
    // Returns the number of entries left over all wrappers.
    int setResources();
    // Chooses the content of every entry's box; a content resource serves the first entry only.
    void addContentToTranspromoResults(TP_ResourceResultSetC& results, const StringC& resourceFileName,
                                       const JFStatementListReferenceList& scopes, const StringC& placeName,
                                       DateTimeC& startPoint, TP_ResourceHitsC& hits);
    // Returns the number of entries left over all wrappers.
    int setContentResources();

  private:
    void removeEmptyWrappers();
};

// One block of white space to place: the box of the white-space resource, where it may go, and
// the content to show in it.
class TP_WhiteSpaceSubformWrapperC
{
  public:
    enum PageLocationE : int { First = 0, Last = 1, Any = 2 };
    enum LocationE : int { Bottom = 0, Top = 1 };

    bool isBottom() const { return location == Bottom; }

    float width = 0;
    float height = 0;
    int pageLocation = First;
    int location = Bottom;
    const TP_ResultWrapperC* resultWrapper = nullptr;
    StringC contentText;   // the content resource's file reference
    int resourceIndex = 0; // the content resource's number
};

// The list owns its blocks.
class TP_WhiteSpaceSubformsWrapperC : public ListT<TP_WhiteSpaceSubformWrapperC>
{
  public:
    // Appends a block for every entry that has both a white-space and a content resource.
    void set(const TP_WhiteSpaceWrappersC& wrappers);
};

// The name of every row that stands for a white-space block.
extern const StringC DUMMYTRANSPROMOSUBFORMNAMEs;
