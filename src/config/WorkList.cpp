// Reading a work list in its block form (keyword lines) and in its one-line form.
#include "config/WorkList.h"

#include <string_view>

#include "config/ConfigFailures.h"
#include "config/KeywordTable.h"
#include "config/WorkItemLine.h"
#include "core/LineReaderC.h"

namespace {

// What a block line can set. Two spellings may share one key, so Read switches on the key and
// never on the keyword text.
enum class Key { Recognition, MixingLevel, TciFileName, WorkItems };

struct WorkListKeywordRow
{
    std::u16string_view keyword;
    Key key;
};

constexpr WorkListKeywordRow kWorkListKeywords[] = {
    {u"REC", Key::Recognition},         {u"RECOGNITION", Key::Recognition},
    {u"MIXINGLEVEL", Key::MixingLevel}, {u"TCIFILENAME", Key::TciFileName},
    {u"WORKLIST", Key::WorkItems},      {u"WORKITEMS", Key::WorkItems},
};

// Appends each piece of the comma list, upper-cased and trimmed; a piece with nothing but blanks
// names no work item and is left out.
void appendWorkItems(ListT<StringC>& workItems, StringC const& names)
{
    ListT<StringC> pieces;
    names.tokenizer(u',', pieces, /*skipEmpty=*/true);
    for (int i = 0; i < pieces.count(); ++i) {
        StringC name = pieces[i];
        name.to_upper();
        name.trim();
        if (name.is_used())
            workItems.Add(name);
    }
}

// The parts of a one-line work list: "conditions (names) mixing-level".
struct OneLineParts
{
    StringC conditions;
    StringC names;
    StringC mixingLevel;
};

// Cuts the line at its first '(' and the first ')' after it. "A B (x, y) high" gives the
// conditions "A B ", the names "x, y" and the mixing level "HIGH"; parts that are missing stay
// empty.
OneLineParts oneLinePartsOf(StringC const& line)
{
    OneLineParts parts;
    std::u16string_view const all = line.view();
    std::size_t const open = all.find(u'(');
    if (open == std::u16string_view::npos) {
        parts.conditions = line;
        // Without a '(' the names stay empty, which makes the one-line Read leave the list
        // untouched.
        return parts;
    }
    parts.conditions = StringC(all.substr(0, open));
    // The search starts behind the '(', so a ')' among the conditions does not end the list.
    std::size_t const close = all.find(u')', open + 1);
    if (close == std::u16string_view::npos) {
        // An unclosed list runs to the end of the line.
        parts.names = StringC(all.substr(open + 1));
        return parts;
    }
    // For "REC1(A,B)" open is 4 and close is 8: three characters from position 5, "A,B".
    parts.names = StringC(all.substr(open + 1, close - open - 1));
    ListT<StringC> after;
    StringC(all.substr(close + 1)).tokenizer(u' ', after, /*skipEmpty=*/true);
    // Only the first word behind the ')' counts; further words are ignored.
    if (after.count() > 0) {
        parts.mixingLevel = after[0];
        parts.mixingLevel.to_upper();
        parts.mixingLevel.trim();
    }
    return parts;
}

} // namespace

void WorkList::Read(LineReaderC& reader)
{
    while (!reader.eof()) {
        StringC const& line = reader.read_line();
        if (line.is_null())
            continue;
        // Only the first character is compared, so text behind the brace is ignored. This is the
        // one regular way out of the loop; running out of lines ends in the failure below it.
        if (line[0] == u'}')
            return;
        WorkItemLine const split = splitWorkItemLine(line);
        WorkListKeywordRow const* row = findKeywordRow(kWorkListKeywords, split.keyword);
        // The switch dereferences row, so this branch relies on endConfigRun not returning.
        if (row == nullptr)
            endConfigRun(kUnexpectedKeywordExitCode,
                         u"unexpected key word '%1%' in WorkList object at line %2%",
                         u"Unerwartetes Schluesselwort '%1%' im WorkList-Objekt auf Zeile %2%", split.keyword,
                         reader.getPosition());
        switch (row->key) {
        case Key::Recognition:
            // A lone brace means the condition is a nested block: recognition takes its lines from
            // the same reader, and this loop goes on with whatever follows them.
            if (split.value == u"{")
                recognition.set(reader);
            else
                recognition.set(split.value, reader);
            break;
        case Key::MixingLevel:
            // A repeated line replaces the earlier value, whereas repeated work item lines add up.
            // The text keeps its case here, unlike in the one-line form.
            mixingLevel = split.value;
            break;
        case Key::TciFileName:
            tciFileName = split.value;
            break;
        case Key::WorkItems:
            appendWorkItems(workItems, split.value);
            break;
        }
    }
    endConfigRun(kUnexpectedEndExitCode, u"unexpected end of WorkList object at line %1%",
                 u"Unerwartetes Ende des WorkList-Objektes auf Zeile %1%", reader.getPosition());
}

void WorkList::Read(StringC const& line, LineReaderC& reader)
{
    OneLineParts const parts = oneLinePartsOf(line);
    // Returns before anything is stored; Read_WorkListVariant then drops the list because it has
    // no work items.
    if (parts.conditions.is_null() || parts.names.is_null())
        return;
    ListT<StringC> conditions;
    parts.conditions.tokenizer(u' ', conditions, /*skipEmpty=*/true);
    for (int i = 0; i < conditions.count(); ++i)
        recognition.set(conditions[i], reader);
    appendWorkItems(workItems, parts.names);
    mixingLevel = parts.mixingLevel;
}
