/*
 * Gives the choices a design's rule variables, tests a place's condition against them and
 * recognises values that name a resource. The variables come first, as a condition may refer to
 * them; the prefix tests need nothing but the value's text.
 */
#include "transpromo/TP_ResourceChoice.h"

#include "core/EventLogC.h"
#include "transpromo/TP_ResourceFileListC.h"
#include "transpromo/TP_ResourceRuleVarC.h"
#include "transpromo/TP_VariablesC.h"

namespace transpromo {

TP_ResourceRuleVarC* ruleVariablesOf(const StringC& resourceFileName)
{
    StringC message;
    const int file = GlTP_ResourceFileList.findAndLoadFile(resourceFileName, message);
    if (file < 0) {
        SysLog.ErrorNotRepeat(StringC(u"%1%"), message, StringC(), StringC(), StringC());
        return nullptr;
    }
    return &GlResourceRuleVars.of(GlTP_ResourceFileList[file]);
}

bool conditionHolds(const StringC& condition, TP_ResourceRuleVarC& variables,
                    const JFStatementListReferenceList& scopes, DateTimeC& startPoint)
{
    if (condition.is_null())
        return true;
    ListT<StringC> stack;
    StringC expanded = variables.variables.substituteVars(condition, scopes, startPoint, stack);
    // Makes the comparison blind to case, so "ja" and "True" hold; any other text, "2" for
    // instance, does not.
    expanded.to_upper();
    return expanded == u"X" || expanded == u"YES" || expanded == u"JA" || expanded == u"1" ||
           expanded == u"TRUE";
}

bool namesResource(const StringC& value, int& number)
{
    number = 0;
    if (!value.startsWith(TP_RESPREFIXs))
        return false;
    const StringC rest(value.view().substr(static_cast<std::size_t>(TP_RESPREFIXs.length())));
    // The prefix followed by "12" gives 12. The bare prefix leaves 0, which is also the first
    // resource's number, so namesResourceNumber tells the two apart.
    if (rest.is_used())
        number = rest.to_int();
    return true;
}

bool namesResourceNumber(const StringC& value)
{
    return value.startsWith(TP_RESPREFIXs) && value.length() > TP_RESPREFIXs.length();
}

} // namespace transpromo
