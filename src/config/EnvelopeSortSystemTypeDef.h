#pragma once
// Envelope sort systems that a TCI file defines itself (ENVELOPESORTSYSTEM or ESS objects): the Calc
// rules and switches from which the inserter-mark component makes a generic envelope sort system
// type. A work item chooses one by name through the TYPE of its own envelope sort system block.
// Reading only stores the settings; they are evaluated when a definition is turned into a type.
#include "config/FLDCalc.h"
#include "core/HashListT.h"
#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;

class EnvelopeSortSystemTypeDef
{
  public:
    explicit EnvelopeSortSystemTypeDef(StringC const& name);

    // Empties the name, the Calc blocks and the result fields and sets every switch to its default.
    void init();
    StringC const& GetHashName() const { return name; }

    StringC name; // upper-case
    FLDCalcListType channelCalc;
    FLDCalcListType sheetCalc;
    ListT<FieldOrValue> resultFields;   // each a comma list of field names
    ListT<FieldOrValue> wiResultFields; // each a comma list of field names
    FieldOrValue noChannels;            // integer, 0 or less counts as 1
    FieldOrValue isOMRDesignOnBackPage; // 1: OMR design on back pages
    FieldOrValue omrDesignOnSheets;     // FIRSTSHEET, LASTSHEET or ALLSHEETS
    FieldOrValue useMultiFeed;
    FieldOrValue noTrays;
    FieldOrValue noDivertBins;     // 0 to 3
    FieldOrValue inDocCounter;     // a range "start-end"
    FieldOrValue inChannelCounter; // a range "start-end"
    FieldOrValue closeAtLastSheet;
    FieldOrValue traysAndBinsOnlyOnClose; // booleans of the Calc language
    FieldOrValue matchCodesOnlyOnClose;
    FieldOrValue featuresOnlyOnClose;
};

// Every definition of the TCI files read, in reading order; a look-up by name finds the first of
// that name. Owns the definitions.
extern HashListT<StringC, EnvelopeSortSystemTypeDef> GlEnvelopeSortSystemTypeDefList;

// Reads the body of an ENVELOPESORTSYSTEM object after its header line, up to and including its
// closing line, into a new definition appended to GlEnvelopeSortSystemTypeDefList.
void Read_EnvelopeSortSystem(LineReaderC& reader, StringC const& name);
