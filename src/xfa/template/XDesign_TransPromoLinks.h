#pragma once
// The TransPromo areas of a template and the layout areas of the design's contribution file: the
// link made once when the design is loaded, and the results the linked areas choose for a document.
#include "core/ListT.h"
#include "core/StringC.h"

class DateTimeC;
class JFStatementListReferenceList;
class TP_ContributionFileC;
class TP_ResourceHitsC;
class TP_ResourceResultC;
class XDesign_PageSubform;
class XDesign_Template;

// Links every TransPromo area of the template to the layout area of its name on the page area that
// holds it, in the form named like the template's root sub-form; returns that name (empty when
// the template's first child is no sub-form).
StringC linkTransPromo(XDesign_Template& xfaTemplate, TP_ContributionFileC& contribution);

// Appends the results of the linked TransPromo areas inside `subform`, in template order, each
// placed under the area's reference name.
void addTransPromoResults(XDesign_PageSubform& subform, ListT<TP_ResourceResultC>& results,
                          const StringC& resourceFileName, const JFStatementListReferenceList& scopes,
                          DateTimeC& startPoint, TP_ResourceHitsC& hits);
