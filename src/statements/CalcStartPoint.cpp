#include "statements/CalcStartPoint.h"

#include "core/DateTimeC.h"

namespace {

// Taken once, when first asked, so that every STARTPOINTS of a run gives the same time; the clock is
// not read during static initialisation, before the date services are set up.
DateTimeC const& firstUse()
{
    static DateTimeC const taken = [] {
        DateTimeC now;
        now.Now();
        return now;
    }();
    return taken;
}

CalcStartPointSource installed = nullptr;

} // namespace

DateTimeC CalcStartPoint()
{
    return installed ? installed() : firstUse();
}

CalcStartPointSource setCalcStartPointSource(CalcStartPointSource source)
{
    CalcStartPointSource previous = installed;
    installed = source;
    return previous;
}
