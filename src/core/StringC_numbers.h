#pragma once
// Number readers shared by the string conversions and the date readers of this folder: both read
// fields of a text the same way, without building a string for each field.
#include <string_view>

namespace stringc_detail {

// The platform's wcstol in base 10 over the units up to the first 0: leading wide white space,
// an optional sign, digits; 0 when no digits follow.
long leadingLong(std::u16string_view text);

} // namespace stringc_detail
