#pragma once
// The POSITIONS list of a work item: which positions its document part holds and in which order.
#include "config/PositionGroup.h"
#include "core/ListT.h"
#include "core/StringC.h"

// Appends one entry per comma-separated piece of `text` (empty pieces skipped), in order. A piece is
// a plain position name ("ITEMS"); alternatives with an optional sort field ("A|B(NR-)"); or a named
// group of alternatives ("LIST(NR)[A#X|B]").
void AddWorkItemPositions(ListT<PositionGroup>& groups, StringC const& text);
