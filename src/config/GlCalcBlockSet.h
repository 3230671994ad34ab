#pragma once
// The CALCBLOCK objects of the TCI file: named blocks of Calc assignments that the Calc function
// CALCBLOCK runs on demand. One program-wide set, keyed by the upper-case block name; a look-up
// finds the first block of a name.
#include "config/FLDCalc.h"
#include "core/HashListT.h"
#include "core/StringC.h"

class CalcBlockC
{
  public:
    explicit CalcBlockC(StringC const& blockName) : name(blockName) {}
    StringC const& GetHashName() const { return name; }

    StringC name;            // upper case
    FLDCalcListType lines;   // the compiled assignments, in the order of the lines
};

class CalcBlockSetC : public HashListT<StringC, CalcBlockC>
{
  public:
    // The block of exactly this name; null when the TCI file has none.
    CalcBlockC const* FindBlock(StringC const& name) const { return Find(name); }
    // Forgets every block. For tests.
    void reset() { Flush(); }
};

extern CalcBlockSetC GlCalcBlockSet;
