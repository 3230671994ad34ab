#pragma once
// The value axis of a bar chart: its lower and upper end and the distance of its ticks. What the
// template's axis states (min, max, interval, as the field's data picture writes them) is kept; what
// it leaves open comes from the range of the data, with an interval of 1, 2 or 5 times a power of
// ten and ends widened to whole intervals. The renderers label the ticks and place every value
// with `getPercentValue`.
#include "core/ListT.h"
#include "core/StringC.h"

// One tick of an axis: its value, its place along the axis (0 at the lower, 1 at the upper end) and
// the label the renderer gives it.
class AxisPillarC
{
  public:
    AxisPillarC() = default;
    AxisPillarC(long double tickValue, double tickPosition) : value(tickValue), position(tickPosition) {}

    long double value = 0;
    double position = 0;
    StringC label;
    float labelWidth = 0;
};

class AxisCalibrationC
{
  public:
    // The axis's fit modes: ends widened to whole intervals, or kept at the data.
    enum FitT : int {
        FitUnit = 0,
        FitSize = 1,
    };
    // Ticks are added four at a time.
    static constexpr int kListGrowth = 4;
    // A stated interval that would give more ticks than this is computed instead.
    static constexpr int kMostTicks = 1000;

    AxisCalibrationC() = default;
    AxisCalibrationC(const StringC& localeName, const StringC& picture, const StringC& minText,
                     const StringC& maxText, const StringC& intervalText, const StringC& chartName);

    // Reads the stated ends and interval through the locale and the data picture (an unknown locale
    // ends the run with -4001); an empty text is not stated. `fit` goes back to unit. `chartName`, the
    // field's name, is what the warnings about unreadable or unusable texts name.
    void set(const StringC& localeName, const StringC& picture, const StringC& minText,
             const StringC& maxText, const StringC& intervalText, const StringC& chartName);
    // Completes the ends and the interval from the data's smallest and largest value and lays out
    // the ticks.
    void calculte(long double& dataMin, long double& dataMax);
    // The value's place along the axis, 0 at `min` and 1 at `max` (outside for values outside);
    // 0 for an axis without length.
    float getPercentValue(long double& value) const;

    ListT<AxisPillarC> ticks{kListGrowth};
    long double min = 0;
    long double max = 0;
    long double interval = 0;
    long double firstTick = 0;
    bool minGiven = false;
    bool maxGiven = false;
    bool intervalGiven = false;
    int fit = FitUnit;

  private:
    void chooseInterval();
    void placeEnds();
    // The ticks the walk from `firstTick` to `max` would make.
    long double tickCount() const;
    void buildTicks();
    // A stated interval the axis cannot use: computed instead, with a warning.
    void ignoreStatedInterval();

    StringC intervalText_;
    StringC chartName_;
};
