#pragma once
// The envelope record of a letter: inserter channels, sheet and page counts, marks, features and the
// letter's physical make-up. It travels with the document into the output document and through the
// caret-tag files.
#include <cstdint>
#include <iosfwd>

#include "core/ListT.h"
#include "core/StringC.h"
#include "inserter/MaterialC.h"

class BytestringC;

class EnvelopeInfo
{
  public:
    // A new letter's envelope is not counted (No 0) and is not folded (FoldType 0).
    EnvelopeInfo();

    // The weight in grams of one letter made of this letter and `other`: both letters' sheets, and
    // this letter's first insertion joined with all of the other's insertions. The envelope is not
    // counted.
    double JoinedWeight(EnvelopeInfo const& other) const;

    // "^EVI", the fields that differ from a new record, the materials when there are any, "^EVIE".
    StringC ToSerialized() const;
    // Reads after the opening line up to and including "^EVIE"; sets only what the record holds.
    void FromSerialized(std::istream& stream);
    void FromSerialized(std::istream& stream, BytestringC& lineBuffer);

    int32_t Channel1Sheets = 0;
    int32_t Channel2Sheets = 0;
    int32_t Channel1Pages = 0;
    int32_t Channel2Pages = 0;
    int32_t Weltbrief = 0;
    int32_t Sonderfrankierung = 0;
    int32_t Fehlkuvertierung = 0;
    int32_t NichtBefeuchten = 0;
    int32_t Aussteuern = 0;
    int32_t AussteuernFach1 = 0;
    int32_t AussteuernFach2 = 0;
    int32_t AussteuernFach3 = 0;
    int32_t RefFieldValue = 0;
    int32_t DocumentID = 0;
    int32_t workNumbers[2] = {0, 0}; // set and read by the postage and output parts
    int32_t MatchCode16 = 0;
    int32_t MatchCode8 = 0;
    int32_t Channel1Sel = -1; // output selection printed in channel 1; -1 none
    int32_t Channel2Sel = -1;
    int32_t AnzahlSeitenProFalz = 0;
    int32_t AnzahlSeitenProBrief = 0;
    int32_t EndOfJob = 0;
    int32_t SingleChannel = 0;
    int32_t Feature1 = 0;
    int32_t Feature2 = 0;
    int32_t Feature3 = 0;
    int32_t Feature4 = 0;
    StringC ProcessQualifier;
    StringC ProcessQualifier2;
    StringC RunName;
    StringC EnvelopeSortSystemType; // of the channel-1 work item; empty when none
    StringC Mandant;
    StringC Descriptor;
    StringC DocRef;
    StringC JobID;
    StringC ProductionType;
    StringC OMRDesign1;
    StringC OMRDesign2;
    MaterialTypsC materials;
    int32_t MaterialPos = -1;
    ListT<StringC> PossibleEnvelope;
    ListT<StringC> BZEKonsolidierer;
    ListT<StringC> BZAKonsolidierer;
};
