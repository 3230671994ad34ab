/*
 * Keeps one shared reader pointer, which the setter swaps and the getter hands out uncalled.
 */
#include "statements/CalcPdfWindowHook.h"

namespace {

// Null until a reader is installed.
CalcPdfWindowReader installed = nullptr;

} // namespace

CalcPdfWindowReader setCalcPdfWindowReader(CalcPdfWindowReader reader)
{
    const CalcPdfWindowReader before = installed;
    installed = reader;
    return before;
}

CalcPdfWindowReader currentCalcPdfWindowReader()
{
    return installed;
}
