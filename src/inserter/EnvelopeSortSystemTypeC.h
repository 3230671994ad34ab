#pragma once
// Envelope sort system types: the ready-to-use form of the ENVELOPESORTSYSTEM definitions of the
// TCI files. A definition's settings are evaluated once, when it becomes a type; the envelope-mark
// code then reads only the type (and the definition's Calc blocks, run per envelope and sheet).
#include "core/HashListT.h"
#include "core/ListT.h"
#include "core/StringC.h"
#include "inserter/EnvelopeSortKeywords.h"

class EnvelopeSortSystemTypeDef;

// A counter range S-E: off when S = E, counting up from S to E when S < E, down when S > E, and
// starting at S again after E.
class EnvelopeSortSystemCounterC
{
  public:
    // From a text "S-E"; "/", ":", ",", ";" and a blank separate like "-". A text without any
    // number keeps the values.
    void set(const StringC& text);
    bool isOff() const { return start == end; }

    int start = 0;
    int end = 0;
};

class EnvelopeSortSystemTypeC
{
  public:
    StringC const& GetHashName() const { return name; }

    StringC name;
    ListT<StringC> resultFields;   // upper-case, each once, in order of first appearance
    ListT<StringC> wiResultFields; // the same for the work-item result fields
    int noChannels = 1;
    OMRSheetSelection omrDesignOnSheets = OMRSheetSelection::AllSheets;
    bool isOMRDesignOnBackPage = false;
    bool useMultiFeed = false;
    int noTrays = 0;
    int noDivertBins = 0;
    EnvelopeSortSystemCounterC inDocCounter;
    EnvelopeSortSystemCounterC inChannelCounter;
    bool closeAtLastSheet = false;
    bool traysAndBinsOnlyOnClose = true;
    bool matchCodesOnlyOnClose = true;
    bool featuresOnlyOnClose = true;
    // The definition the type was made from, for its CHANNELCALC and SHEETCALC blocks. The
    // definitions live as long as the run: the run-wide reset empties this list with them.
    EnvelopeSortSystemTypeDef const* definition = nullptr;
};

class EnvelopeSortSystemTypeListType : public HashListT<StringC, EnvelopeSortSystemTypeC>
{
  public:
    static constexpr int kInitialTypes = 1; // 4 buckets
    static constexpr int kGrowthStep = 5;
    EnvelopeSortSystemTypeListType() : HashListT<StringC, EnvelopeSortSystemTypeC>(kInitialTypes, kGrowthStep)
    {
    }

    // Makes a type of the definition, appends it and returns its index.
    int AddDef(EnvelopeSortSystemTypeDef& definition);
    // Makes types of the definitions that have none yet (those beyond the current number of types,
    // in definition order), so that each definition has exactly one type.
    void AddAllDefs(HashListT<StringC, EnvelopeSortSystemTypeDef>& definitions);
    // Makes the missing types of the program-wide definitions, if any are missing: called wherever
    // types are first needed, since a supplementary TCI file may add definitions late.
    void AddMissingDefs();
    // Empty again, for the next run in the same process.
    void reset() { Flush(); }
};

extern EnvelopeSortSystemTypeListType GlEnvelopeSortSystemTypeList;
