#pragma once
// The CALCBLOCK objects of the TCI files: named Calc blocks that Calc expressions run by name.
#include "config/FLDCalc.h"
#include "core/HashListT.h"
#include "core/StringC.h"

class LineReaderC;

class FLDCalcBlockC
{
  public:
    StringC const& GetHashName() const { return name; }

    StringC name; // upper-cased
    FLDCalcListType statements;
};

// Keyed by the block name; a second block of a name is kept but never found.
class FLDCalcBlockSetC : public HashListT<StringC, FLDCalcBlockC>
{
  public:
    // 15 items give 46 buckets to start with.
    static constexpr int kInitialCapacity = 15;
    static constexpr int kGrowthStep = 16;
    FLDCalcBlockSetC() : HashListT(kInitialCapacity, kGrowthStep) {}
    // Forgets every block. For tests.
    void reset() { Flush(); }
};

extern FLDCalcBlockSetC GlCalcBlockSet;

// Reads one CALCBLOCK object after its header line; `name` is upper-cased.
void Read_CalcBlock(LineReaderC& reader, StringC const& name);

// Lets the Calc function CALCBLOCK, a folder below, run the blocks of GlCalcBlockSet. Called at
// start-up with the other services (registerRunServices).
void registerCalcBlocks();
