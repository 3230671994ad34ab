#include "transpromo/TP_LiteralText.h"

namespace transpromo {

StringC asLiteral(StringC value)
{
    value.remove_all(kLiteralOpen);
    value.remove_all(kLiteralClose);
    value.prepend(StringC(kLiteralOpen));
    value += kLiteralClose;
    return value;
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

int findOutsideLiterals(const StringC& text, std::u16string_view what, int from)
{
    const std::u16string_view all = text.view();
    std::size_t at = static_cast<std::size_t>(from);
    while (at < all.size()) {
        const std::size_t found = all.find(what, at);
        const std::size_t open = all.find(kLiteralOpen, at);
        if (found == std::u16string_view::npos)
            return -1;
        if (open == std::u16string_view::npos || found < open)
            return static_cast<int>(found);
        const std::size_t close = all.find(kLiteralClose, open + 1);
        if (close == std::u16string_view::npos)
            return -1;
        at = close + 1;
    }
    return -1;
}

} // namespace transpromo
