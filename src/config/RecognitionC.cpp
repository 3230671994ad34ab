// Recognition conditions: reading the block and short forms, and evaluating the tree.
#include "config/RecognitionC.h"

#include <string_view>

#include "config/CommonSettings.h"
#include "config/ConfigFailures.h"
#include "core/ILineReader.h"
#include "core/ListT.h"
#include "statements/PNC.h"

namespace {

// Short-form conditions that do not name a field end the run with these codes.
constexpr int kLoneOperatorExitCode = -663;
constexpr int kMissingFieldExitCode = -664;

struct OperatorRow
{
    std::u16string_view word;
    RecognitionC::Operator op;
};
constexpr OperatorRow kOperators[] = {
    {u"AND", RecognitionC::kAnd},
    {u"OR", RecognitionC::kOr},
    {u"NAND", RecognitionC::kNand},
    {u"NOR", RecognitionC::kNor},
};

OperatorRow const* findOperator(StringC const& word)
{
    for (OperatorRow const& row : kOperators) {
        if (word.view() == row.word)
            return &row;
    }
    return nullptr;
}

// How a member's value ends the evaluation of its group early, and the result of a group whose
// members were all taken: AND stops at the first false member with false, NAND with true; OR stops at
// the first true member with true, NOR with false.
struct EvaluationRule
{
    bool stopsOn;
    bool resultWhenStopped;
    bool resultWhenComplete;
};
EvaluationRule ruleOf(int32_t op)
{
    switch (op) {
    case RecognitionC::kOr:
        return {true, true, false};
    case RecognitionC::kNand:
        return {false, true, false};
    case RecognitionC::kNor:
        return {true, false, true};
    case RecognitionC::kAnd:
    default:
        return {false, false, true};
    }
}

std::unique_ptr<PNC> compileCondition(StringC const& text, StringC const& position)
{
    auto condition = std::make_unique<PNC>();
    PNError const result = condition->BuildPNStructur(text, position);
    if (result.failed())
        endConfigRunWith(kUnexpectedEndExitCode, result.message);
    return condition;
}

// The value with backslash, double quote and apostrophe escaped, so the Calc literal holds it as it is.
StringC escapedValue(StringC const& value)
{
    StringC escaped;
    for (char16_t c : value.view()) {
        if (c == u'\\' || c == u'"' || c == u'\'')
            escaped.append(u'\\');
        escaped.append(c);
    }
    return escaped;
}

// "FIELD<separator>value": the call comparing the upper-cased field with the value as written.
StringC comparison(char16_t const* function, StringC const& word, char16_t separator)
{
    ListT<StringC> parts;
    word.tokenizer(separator, parts, /*skipEmpty=*/true);
    StringC field = parts[0];
    field.to_upper();
    StringC const value = parts.count() > 1 ? parts[1] : StringC();
    StringC call(function);
    call.append(field).append(u",\"").append(escapedValue(value)).append(u"\")");
    return call;
}

// The Calc statement of one short-form word; ends the run for a word that names no field.
StringC shortFormStatement(StringC const& word, StringC const& whole_text)
{
    if (word == u"=" || word == u"!")
        endConfigRun(kLoneOperatorExitCode, u"error in definition of RECOCGITION at line '%1%'",
                     u"Fehler in der Angabe der RECOGNITION in Zeile '%1%'", whole_text);
    if (word[0] == u'=' || word[0] == u'!')
        endConfigRun(
            kMissingFieldExitCode, u"error in definition of RECOCGITION: Field is not defined at line '%1%'",
            u"Fehler in der Angabe der RECOGNITION: Es ist kein Feld gesetzt  in Zeile '%1%'", whole_text);
    if (word.contains(u'='))
        return comparison(u"ISEQUALS(", word, u'=');
    if (word.contains(u'!'))
        return comparison(u"ISUNEQUALS(", word, u'!');
    StringC call(u"ISNOTNULLS(");
    call.append(word).append(u')');
    return call;
}

} // namespace

// --- structure --------------------------------------------------------------------------------------

RecognitionNodeC::RecognitionNodeC() = default;

RecognitionNodeC::~RecognitionNodeC()
{
    // Unlink the rest of the chain one member at a time: a long chain must not recurse this deep.
    std::unique_ptr<RecognitionNodeC> rest = std::move(next);
    while (rest)
        rest = std::move(rest->next);
}

RecognitionC::RecognitionC() = default;
RecognitionC::~RecognitionC() = default;

int RecognitionC::memberCount() const
{
    int members = 0;
    for (RecognitionNodeC const* node = first.get(); node != nullptr; node = node->next.get())
        ++members;
    return members;
}

// --- reading ----------------------------------------------------------------------------------------

void RecognitionC::set(ILineReader& reader)
{
    first.reset();
    RecognitionC* group = this;
    RecognitionNodeC* tail = nullptr;
    while (!reader.eof()) {
        StringC& line = reader.read_line();
        if (line.is_null())
            continue;
        if (line[0] == u'}') {
            if (group->parent == nullptr)
                return;
            tail = group->parent;
            group = tail->owner;
            continue;
        }
        if (GlCommonSettings.resolveEntities != 0)
            line.resolveEntitys();

        auto node = std::make_unique<RecognitionNodeC>();
        node->owner = group;
        RecognitionNodeC* added = node.get();
        if (tail == nullptr)
            group->first = std::move(node);
        else
            tail->next = std::move(node);
        tail = added;

        ListT<StringC> words;
        line.tokenizer(u' ', words, /*skipEmpty=*/true);
        StringC first_word = words.count() > 0 ? words[0] : StringC();
        first_word.to_upper();
        if (words.count() < 2 || words[1] != u"{") {
            added->condition = compileCondition(line, reader.getPosition());
            continue;
        }
        OperatorRow const* row = findOperator(first_word);
        if (row == nullptr)
            endConfigRun(kUnexpectedKeywordExitCode, u"unexpected operator '%1%' in Recognition object",
                         u"Unerwarteter Operator '%1%' im Recognition-Objekt", first_word);
        added->subgroup = std::make_unique<RecognitionC>();
        added->subgroup->op = row->op;
        added->subgroup->parent = added;
        group = added->subgroup.get();
        tail = nullptr;
    }
    endConfigRun(kUnexpectedEndExitCode, u"unexpected end of Recognition object at line %1%",
                 u"Unerwartetes Ende des Recognition-Objektes auf Zeile %1%", reader.getPosition());
}

void RecognitionC::set(StringC const& text, ILineReader& reader)
{
    RecognitionNodeC* tail = first.get();
    while (tail != nullptr && tail->next != nullptr)
        tail = tail->next.get();

    ListT<StringC> words;
    text.tokenizer(u' ', words, /*skipEmpty=*/true);
    for (int i = 0; i < words.count(); ++i) {
        StringC const statement = shortFormStatement(words[i], text);
        auto node = std::make_unique<RecognitionNodeC>();
        node->owner = this;
        node->condition = compileCondition(statement, reader.getPosition());
        RecognitionNodeC* added = node.get();
        if (tail == nullptr)
            first = std::move(node);
        else
            tail->next = std::move(node);
        tail = added;
    }
}

// --- evaluating -------------------------------------------------------------------------------------

bool RecognitionC::process(JFStatementListReferenceList const& scopes) const
{
    EvaluationRule const rule = ruleOf(op);
    for (RecognitionNodeC const* node = first.get(); node != nullptr; node = node->next.get()) {
        bool value = false;
        if (node->condition)
            value = node->condition->processAsBool(scopes);
        else if (node->subgroup && !node->subgroup->isEmpty())
            value = node->subgroup->process(scopes);
        else
            continue; // an empty subgroup counts neither way
        if (value == rule.stopsOn)
            return rule.resultWhenStopped;
    }
    return rule.resultWhenComplete;
}
