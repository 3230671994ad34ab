#pragma once
// PNC: one node of a compiled Calc text, and the compiler and interpreter of the Calc language.
//
// A Calc text ("TOTAL = CONCATS(A, 'x')", or a bare call "CONCATS('a')") is compiled once, when its
// control file is read, into a tree: the root is an assignment (kind 110) holding the target name and
// one argument, the expression; below it are function calls (kind = the function's code), field
// references (35, the field name) and literals (126, the text). The tree is then evaluated for every
// document against the variable scopes of that document; evaluation never changes the tree.
//
// The parser (PNC.cpp) never throws: a syntax error comes back as a PNError of code 2 with the
// message in the run's language. The interpreter (PNC_process.cpp) dispatches each call through the
// function table (CalcFunctionTable.h).
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "core/ListT.h"
#include "core/StringC.h"
#include "statements/PNTypeE.h"

class JFStatementListReferenceList;
class PNC;

// The argument nodes of a call, owned.
class PNListC : public ListT<PNC>
{
  public:
    static constexpr int kGrowthStep = 4;
    PNListC() : ListT<PNC>(kGrowthStep) {}

    // Adds the field names read by every node of the list (see PNC::getFieldDependence).
    void getFieldDependence(ListT<StringC>& names) const;
};

// The result of compiling a Calc text.
struct PNError
{
    // 0: the expression ran to the end of the text; 1: its last element ended at its terminator (both
    // mean success); 2: syntax error.
    static constexpr int32_t kRanToEnd = 0;
    static constexpr int32_t kEndedAtTerminator = 1;
    static constexpr int32_t kSyntaxError = 2;

    int32_t code = kRanToEnd;
    StringC message; // in the run's language; empty on success

    bool failed() const { return code == kSyntaxError; }
};

class PNC
{
  public:
    // The target of a bare call, whose value is thrown away.
    static constexpr char16_t const* kRemoveTarget = u"$$$REMOVE$$$";
    // How much of an expression is read: an element must end within its first this many characters.
    static constexpr int kMaxElementText = 65500;

    PNC() = default;

    // --- compiling ---
    // Parses one Calc text into this node (new or flushed) as an assignment root.
    PNError BuildPNStructur(StringC const& text, StringC const& location);
    // Parses one element (literal, field reference or call) from the start of text into this node.
    // Returns the index of the element's last character within text (0 after an error or when the
    // element ran to the end of the text) and sets error.
    int BuildPNStructurIntern(StringC const& text, PNError& error, StringC const& location);
    // Makes the node empty: kind 90, no texts, no arguments.
    void flush();
    // Adds every field name the tree reads, upper-cased and trimmed, each once.
    void getFieldDependence(ListT<StringC>& names) const;

    // Whether this root is an assignment with a target and an expression, the form the control-file
    // readers keep.
    bool isCompleteAssignment() const;

    // --- evaluating (PNC_process.cpp) ---
    // Evaluates the expression and stores it in the target field (a bare call stores nothing).
    void Process(JFStatementListReferenceList const& scopes) const;
    // Evaluates the expression and returns its value without storing it.
    StringC ProcessDirect(JFStatementListReferenceList const& scopes) const;
    // The expression's value read as a yes/no word: "TRUE", "YES", "JA", "X" or "1".
    bool processAsBool(JFStatementListReferenceList const& scopes) const;
    // The text of this node.
    StringC ProcessIntern(JFStatementListReferenceList const& scopes) const;
    // The same into a caller's buffer, which keeps its capacity: the form the interpreter uses.
    void ProcessInto(JFStatementListReferenceList const& scopes, StringC& out) const;

    PNTypeE kind = PN_EMPTY;
    StringC text;      // target name, literal text, field name or upper-cased function name
    PNListC arguments; // a call's arguments; the assignment root's one expression
    StringC location;  // where the text stands in its control file; for messages only

  private:
    // The element parsers work on a view of the text; `cut` tells that the text goes on behind the
    // view's end. They answer the index of the element's last character (-1 for a name that ends
    // before its first one), or kRanOut for an element that ran to the view's end.
    static constexpr int kRanOut = std::numeric_limits<int>::min();
    int parseElement(std::u16string_view text, bool cut, PNError& error);
    int parseLiteral(std::u16string_view text, int open, bool cut, PNError& error);
    int parseName(std::u16string_view text, int start, bool cut, PNError& error);
    int parseCall(std::u16string_view text, int open, bool cut, PNError& error);
    void failUnclosedCall(std::u16string_view text, std::size_t from, PNError& error);
    void failUnexpectedEnd(PNError& error);
    void failTooLong(PNError& error);
    // Evaluates the root's expression into out; false when the root has not exactly one argument.
    bool evaluateExpression(JFStatementListReferenceList const& scopes, StringC& out) const;
};
