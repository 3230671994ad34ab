#pragma once
// A node of the packing tree of a shipment plan: a pallet, a container or a bundle, or the plan's
// root (no kind), with the nodes packed into it. The presorting builds the tree; the accounting
// store keeps it as nested "PAKETIERUNG" blocks inside the plan's block; the order, the presorting
// results and the packing report count, weigh and stack it.
//
// A leaf stands for the shipments numbered Von to Bis; a node with children holds the shipments of
// its leaves. The counts below follow the packing rules of the postal operator: a count of one kind
// does not look inside a node of that kind (containers in containers, pallets on pallets are not
// counted), so each count and its level argument read exactly as the operator counts units.
#include <iosfwd>
#include <string>

#include "core/ListT.h"
#include "core/StringC.h"
#include "postage/Versandplan.h"

class Entgeltabrechnung;
class JFStatementList;
class LineReaderC;
class PalettenStellplaetze;

class Paketierung : public PaketierungsBaumC
{
  public:
    // The kinds, as the store names them "PALETTE", "BEHAELTER" and "BUND".
    static constexpr int kPalette = 0;
    static constexpr int kBehaelter = 1;
    static constexpr int kBund = 2;
    static constexpr int kKeine = 3;
    // The level argument of the counts that counts every node, whatever its accuracy.
    static constexpr int kJedeGenauigkeit = -1;
    static constexpr int kKinderWachstum = 4;

    Paketierung() : Kinder(kKinderWachstum) {}

    int Art = kKeine;
    int Genauigkeit = 0; // leading postcode digits presorted by: 0 mixed, 1 zone, 2 region, 5 postcode
    StringC Einteilung;  // the postcode prefix of that accuracy
    ListT<Paketierung> Kinder;
    float Gewicht = 0; // gross, grams; 0 when not known
    int Hoehe = 0;
    int IstStapelbar = 0; // pallets: 0 own floor place, 1 carries others, 2 stacks onto a carrier
    StringC ID;
    int Von = 0;
    int Bis = -1;

    // The packing of the plan: its root node, or an empty root when the plan holds none.
    static const Paketierung& von(const Versandplan& plan);

    // --- counting (a level of -1 counts every node, any other only nodes of that accuracy) ---
    int getAnzahlPaletten(int level) const;
    int getAnzahlBehaelter(int level) const;
    int getAnzahlBunde(int level) const;
    int getAnzahlSendungen() const;
    int getAnzahlSendungenBehaelter(int level) const;
    int getAnzahlSendungenBunde(int level) const;
    int getAnzahlSendungenPaletten(int level) const;
    float getGesamtgewicht() const;
    // The floor places the node's own pallets need once stacked.
    int getAnzahlStellplaetze() const;
    // Puts the node's own pallets onto floor places: those that stand alone into `singles`, the
    // carriers and the stacks of stackable pallets into `stacks`; returns the number of places.
    int bildeStapel(PalettenStellplaetze& singles, PalettenStellplaetze& stacks) const;

    // --- the store ---
    // Reads one block, after its opening line up to and including its closing line, as a new child.
    void ReadPaketierung(LineReaderC& reader);
    // Writes the node's lines and its children's blocks; a node of no kind writes only the blocks.
    void WritePaketierung(std::ostream& out, const StringC& indent) const;

    // --- reports (PaketierungProtokoll.cpp) ---
    StringC PaketierungPrintOut(int depth) const;
    StringC PaketierungProtokoll(const StringC& customerNumber, const Entgeltabrechnung& statement,
                                 const Versandplan& plan) const;
    void PalettenLeitzettel(JFStatementList& list, const StringC& customerNumber,
                            const Entgeltabrechnung& statement) const;

    // --- the tree as the shipment plan keeps it ---
    std::unique_ptr<PaketierungsBaumC> clone() const override;
    void readChild(LineReaderC& reader) override;
    void write(std::ostream& out, const StringC& indent) const override;

  private:
    bool passt(int level) const { return level == kJedeGenauigkeit || level == Genauigkeit; }
    int eigeneSendungen() const;
    int sendungenAufPalette() const;
    int summeDerKinder(int (Paketierung::*count)(int) const, int level) const;
    void readBlock(LineReaderC& reader, int depth);
    void writeLines(std::string& out, const std::string& indent) const;
    void printInto(std::u16string& out, int depth) const;
    // The pallets of the plan as the labels and the report count them: the node itself when it is
    // a pallet, else each pallet child once and the pallets below every other child.
    int palettenAnzahl() const;
};

// Makes the empty root of a plan's packing; what the shipment plan is given to make its tree.
std::unique_ptr<PaketierungsBaumC> NewPaketierungsBaum();
