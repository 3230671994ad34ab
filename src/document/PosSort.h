#pragma once
// PosSort: one entry of the list by which the layout orders the data groups of a position before
// turning them into rows. The entry is a position of its own (the layout may fill its fields) or
// stands for a configured one through Target, and carries the group's sort key.
#include <cstdint>

#include "config/Position.h"
#include "core/StringC.h"

class PosSort : public Position
{
  public:
    // The key from a text: a text with any character other than 0-9, '+', '-' and '.' is textual,
    // and an entry that was textual once stays textual. Numeric keys are read as doubles (an empty
    // text is numeric, 0).
    void SetMatch(StringC const& text);
    // Numeric keys first, in numeric order, then textual keys in text order.
    bool operator<(PosSort const& other) const;

    Position* Target = nullptr; // the position the entry stands for; not owned
    double Number = 0;
    StringC Match;
    int32_t IsText = 0;
    int32_t Index = 0; // the data group (statement list) the entry sorts
};
