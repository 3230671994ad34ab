// GROUPING blocks and their GROUP sub-blocks. The block's lines are read upper-cased as a whole; the
// sub-block's lines are not, since start conditions compare field values as written.
#include "config/GroupingC.h"

#include <memory>

#include "config/ConfigFailures.h"
#include "core/LineReaderC.h"

namespace {

// The first three blank-separated words of a line; the third only when there is a second.
struct LeadingWords
{
    StringC first, second, third;
};

// Words beyond the third are ignored. Because blanks separate words, a condition list has to be
// written without blanks: in "STARTPOS A,B" the second word is the whole list, in "STARTPOS A, B"
// it is just "A,".
LeadingWords leadingWordsOf(StringC const& line)
{
    ListT<StringC> words;
    line.tokenizer(u' ', words, /*skipEmpty=*/true);
    LeadingWords leading;
    if (words.count() > 0)
        leading.first = words[0];
    if (words.count() > 1)
        leading.second = words[1];
    if (leading.second.is_used() && words.count() > 2)
        leading.third = words[2];
    return leading;
}

// The text of `text` from `from` up to (not including) the next `stop`, or to its end.
StringC upTo(StringC const& text, int from, char16_t stop)
{
    int const end = text.find(stop, from);
    int const last = end < 0 ? text.length() : end;
    return StringC(text.view().substr(static_cast<size_t>(from), static_cast<size_t>(last - from)));
}

// "name(FIELD=value)": a condition on a field of the entries named name.
PosCheck fieldConditionOf(StringC const& item, int open)
{
    PosCheck check;
    check.positionName = StringC(item.view().substr(0, static_cast<size_t>(open)));
    check.positionName.to_upper();
    check.positionName.trim();
    // Starts behind the opening parenthesis and stops at a second one, if there is one; the
    // closing parentheses are then removed wherever they stand.
    StringC test = upTo(item, open + 1, u'(');
    test.trim();
    test.remove_all(u')');
    int const equals = test.find(u'=');
    // Without an equals sign the whole test is the field name and the value stays empty.
    if (equals < 0) {
        check.fieldName = test;
    } else {
        check.fieldName = StringC(test.view().substr(0, static_cast<size_t>(equals)));
        // Only the names are upper-cased; the value keeps its letter case because it is compared
        // with field values as written. It ends at a second equals sign, so "F=a=b" gives "a".
        check.value = upTo(test, equals + 1, u'=');
    }
    check.fieldName.to_upper();
    check.fieldName.trim();
    return check;
}

// Appends to the list, so several STARTPOS lines add up. Items are split at commas before their
// parentheses are looked at; a value therefore cannot contain a comma.
void appendStartConditions(ListT<PosCheck>& conditions, StringC const& value)
{
    ListT<StringC> items;
    value.tokenizer(u',', items, /*skipEmpty=*/true);
    for (int i = 0; i < items.count(); ++i) {
        StringC const& item = items[i];
        int const open = item.find(u'(');
        if (open >= 0)
            conditions.Add(fieldConditionOf(item, open));
        else
            conditions.AddNew().positionName = item;
    }
}

// The value is taken by copy so that it can be upper-cased here. "sum,total" adds two conditions,
// SUM and TOTAL, each holding a position name and no field test.
void appendStopConditions(ListT<PosCheck>& conditions, StringC value)
{
    value.to_upper();
    ListT<StringC> items;
    value.tokenizer(u',', items, /*skipEmpty=*/true);
    for (int i = 0; i < items.count(); ++i)
        conditions.AddNew().positionName = items[i];
}

// Expects upper-case text, which GroupingC::Read ensures by converting the whole line first. If
// TARGET is repeated, the last recognised value counts.
void setTarget(int32_t& target, StringC const& value)
{
    if (value == u"0" || value == u"GROUP")
        target = GroupingC::kGroupForm;
    else if (value == u"1" || value == u"TREE")
        target = GroupingC::kTreeForm;
    // Any other value leaves the target as it was.
}

} // namespace

bool GroupC::Read(LineReaderC& reader)
{
    while (!reader.eof()) {
        StringC const& line = reader.read_line();
        if (line.is_null())
            continue;
        // The closing line is consumed here, so the enclosing block continues with the line after
        // it. The result tells that block whether the group is worth keeping.
        if (line[0] == u'}')
            return startConditions.count() > 0;
        LeadingWords words = leadingWordsOf(line);
        // Only the keyword is upper-cased; converting the whole line would change the values in
        // the start conditions.
        words.first.to_upper();
        if (words.first == u"STARTPOS")
            appendStartConditions(startConditions, words.second);
        else if (words.first == u"STOPBEFOREPOS")
            appendStopConditions(stopBeforeConditions, words.second);
        else if (words.first == u"STOPAFTERPOS")
            appendStopConditions(stopAfterConditions, words.second);
        else
            endConfigRun(kUnexpectedKeywordExitCode,
                         u"unexpected key word '%1%' in Group object '%3%' at line %2%",
                         u"Unerwartetes Schluesselwort '%1%' im Group-Objekt '%3%' auf Zeile %2%",
                         words.first, reader.getPosition(), name);
    }
    // Reached only when the file ends before the closing line. No return value follows, because
    // this call ends the run.
    endConfigRun(kUnexpectedEndExitCode, u"unexpected end of Group object '%2%' at line %1%",
                 u"Unerwartetes Ende des Group-Objektes '%2%' auf Zeile %1%", reader.getPosition(), name);
}

void GroupingC::Read(LineReaderC& reader)
{
    while (!reader.eof()) {
        // A copy of the line, since it is upper-cased as a whole; the node names and the group
        // name are therefore stored in upper case.
        StringC line = reader.read_line();
        if (line.is_null())
            continue;
        if (line[0] == u'}')
            return;
        line.to_upper();
        LeadingWords const words = leadingWordsOf(line);
        if (words.first == u"TARGET") {
            setTarget(target, words.second);
        } else if (words.first == u"GROUPEDNODE") {
            groupedNode = words.second;
        } else if (words.first == u"NONEGROUPEDNODE") {
            // The name must be followed by a separate "{" on the same line. "GROUP A{" has no
            // third word and ends the run as an unexpected keyword.
            ungroupedNode = words.second;
        } else if (words.first == u"GROUP" && words.second.is_used() && words.third == u"{") {
            // The group reads its own lines from the same reader, up to its closing line.
            // Ownership passes to the list only if it is kept; otherwise the pointer frees it at
            // the end of this branch.
            auto group = std::make_unique<GroupC>(words.second);
            // A group that could never start is left out without a word.
            if (group->Read(reader))
                groups.AddAsPointer(std::move(group));
        } else {
            endConfigRun(kUnexpectedKeywordExitCode,
                         u"unexpected key word '%1%' in Grouping object at line %2%",
                         u"Unerwartetes Schluesselwort '%1%' im Grouping-Objekt auf Zeile %2%", words.first,
                         reader.getPosition());
        }
    }
    endConfigRun(kUnexpectedEndExitCode, u"unexpected end of Grouping object at line %1%",
                 u"Unerwartetes Ende des Grouping-Objektes auf Zeile %1%", reader.getPosition());
}
