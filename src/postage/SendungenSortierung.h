#pragma once
// The presorting tree of one InfoPost or DialogPost shipment list: the documents grouped by routing
// zone, routing region and postcode, turned into postcode and routing-region containers, routing-
// region and routing-zone pallets and mixed containers and pallets, split to the capacities of the
// physical units, numbered and valued. The tree holds document references only.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <unordered_map>

#include "core/DecimalFloat.h"
#include "core/ListT.h"
#include "core/StringC.h"
#include "postage/SendungsVersandListe.h"

struct DialogPostBehaelter;
struct DialogPostPalette;

// One option of the fill-up search: a child group documents may be taken from.
class SendungsOpti
{
  public:
    SendungsOpti() : Unteroptionen(4) {}
    void init();

    ListT<SendungsOpti> Unteroptionen; // the containers of a routing region, for pallets
    int Index = -1;
    int Anzahl = 0;
    int Entnahme = 0;     // result: the documents to take
    int Mindestmenge = 0; // what must remain; for a divisible option also the least part taken
    bool Teilbar = false;
};

class SendungenSortierung
{
  public:
    static constexpr int kUnbekannt = 0;
    static constexpr int kPLZ = 1;
    static constexpr int kLR = 2;
    static constexpr int kLZ = 3;
    static constexpr int kBehaelterPLZ = 4;
    static constexpr int kBehaelterLR = 5;
    static constexpr int kBehaelterGemischt = 6;
    static constexpr int kPaletteLR = 7;
    static constexpr int kPaletteLZ = 8;
    static constexpr int kPaletteGemischt = 9;
    static constexpr int kWurzel = 10;

    SendungenSortierung() : Sendungen(4), Kinder(4) {}

    static bool istBehaelter(int typ) { return typ >= kBehaelterPLZ && typ <= kBehaelterGemischt; }
    static bool istPalette(int typ) { return typ >= kPaletteLR && typ <= kPaletteGemischt; }
    static const char* typName(int typ);

    // --- grouping ---
    void setLZ(const dp_SendungsVerweis& ref, bool lr, bool plz);
    void setLR(const dp_SendungsVerweis& ref, bool lr, bool plz);
    void setPLZ(const dp_SendungsVerweis& ref, bool plz);

    // --- optimising, in this order ---
    // The first step of optimizeBehaelter on its own: in every routing region the postcode groups
    // that cannot be containers (fewer than `minFill` documents, or no postcode discount) hand their
    // documents to the region and go. It goes the same way for every discount that hatRabatt judges
    // alike, and optimizeBehaelter with such a discount then finds nothing more to dissolve.
    void loeseKleinePostleitzahlenAuf(int minFill, float discPLZ);
    static bool hatRabatt(float rate);
    void optimizeBehaelter(int minFill, int minLR, float discPLZ, float discLR);
    void optimizePalette(int minPallet, float discLZ, float discLR);
    void verteilen(float weight, const DialogPostBehaelter& container, const DialogPostPalette& pallet,
                   int maxPerContainer, int minPallet);
    // The presorting discounts the finished tree earns plus the basic share of every document and
    // top-up piece, and the top-up pieces at the best rates reached, as amounts of `price`.
    DecimalFloat getRabatt(const DecimalFloat& price, float discLRContainer, float discPLZContainer,
                           float discLRPallet, float discLZPallet, int topUp) const;

    // The fill-up search: how close to `target` the options can bring `current`, and in each
    // option's Entnahme how much to take. Memoised on (depth, current).
    static int calcVector(int target, int current, ListT<SendungsOpti>& options, int depth);
    static int getNaehesteZahlGroesserAls(int target, ListT<SendungsOpti>& options)
    {
        return calcVector(target, 0, options, 0);
    }

    void beseitigeNichtEmbalagen() { beseitigen(Typ == kWurzel); }
    void sort();
    void benennen(int& counter);
    int getAnzahl() const;
    bool operator<(const SendungenSortierung& other) const;

    void printOut(std::ostream& out, int depth) const;
    void printOut(const StringC& path) const;

    ListT<dp_SendungsVerweis> Sendungen;
    int Typ = kWurzel;
    StringC Einteilung;
    int Mindestmenge = 0;
    ListT<SendungenSortierung> Kinder;
    float Gewicht = 0;
    int Hoehe = 0;
    std::int16_t IstStapelbar = 0;
    StringC ID;

    // What grouping knows of a node's children: how many came through grouping (`covered`),
    // whether they came in rising order of type and code, and, once a code came out of order, each
    // child's position by type and code. It serves the grouping of one tree only: a copied tree
    // starts knowing nothing and finds its children by walking them, so a copy costs no copy of it.
    struct ChildIndex
    {
        ChildIndex() = default;
        ChildIndex(const ChildIndex&) {}
        ChildIndex& operator=(const ChildIndex&)
        {
            *this = ChildIndex();
            return *this;
        }
        ChildIndex(ChildIndex&&) = default;
        ChildIndex& operator=(ChildIndex&&) = default;

        int covered = 0;
        bool rising = true;
        std::unordered_map<std::u16string, int> positions; // kept only once not rising
    };

  private:
    ChildIndex childIndex_;

    void optimizeLR(int minFill, int minLR, float discPLZ, float discLR);
    void gibKleinePostleitzahlenAuf(int minFill, float discPLZ);
    void optimizeLZBehaelter(int minFill, int minLR, float discPLZ, float discLR);
    void optimizeLZPalette(int minPallet, float discLR, float discLZ);
    int zonenRest() const;
    // Cleaning: what is no container or pallet hands its documents and units up and goes. Returns
    // whether the subtree is left sorted and clean, so that cleaning it again would change nothing.
    bool beseitigen(bool root);
    // The same for a node whose subtree is sorted already.
    bool beseitigenSortiert(bool root);
    // Distribution below a node; `cleaned`: the parent's cleaning left the subtree clean.
    void verteilenTeilbaum(float weight, const DialogPostBehaelter& container,
                           const DialogPostPalette& pallet, int maxPerContainer, int minPallet, bool cleaned);
    void teileBehaelter(float weight, const DialogPostBehaelter& container, int maxPerContainer);
    void teilePaletten(float weight, const DialogPostBehaelter& container, const DialogPostPalette& pallet,
                       int minPallet);
    // Moves all own documents (or the last `count`) to the end of `target`'s.
    void gibSendungen(SendungenSortierung& target);
    void gibLetzteSendungen(SendungenSortierung& target, int count);
    void gibKinder(SendungenSortierung& target);
    void sortiereSendungen();
};
