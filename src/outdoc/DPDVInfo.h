#pragma once
// The postage record of a letter (its franking data for the postal service provider) and the result
// record of a letter-postage evaluation. The postage parts fill and read the working values through
// the output document; only Enabled and the named texts travel in the caret-tag record.
#include <cstdint>
#include <iosfwd>

#include "core/StringC.h"

class BytestringC;

class DPDVInfo
{
  public:
    // "^DVI", "Enabled" when set, each named text that is not empty, "^DVIE".
    StringC ToSerialized() const;
    // Reads after the opening line up to and including "^DVIE"; sets only what the record holds.
    void FromSerialized(std::istream& stream);
    void FromSerialized(std::istream& stream, BytestringC& lineBuffer);

    bool Enabled = false;
    StringC PSP;
    StringC Mandant;
    StringC Buchungstext;
    StringC Sendungsart;
    StringC PLZ;
    StringC LKZ;
    StringC DVBearbeitungstag;
    StringC Einlieferungstag;
    StringC Aktion;
    StringC workTexts[16]; // postage working values
    StringC FensterDesign;
    StringC workTexts2[2];
    StringC IndividualData;
    StringC PremiumAdressID;
    void const* reference = nullptr; // not owned
    StringC outputTexts[2];          // copied into the output document
    int16_t outputShort = 0;         // copied into the output document
    StringC workText3;
    int64_t workLong = 0;
    int32_t workNumber = 0;
    StringC outputTexts2[2]; // copied into the output document
    int32_t workPair[2] = {-1, 0};
    int32_t workNumber2 = 0;
    StringC workText4;
    int64_t workLong2 = 0;
    bool workFlag = false;
    int32_t workPair2[2] = {0, 0};

    // Left by the franking of a letter: its shipment plan and its shipment number within the
    // statement, both as decimal texts.
    StringC VersandplanID;
    StringC SendungsNr;

    // For one write of a parked letter by a shipment-list builder; not part of the record.
    struct PresortingC
    {
        int containerCode = 0; // length in characters of the container presorting key
        int palletCode = 0;    // length in characters of the pallet presorting key
        bool groupFlags[4] = {false, false, false, false};
        StringC texts[2];
    };
    struct ConsolidationC
    {
        bool present = false;
        StringC consolidators[2];
        StringC text;
        int32_t values[2] = {0, 0};
        int32_t firstNumber = 0;
        int32_t shipmentNumber = 0;
        int32_t secondNumber = 0;
        float discountRate = 0;
        float expectedEffort = 0;
    };
    PresortingC presorting;
    ConsolidationC consolidation;
};

// The result of a letter-postage evaluation; its last member is the postage amount.
class DPDVInfoReturnC
{
  public:
    void init() { *this = DPDVInfoReturnC(); }
    void flush() { init(); }

    StringC text;
    int32_t numbers[3] = {0, 0, 0};
    StringC texts[3];
    int32_t further[2] = {0, 0};
    // Of a provider letter: its weight with the chosen envelope and what its product's limit leaves.
    float weight = 0;
    float remainingWeight = 0;
    double amount = 0;
};
