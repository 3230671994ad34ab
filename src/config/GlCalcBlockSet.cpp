/*
 * Provides the single program-wide set of Calc blocks declared in the header.
 */
#include "config/GlCalcBlockSet.h"

CalcBlockSetC GlCalcBlockSet;
