#pragma once
// The inserter tray sets per production day, as the split by insertion sets fills them.
//
// An inserter feeds a letter's insertions from trays, one piece per tray and letter. Every letter
// with insertions goes into the first tray set of its production day (production key and date)
// that can feed all its pieces with at most the machine's number of stations; a new set is opened
// only when none can. A tray set is named by its insertion-set id, day index × 65,536 + set index.
// Documents of one insertion set, envelope material and production type share a job qualifier id.
//
// What is here is what the parked-document records need: receiving letters, looking a set up by
// its id and the job qualifier ids. Numbering the trays, ageing the days and the insertion-set file
// come with the inserter component.
#include "core/DateTimeC.h"
#include "core/ListT.h"
#include "core/StringC.h"
#include "inserter/MaterialC.h"

// What the tray store throws when a letter cannot be fed.
class INSS_ExceptionC
{
  public:
    // The texts with "%1%" to "%4%" replaced by p1 to p4.
    INSS_ExceptionC(int code, StringC const& english, StringC const& german, StringC const& p1,
                    StringC const& p2, StringC const& p3, StringC const& p4);

    int Code;
    StringC English;
    StringC German;
};

// One tray: the insertion it holds, its station number (0 or less: not yet given) and the pieces
// fed from it.
class INSS_MaterialTrayC
{
  public:
    MaterialC Material;
    int Tray = 0;
    int Counter = 0;
};

class INSS_MaterialTraySetC
{
  public:
    // Whether the set can feed every piece of the letter with at most maxTrays trays. The
    // insertions are expanded to one entry per piece (or condensed when `condense` is set).
    bool checkReceptivity(MaterialsC& insertions, int maxTrays, bool condense) const;
    // Feeds the letter, opening trays for pieces no free tray holds. Throws INSS_ExceptionC -5701
    // when the letter needs more than maxTrays trays.
    void reception(MaterialsC& insertions, int maxTrays, bool condense);

    ListT<INSS_MaterialTrayC> trays;
    int Counter = 0; // letters received
};

class INSS_MaterialTrayProductionDayC
{
  public:
    // The set index of the tray set that receives the letter: the first that can, else a new one.
    int set(MaterialsC& insertions, int maxTrays, bool condense);

    ListT<INSS_MaterialTraySetC> sets;
    StringC ProductionType; // the production key
    DateTimeC ProductionDay;
};

// Job qualifier ids: one per combination of insertion-set id, envelope material and production
// type, counting 1 to 99,999 and then from 1 again.
class INSS_JobQualifierIDC
{
  public:
    int FindOrCreate(int insertionSetId, StringC const& envelopeMaterialId, StringC const& productionType);
    // The next id, which becomes the last one.
    int getNextJobQualifierID();

    struct Entry
    {
        int ID = 0;
        int InsertionSetID = -1;
        StringC EnvelopeMaterialID;
        StringC ProductionType;
    };
    ListT<Entry> entries;
    int LastJobQualifierID = -1;
};

class INSS_MaterialTrayProductionDaySetC
{
  public:
    // Records one letter for the production key and the date's day and returns the insertion-set
    // id of the tray set that received it. An unset date stands for today. `insertions` is changed
    // (expanded); callers pass a copy.
    int set(MaterialsC& insertions, StringC const& productionKey, DateTimeC const& date, int maxTrays, bool condense);
    // The tray set of an insertion-set id, null when the id addresses none.
    INSS_MaterialTraySetC* getMaterialTraySet(unsigned id);

    // Empty again, as at start-up. For tests.
    void reset() { *this = INSS_MaterialTrayProductionDaySetC(); }

    ListT<INSS_MaterialTrayProductionDayC> days;
    StringC FileName;
    INSS_JobQualifierIDC JobQualifierIDs;
};

extern INSS_MaterialTrayProductionDaySetC MTPD;
