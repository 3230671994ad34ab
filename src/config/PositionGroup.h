#pragma once
// One entry of a list of positions: a plain position name, or a group of alternative positions whose
// matching entries are ordered by a field. The SUBPOSITIONS line of a POSITION object and the
// POSITIONS list of a work item are made of them.
#include <cstdint>

#include "config/PositionLink.h"
#include "core/ListT.h"
#include "core/StringC.h"

class PositionGroup
{
  public:
    static constexpr int kLinkGrowthStep = 4;

    PositionGroup() : links(kLinkGrowthStep) {}
    PositionGroup(PositionGroup const&) = delete;
    PositionGroup& operator=(PositionGroup const&) = delete;

    // Takes the sort text of a group, as written between its parentheses: upper-cased and trimmed; a
    // '-' anywhere makes the order descending; without its '-' and '+' signs it names the sort field.
    void SetSortText(StringC const& text);
    // Appends one link per name of "NAME|NAME|...", in order (runs of '|' give no empty names): its
    // name upper-cased and trimmed, matching the data positions named by its part before '#'.
    void AddAlternatives(StringC const& names);

    ListT<PositionLink> links; // owned, in the order written
    StringC sortField;         // upper-case, without '+' and '-'; empty when there is none
    StringC groupName;         // upper-case; empty outside the bracket form
    uint32_t ascending = 1;    // 0 when the sort field was written with '-'
    int32_t single = 1;        // 1 for one plain position name, 0 for a group of alternatives
};
