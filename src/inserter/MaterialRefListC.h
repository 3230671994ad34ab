#pragma once
// The candidate envelopes of a letter, as the postal product searches try them: references to
// configured envelopes, each with the position it was added at, sorted by size, weight and capacity.
#include "core/ListT.h"
#include "core/StringC.h"

class MaterialC;

class MaterialRefC
{
  public:
    MaterialRefC() = default;
    MaterialRefC(MaterialC* material, int position) : material_(material), position_(position) {}

    // True when the other is larger in size (height + width + thickness) or weight, holds more
    // layers, or was added later; any one of these decides. This is no strict weak order, so only
    // the list's own quicksort may sort by it, never std::sort.
    bool operator<(MaterialRefC const& other) const;

    MaterialC* material() const { return material_; }
    int position() const { return position_; }

  private:
    MaterialC* material_ = nullptr; // a configured envelope, not owned
    int position_ = 0;
};

class MaterialRefListC : public ListT<MaterialRefC>
{
  public:
    // Appends a reference for each text (a description or an id of a configured envelope; an id
    // not configured ends the run), then sorts the whole list when it holds two or more.
    void set(ListT<StringC> const& texts);
};
