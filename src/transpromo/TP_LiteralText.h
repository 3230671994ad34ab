#pragma once
// Literal text inside a substitution: values read from a document's fields and results of Calc
// expressions are data, never resource-file text. While a substitution runs they are kept between
// two private-use marks, and every later pass copies a marked stretch through unread, so a customer
// name holding "${…}" is printed as it is instead of being run as a reference or a Calc expression.
// The marks never leave the substitution: whatever a caller receives has them removed.
#include "core/StringC.h"

namespace transpromo {

inline constexpr char16_t kLiteralOpen = u'\uE010';
inline constexpr char16_t kLiteralClose = u'\uE011';

// The value between the marks; marks the value itself carries are dropped first.
StringC asLiteral(StringC value);
// The text without the marks.
StringC withoutMarks(const StringC& text);
// Whether the text holds a marked stretch.
inline bool holdsLiteral(const StringC& text)
{
    return text.contains(kLiteralOpen);
}
// The first `what` at or after `from` outside marked stretches; -1 when there is none.
int findOutsideLiterals(const StringC& text, std::u16string_view what, int from);

} // namespace transpromo
