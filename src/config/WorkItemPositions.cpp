/*
 * Turns the POSITIONS text into position groups. AddWorkItemPositions cuts the text at commas,
 * appends one group per piece and picks one of three readers by the brackets, parentheses and bars
 * in it. The bracket form is tested first, since such a piece also holds a parenthesis and would
 * otherwise be read as plain alternatives.
 */
#include "config/WorkItemPositions.h"

#include <string_view>

namespace {

// A negative `end`, the result of a find without a hit, stands for the whole text, so the callers
// pass find results on unchecked.
std::u16string_view before(std::u16string_view text, int end)
{
    return text.substr(0, end < 0 ? text.size() : static_cast<std::size_t>(end));
}

// The text after `open` up to the next `close` (or the end).
std::u16string_view enclosedAfter(std::u16string_view text, int open, char16_t close)
{
    auto const start = static_cast<std::size_t>(open) + 1;
    std::size_t const end = text.find(close, start);
    return text.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
}

// "HEAD[ALTERNATIVES]" where the head closes a parenthesis before the bracket opens.
bool isBracketForm(StringC const& piece)
{
    int const close = piece.find(u')');
    int const bracket = piece.find(u'[');
    return close >= 0 && bracket >= 0 && close < bracket;
}

void readBracketForm(PositionGroup& group, StringC const& piece)
{
    std::u16string_view const all = piece.view();
    // In "LIST(NR)[A#X|B]" the bracket is at 8: the head is "LIST(NR)", the sort text "NR", the
    // group name "LIST" and the alternatives "A#X|B".
    int const bracket = piece.find(u'[');
    StringC const head(before(all, bracket));
    int const open = head.find(u'(');
    if (open >= 0) {
        group.single = 0;
        group.SetSortText(StringC(enclosedAfter(head.view(), open, u')')));
    }
    group.groupName = StringC(before(head.view(), open));
    group.groupName.to_upper();
    group.groupName.trim();
    group.AddAlternatives(StringC(enclosedAfter(all, bracket, u']')));
}

void readAlternativesForm(PositionGroup& group, StringC const& piece)
{
    group.single = 0;
    int const open = piece.find(u'(');
    if (open >= 0)
        group.SetSortText(StringC(enclosedAfter(piece.view(), open, u')')));
    group.AddAlternatives(StringC(before(piece.view(), open)));
}

// One position of that name, matching the data positions named by its part before '_'.
void readPlainForm(PositionGroup& group, StringC const& piece)
{
    PositionLink& link = group.links.AddNew();
    link.name = piece;
    link.name.to_upper();
    link.name.trim();
    // "items_2" gives the name "ITEMS_2" and the data position "ITEMS"; without '_' both names are
    // the same.
    link.dataPositionName = StringC(before(link.name.view(), link.name.find(u'_')));
}

} // namespace

void AddWorkItemPositions(ListT<PositionGroup>& groups, StringC const& text)
{
    ListT<StringC> pieces;
    text.tokenizer(u',', pieces, /*skipEmpty=*/true);
    for (int i = 0; i < pieces.count(); ++i) {
        StringC const& piece = pieces[i];
        PositionGroup& group = groups.AddNew();
        if (isBracketForm(piece))
            readBracketForm(group, piece);
        else if (piece.contains(u'(') || piece.contains(u'|'))
            readAlternativesForm(group, piece);
        else
            readPlainForm(group, piece);
    }
}
