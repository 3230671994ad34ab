// Settings that are literals or Calc expressions: how the text is read and how the value is asked for.
#include "config/FieldOrValue.h"

#include <string_view>

#include "config/ConfigFailures.h"
#include "config/JobData.h"
#include "statements/CalcMessages.h"
#include "statements/DocumentScopes.h"
#include "statements/JFStatementListReferenceList.h"
#include "statements/ScopeDocument.h"

namespace {

// Every expression is compiled as an assignment to this target, whose value is never stored.
constexpr char16_t const* kTarget = u"this=";
// The Calc function behind both substitute forms.
constexpr char16_t const* kSubstituteCall = u"SUBSTITUTE(";

// The setting forms after the "@", recognised in any letter case, in the order they are tested.
enum class Form { Substitute, GetSubstitute, Calc, Plain };
// The prefix must be spelled in upper case, because it is compared with the upper-cased key.
struct FormRow
{
    std::u16string_view prefix;
    Form form;
};
// Each prefix includes its opening parenthesis, so "@CALCULATED" stays a plain expression and is
// not taken for the CALC form. The first match wins; a new prefix that begins with an existing one
// must be placed ahead of it.
constexpr FormRow kForms[] = {
    {u"SUBSTITUTE(", Form::Substitute},
    {u"GETSUBSTITUTE(", Form::GetSubstitute},
    {u"CALC(", Form::Calc},
};

bool isTrimmedAway(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

// A text of nothing but blanks gives an empty result: the first loop runs to the end, and the
// second stops at once because end equals first.
StringC trimmedText(StringC const& text)
{
    int first = 0;
    int end = text.length();
    while (first < end && isTrimmedAway(text[first]))
        ++first;
    while (end > first && isTrimmedAway(text[end - 1]))
        --end;
    return StringC(text.view().substr(first, end - first));
}

// The key is the upper-cased text without its "@". For a plain expression prefix_length is 0, so
// the caller cuts nothing off.
Form formOf(StringC const& key, int& prefix_length)
{
    for (FormRow const& row : kForms) {
        if (key.view().starts_with(row.prefix)) {
            prefix_length = static_cast<int>(row.prefix.size());
            return row.form;
        }
    }
    prefix_length = 0;
    return Form::Plain;
}

// "table,key)..." split at the first ',' and the next ')'; false when either part is empty.
bool splitSubstituteArguments(StringC const& rest, StringC& table, StringC& key)
{
    int const comma = rest.find(u',');
    // Covers both a missing comma (-1) and an empty table part (0).
    if (comma <= 0)
        return false;
    table = StringC(rest.view().substr(0, comma));
    int const close = rest.find(u')', comma + 1);
    // The closing parenthesis may be missing; the key then runs to the end of the text. For
    // "names,KEY)" the comma is at 5 and the parenthesis at 9, which leaves the three characters
    // "KEY".
    int const key_end = close < 0 ? rest.length() : close;
    key = StringC(rest.view().substr(comma + 1, key_end - comma - 1));
    return key.is_used();
}

// The Calc statement of an expression setting; ends the run on a malformed substitute or CALC form.
StringC statementOf(StringC const& body, StringC const& key, StringC const& text)
{
    int prefix_length = 0;
    Form const form = formOf(key, prefix_length);
    // The form is recognised in the upper-cased key but cut from body, which keeps the letter case
    // of the expression. Both must therefore match character for character in length.
    StringC const rest(body.view().substr(prefix_length));
    StringC statement(kTarget);
    StringC table, lookup;
    switch (form) {
    case Form::Substitute:
        // "@SUBSTITUTE(names,KEY)" becomes this=SUBSTITUTE("names",KEY).
        if (!splitSubstituteArguments(rest, table, lookup))
            endConfigRun(kUnexpectedEndExitCode, u"syntax error in substitute command: %1%",
                         u"Syntax-Fehler in der Substitute-Anweisung: %1%", text);
        // The table is named literally; the key is an expression, usually a field.
        statement.append(kSubstituteCall)
            .append(u'"')
            .append(table)
            .append(u"\",")
            .append(lookup)
            .append(u')');
        return statement;
    case Form::GetSubstitute:
        // "@GETSUBSTITUTE(TAB,KEY)" becomes this=SUBSTITUTE(TAB,KEY): the same function as above,
        // but without quotes around the table, so TAB is evaluated.
        if (!splitSubstituteArguments(rest, table, lookup))
            endConfigRun(kUnexpectedEndExitCode, u"syntax error in GetSubstitute command: %1%",
                         u"Syntax-Fehler in der GetSubstitute-Anweisung: %1%", text);
        // Here the table name is an expression too, usually a field holding the name.
        statement.append(kSubstituteCall).append(table).append(u',').append(lookup).append(u')');
        return statement;
    case Form::Calc:
        // The parenthesis must be the last character; the caller has already trimmed the text, so
        // blanks after it in the control file do no harm.
        if (rest.is_null() || !rest.endsWith(StringC(u')')))
            endConfigRun(kUnexpectedEndExitCode, u"syntax error in Calc command: %1%",
                         u"Syntax-Fehler in der Calc-Anweisung: %1%", text);
        // Drops only the final parenthesis, so inner ones survive: "CALC((A+B)*2)" becomes
        // this=(A+B)*2. An empty "CALC()" yields the bare "this=", the same statement as "@"
        // alone, and is left to the completeness test in Set.
        statement.append(rest.wc_str(), rest.length() - 1);
        return statement;
    case Form::Plain:
        statement.append(body);
        return statement;
    }
    // Each form returns inside the switch; this only gives the function a result on every path.
    return statement;
}

} // namespace

// Clears the old value, then decides between literal and expression by the first character that is
// not blank. Compilation happens here, once, so a bad expression stops the run while the control
// file is read and not at the first document. The text must not be this setting's own GetValue(),
// since flush empties that string before it is read.
void FieldOrValue::Set(StringC const& text, StringC const& position)
{
    flush();
    if (text.is_null())
        return;
    // Trimming serves only to find the "@" and to cut the expression; a literal is stored from the
    // untrimmed text, so a text of blanks alone still counts as set.
    StringC const trimmed = trimmedText(text);
    StringC key = trimmed;
    key.to_upper();
    if (key.is_null() || key[0] != u'@') {
        text_ = text;
        return;
    }

    // text_ stays empty from here on, which is why IsSet has to look at the kind as well as the
    // text.
    kind_ = kExpression;
    StringC const body(trimmed.view().substr(1));
    // Takes the "@" off the key too, keeping it aligned with body.
    key.remove(0, 1);
    StringC const statement = statementOf(body, key, text);
    PNError const result = expression_.BuildPNStructur(statement, position);
    if (result.failed()) {
        StringC message = result.message;
        message.append(u": ").append(text);
        endConfigRunWith(kUnexpectedEndExitCode, message);
    }
    if (!expression_.isCompleteAssignment()) {
        // Compiled without complaint but holds no expression, as "@" alone does.
        endConfigRunWith(kUnexpectedEndExitCode,
                         calcMessageAt(calc_messages::settingWithoutExpression, text, position));
    }
}

// The number 0 is stored as the text "0", so a default of zero still counts as set.
void FieldOrValue::Set(int value)
{
    flush();
    text_ = StringC(value, 10);
}

// Resets the kind together with both stores; a kind left at expression would make the getters
// evaluate an empty statement.
void FieldOrValue::flush()
{
    kind_ = kLiteral;
    text_.flush();
    expression_.flush();
}

StringC FieldOrValue::Get(JFStatementListReferenceList const& scopes) const
{
    return kind_ == kExpression ? expression_.ProcessDirect(scopes) : text_;
}

StringC FieldOrValue::Get(ScopeDocument& document) const
{
    // A literal needs no scopes, so the work of building them is spent on expressions only.
    if (kind_ != kExpression)
        return text_;
    JFStatementListReferenceList scopes(&document);
    BuildDocumentScopes(document, scopes);
    return Get(scopes);
}

int FieldOrValue::GetInt(JFStatementListReferenceList const& scopes) const
{
    return Get(scopes).to_int();
}

int FieldOrValue::GetInt(ScopeDocument& document) const
{
    return Get(document).to_int();
}

// Works on the stored text itself, which is why the GetDouble methods are not const: after "12,5"
// has been read as a number, Get returns "12.5".
double FieldOrValue::literalDouble()
{
    text_.replace_all(u',', u'.');
    return text_.to_double();
}

double FieldOrValue::GetDouble(JFStatementListReferenceList const& scopes)
{
    if (kind_ != kExpression)
        return literalDouble();
    // Here the commas are replaced in a temporary copy, so the compiled expression is left
    // unchanged and the next call evaluates afresh.
    StringC value = Get(scopes);
    return value.replace_all(u',', u'.').to_double();
}

double FieldOrValue::GetDouble(ScopeDocument& document)
{
    if (kind_ != kExpression)
        return literalDouble();
    StringC value = Get(document);
    return value.replace_all(u',', u'.').to_double();
}

// The last argument is true for the two global scopes and false for the others. The job scope
// points at the program-wide data, so its values do not depend on the document passed in.
void BuildDocumentScopes(ScopeDocument& document, JFStatementListReferenceList& scopes)
{
    scopes.AddAsRefernce(StringC(xGLOBALs), &document, true);
    scopes.AddAsRefernce(StringC(xLOCALs), &document, false);
    scopes.AddAsRefernce(StringC(DGLOBALDOTs), &document, true);
    scopes.AddAsRefernce(StringC(DRECORDDOTs), &document, false);
    scopes.AddAsRefernce(StringC(DJOBs), &JobData, false);
}

// Unlike the document scopes, the local and record names refer to the entry here, while both
// global names stay on the document. A work item can thus read its entry's fields and still reach
// document-wide values.
void BuildWorkItemEntryScopes(ScopeDocument& document, JFStatementList& entry,
                              JFStatementListReferenceList& scopes)
{
    scopes.AddAsRefernce(StringC(xGLOBALs), &document, true);
    scopes.AddAsRefernce(StringC(WIDATABINDs), &entry, false);
    scopes.AddAsRefernce(StringC(xLOCALs), &entry, false);
    scopes.AddAsRefernce(StringC(DGLOBALDOTs), &document, true);
    scopes.AddAsRefernce(StringC(DWIDATABINDs), &entry, false);
    scopes.AddAsRefernce(StringC(DRECORDDOTs), &entry, false);
    scopes.AddAsRefernce(StringC(DJOBs), &JobData, false);
}

// The document is passed as its own entry, so every scope except the job one resolves to its
// statements.
void BuildHeaderTrailerScopes(ScopeDocument& document, JFStatementListReferenceList& scopes)
{
    BuildWorkItemEntryScopes(document, document, scopes);
}
