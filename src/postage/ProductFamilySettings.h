#pragma once
// The settings of each product family (InfoPost, DialogPost, InfoBrief, letters, foreign letters),
// the presorting discounts, containers and pallets, the envelope dimensions and the window settings
// of the postage configuration. Every object starts with its defaults, which hold for the whole run
// where the file does not give a setting.
#include <cstdint>

#include "core/DecimalFloat.h"
#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;

// InfoPost and DialogPost share these fields; each family has its own defaults.
struct InfoPostConfig
{
    // PALETTENFERTIGUNG: when pallets are built.
    static constexpr int kPalletsAlways = 0;
    static constexpr int kPalletsNever = 1;
    static constexpr int kPalletsFrom500Kg = 2;

    int MindestmengePLZ = 4000;
    int MindestmengeLR = 250;
    int MindestmengeLB = 50;
    std::uint8_t AufzahlenMoeglich = 1;
    std::uint8_t InfoBriefMoeglich = 1;
    std::uint8_t BriefMoeglich = 1;
    std::uint8_t AuslandsBriefMoeglich = 1;
    std::uint8_t AbrechnungImJob = 0;
    std::uint8_t ZusXMLAbrechnung = 1;
    int PalettenFertigung = kPalletsFrom500Kg;
    std::uint8_t BehaelterFertigung = 0;

    static InfoPostConfig infoPostDefaults() { return InfoPostConfig(); }
    static InfoPostConfig dialogPostDefaults();
};

struct InfoBriefConfig
{
    int Mindestmenge = 50;
    std::uint8_t AufzahlenMoeglich = 1;
    std::uint8_t BriefMoeglich = 1;
    std::uint8_t AuslandsBriefMoeglich = 1;
};

struct BriefConfig
{
    int Mindestmenge = 50;
    // Standard and Kompakt letters are joined in one shipment plan.
    std::uint8_t VerbindeStandardKompakt = 0;
};

struct AuslandBriefConfig
{
    std::uint8_t Luftweg = 1; // TRANSPORTWEG: 1 by air
    std::uint8_t VerbindeStandardKompakt = 0;
    int Mindestmenge = 50;
};

// The window settings of the franking.
struct DPDVFenster
{
    int DataMatrix = 0;         // 0 none, 1 V1K, 2 V1L, 3 V13K, 4 V13L
    int IndividualDatenTyp = 0; // 0 none, 1 NUM, 2 ALPHA
    int PremiumAdress = 0;      // 0 no, 1 yes, 2 DATA
};

struct DimensionDef
{
    static constexpr int kFewestFolds = 1;
    static constexpr int kMostFolds = 4;

    StringC Name;
    int Laenge = 0;
    int Breite = 0;
    double BlattDicke = 0.1;
    double UmschlagDicke = 0.62;
    int Falzlagen = kFewestFolds;
};

// Owns its entries; only filled, nothing of the postage side reads it.
using DimensionsDef = ListT<DimensionDef>;

// One presorting discount: for the kind ("BEHAELTER" or "PALETTE") and presorting level, from the
// minimum quantity on.
struct EntgeltermaessigungContainer
{
    // A minimum no real quantity reaches: what a negative MINDESTMENGE means.
    static constexpr int kUnreachableMinimum = 500000;

    StringC Art;
    StringC Vorsortierung;
    int Mindestmenge = kUnreachableMinimum;
    DecimalFloat Ermaessigung;
};
using InfoPostEntgeltermaessigungContainer = EntgeltermaessigungContainer;
using DialogPostEntgeltermaessigungContainer = EntgeltermaessigungContainer;

// The discounts of one family in file order; owns its entries.
class Entgeltermaessigung : public ListT<EntgeltermaessigungContainer>
{
  public:
    // The discount of the last entry in file order of that kind and level whose minimum the quantity
    // reaches; 0 when none does.
    DecimalFloat getErmaessigung(const StringC& art, const StringC& vorsortierung, int menge) const;
    // The smallest minimum of any entry above the quantity; the quantity itself when there is none.
    int getNaechsteAufzahlmenge(int menge) const;
};
using InfoPostEntgeltermaessigung = Entgeltermaessigung;
using DialogPostEntgeltermaessigung = Entgeltermaessigung;

struct DialogPostBehaelter
{
    double Gewicht = 0; // kg; 0 takes the container type's own tare
    int Hoehe = 0;      // mm; 0 takes the container type's own height
    int Nutzlaenge = 390;
    double HoechstNettoGewicht = 0;
    double MindestNettoGewicht = 0;
    int KeineMindestmengeAb = 25000;
    ListT<StringC> VorsortierungFuer;
};

struct DialogPostPalette
{
    double Gewicht = 22.0;
    double HoechstBruttoGewicht = 700.0;
    double StapelbarBisGewicht = 600.0;
    int Hoehe = 114;
    int Nutzhoehe = 1656;
    int AnzahlBehaelter12ProLage = 7;
    double MindestNettoGewichtInfoCard = 50.0;
    double MindestNettoGewichtStandardKompakt = 100.0;
    double MindestNettoGewichtMaxiGross = 200.0;
    int MaximalAnzahlBehaelter1 = 77;
    int MaximalAnzahlBehaelter2 = 35;
    std::uint8_t Stapeln = 1;
    ListT<StringC> VorsortierungFuer;
};

// Container type 1 (items up to 50 g), container type 2 and the pallet, for InfoPost and DialogPost.
struct DialogPostContainer
{
    DialogPostBehaelter Behaelter1;
    DialogPostBehaelter Behaelter2;
    DialogPostPalette Palette;

    // The tares and heights of the container types where the file leaves them 0.
    void applyContainerDefaults();
};

// The readers of the family objects; each takes the line reader after the object's opening line and
// reads up to and including its closing line.
void Read_InfoPost(LineReaderC& reader);
void Read_DialogPost(LineReaderC& reader);
void Read_InfoBrief(LineReaderC& reader);
void Read_Brief(LineReaderC& reader);
void Read_AuslandBrief(LineReaderC& reader);
void Read_InfoPostEntgeltermaessigung(LineReaderC& reader);
void Read_DialogPostEntgeltermaessigung(LineReaderC& reader);
void Read_DialogPostContainer(LineReaderC& reader);
void Read_Fenster(LineReaderC& reader);
void Read_Dimension(LineReaderC& reader, const StringC& name);
