/*
 * Classifies a sort key as number or text by its characters, then orders entries by that class
 * first and by value within it.
 */
#include "document/PosSort.h"

namespace {

bool isNumericKey(StringC const& text)
{
    for (char16_t c : text.view())
        if (!((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.'))
            return false;
    return true;
}

} // namespace

void PosSort::SetMatch(StringC const& text)
{
    if (IsText != 0 || !isNumericKey(text)) {
        IsText = 1;
        Match = text;
        Number = 0;
        return;
    }
    Match.flush();
    Number = text.to_double();
}

bool PosSort::operator<(PosSort const& other) const
{
    if (IsText != other.IsText)
        return IsText == 0;
    // Keys "9" and "10" sort as 9, 10 here; text order would reverse them.
    if (IsText == 0)
        return Number < other.Number;
    return Match < other.Match;
}
