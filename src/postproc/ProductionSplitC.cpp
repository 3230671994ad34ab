/*
 * Defines the shared production split settings, which start with splitting switched off.
 */
#include "postproc/ProductionSplitC.h"

ProductionSplitC GlProductionSplit;
