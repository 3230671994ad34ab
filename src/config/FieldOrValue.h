#pragma once
// A setting of a control file that is either a literal or a Calc expression evaluated per document.
//
// The text is read once, when the control file is read: a text whose trimmed form begins with "@" is
// an expression and is compiled then ("@FIELD", "@SUBSTITUTE(table,key)", "@GETSUBSTITUTE(expr,key)",
// "@CALC(expression)" or any other single expression after the "@"); a text that does not compile
// ends the run with -105. Any other text is a literal, kept exactly as written. The value is asked
// for per document, from the scopes of a calculation in progress or from a document.
//
// Copies are deep: the compiled expression is copied with the setting.
#include <cstdint>

#include "core/StringC.h"
#include "statements/PNC.h"

class JFStatementList;
class JFStatementListReferenceList;
class ScopeDocument;

class FieldOrValue
{
  public:
    enum Kind : int32_t { kLiteral = 0, kExpression = 1 };

    // Sets the value from control-file text; `position` is the line reader's position of the line
    // that held it, which compile errors name.
    void Set(StringC const& text, StringC const& position);
    void Set(StringC const& text) { Set(text, StringC()); }
    void Set(char16_t const* text) { Set(StringC(text), StringC()); }
    // A literal holding the decimal form of the number (built-in defaults).
    void Set(int value);
    // Back to an empty literal.
    void flush();

    // The literal, or the expression's value in the scopes (nothing is stored).
    StringC Get(JFStatementListReferenceList const& scopes) const;
    // The same in the standard scopes of the document (see BuildDocumentScopes).
    StringC Get(ScopeDocument& document) const;
    // The leading decimal integer of the value; 0 when there is none.
    int GetInt(JFStatementListReferenceList const& scopes) const;
    int GetInt(ScopeDocument& document) const;
    // The value read as a number, a decimal comma counting as a point. A literal keeps its text with
    // the commas replaced, so later calls of Get return it that way.
    double GetDouble(JFStatementListReferenceList const& scopes);
    double GetDouble(ScopeDocument& document);

    // The literal as written, unevaluated; empty for an expression.
    StringC const& GetValue() const { return text_; }
    // True for an expression, and for a literal that is not empty.
    bool IsSet() const { return kind_ == kExpression || text_.is_used(); }
    bool IsExpression() const { return kind_ == kExpression; }
    Kind kind() const { return kind_; }
    // The compiled statement "this=<expression>" of an expression.
    PNC const& Expression() const { return expression_; }

  private:
    double literalDouble();

    Kind kind_ = kLiteral;
    StringC text_;
    PNC expression_;
};

// The variable scopes in which settings, recognition rules and DOCDEFs are evaluated for a document:
// the document itself unprefixed, then "GLOBAL" (global), "LOCAL", "$global" (global) and "$record"
// on the document and "$job" on the program-wide job data. `scopes` must be freshly constructed on
// the document.
void BuildDocumentScopes(ScopeDocument& document, JFStatementListReferenceList& scopes);

// The scopes of a work item applied to one entry of a document: "GLOBAL" (global) on the document,
// "WIDATABIND" and "LOCAL" on the entry, "$global" (global) on the document, "$widatabind" and
// "$record" on the entry, "$job" on the job data.
void BuildWorkItemEntryScopes(ScopeDocument& document, JFStatementList& entry,
                              JFStatementListReferenceList& scopes);
// The scopes of a header, trailer or indicant document of an output file: its work item is applied to
// the document itself, whose statements are the file-level variables.
void BuildHeaderTrailerScopes(ScopeDocument& document, JFStatementListReferenceList& scopes);
