#pragma once
// What a finished document consumes, as one line of text each for machines to read back: sheets
// (simplex or duplex), insertions and the envelope in the paper text, finishings in the finishing
// text. Entries are "<count><kind>(<name>,<description>)" joined by ':', in the order first met.
#include "core/ListT.h"
#include "core/StringC.h"

class PaperConsumptionTypeC
{
  public:
    enum Kind { Sheet = 0, Insertion = 1, Envelope = 2 };

    StringC name; // paper type, material id or tray
    StringC description;
    bool simplex = true; // of a sheet: printed on one side
    int count = 0;
    bool unquoted = false; // the name is written without quotation marks
    int kind = Sheet;
};

class PaperConsumptionReportC
{
  public:
    // One more sheet of the last sheet entry of that name and side count, else a new entry.
    void addSheet(StringC const& name, StringC const& description, bool simplex, int count);
    // `count` more of the last insertion entry of that name and quoting, else a new entry.
    void addInsertation(StringC const& name, StringC const& description, int count, bool unquoted);
    // The one envelope entry takes the name and description, with a count of 1.
    void addEnvelope(StringC const& name, StringC const& description);
    // Entries without pieces are left out; empty when nothing was consumed.
    StringC toString() const;

    ListT<PaperConsumptionTypeC> const& entries() const { return entries_; }

  private:
    PaperConsumptionTypeC* lastOf(int kind, StringC const* name,
                                  bool (*same)(PaperConsumptionTypeC const&, bool), bool flag);

    ListT<PaperConsumptionTypeC> entries_;
};

class FinishingConsumptionReportC
{
  public:
    struct Entry
    {
        StringC name;
        StringC description;
        int count = 0;
    };

    // One more of the last entry of that finishing, else a new entry.
    void add(StringC const& name, StringC const& description, int count);
    // Entries without pieces are left out; an entry without name is its count alone.
    StringC toString() const;

  private:
    ListT<Entry> entries_;
};
