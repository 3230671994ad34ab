#pragma once
// The control-file readers keep their keywords in tables of rows, each row with a `keyword` member;
// this finds a line's keyword among them.
#include <cstddef>

#include "core/StringC.h"

// The first row whose keyword equals `keyword` (rows are tested in order); null when none does.
template <class Row, std::size_t N> Row const* findKeywordRow(Row const (&rows)[N], StringC const& keyword)
{
    for (Row const& row : rows) {
        if (keyword.view() == row.keyword)
            return &row;
    }
    return nullptr;
}
