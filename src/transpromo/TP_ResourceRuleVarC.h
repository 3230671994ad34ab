#pragma once
// The rule variables of one resource file: one variable per resource, named by the resource's id,
// built on the first request for the file and kept until the run ends.
#include "core/HashListT.h"
#include "core/StringC.h"
#include "transpromo/TP_VariablesC.h"

class DateTimeC;
class JFStatementListReferenceList;
class TP_ResourceFileC;

class TP_ResourceRuleVarC
{
  public:
    TP_ResourceRuleVarC() = default;
    explicit TP_ResourceRuleVarC(const StringC& fileName) : name(fileName) {}

    void init();
    // Appends one variable per resource of the file: a text variable's text, a reference to the
    // resource itself for binaries, supplements and white space, a rule table for a rule.
    bool set(TP_ResourceFileC& file);
    // `result` = the value of the variable `variableName` (any case) for the document of the scopes;
    // returns the run-wide number of the resource that defines it, -1 (and an empty result) when the
    // file has none of that name. Throws EventLogExceptionC -12003 on a reference cycle.
    int calculateVar(const StringC& variableName, StringC& result, const JFStatementListReferenceList& scopes,
                     DateTimeC& date);

    const StringC& GetHashName() const { return name; }

    StringC name; // the resource file's registry key
    TP_VariablesC variables;
};

class TP_ResourceRuleVarsC
{
  public:
    // The rule variables of a loaded resource file, built on first use.
    TP_ResourceRuleVarC& of(TP_ResourceFileC& file);
    int count() const { return vars_.count(); }
    // Back to none. For tests.
    void reset() { vars_.Flush(); }

  private:
    HashListT<StringC, TP_ResourceRuleVarC> vars_;
};

extern TP_ResourceRuleVarsC GlResourceRuleVars;
