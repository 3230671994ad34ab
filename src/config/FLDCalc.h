#pragma once
// The Calc lines of CALC, BEFORECALC and AFTERCALC blocks, and the Calc settings and conditions of
// the control files: each text is compiled once when its control file is read and evaluated for
// every document. A text that does not compile ends the run (exit code -105) with the compiler's
// message, naming where the text stands, so that no run starts with a block it cannot compute.
#include "core/ListT.h"
#include "core/StringC.h"
#include "statements/PNC.h"

class JFStatementListReferenceList;

// The exit code of a Calc text that does not compile.
inline constexpr int kCalcSyntaxExitCode = -105;

// One compiled line of a CALC block.
class FLDCalc
{
  public:
    // Compiles one line; `location` is the line reader's position text. A syntax error ends the run.
    // Returns whether the line is an assignment worth keeping (a target and an expression).
    bool Read(StringC const& line, StringC const& location);
    // Evaluates the line and stores its value through the scopes.
    void Process(JFStatementListReferenceList const& scopes) const;
    PNC const& Root() const { return root_; }

  private:
    PNC root_;
};

// The compiled lines of one block, in the order of the lines.
class FLDCalcListType : public ListT<FLDCalc>
{
  public:
    // Compiles one line of the block and keeps it when it is an assignment.
    void Read(StringC const& line, StringC const& location);
    // Runs every kept line in order.
    void Process(JFStatementListReferenceList const& scopes) const;
};

// A setting whose value is either a literal or, when it begins with "@", a Calc expression: a field
// name, or a call such as SUBSTITUTE(...), GETSUBSTITUTE(...) or CALC(expression).
class FieldOrValue
{
  public:
    // Takes the setting text; an expression is compiled here, and one that does not compile ends
    // the run.
    void Set(StringC const& text, StringC const& location);
    // The literal, or the expression's value for the document of the scopes.
    StringC Get(JFStatementListReferenceList const& scopes) const;
    bool IsExpression() const { return isExpression_; }
    StringC const& Text() const { return text_; }

  private:
    StringC text_;
    PNC expression_;
    bool isExpression_ = false;
};

// A recognition condition: a Calc expression read as yes or no.
class RecognitionC
{
  public:
    // Compiles the condition; one that does not compile ends the run.
    void set(StringC const& text, StringC const& location);
    // Whether the condition holds for the document of the scopes; false while no condition is set.
    bool process(JFStatementListReferenceList const& scopes) const;
    bool isSet() const { return isSet_; }

  private:
    PNC condition_;
    bool isSet_ = false;
};
