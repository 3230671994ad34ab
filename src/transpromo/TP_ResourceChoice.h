#pragma once
// What every TransPromo choice shares: the rule variables of a design's resource file, and the
// resource number a variable's value names.
#include "core/StringC.h"

class DateTimeC;
class JFStatementListReferenceList;
class TP_ResourceRuleVarC;

namespace transpromo {

// The rule variables of the resource file found under `resourceFileName`, prepared on first use.
// Null when the file cannot be found or read: the finder's text is then logged as an error once per
// run, so a missing file does not fill the log with one line per document.
TP_ResourceRuleVarC* ruleVariablesOf(const StringC& resourceFileName);

// Whether a place's condition holds for the document: an empty condition always does, another
// when it expands (upper-cased) to "X", "YES", "JA", "1" or "TRUE".
bool conditionHolds(const StringC& condition, TP_ResourceRuleVarC& variables,
                    const JFStatementListReferenceList& scopes, DateTimeC& startPoint);

// Whether `value` names a resource ("$$$$$#" and its number); `number` is then the number, 0 for
// the prefix alone.
bool namesResource(const StringC& value, int& number);
// Whether the prefix is followed by a number at all.
bool namesResourceNumber(const StringC& value);

} // namespace transpromo
