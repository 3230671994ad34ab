#pragma once
// The SUBSTITUTE objects of the TCI files: named tables of key/value entries with a default, which
// the Calc function SUBSTITUTE and the substitute forms of settings look keys up in.
#include "core/HashListT.h"
#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;

struct SubstituteEntry
{
    StringC key;   // upper-cased
    StringC value; // as written, trimmed
};

class Substitute
{
  public:
    static constexpr int kEntryGrowthStep = 10;
    Substitute() : entries(kEntryGrowthStep) {}

    StringC const& GetHashName() const { return name; }
    // The value of the first entry of exactly this key, else the default; unevaluated.
    StringC const& Find(StringC const& key) const;

    ListT<SubstituteEntry> entries; // in file order; a repeated key is kept again
    StringC name;                   // upper-cased
    StringC defaultValue;           // the last DEFAULT line's value; empty without one
    StringC position;               // the line reader's position of the header line
};

// Keyed by the table name; a second table of a name is kept but never found.
class SubstituteListType : public HashListT<StringC, Substitute>
{
  public:
    // 15 items give 46 buckets to start with.
    static constexpr int kInitialCapacity = 15;
    static constexpr int kGrowthStep = 16;
    SubstituteListType() : HashListT(kInitialCapacity, kGrowthStep) {}
};

extern SubstituteListType GlSubstituteList;

// Reads one SUBSTITUTE object after its header line; `name` is upper-cased.
void Read_Substitute(LineReaderC& reader, StringC const& name);
