/*
 * Turns the stated ends and interval of a value axis, together with the range of the data, into
 * final ends, an interval and a list of ticks. `set` comes first, as it clears and reads the
 * stated values; `calculte` then fills what is open, picks an interval if none is usable, places
 * the ends and builds the ticks. The given flags steer these steps, which overwrite the members in
 * place. `getPercentValue` relies on the ends that `calculte` leaves behind.
 */
#include "xfa/charts/AxisCalibrationC.h"

#include "core/EventLogC.h"
#include "statements/ILocales.h"
#include "xfa/charts/ChartNumbers.h"

#include <cmath>

namespace {

// An empty range becomes this long.
constexpr long double kEmptyRangeLength = 10;

// The share of an interval by which the last tick may lie beyond the upper end.
constexpr long double kTickTolerance = 100;

// The interval for a range of `ratio` units of its power of ten: 0.2, 0.5, 1 or 2 units.
long double intervalShare(long double ratio)
{
    // The ratio lies between 1 and 10, and the limits keep the range at roughly four to ten
    // intervals: 1.9 / 0.2 is 9.5, and just above that limit 1.9 / 0.5 is 3.8.
    if (ratio <= 1.9L)
        return 0.2L;
    if (ratio <= 4.7L)
        return 0.5L;
    if (ratio <= 9.5L)
        return 1;
    return 2;
}

} // namespace

AxisCalibrationC::AxisCalibrationC(const StringC& localeName, const StringC& picture, const StringC& minText,
                                   const StringC& maxText, const StringC& intervalText,
                                   const StringC& chartName)
{
    set(localeName, picture, minText, maxText, intervalText, chartName);
}

void AxisCalibrationC::set(const StringC& localeName, const StringC& picture, const StringC& minText,
                           const StringC& maxText, const StringC& intervalText, const StringC& chartName)
{
    const ILocale& locale = pGlLocales->findLocale(localeName);
    min = max = interval = 0;
    minGiven = maxGiven = intervalGiven = false;
    // A caller that wants FitSize has to set it after this call and before `calculte`.
    fit = FitUnit;
    intervalText_ = intervalText;
    chartName_ = chartName;
    StringC unit;
    auto read = [&](const StringC& text, long double& value, bool& given) {
        if (text.is_null())
            return;
        // A text that is present counts as given, whatever number comes back for it.
        value = readChartNumber(locale, text, picture, unit, chartName);
        given = true;
    };
    read(minText, min, minGiven);
    read(maxText, max, maxGiven);
    read(intervalText, interval, intervalGiven);
}

void AxisCalibrationC::calculte(long double& dataMin, long double& dataMax)
{
    // The axis includes 0 unless the template states an end.
    if (!minGiven)
        min = dataMin <= 0 ? dataMin : 0;
    if (!maxGiven)
        max = dataMax >= 0 ? dataMax : 0;
    // A stated 0 is handled as not stated and gets no warning, unlike a negative interval.
    if (interval == 0)
        intervalGiven = false;
    if (intervalGiven && interval < 0)
        ignoreStatedInterval();
    // `placeEnds` widens the ends in place, so the second attempt needs the ends from before. With
    // open ends, data from 0 to 15 and a stated interval of 0.001, some 15,000 ticks exceed the
    // limit; the ends go back to 0 and 15, the interval becomes 2 and the upper end 16.
    const long double statedMin = min;
    const long double statedMax = max;
    if (!intervalGiven)
        chooseInterval();
    placeEnds();
    if (intervalGiven && tickCount() > kMostTicks) {
        ignoreStatedInterval();
        min = statedMin;
        max = statedMax;
        chooseInterval();
        placeEnds();
    }
    buildTicks();
}

void AxisCalibrationC::chooseInterval()
{
    long double range = max - min;
    if (range == 0) {
        max = min + kEmptyRangeLength;
        range = kEmptyRangeLength;
    }
    // A stated lower end above the stated upper one has no interval and gets no ticks.
    if (range < 0) {
        interval = 0;
        return;
    }
    // The power of ten at or below the range: a range of 15 gives the unit 10, the ratio 1.5, the
    // share 0.2 and so the interval 2.
    const long double unit = std::pow(10.0L, std::floor(static_cast<double>(std::log10(range))));
    interval = unit * intervalShare(range / unit);
}

void AxisCalibrationC::placeEnds()
{
    // Without an interval there are no whole intervals to widen to.
    const bool hasInterval = interval > 0;
    if (fit == FitSize) {
        if (min >= 0) {
            min = firstTick = 0;
        } else if (hasInterval) {
            // Truncation goes towards zero, which puts the first tick inside the range: -3 at
            // interval 2 starts at -2.
            firstTick = std::trunc(min / interval) * interval;
        }
        if (max <= 0)
            max = 0;
        return;
    }
    if (hasInterval)
        firstTick = std::trunc(min / interval) * interval;
    // For a negative open end truncation has moved the first tick up, hence one interval is taken
    // off again: -3 at interval 2 gives -2 and then -4.
    if (!minGiven) {
        if (min >= 0)
            min = firstTick = 0;
        else
            min = firstTick = firstTick - interval;
    }
    // The floor plus one leads to the next whole interval even from a value that is already on
    // one: at interval 2, both 12 and 13 become 14.
    if (!maxGiven) {
        if (max > 0 && hasInterval)
            max = (std::floor(max / interval) + 1) * interval;
        else if (max <= 0)
            max = 0;
    }
}

long double AxisCalibrationC::tickCount() const
{
    // The negated comparisons also catch NaN, which would pass a plain `<= 0` test.
    if (!(max - min > 0) || !(interval > 0))
        return 0;
    // Has to use the same limit as `buildTicks`. The hundredth of an interval keeps rounding from
    // losing the last tick: from -4 to 14 at interval 2 this is floor(9.01) + 1, ten ticks.
    return std::floor((max + interval / kTickTolerance - firstTick) / interval) + 1;
}

void AxisCalibrationC::buildTicks()
{
    ticks.Flush();
    if (!(max - min > 0) || !(interval > 0))
        return;
    const long double length = max - min;
    const long double last = max + interval / kTickTolerance;
    // An interval below the precision of the values would never get past the first tick.
    for (long double v = firstTick; v <= last && ticks.count() <= kMostTicks; v += interval) {
        ticks.AddNew() = AxisPillarC(v, static_cast<double>((v - min) / length));
        if (v + interval == v)
            break;
    }
}

void AxisCalibrationC::ignoreStatedInterval()
{
    SysLog.Warn2NotRepeat(StringC(u"axis interval '%1%' of field '%2%' ignored"),
                          StringC(u"Achsenintervall '%1%' des Feldes '%2%' ignoriert"), intervalText_,
                          chartName_, StringC(), StringC());
    intervalGiven = false;
}

// The result is a fraction, not a percentage: 5 on an axis from 0 to 20 gives 0.25. An axis whose
// ends are reversed gives 0 as well.
float AxisCalibrationC::getPercentValue(long double& value) const
{
    const long double length = max - min;
    if (!(length > 0))
        return 0;
    return static_cast<float>((value - min) / length);
}
