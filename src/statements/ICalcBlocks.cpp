// The vtable of the block interface lives here, and the program-wide pointer the block set fills.
#include "statements/ICalcBlocks.h"

ICalcBlocks::~ICalcBlocks() = default;

// Constant-initialised, so that it is null before any installation whatever the order in which the
// program's files are initialised.
ICalcBlocks* pGlCalcBlocks = nullptr;
