#pragma once
// What the create order reads of a plan's packing tree: the pallets directly below the root, the
// pallet and floor-place counts, and the pieces that the presorting put into containers and onto
// pallets per presorting level. The packing tree's class implements this beside PaketierungsBaumC;
// the order finds it on the plan's tree by a cast, so that neither side needs the other's header.
#include <vector>

#include "core/StringC.h"

class OrderPackingView
{
  public:
    // A node directly below the root whose kind is PALETTE.
    struct Pallet
    {
        StringC Einteilung;         // empty when the node has none
        int IstStapelbar = 0;       // 2: stackable
        bool HasContainers = false; // containers below the pallet, all levels
        bool HasBundles = false;    // bundles below the pallet, all levels
        double GewichtGramm = 0;
        StringC ID;
    };
    // Kinds of presorted pieces.
    enum PieceKind { ContainersAndBundles = 0, Pallets = 1 };

    virtual ~OrderPackingView() = default;
    // Pallets of the whole tree, all levels.
    virtual int palletCount() const = 0;
    // Pallet floor places after stacking.
    virtual int floorPlaces() const = 0;
    // In tree order.
    virtual std::vector<Pallet> topLevelPallets() const = 0;
    // Pieces of the kind at the presorting level (5 postcode, 2 routing region, 1 routing zone).
    virtual int presortedPieces(PieceKind kind, int level) const = 0;
};
