#include "postage/PalettenStellplaetze.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "postage/PostageState.h"

namespace {

int clampToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The height a pallet takes up in the search: a negative height, which only a damaged store can
// hold, counts as nothing rather than as room won back.
long long searchHeight(const PalettenStapleEintrag& pallet)
{
    return pallet.Hoehe < 0 ? 0 : pallet.Hoehe;
}

long long searchHeight(const PalettenStaple& stack)
{
    long long height = 0;
    for (int i = 0; i < stack.count(); ++i)
        height += searchHeight(stack[i]);
    return height;
}

// The heights 0..width that subsets of some pallets add up to, one bit each.
class ReachableHeights
{
  public:
    explicit ReachableHeights(long long width)
        : width_(width), words_(static_cast<std::size_t>(width / kBits + 1), 0)
    {
        words_[0] = 1; // the empty choice
    }

    // The heights reachable with or without one more pallet of `height`.
    ReachableHeights withPallet(long long height) const
    {
        ReachableHeights result = *this;
        if (height > width_)
            return result;
        const std::size_t wordShift = static_cast<std::size_t>(height / kBits);
        const unsigned bitShift = static_cast<unsigned>(height % kBits);
        for (std::size_t to = words_.size(); to-- > wordShift;) {
            const std::size_t from = to - wordShift;
            std::uint64_t shifted = words_[from] << bitShift;
            if (bitShift != 0 && from > 0)
                shifted |= words_[from - 1] >> (kBits - bitShift);
            result.words_[to] |= shifted;
        }
        result.clearAboveWidth();
        return result;
    }

    // The greatest reachable height not above `room`.
    long long highestWithin(long long room) const
    {
        long long at = std::min(room, width_);
        for (; at >= 0; --at) {
            const std::uint64_t word = words_[static_cast<std::size_t>(at / kBits)];
            const unsigned bit = static_cast<unsigned>(at % kBits);
            const std::uint64_t below =
                bit == kBits - 1 ? word : word & ((std::uint64_t{1} << (bit + 1)) - 1);
            if (below != 0)
                return at - bit + (kBits - 1 - __builtin_clzll(below));
            at -= bit; // the rest of this word is empty
        }
        return 0;
    }

  private:
    static constexpr long long kBits = 64;

    void clearAboveWidth()
    {
        const unsigned used = static_cast<unsigned>(width_ % kBits) + 1;
        if (used < kBits)
            words_.back() &= (std::uint64_t{1} << used) - 1;
    }

    long long width_;
    std::vector<std::uint64_t> words_;
};

} // namespace

int PalettenStaple::getHoehe() const
{
    long long height = 0;
    for (int i = 0; i < count(); ++i)
        height += (*this)[i].Hoehe;
    return clampToInt(height);
}

int PalettenStellplaetze::StapelHoehenGrenze()
{
    const DialogPostPalette& pallet = PostageState.GlDialogPostContainer.Palette;
    return clampToInt(static_cast<long long>(pallet.Hoehe) + pallet.Nutzhoehe);
}

void PalettenStellplaetze::zusammenstellen(PalettenStaple& loose)
{
    if (count() >= 2)
        quickAsc(0, count() - 1, /*ascending=*/true);
    if (loose.count() >= 2)
        loose.quickAsc(0, loose.count() - 1, /*ascending=*/true);
    giveOversizedPalletsAStackOfTheirOwn(loose, StapelHoehenGrenze());
    for (int i = 0; i < count(); ++i)
        stapelBilden((*this)[i], loose, 0);
    // Every pallet left fits on an empty stack, so each new stack takes at least one; should one
    // ever stay empty, its first pallet is put on it, so that the loop ends whatever the heights.
    while (loose.count() > 0) {
        PalettenStaple& stack = AddNew();
        if (stapelBilden(stack, loose, 0) == 0 && stack.count() == 0)
            stack.AddAsPointer(loose.MoveAsPointer(0));
    }
}

void PalettenStellplaetze::giveOversizedPalletsAStackOfTheirOwn(PalettenStaple& loose, int limit)
{
    // No stack could ever take such a pallet, and a new stack for it would stay empty for ever.
    for (int i = 0; i < loose.count();) {
        if (searchHeight(loose[i]) <= limit) {
            ++i;
            continue;
        }
        AddNew().AddAsPointer(loose.MoveAsPointer(i));
    }
}

int PalettenStellplaetze::stapelBilden(PalettenStaple& stack, PalettenStaple& loose, int index) const
{
    const long long room = StapelHoehenGrenze() - searchHeight(stack);
    const int first = std::max(index, 0);
    const int candidates = loose.count() - first;
    if (candidates <= 0 || room < 0)
        return stack.getHoehe();

    // reach[k]: the heights that the pallets from first + k on can add up to, within the room.
    long long total = 0;
    for (int k = 0; k < candidates; ++k)
        total = std::min(room, total + searchHeight(loose[first + k]));
    std::vector<ReachableHeights> reach(static_cast<std::size_t>(candidates) + 1, ReachableHeights(total));
    for (int k = candidates - 1; k >= 0; --k)
        reach[k] = reach[k + 1].withPallet(searchHeight(loose[first + k]));

    // Take each pallet in turn when the best stack with it is at least as high as the best without.
    std::vector<int> taken;
    long long left = room;
    for (int k = 0; k < candidates; ++k) {
        const long long height = searchHeight(loose[first + k]);
        if (height > left)
            continue;
        const ReachableHeights& later = reach[static_cast<std::size_t>(k) + 1];
        if (height + later.highestWithin(left - height) >= later.highestWithin(left)) {
            taken.push_back(first + k);
            left -= height;
        }
    }

    // Out of the loose list from the back, so that the positions still to take stay valid.
    std::vector<std::unique_ptr<PalettenStapleEintrag>> moved;
    for (auto position = taken.rbegin(); position != taken.rend(); ++position)
        moved.push_back(loose.MoveAsPointer(*position));
    for (auto pallet = moved.rbegin(); pallet != moved.rend(); ++pallet)
        stack.AddAsPointer(std::move(*pallet));
    return stack.getHoehe();
}
