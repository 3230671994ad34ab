#pragma once
// The floor places of a shipment plan's pallets. A pallet that can carry others (a base) stands on a
// floor place of its own and takes as many stackable pallets as fit under the stacking limit; the
// stackable pallets that no base takes form stacks of their own. Deutsche Post charges per floor
// place, so the stacking decides what the order announces.
//
// The stacks a base receives are the highest choice of the loose pallets that stays within the
// limit; among equally high choices the one that takes the earlier pallets of the (height-sorted)
// loose list wins. That choice is found as a bounded subset sum over the heights: at most
// limit + 1 reachable heights per pallet, whatever the number of pallets.
#include "core/ListT.h"
#include "core/StringC.h"

// One pallet on a stack.
class PalettenStapleEintrag
{
  public:
    PalettenStapleEintrag() = default;
    PalettenStapleEintrag(const StringC& id, int hoehe) : ID(id), Hoehe(hoehe) {}

    StringC ID;
    int Hoehe = 0;

    // Lower pallets first.
    bool operator<(const PalettenStapleEintrag& other) const { return Hoehe < other.Hoehe; }
};

// A stack of pallets, bottom first; owns its entries, and a copy copies them.
class PalettenStaple : public ListT<PalettenStapleEintrag>
{
  public:
    static constexpr int kGrowthStep = 4;

    PalettenStaple() : ListT<PalettenStapleEintrag>(kGrowthStep) {}

    // The sum of the pallets' heights.
    int getHoehe() const;
    void Add(const StringC& id, int hoehe)
    {
        AddAsPointer(std::make_unique<PalettenStapleEintrag>(id, hoehe));
    }

    // Empty stacks sort before the others; stacks that hold pallets are all equal.
    bool operator<(const PalettenStaple& other) const { return count() == 0 && other.count() > 0; }
};

// The stacks of a packing, one per floor place; owns them.
class PalettenStellplaetze : public ListT<PalettenStaple>
{
  public:
    // The stacking limit: the configured pallet's own height plus the height it may be loaded to.
    static int StapelHoehenGrenze();

    // Puts the loose pallets onto the stacks (the bases), and what no base takes onto new stacks,
    // until no pallet is left loose. A stackable pallet higher than the limit gets a stack of its own.
    void zusammenstellen(PalettenStaple& loose);
    // Moves the highest choice of the loose pallets from position `index` on that keeps the stack
    // within the limit onto the stack; returns the stack's height.
    int stapelBilden(PalettenStaple& stack, PalettenStaple& loose, int index) const;

  private:
    void giveOversizedPalletsAStackOfTheirOwn(PalettenStaple& loose, int limit);
};
