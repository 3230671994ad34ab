#pragma once
// What the page breaking asks of the TransPromo resources of a design: the white-space contribution
// of a design for a work item (how far the document may grow, how much of an area the blocks may
// take, and one block per white-space area for which a resource was chosen), and the results of a
// design page or sub-form that defines TransPromo areas; the supplements a contribution file chooses
// for a document, and the resources its results name.
//
// The TransPromo subsystem registers its implementation at start-up; tests register a fake. Without
// one no design has a contribution: every part is broken into pages once, without white space and
// without TransPromo content.
#include <cstdint>

#include "core/ListT.h"
#include "core/StringC.h"
#include "document/SubFormC.h"
#include "transpromo/TP_WhiteSpaceSetC.h"

class DateTimeC;
class JFStatementListReferenceList;
class TP_ResourceC;
class TP_ResourceHitsC;
class TP_ResourceResultC;
class XDesign_PageSubform;

// One white-space block: where it may go, and the row that shows its chosen resource (named "_TPSF",
// with the resource's height and width, `resourceIndex` and `tpResourceName` set).
class TPWhiteSpaceBlockC
{
  public:
    enum PageLocationE : int32_t { First = 0, Last = 1, Any = 2 };
    enum LocationE : int32_t { Bottom = 0, Top = 1 };

    bool isBottom() const { return location == Bottom; }

    int32_t pageLocation = Any;
    int32_t location = Bottom;
    SubFormC row;
};

// The white-space contribution of a design to one work item.
class TPWhiteSpaceContributionC
{
  public:
    bool hasForm = false; // the design has a contribution form; without it nothing else is set
    TPOverflowE overflow = TPOverflowNotAllowed;
    StringC maxSpace; // "25%" of the area, or a length
    ListT<TPWhiteSpaceBlockC> blocks;
};

// One supplement chosen for a document: the resource it places, and whether it goes only onto
// transaction paper (a logical supplement's pages then keep the paper of their page definitions).
class TPSupplementC
{
  public:
    int32_t resourceIndex = -1;
    bool transactionPaperOnly = true;
};

// The supplements of one kind a contribution file chooses for a document.
class TPSupplementChoiceC
{
  public:
    ListT<TPSupplementC> supplements;
    // The supplement set lets optional supplements raise the letter's postage.
    bool optionalSupplementsCanIncreasePostage = false;
};

class TransPromoSourceI
{
  public:
    virtual ~TransPromoSourceI();

    // The contribution of `design` (already loaded) to the work item: its form's white-space set for
    // the work item's name, with the resources chosen for it. The resource choice evaluates in
    // `scopes` with the part's resource file and the run's start time, and records its hits.
    virtual void chooseWhiteSpace(StringC const& design, StringC const& workItemName,
                                  StringC const& resourceFile, JFStatementListReferenceList& scopes,
                                  DateTimeC const& start, TP_ResourceHitsC& hits,
                                  TPWhiteSpaceContributionC& contribution) = 0;
    // Adds the results of a design page or sub-form that defines TransPromo areas to `results`;
    // resources the evaluation itself places record their hits.
    virtual void addToTranspromoResults(XDesign_PageSubform& subform, ListT<TP_ResourceResultC>& results,
                                        StringC const& resourceFile, JFStatementListReferenceList& scopes,
                                        DateTimeC const& start, TP_ResourceHitsC& hits) = 0;
    // The supplements that the supplement set of the first form of `contributionFile` chooses: those
    // that are physical (or logical), whose optional flag is `optional` and whose condition holds in
    // `scopes`, evaluated with `resourceFile` and the run's start time. False, with nothing chosen,
    // when the contribution file cannot be loaded or has no form.
    virtual bool chooseSupplements(StringC const& contributionFile, StringC const& resourceFile,
                                   JFStatementListReferenceList& scopes, DateTimeC const& start,
                                   TP_ResourceHitsC& hits, bool physical, bool optional,
                                   TPSupplementChoiceC& choice) = 0;
    // The resource of a run-wide resource number (a result's `resourceIndex`).
    virtual TP_ResourceC const& resource(int32_t index) = 0;
};

// The registered source; null when none is. Not owned.
TransPromoSourceI* GetTransPromoSource();
void SetTransPromoSource(TransPromoSourceI* source);
