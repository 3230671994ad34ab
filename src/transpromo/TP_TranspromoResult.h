#pragma once
// The value of a TransPromo resource variable as the Calc language reads it (GETTPRESOURCE and
// GETTRANSPROMORESOURCE): the file of a chosen binary resource, or the variable's text, wrapped as
// one paragraph of rich text on request.
#include "core/StringC.h"

class DateTimeC;
class JFStatementListReferenceList;

// The value of `variableName` in the resource file of `designName` for the document of the scopes;
// empty when there is none. A design without a usable resource file logs the reason once per run.
// Throws EventLogExceptionC -12003 on a reference cycle.
StringC getTranspromoResult(const StringC& designName, StringC variableName,
                            const JFStatementListReferenceList& scopes, DateTimeC& date, bool wrapText);

// The text as one paragraph of rich text; ampersands and angle brackets that form no entity and
// no markup are escaped, so that the rich text is well formed.
StringC wrapAsRichText(const StringC& value);

// Installs GETTPRESOURCE and GETTRANSPROMORESOURCE in the Calc function table.
void registerCalcTransPromoFunctions();
