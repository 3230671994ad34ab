/*
 * Computes the text of contribution variables by replacing "${...}" references with values and
 * reading a value again where it yields references of its own. substitute cuts out the names,
 * referenceValue normalizes them, and valueOf picks the source: a variable, a document field or a
 * Calc expression, whose evaluation can lead back into the variables. One stack of names runs
 * through this recursion and turns a cycle into an exception. Field and Calc values travel marked
 * as literal; calculate, getVariable and substituteVars remove the marks on the way out, so a step
 * whose result is substituted again must use the marked counterparts.
 */
#include "transpromo/TP_VariablesC.h"

#include <memory>

#include "core/EventLogC.h"
#include "core/EventLogExceptionC.h"
#include "core/XmlCharacters.h"
#include "statements/JFStatementList.h"
#include "statements/JFStatementListReferenceList.h"
#include "statements/PNC.h"
#include "transpromo/TP_LiteralText.h"

// Holds no "${", so a resource reference in a text passes through substitute unchanged.
const StringC TP_RESPREFIXs(u"$$$$$#");

namespace {

constexpr std::u16string_view kOpen = u"${";
constexpr std::u16string_view kClose = u"}";

// The exit code of a Calc reference written in a resource file that does not compile.
constexpr int kCalcSyntaxExit = -105;

// Callers rely on this not returning: behind the call they go on as if the name were not on the
// stack.
[[noreturn]] void throwCycle(const StringC& name)
{
    throw EventLogExceptionC(kTransPromoCycleError,
                             StringC(u"itaration error in substitution of transpromo variable '%1%'"),
                             StringC(u"Iterationsfehler bei der Substitution der TransPromo-Variable '%1%'"),
                             name, StringC(), StringC(), StringC());
}

// Compares exactly, so "a" and "A" would be two names; referenceValue capitalizes a name before it
// is looked up here.
bool isOnStack(const ListT<StringC>& stack, const StringC& name)
{
    for (int i = 0; i < stack.count(); ++i)
        if (stack[i] == name)
            return true;
    return false;
}

// Pushes a name for the lifetime of the guard; an exception leaves the stack as it is, which ends
// the evaluation anyway.
class StackEntry
{
  public:
    StackEntry(ListT<StringC>& stack, const StringC& name) : stack_(stack) { stack_.Add(name); }
    ~StackEntry()
    {
        // Takes off the last entry, whatever its name: guards of nested calls end in reverse
        // order, so the last entry is their own. A stack that an exception has passed through
        // still holds names and could report a cycle that is not there if it served another
        // evaluation.
        if (std::uncaught_exceptions() == 0)
            stack_.RemoveEntry(stack_.count() - 1);
    }
    StackEntry(const StackEntry&) = delete;
    StackEntry& operator=(const StackEntry&) = delete;

  private:
    ListT<StringC>& stack_;
};

// Scope prefixes occur with and without the trailing dot, and the comparison is exact, so callers
// list both spellings.
bool isNamed(const StringC& prefix, std::initializer_list<const char16_t*> names)
{
    for (const char16_t* name : names)
        if (prefix == name)
            return true;
    return false;
}

// The value of the first statement of that name in the scopes of those names, escaped for XML
// unless it is rich text, and kept literal.
StringC fieldValue(const StringC& field, const JFStatementListReferenceList& scopes,
                   std::initializer_list<const char16_t*> scopeNames)
{
    // A scope without the field does not end the search: the next scope with a fitting prefix is
    // tried, and the result is empty only when none of them has it.
    for (int i = 0; i < scopes.Size(); ++i) {
        const JFStatementListReference& scope = scopes[i];
        if (scope.list == nullptr || !isNamed(scope.prefix, scopeNames))
            continue;
        for (int s = 0; s < scope.list->Size(); ++s)
            if (scope.list->Element(s).name == field) {
                // A copy, since the escaping changes the text in place and the statement still
                // belongs to the scope. Escaping comes before marking, so that the stretch kept
                // literal is the finished text.
                StringC value = scope.list->Element(s).value;
                replaceAllXMLSymbolsIfIsNotXML(value);
                return transpromo::asLiteral(value);
            }
    }
    return StringC();
}

// The document's scopes as a Calc expression of a reference sees them: the data scopes also under
// their short names, the local scopes left for the expression's own variables.
void addEvaluationScopes(const JFStatementListReferenceList& scopes, JFStatementListReferenceList& evaluation)
{
    // A prefix outside the three groups, such as "GLOBAL", goes in as it stands. An empty prefix
    // and "LOCAL" are dropped because calcValueOf enters its own list under both.
    for (int i = 0; i < scopes.Size(); ++i) {
        const JFStatementListReference& scope = scopes[i];
        if (isNamed(scope.prefix, {u"$global.", u"$global"})) {
            evaluation.AddAsRefernce(StringC(u"DS"), scope.list, true);
            evaluation.AddAsRefernce(StringC(u"$global"), scope.list, true);
        } else if (isNamed(scope.prefix, {u"$record.", u"$record"})) {
            evaluation.AddAsRefernce(StringC(u"POS"), scope.list, false);
            evaluation.AddAsRefernce(StringC(u"$record"), scope.list, false);
        } else if (isNamed(scope.prefix, {u"$job.", u"$job"})) {
            evaluation.AddAsRefernce(StringC(u"JOB"), scope.list, false);
            evaluation.AddAsRefernce(StringC(u"$job"), scope.list, false);
        } else if (scope.prefix.is_used() && scope.prefix != u"LOCAL") {
            evaluation.Add(scope);
        }
    }
}

} // namespace

// --- the variable ---------------------------------------------------------------------------------

StringC TP_VariableC::calculate(TP_VariablesC& vars, const JFStatementListReferenceList& scopes,
                                DateTimeC& date, ListT<StringC>& stack)
{
    return transpromo::withoutMarks(calculateMarked(vars, scopes, date, stack));
}

// Looks at the stack before pushing, so a variable that reaches itself throws instead of recursing
// without end. With A = "${B}" and B = "${A}", the stack holds A and B when A is asked for again.
// A kind other than Text or Rule gives an empty text.
StringC TP_VariableC::calculateMarked(TP_VariablesC& vars, const JFStatementListReferenceList& scopes,
                                      DateTimeC& date, ListT<StringC>& stack)
{
    if (isOnStack(stack, name))
        throwCycle(name);
    StackEntry entry(stack, name);
    StringC result;
    if (kind == Text)
        result = value;
    else if (kind == Rule)
        result = ruleTable.calculateVar(vars, scopes, date, stack);
    // What a rule table yields is substituted like a plain text, so its results may hold
    // references too.
    return vars.substitute(result, scopes, date, stack);
}

// --- the variables --------------------------------------------------------------------------------

TP_VariableC* TP_VariablesC::find(const StringC& name)
{
    // The result points to the element in the list; do not keep it while variables are added or
    // removed.
    for (int i = 0; i < count(); ++i)
        if ((*this)[i].name == name)
            return &(*this)[i];
    return nullptr;
}

// Takes the name as it stands, without the trimming and capitalizing done in referenceValue:
// "ds.X" gives an empty text where "DS.X" reads the field.
StringC TP_VariablesC::getVariable(const StringC& name, const JFStatementListReferenceList& scopes,
                                   DateTimeC& date, ListT<StringC>& stack)
{
    return transpromo::withoutMarks(valueOf(name, scopes, date, stack));
}

StringC TP_VariablesC::valueOf(const StringC& name, const JFStatementListReferenceList& scopes,
                               DateTimeC& date, ListT<StringC>& stack)
{
    // Parentheses must be tested before dots, because an expression may name fields. "(DS.A)"
    // holds a dot but begins with neither prefix, so without this order it would end as an empty
    // text.
    if (name.contains(u'(') && name.contains(u')'))
        return calcValueOf(name, scopes, date, stack);
    if (!name.contains(u'.')) {
        TP_VariableC* variable = find(name);
        return variable != nullptr ? variable->calculateMarked(*this, scopes, date, stack) : StringC();
    }
    // The whole rest behind the prefix is the field name, further dots included: "DS.A.B" reads
    // the field "A.B".
    if (name.startsWith(u"DS."))
        return fieldValue(StringC(name.view().substr(3)), scopes, {u"$global.", u"$global", u"GLOBAL"});
    if (name.startsWith(u"POS."))
        return fieldValue(StringC(name.view().substr(4)), scopes, {u"$record.", u"$record"});
    return StringC();
}

// Expressions are compiled once per text: every document evaluates the same references.
const PNC& TP_VariablesC::compiledExpression(const StringC& text, const StringC& expression)
{
    if (const TP_CompiledExpressionC* known = compiled_.Find(text))
        return known->compiled;
    auto added = std::make_unique<TP_CompiledExpressionC>(text);
    const PNError error = added->compiled.BuildPNStructur(text, StringC());
    // An expression that parses but is no complete assignment is refused like a syntax error. The
    // message shows the expression as the reference has it, without the "this=" put before it.
    if (error.failed() || !added->compiled.isCompleteAssignment()) {
        const StringC pattern(u"%1%: %2%");
        SysLog.Exit2(kCalcSyntaxExit, pattern, pattern, error.message, expression, StringC(), StringC());
    }
    // calcValueOf holds this reference while it evaluates other variables, which may add
    // expressions to the same list. Entries must therefore stay where they are when the list
    // grows.
    return compiled_[compiled_.AddAsPointer(std::move(added))].compiled;
}

StringC TP_VariablesC::calcValueOf(const StringC& expression, const JFStatementListReferenceList& scopes,
                                   DateTimeC& date, ListT<StringC>& stack)
{
    // Turns the expression into the assignment that compiledExpression insists on: "(A)" is
    // compiled and remembered as "this=(A)". Trimming first lets " (A)" share that entry.
    StringC text(u"this=");
    StringC trimmed(expression);
    trimmed.trim();
    text += trimmed;
    const PNC& compiled = compiledExpression(text, expression);
    JFStatementListReferenceList evaluation(scopes.GetDocumentData());
    addEvaluationScopes(scopes, evaluation);
    ListT<StringC> fields;
    compiled.getFieldDependence(fields);
    JFStatementList local;
    // Dotted names are left to the scopes added above. A plain name is a variable of this list,
    // computed beforehand on the same stack, so an expression that needs its own variable ends as
    // a cycle; an unknown name is entered with an empty value.
    for (int i = 0; i < fields.count(); ++i) {
        if (fields[i].contains(u'.'))
            continue;
        TP_VariableC* variable = find(fields[i]);
        // Calc receives the value without marks, which would otherwise count as part of the text;
        // the result is marked as a whole at the end.
        const StringC value =
            variable != nullptr ? variable->calculate(*this, scopes, date, stack) : StringC();
        local.AddVarAsFIELD(fields[i], value);
    }
    evaluation.AddAsRefernce(StringC(), &local, false);
    evaluation.AddAsRefernce(StringC(u"LOCAL"), &local, false);
    return transpromo::asLiteral(compiled.ProcessDirect(evaluation));
}

StringC TP_VariablesC::substituteVars(const StringC& text, const JFStatementListReferenceList& scopes,
                                      DateTimeC& date, ListT<StringC>& stack)
{
    return transpromo::withoutMarks(substitute(text, scopes, date, stack));
}

// Walks the text once from left to right: `at` is the first unit not yet copied, and the searches
// skip literal stretches, so braces inside data neither open nor close a reference.
StringC TP_VariablesC::substitute(const StringC& text, const JFStatementListReferenceList& scopes,
                                  DateTimeC& date, ListT<StringC>& stack)
{
    if (transpromo::findOutsideLiterals(text, kOpen, 0) < 0)
        return text;
    // Room for the text and its values, which are mostly short.
    StringC out(text.length() * 2 + 16, true);
    const std::u16string_view all = text.view();
    const auto appendPart = [&](int from, int to) { out.append(all.data() + from, to - from); };
    const auto appendOpening = [&] { out.append(kOpen.data(), static_cast<int>(kOpen.size())); };
    int at = 0;
    for (;;) {
        const int open = transpromo::findOutsideLiterals(text, kOpen, at);
        if (open < 0)
            break;
        appendPart(at, open);
        at = open + static_cast<int>(kOpen.size());
        const int close = transpromo::findOutsideLiterals(text, kClose, at);
        const int inner = close < 0 ? -1 : transpromo::findOutsideLiterals(text, kOpen, at);
        const bool hasClose = close >= 0;
        const bool nested = hasClose && inner >= 0 && inner < close;
        // A name that holds data is no reference: data never chooses what is read.
        const bool namesData = hasClose && !nested &&
                               all.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(close - at))
                                       .find(transpromo::kLiteralOpen) != std::u16string_view::npos;
        // Writes only the "${" and goes on right behind it, so a complete reference further on is
        // still found and the rest stays as written.
        if (!hasClose || namesData) {
            appendOpening();
            continue;
        }
        // Innermost references come first. In "${A${B}}" the inner opening at 3 lies before the
        // brace at 6, so "${A" is copied and the loop resumes at 3. With "1" as the value of B the
        // result is "${A1}", which a later pass over this text can resolve.
        if (nested) {
            appendOpening();
            appendPart(at, inner);
            at = inner;
            continue;
        }
        out += referenceValue(
            StringC(all.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(close - at))), scopes,
            date, stack);
        // Continues in the source text behind the brace; the inserted value is not scanned here,
        // as referenceValue has already resolved it.
        at = close + static_cast<int>(kClose.size());
    }
    appendPart(at, static_cast<int>(all.size()));
    return out;
}

// The value of one reference, passed once more through the substitution, so that a value that
// yields references itself is resolved; literal stretches pass unread.
StringC TP_VariablesC::referenceValue(StringC name, const JFStatementListReferenceList& scopes,
                                      DateTimeC& date, ListT<StringC>& stack)
{
    // The order matters: the entities must become quotation marks before capitalizing, or
    // "&quot;ab&quot;" would turn into "&QUOT;AB&QUOT;", which is neither replaced nor recognized
    // as a string literal.
    name.trim();
    removeHtmlQuotationMarks(name);
    capitalizeEverythingExceptStringLiterals(name);
    StringC value = valueOf(name, scopes, date, stack);
    if (isOnStack(stack, name))
        throwCycle(name);
    if (transpromo::findOutsideLiterals(value, kOpen, 0) < 0)
        return value; // the second pass would find nothing
    // calculateMarked has already taken the name off, so it goes back on for the second pass. With
    // A = "$${B}" and B = "{A}", the first pass makes "${A}"; resolving that finds A on the stack
    // and throws instead of going round forever.
    StackEntry entry(stack, name);
    return substitute(value, scopes, date, stack);
}

void TP_VariablesC::removeHtmlQuotationMarks(StringC& text)
{
    if (text.contains(u"&quot;"))
        text.replace_all(StringC(u"&quot;"), StringC(u"\""));
}

void TP_VariablesC::capitalizeEverythingExceptStringLiterals(StringC& text)
{
    // Text between quotation marks keeps its case: a"b\"c"d becomes A"b\"c"D. A literal that is
    // never closed reaches to the end of the text.
    bool inLiteral = false;
    for (int i = 0; i < text.length(); ++i) {
        const char16_t c = text[i];
        if (!inLiteral) {
            if (c == u'"')
                inLiteral = true;
            else if (c >= u'a' && c <= u'z')
                text[i] = static_cast<char16_t>(c - u'a' + u'A');
            else if (c >= 0x80)
                text[i] = StringC::to_upper(c);
            continue;
        }
        // Without the skip, an escaped quotation mark would end the literal early. A backslash as
        // the last unit just ends the loop.
        if (c == u'\\')
            ++i; // the escaped unit belongs to the literal
        else if (c == u'"')
            inLiteral = false;
    }
}

// --- XML text -------------------------------------------------------------------------------------

bool isXMLContent(const StringC& text)
{
    // Only the very beginning counts, and in exactly these spellings: with a leading blank, or as
    // "<Div", the text is treated as plain and gets escaped.
    for (const char16_t* start : {u"<div", u"<body", u"<DIV", u"<BODY", u"<TextFlow"})
        if (text.startsWith(start))
            return true;
    return false;
}

void replaceAllXMLSymbols(StringC& text)
{
    if (XmlNeedsCleaning(text))
        text = XmlCleanedForWriting(text);
    if (text.find_first_of(u"&<>\"'") < 0)
        return;
    // Has to come first, since the other replacements bring in ampersands: "<" would otherwise end
    // as "&amp;lt;". For the same reason a text must pass through here only once; a second call
    // turns "&amp;" into "&amp;amp;".
    text.replace_all(u'&', StringC(u"&amp;"));
    text.replace_all(u'<', StringC(u"&lt;"));
    text.replace_all(u'>', StringC(u"&gt;"));
    text.replace_all(u'"', StringC(u"&quot;"));
    text.replace_all(u'\'', StringC(u"&apos;"));
}

void replaceAllXMLSymbolsIfIsNotXML(StringC& text)
{
    if (!isXMLContent(text))
        replaceAllXMLSymbols(text);
}
