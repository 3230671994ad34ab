#pragma once
// The variables of one resource file, one per resource, and the substitution of "${name}"
// references in their texts: by other variables, by the document's fields ("DS." global, "POS."
// current record) and by Calc expressions. A reference cycle ends the evaluation with -12003.
//
// Values from document fields and results of Calc expressions are data: they are kept literal
// through every later pass (TP_LiteralText.h), so data never runs as a reference or as Calc.
#include "core/HashListT.h"
#include "core/ListT.h"
#include "core/StringC.h"
#include "statements/PNC.h"
#include "transpromo/TP_RuleTableC.h"

class DateTimeC;
class JFStatementListReferenceList;

// The prefix of a resource reference: followed by a run-wide resource number.
extern const StringC TP_RESPREFIXs;

// The error number of a reference cycle.
inline constexpr int kTransPromoCycleError = -12003;

class TP_VariableC
{
  public:
    enum KindE : int { Text = 0, Rule = 1 };

    // The value with every reference substituted. Throws EventLogExceptionC -12003 on a cycle.
    StringC calculate(TP_VariablesC& vars, const JFStatementListReferenceList& scopes, DateTimeC& date,
                      ListT<StringC>& stack);

    StringC name; // upper case
    StringC value;
    TP_RuleTableC ruleTable;
    int kind = Text;
    int resourceIndex = -1;

  private:
    friend class TP_VariablesC;
    friend class TP_ResourceRuleVarC;
    StringC calculateMarked(TP_VariablesC& vars, const JFStatementListReferenceList& scopes, DateTimeC& date,
                            ListT<StringC>& stack);
};

// A Calc expression of a reference, compiled, under its text.
class TP_CompiledExpressionC
{
  public:
    explicit TP_CompiledExpressionC(const StringC& expressionText) : text(expressionText) {}
    const StringC& GetHashName() const { return text; }

    StringC text;
    PNC compiled;
};

class TP_VariablesC : public ListT<TP_VariableC>
{
  public:
    TP_VariablesC() : ListT<TP_VariableC>(4) {}

    // The first variable of exactly that name; null when there is none.
    TP_VariableC* find(const StringC& name);

    // The value of one reference name; empty when nothing matches.
    StringC getVariable(const StringC& name, const JFStatementListReferenceList& scopes, DateTimeC& date,
                        ListT<StringC>& stack);
    // The text with every "${name}" replaced by the value of the name.
    StringC substituteVars(const StringC& text, const JFStatementListReferenceList& scopes, DateTimeC& date,
                           ListT<StringC>& stack);
    // The same with literal stretches still marked: for the passes inside an evaluation.
    StringC substitute(const StringC& text, const JFStatementListReferenceList& scopes, DateTimeC& date,
                       ListT<StringC>& stack);

    static void removeHtmlQuotationMarks(StringC& text);
    static void capitalizeEverythingExceptStringLiterals(StringC& text);

  private:
    const PNC& compiledExpression(const StringC& text, const StringC& expression);
    StringC valueOf(const StringC& name, const JFStatementListReferenceList& scopes, DateTimeC& date,
                    ListT<StringC>& stack);
    StringC calcValueOf(const StringC& expression, const JFStatementListReferenceList& scopes,
                        DateTimeC& date, ListT<StringC>& stack);
    StringC referenceValue(StringC name, const JFStatementListReferenceList& scopes, DateTimeC& date,
                           ListT<StringC>& stack);

    HashListT<StringC, TP_CompiledExpressionC> compiled_;
};

// Whether the text is rich text already: it begins with "<div", "<body", "<DIV", "<BODY" or
// "<TextFlow".
bool isXMLContent(const StringC& text);
// "&", "<", ">", '"' and "'" as entities, the ampersand first.
void replaceAllXMLSymbols(StringC& text);
void replaceAllXMLSymbolsIfIsNotXML(StringC& text);
