#pragma once
// The letters that the letter consolidation of a run hands on, grouped by unique process name and
// by the consolidation data of the quantity they came from, and within such an entry by two-digit
// routing region: the output writes them region by region under one process name.
#include "core/ListT.h"
#include "core/StringC.h"
#include "postage/KonsolidiererReferenzenC.h"
#include "postage/SendungsVersandListe.h"

// The letters of one routing region. Owns copies of their references.
class dp_UPNLeitregion
{
  public:
    static constexpr int kGrowthStep = 4;

    ListT<dp_SendungsVerweis> Sendungen{kGrowthStep};
    StringC Leitregion;
};

// The letters of one unique process name and one consolidated quantity.
class dp_UPNVerweis
{
  public:
    static constexpr int kGrowthStep = 4;

    // Adds a copy of the reference to the group of the region, appending the group when it is new.
    void AddSendung(StringC const& region, dp_SendungsVerweis& reference);
    // Takes the reference itself into the group of its routing region, the first two digits of its
    // postcode.
    void AddSendung(dp_SendungsVerweis&& reference);

    ListT<dp_UPNLeitregion> Leitregionen{kGrowthStep};
    StringC UniqueProcessName;
    StringC EinliefererLeitregion;
    int TeilNr = 0;
    StringC KonsolidiererID;
    int SoftFileID = -1;
    int KonsolidierungsNr = 0;
    int ProduktCode = 0;
    int Vertragsart = 0;
    bool Softwarekonsolidierer = false;
    bool SortierungNachAnzahl = false;
    float Rabattsatz = 0;
    float Aufwand = 0;

  private:
    // The group of the region, appended when it is new.
    dp_UPNLeitregion& groupOf(StringC const& region);
};

// The entries of one letter consolidation, in the order they were made. Owns them.
class dp_UPNVerweisListe : public ListT<dp_UPNVerweis>
{
  public:
    // The consolidation data of one letter, as the letter consolidation passes them.
    struct Konsolidierungsdaten
    {
        StringC UniqueProcessName;
        int TeilNr = 0;
        StringC KonsolidiererID;
        StringC EinliefererLeitregion;
        int SoftFileID = -1;
        int KonsolidierungsNr = 0;
        int ProduktCode = 0;
        VertragE Vertragsart = BZA;
        bool Softwarekonsolidierer = false;
        bool SortierungNachAnzahl = false;
        float Rabattsatz = 0;
        float Aufwand = 0;
    };

    // A software consolidator's letter joins the entry of its process name and part; any other
    // letter the entry that agrees in every consolidation datum but file id, rate and effort and
    // was not made for a software consolidator. A new entry takes all the letter's data. The letter
    // goes under the first two digits of its postcode.
    dp_UPNVerweis& AddSendung(StringC const& uniqueProcessName, int partNumber, StringC const& consolidatorId,
                              StringC const& inducerRegion, int softFileId, int consolidationNumber,
                              int productCode, VertragE contract, dp_SendungsVerweis& reference,
                              bool software, bool sortByCount, float discountRate, float effort);
    dp_UPNVerweis& AddSendung(Konsolidierungsdaten const& data, dp_SendungsVerweis& reference);
    // The entry that a letter of these data joins, appended with the data when there is none: the
    // letters of one list share their data and their entry.
    dp_UPNVerweis& entryFor(Konsolidierungsdaten const& data);

  private:
    int find(Konsolidierungsdaten const& data) const;
};
