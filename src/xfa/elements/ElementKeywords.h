#pragma once
// Attribute keywords of template elements and the codes they set. Keywords are compared exactly,
// case included, in table order; a value that is none of them leaves the member as it was.
#include "core/StringC.h"

#include <array>
#include <cstddef>
#include <string_view>

struct ElementKeyword
{
    std::u16string_view word;
    int code;
};

template <std::size_t N>
void applyElementKeyword(const std::array<ElementKeyword, N>& table, const StringC& word, int& member)
{
    for (const ElementKeyword& row : table)
        if (word.view() == row.word) {
            member = row.code;
            return;
        }
}

inline constexpr std::array<ElementKeyword, 3> kPresenceKeywords{
    {{u"visible", 0}, {u"invisible", 1}, {u"hidden", 2}}};
