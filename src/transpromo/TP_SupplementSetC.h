#pragma once
// The supplements of a contribution form: insertions and supplement pages that may travel with the
// letter, each with its condition and the resource variables that choose it.
#include "core/ListT.h"
#include "core/StringC.h"
#include "transpromo/TP_LayoutAreaC.h"

class DateTimeC;
class JFStatementListReferenceList;
class TP_ResourceHitsC;
class TP_ResourceResultC;
class TP_ResourceRuleVarC;
class XML_Bit;

class TP_SupplementC
{
  public:
    enum TypeE : int { Physical = 0, Logical = 1 };

    void init();
    void set(XML_Bit& element);
    // Whether the condition holds for the document: empty, or expanding to a yes word.
    bool takesPart(TP_ResourceRuleVarC& variables, const JFStatementListReferenceList& scopes,
                   DateTimeC& startPoint) const;

    int type = Physical;
    bool optional = false;
    bool transactionFormPaperOnly = true;
    StringC extension;
    StringC condition; // trimmed
    TP_ResourceLinkSetC resourceSet;
};

// The list owns its supplements.
class TP_SupplementSetC
{
  public:
    void init();
    void set(XML_Bit& element);

    // Appends a result (owned by the supplement's position) for every resource chosen by the
    // supplements of that kind and optional flag whose condition holds, then keeps only the first
    // result of each resource in the whole list. The caller records the hits.
    void addToTranspromoResults(ListT<TP_ResourceResultC>& results, const StringC& resourceFileName,
                                const JFStatementListReferenceList& scopes, const StringC& placeName,
                                DateTimeC& startPoint, TP_ResourceHitsC& hits, bool physical,
                                bool optional) const;

    ListT<TP_SupplementC> supplements;
    bool optionalSupplementsCanIncreasePostage = false;
};
