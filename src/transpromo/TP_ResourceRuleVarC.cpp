/*
 * Builds the rule variables of a resource file and evaluates one of them by name. Each variable
 * carries the run-wide number of its resource, so a calculated text can be traced to the resource
 * that defined it. The registry keeps one set per file key and fills it when it is first asked
 * for.
 */
#include "transpromo/TP_ResourceRuleVarC.h"

#include <memory>

#include "transpromo/TP_LiteralText.h"
#include "transpromo/TP_ResourceFileC.h"

TP_ResourceRuleVarsC GlResourceRuleVars;

void TP_ResourceRuleVarC::init()
{
    name.flush();
    variables.Flush();
}

bool TP_ResourceRuleVarC::set(TP_ResourceFileC& file)
{
    const ListT<TP_ResourceC>& resources = file.resources.resources;
    // Nothing is cleared first: of() calls this once for a new set, and a further call would
    // append each variable again.
    for (int i = 0; i < resources.count(); ++i) {
        const TP_ResourceC& resource = resources[i];
        TP_VariableC& variable = variables.AddNew();
        variable.name = resource.id;
        variable.resourceIndex = resource.index;
        switch (resource.resType) {
        case TP_ResourceC::VARIABLE:
            variable.value = resource.variableContent.value;
            break;
        case TP_ResourceC::RULE:
            variable.kind = TP_VariableC::Rule;
            variable.ruleTable.set(resource.ruleTableContent);
            break;
        case TP_ResourceC::BINARY:
        case TP_ResourceC::PHYSICAL_SUPPLEMENT:
        case TP_ResourceC::LOGICAL_SUPPLEMENT:
        case TP_ResourceC::WHITESPACE:
            // Resource 12 gives the prefix followed by "12", the form that
            // transpromo::namesResource reads back.
            variable.value = TP_RESPREFIXs + StringC(resource.index, 10);
            break;
        }
    }
    return true;
}

int TP_ResourceRuleVarC::calculateVar(const StringC& variableName, StringC& result,
                                      const JFStatementListReferenceList& scopes, DateTimeC& date)
{
    StringC wanted(variableName);
    // Resource ids are kept in upper case, so the wanted name must be too.
    wanted.to_upper();
    result.flush();
    ListT<StringC> stack;
    TP_VariableC* variable = variables.find(wanted);
    if (variable == nullptr)
        return -1;
    // The calculated text is itself expanded, with the same stack, so references in a rule's
    // result are resolved as well.
    result = variables.substituteVars(variable->calculateMarked(variables, scopes, date, stack), scopes, date,
                                      stack);
    return variable->resourceIndex;
}

TP_ResourceRuleVarC& TP_ResourceRuleVarsC::of(TP_ResourceFileC& file)
{
    if (TP_ResourceRuleVarC* known = vars_.Find(file.name))
        return *known;
    const int index = vars_.AddAsPointer(std::make_unique<TP_ResourceRuleVarC>(file.name));
    vars_[index].set(file);
    return vars_[index];
}
