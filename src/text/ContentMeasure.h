#pragma once
// What line breaking and the tab rule share: stepping through a text by code point and measuring
// one code point in a font. Private to the text layout.
#include "core/StringC.h"
#include "text/XFE_FontLinkC.h"

#include <string_view>

namespace content_measure {

inline constexpr char16_t kBlank = u' ';
inline constexpr char16_t kNoBreakSpace = u'\u00A0';

// The code units of the code point at index i: two at a surrogate with its partner in the text.
inline int codePointUnits(const StringC& text, int i)
{
    const char16_t c = text[i];
    return (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.length()) ? 2 : 1;
}

inline float codePointWidth(const XFE_FontLinkC& font, const StringC& text, int i, int units)
{
    return font.stringWidth(std::u16string_view(text.wc_str() + i, static_cast<size_t>(units)));
}

} // namespace content_measure
