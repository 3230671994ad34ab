// The scanner of field references. It walks the text once, copying what is no reference and the
// expanded values into a new string.
#include "text/FieldSubstitution.h"

#include "config/PDFSettingsC.h"
#include "core/EventLogExceptionC.h"
#include "outdoc/BVField.h"
#include "text/ContentParagraphs.h"

namespace {

constexpr int kSubstitutionErrorNumber = -12003;

// Cycles, too deep nesting and too long results all end here with the same number and message; the
// name is that of the reference being expanded at that moment.
[[noreturn]] void iterationError(const StringC& name)
{
    throw EventLogExceptionC(kSubstitutionErrorNumber, StringC(u"itaration error in substitution of variable '%1%'"),
                             StringC(u"Iterationsfehler bei der Substitution der Variable '%1%'"), name, StringC(),
                             StringC(), StringC());
}

// The first field of that name, the second list before the first; null when neither holds it.
const BVField* findField(const BVFieldList& first, const BVFieldList& second, const StringC& name)
{
    for (const BVFieldList* list : {&second, &first})
        for (int i = 0; i < list->count(); ++i)
            if ((*list)[i].Name == name)
                return &(*list)[i];
    return nullptr;
}

bool onStack(const ListT<StringC>& stack, const StringC& name)
{
    for (int i = 0; i < stack.count(); ++i)
        if (stack[i] == name)
            return true;
    return false;
}

} // namespace

FieldSubstitutionRules FieldSubstitutionRules::fromSettings()
{
    FieldSubstitutionRules rules;
    rules.startCharacters = GlPDFSettings.stepIn;
    rules.endCharacters = GlPDFSettings.stepOut;
    rules.replaceAll = GlPDFSettings.replaceAll;
    rules.missingEndAllowed = GlPDFSettings.allowMissingStepOut;
    if (rules.missingEndAllowed)
        rules.endCharacters.append(u" \n");
    return rules;
}

const FieldSubstitutionRules& FieldSubstitutionRules::ofRun()
{
    static const FieldSubstitutionRules rules = fromSettings();
    return rules;
}

// Scans the text from left to right and calls itself on each value before inserting it. The text
// is assigned only at the end, so an exception leaves it unchanged, but the names already added
// stay on the stack.
void substituteFieldReferences(const BVFieldList& first, const BVFieldList& second, StringC& text,
                               ListT<StringC>& stack, const FieldSubstitutionRules& rules)
{
    const StringC& starts = rules.startCharacters;
    const StringC& ends = rules.endCharacters;
    if (starts.length() == 0 || text.find_first_of(starts) < 0)
        return;
    const int length = text.length();
    StringC out;
    int rest = 0; // where the unscanned part of the text begins
    for (;;) {
        const int start = text.find_first_of(starts, rest);
        if (start < 0)
            break;
        out.append(text.wc_str() + rest, start - rest);
        const char16_t startCharacter = text[start];
        rest = start + 1;
        int end = rest < length ? text.find_first_of(ends, rest) : -1;
        if (end < 0) {
            if (!rules.missingEndAllowed) {
                out.append(startCharacter);
                continue;
            }
            // When the start character is the last one, rest equals length and the reference
            // length below becomes 0.
            end = length - 1; // the reference runs to the end of the text
        }
        const int nextStart = rest < length ? text.find_first_of(starts, rest) : -1;
        // The comparison is strict so that a character in both sets can close a reference. In
        // "a@b@c." the first start is at 1, the next at 3 and the end at 5, so "a@b" is copied and
        // scanning resumes at 3.
        if (nextStart >= 0 && nextStart < end) {
            // The earlier start character is ordinary text; scanning goes on at the later one.
            out.append(startCharacter);
            out.append(text.wc_str() + rest, nextStart - rest);
            rest = nextStart;
            continue;
        }
        // In "Hi @name. x" rest is 4 and end is 8, giving length 5 and "name."; the end character
        // is then cut off. On replacement it is consumed too, so the value "Bob" gives "Hi Bob x".
        const int referenceLength = end - rest + 1; // end character included; 0 at the text's end
        StringC name;
        if (referenceLength > 0)
            name.assign(text.wc_str() + rest, referenceLength);
        if (referenceLength > 0 && ends.contains(name[referenceLength - 1]))
            name.remove(referenceLength - 1, 1);
        // The lookup and the cycle check both use this trimmed, upper-cased form.
        name.trim().to_upper();
        const BVField* field = findField(first, second, name);
        // An unknown reference is copied back as written, end character included. With replaceAll
        // on it goes on with an empty value and so vanishes.
        if (field == nullptr && !rules.replaceAll) {
            out.append(startCharacter);
            out.append(text.wc_str() + rest, referenceLength);
            rest += referenceLength;
            continue;
        }
        // Checked before the name is added: if A holds "@B." and B holds "@A.", the second A is
        // found on the stack. At most 64 names can be open at once.
        if (onStack(stack, name) || stack.count() >= kMaxSubstitutionDepth)
            iterationError(name);
        StringC value = field != nullptr ? field->Value : StringC();
        stack.Add(name);
        substituteFieldReferences(first, second, value, stack, rules);
        // Removing the name lets the same field be used again side by side, as in "@A. @A.",
        // without counting as a cycle.
        stack.RemoveEntry(stack.count() - 1);
        value.killControlCharWithoutTabNL();
        out.append(value);
        if (out.length() > kMaxSubstitutedLength)
            iterationError(name);
        // Scanning continues in the original text, so the inserted value is not searched again at
        // this level.
        rest += referenceLength;
    }
    out.append(text.wc_str() + rest, length - rest);
    text = out;
}

// --- the rich text's road through substitution -----------------------------------------------------


void ContentSpan::substituteFields(const BVFieldList& first, const BVFieldList& second, ListT<StringC>& stack)
{
    // Only the text changes; the stored width and the words still describe the old text until they
    // are measured and cut again.
    substituteFields(first, second, volume, stack);
}

void ContentSpan::substituteFields(const BVFieldList& first, const BVFieldList& second, StringC& text,
                                   ListT<StringC>& stack)
{
    substituteFieldReferences(first, second, text, stack, FieldSubstitutionRules::ofRun());
}

void ContentLine::substituteFields(const BVFieldList& first, const BVFieldList& second)
{
    ListT<StringC> stack;
    for (int i = 0; i < spans.count(); ++i) {
        // Each span is scanned alone with an empty stack, so a reference cannot continue from one
        // span into the next.
        stack.Flush();
        spans[i].substituteFields(first, second, stack);
    }
}

void ContentParagraph::substituteFields(const BVFieldList& first, const BVFieldList& second)
{
    for (int i = 0; i < lines.count(); ++i)
        lines[i].substituteFields(first, second);
}

// An exception from one span passes straight through: the spans before it are already replaced,
// those after it are not.
void ContentParagraphs::substituteFields(const BVFieldList& first, const BVFieldList& second)
{
    for (int i = 0; i < paragraphs.count(); ++i)
        paragraphs[i].substituteFields(first, second);
}
