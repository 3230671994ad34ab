#pragma once
// The TransPromo resource hits of a document: which resource (its index in the run's resource
// list) was placed, and how. A document collects its hits in the order they happen; its ticket
// names each resource under a variable that tells the kind and the position of the hit.
#include <cstdint>

#include "core/ListT.h"

class TP_ResourceHitC
{
  public:
    enum TypeE : int32_t {
        WhiteSpace = 1,
        WhiteSpaceFirstPage = 2,
        Position = 3,
        PositionFirstPage = 4,
        Page = 5,
        FirstPage = 6,
    };

    TP_ResourceHitC() = default;
    TP_ResourceHitC(int32_t resource, int32_t hitType) : resourceIndex(resource), type(hitType) {}

    int32_t resourceIndex = -1;
    int32_t type = 0; // a TypeE; other values are kept as they come
};

// The hits of one document, in order; the list owns them.
class TP_ResourceHitsC : public ListT<TP_ResourceHitC>
{
};
