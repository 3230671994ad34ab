#pragma once
// The CALCBLOCK objects of the control files, reached through pGlCalcBlocks: the Calc function
// CALCBLOCK asks whether a block exists and has it run. The blocks are read with the TCI file, above
// the Calc functions; the program-wide block set installs its answers here before main, so that
// CALCBLOCK needs no start-up step. With none installed every block name is unknown.
class JFStatementListReferenceList;
class StringC;

class ICalcBlocks
{
  public:
    virtual ~ICalcBlocks();

    // Whether a block of exactly this (upper-case) name exists.
    virtual bool HasCalcBlock(StringC const& name) const = 0;
    // Runs the lines of the block of this name in order in the scopes; a name without a block runs
    // nothing.
    virtual void RunCalcBlock(StringC const& name, JFStatementListReferenceList const& scopes) const = 0;
};

// Null until the block set installs itself.
extern ICalcBlocks* pGlCalcBlocks;
