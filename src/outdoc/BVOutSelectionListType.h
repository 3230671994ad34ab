#pragma once
// The output channels of one output document, in the order they were made.
#include "core/ListT.h"
#include "outdoc/BVOutSelection.h"

class BVOutSelectionListType : public ListT<BVOutSelection>
{
  public:
    static constexpr int kInitialCapacity = 2;
    static constexpr int kGrowthStep = 2;
    BVOutSelectionListType() : ListT<BVOutSelection>(kInitialCapacity, kGrowthStep) {}

    // True when every selection is simplex; a document without selections is.
    bool isSimplex() const;
    // Removes every selection without pages; the next selection takes a removed one's index.
    void removeEmptySelections();
};
