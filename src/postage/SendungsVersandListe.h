#pragma once
// The shipment lists of a product family at the completion of a job: references to parked
// documents that share a unique process name, priced from the simulated statements, topped up and
// written in reference order.
#include <cstdint>
#include <string_view>

#include "core/DecimalFloat.h"
#include "core/ListT.h"
#include "core/StringC.h"

// What orders a shipment reference, and nothing more: a writer that sorts thousands of letters can
// sort these, kept in one array, instead of following each reference and its text.
struct ShipmentOrderKey
{
    bool IsExtraSimplex = false;
    std::u16string_view Sortiertext;
    std::uint16_t Blaetter = 0;
    int Position = -1;

    // Extra-simplex documents first, then by postcode, sheet count and position.
    bool operator<(ShipmentOrderKey const& other) const;
};

// One parked document of a shipment list.
class dp_SendungsVerweis
{
  public:
    ShipmentOrderKey orderKey() const { return {IsExtraSimplex, Sortiertext.view(), Blaetter, Position}; }
    // The order of their keys.
    bool operator<(dp_SendungsVerweis const& other) const { return orderKey() < other.orderKey(); }

    int Position = -1;   // of the parked document's record
    StringC Sortiertext; // the first five digits of the postcode
    bool IsExtraSimplex = false;
    std::uint16_t Blaetter = 0; // the document's sheet-count value
    int MandantIndex = -1;
};

class dp_SendungsVersandListe : public ListT<dp_SendungsVerweis>
{
  public:
    // Letter and InfoBrief lists hold thousands of documents.
    static constexpr int kGrowthStep = 1000;

    dp_SendungsVersandListe() : ListT<dp_SendungsVerweis>(kGrowthStep) {}
    dp_SendungsVersandListe(dp_SendungsVersandListe const&) = default;
    dp_SendungsVersandListe& operator=(dp_SendungsVersandListe const&) = default;

    // A strict order, so that sorting the lists of a job gives one output order: by product code,
    // then unique process name, then shipment type.
    bool operator<(dp_SendungsVersandListe const& other) const;

    // Gives the list a unique process name of its own (the name and "_" and the run's next unique
    // process number) and records its top-up under it.
    void aufzahlen();
    // Takes the prices of the list's shipment plan from the simulated statements.
    void setzePreiseAusSimulation();
    // The sum of the postage of the list's documents; `records` are the parked documents' records,
    // whose checked accessor throws for a position outside them.
    template <class Records> void summierePreise(Records& records)
    {
        Gesamtpreis = DecimalFloat();
        for (int i = 0; i < count(); ++i)
            Gesamtpreis += records.GetDocBrevantisInfo(static_cast<unsigned>((*this)[i].Position)).getPreis();
    }

    StringC UniqueProcessName;
    StringC VersandplanID;
    StringC Sendungsart;
    StringC Zusatztext; // appended in parentheses to each document's campaign
    int ProduktCode = -1;
    int Aufzahlung = 0;   // pieces by which the pricing tops the list up
    int Anzahl = 0;       // pieces priced; 0 stands for the number of references
    DecimalFloat Entgelt; // per piece
    DecimalFloat Gesamtpreis;
    DecimalFloat EntgeltRueckInfoBrief;
    DecimalFloat EntgeltRueckBrief;
    bool MwSt = false;
    bool MwStRueckInfoBrief = false;
    bool MwStRueckBrief = false; // set by the list builders
    double Dicke = 0;
    double Gewicht = 0;
    int MandantIndex = -1;
    int Preisstatus = 0; // 0 own family, 1 InfoPost/DialogPost as InfoBrief, 2 as letters, 3 not priced
};

// The shipment lists of a family.
class dp_SendungsVersandAuftraege : public ListT<dp_SendungsVersandListe>
{
  public:
    dp_SendungsVersandAuftraege() : ListT<dp_SendungsVersandListe>(5, 5) {}

    // Appends a deep copy of the list.
    dp_SendungsVersandListe& AddListe(dp_SendungsVersandListe const& list) { return Add(list); }
    // Moves the list at `from` (inside this set) into `target` at `to`, appended when `to` is
    // outside the target.
    void MoveListe(int from, dp_SendungsVersandAuftraege& target, int to);
};

// Inserts a copy of the reference at `index`, appended when the index is outside the list.
void InsertVerweis(dp_SendungsVersandListe& list, dp_SendungsVerweis const& reference, int index);
