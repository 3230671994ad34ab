/*
 * Puts marks around literal values, takes them off again, and searches text while skipping the
 * marked stretches.
 */
#include "transpromo/TP_LiteralText.h"

namespace transpromo {

StringC asLiteral(StringC value)
{
    // A closing mark inside the value would end the stretch early and expose the remainder to
    // later passes.
    value.remove_all(kLiteralOpen);
    value.remove_all(kLiteralClose);
    StringC marked(value.length() + 3, true);
    marked += kLiteralOpen;
    marked += value;
    marked += kLiteralClose;
    return marked;
}

StringC withoutMarks(const StringC& text)
{
    if (!holdsLiteral(text))
        return text;
    StringC plain(text);
    plain.remove_all(kLiteralOpen);
    plain.remove_all(kLiteralClose);
    return plain;
}

// The start must lie outside a stretch, since only opening marks from there on are seen. With [
// and ] for the marks, "a[${x}]${y}" searched for "${" from 0 finds 2, sees the mark at 1, goes on
// after the close at 6 and returns 7.
int findOutsideLiterals(const StringC& text, std::u16string_view what, int from)
{
    const std::u16string_view all = text.view();
    std::size_t at = static_cast<std::size_t>(from);
    while (at < all.size()) {
        const std::size_t found = all.find(what, at);
        if (found == std::u16string_view::npos)
            return -1;
        // Only a mark before the find can hide it.
        const std::size_t open = all.substr(0, found).find(kLiteralOpen, at);
        if (open == std::u16string_view::npos)
            return static_cast<int>(found);
        const std::size_t close = all.find(kLiteralClose, open + 1);
        // A stretch that is never closed hides everything up to the end of the text.
        if (close == std::u16string_view::npos)
            return -1;
        at = close + 1;
    }
    return -1;
}

} // namespace transpromo
