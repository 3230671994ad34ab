#pragma once
// The inserter tray sets per production day, as the split by insertion sets fills them.
//
// An inserter feeds a letter's insertions from trays, one piece per tray and letter. Every letter
// with insertions goes into the first tray set of its production day (production key and date)
// that can feed all its pieces with at most the machine's number of stations; a new set is opened
// only when none can. A tray set is named by its insertion-set id, day index × 65,536 + set index.
// Documents of one insertion set, envelope material and production type share a job qualifier id.
//
// At the end of a run the trays of every used set are numbered, taking the numbers of an earlier set
// with the same materials (a favourite) where there is one, so that the stations are loaded the same
// way from day to day. Days 30 or more days old are dropped before a run's letters are received.
#include <functional>
#include <random>

#include "core/DateTimeC.h"
#include "core/ListT.h"
#include "core/StringC.h"
#include "inserter/MaterialC.h"

class XML_Bit;
class BytestringC;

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

// The current time as the tray store sees it; tests fix it to age days reproducibly.
void INSS_setClock(std::function<DateTimeC()> clock);
DateTimeC INSS_now();
// The generator that spreads a letter's pieces over trays of one material. Seeded from the clock at
// start-up; tests seed it to make tray choices reproducible. It shares no state with std::rand.
std::minstd_rand& INSS_random();

// One tray: the insertion it holds, its station number (0 or less: not yet given) and the pieces
// fed from it.
class INSS_MaterialTrayC
{
  public:
    MaterialC Material;
    int Tray = 0;
    int Counter = 0;

    // Trays sort by station number only.
    bool operator<(INSS_MaterialTrayC const& other) const { return Tray < other.Tray; }

    // The element of the insertion-set file, appended to `parent`; set reads one back.
    XML_Bit* toXMLBit(XML_Bit& parent) const;
    void set(XML_Bit& element);
};

class INSS_MaterialTrayProductionDaySetC;
class INSS_Helper_FavoritC;

class INSS_MaterialTraySetC
{
  public:
    // Whether the set can feed every piece of the letter with at most maxTrays trays. The
    // insertions are expanded to one entry per piece (or condensed when `condense` is set).
    bool checkReceptivity(MaterialsC& insertions, int maxTrays, bool condense) const;
    // Feeds the letter, opening trays for pieces no free tray holds. Throws INSS_ExceptionC -5701
    // when the letter needs more than maxTrays trays.
    void reception(MaterialsC& insertions, int maxTrays, bool condense);

    // Whether a tray has no station number yet.
    bool hasUnspecifedTrays() const;
    // Numbers the trays that have none, from a favourite of the store where there is one, else with
    // the lowest free numbers, and sorts the trays by number.
    void specifyTrays(INSS_MaterialTrayProductionDaySetC& store);
    // Whether every tray of this set finds its own tray of the same material (and number, when it has
    // one) in the candidate; the found numbers go into the record in this set's tray order.
    bool isMaterialTraySetAFavorit(INSS_MaterialTraySetC const& candidate,
                                   INSS_Helper_FavoritC& record) const;

    XML_Bit* toXMLBit(XML_Bit& parent) const;
    void set(XML_Bit& element);

    ListT<INSS_MaterialTrayC> trays;
    int Counter = 0; // letters received
};

// A favourite's tray numbers, one per tray of the set being numbered, and its rank.
class INSS_Helper_FavoritC
{
  public:
    // Ordered by rank, then by the count of numbers.
    bool operator<(INSS_Helper_FavoritC const& other) const
    {
        return rank < other.rank || numbers.count() < other.numbers.count();
    }

    ListT<int> numbers;
    int rank = 0;
};

class INSS_MaterialTrayProductionDayC
{
  public:
    // The set index of the tray set that receives the letter: the first that can, else a new one.
    int set(MaterialsC& insertions, int maxTrays, bool condense);

    XML_Bit* toXMLBit(XML_Bit& parent) const;
    void set(XML_Bit& element);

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
    // Removes the production days older than `days` days back from now (each step back lands on
    // 11:00) and returns how many went.
    int clienUp(int days);

    // The insertion-set file. Reading replaces the days and the last job qualifier id (the run's
    // entries stay); both throw INSS_ExceptionC -5771 (file) or -5772 (content). Writing replaces
    // the old file only when the new one is complete.
    int readFile(StringC const& fileName);
    int writeFile(StringC const& fileName);
    StringC toXMLString() const;
    int setFromXMLString(BytestringC const& xml);
    XML_Bit* toXMLBit(XML_Bit& parent) const;
    void set(XML_Bit& element);

    // Empty again, as at start-up. For tests.
    void reset() { *this = INSS_MaterialTrayProductionDaySetC(); }

    ListT<INSS_MaterialTrayProductionDayC> days;
    StringC FileName;
    INSS_JobQualifierIDC JobQualifierIDs;
};

extern INSS_MaterialTrayProductionDaySetC MTPD;
