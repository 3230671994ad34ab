// The value axis: the ends and interval completed from the data in both fit modes, the ticks and the
// places of values; stated intervals the axis cannot use and texts that are no numbers.
#include "ChartTestSupport.h"
#include "xfa/charts/AxisCalibrationC.h"
#include "xfa/render/AxisDrawC.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Calibrates value axes from stated texts and a data range and compares the ends, interval, ticks
// and relative positions that come out. Most tests go through calibrated(), which constructs the
// axis, sets its fit mode and then calculates it; tickValues() flattens the ticks into one string
// to compare. Texts are parsed by the constructor already, so the test of pictures and unreadable
// texts needs no calculation. Warnings are checked in the log, which gathers the lines of all axes
// built within a test.
class AxisCalibration : public chart_test::ChartTest
{
  protected:
    // The axis stated by the texts (empty: not stated), in fit mode `fit`, calculated for the data.
    static AxisCalibrationC calibrated(const char16_t* min, const char16_t* max, const char16_t* interval,
                                       int fit, long double dataMin, long double dataMax)
    {
        AxisCalibrationC axis(StringC(u"en_US"), StringC(), StringC(min), StringC(max), StringC(interval),
                              StringC(u"form.chart"));
        // Must precede the calculation, whose ends depend on the mode: data up to 37 ends at 40 in
        // unit mode and at 37 in size mode.
        axis.fit = fit;
        axis.calculte(dataMin, dataMax);
        return axis;
    }
    // The tick values, e.g. "0 5 10".
    static std::string tickValues(const AxisCalibrationC& axis)
    {
        std::string values;
        for (int i = 0; i < axis.ticks.count(); ++i) {
            char buffer[32];
            // Prints six significant digits, so tiny rounding errors in the long double values do
            // not disturb the comparison.
            std::snprintf(buffer, sizeof buffer, "%s%Lg", i > 0 ? " " : "", axis.ticks[i].value);
            values += buffer;
        }
        return values;
    }
};

// Unit mode moves the ends out to whole intervals; size mode ends the axis at the data, even where
// that is no tick.
constexpr int kUnit = AxisCalibrationC::FitUnit;
constexpr int kSize = AxisCalibrationC::FitSize;

TEST_F(AxisCalibration, EndsIntervalAndTicksFromTheData)
{
    // In unit mode a data end that is itself a multiple of the interval still gets one more,
    // unless it is 0: 9 becomes 10 at interval 1, 12 becomes 14 at interval 2, and -30 becomes -35
    // at interval 5. An end between multiples goes to the next one, as 37 does to 40. With a
    // stated min of 20 the interval comes from the 17 left up to 37, hence 2 and not 5, and size
    // mode keeps that 2 although its axis starts at 0.
    struct Case
    {
        const char16_t *min, *max, *interval;
        int fit;
        long double dataMin, dataMax;
        long double wantMin, wantMax, wantInterval;
        const char* ticks;
        const char* why;
    } cases[] = {
        {u"", u"", u"", kUnit, 0, 37, 0, 40, 5, "0 5 10 15 20 25 30 35 40", "ratio 3.7: five"},
        {u"", u"", u"", kSize, 0, 37, 0, 37, 5, "0 5 10 15 20 25 30 35", "size: 40 lies beyond 37.05"},
        {u"", u"", u"", kUnit, 3, 9, 0, 10, 1, "0 1 2 3 4 5 6 7 8 9 10", "the axis includes 0"},
        {u"", u"", u"", kUnit, -7, 12, -8, 14, 2, "-8 -6 -4 -2 0 2 4 6 8 10 12 14",
         "ratio 1.9: a fifth; one interval below"},
        {u"", u"", u"", kSize, -7, 12, -7, 12, 2, "-6 -4 -2 0 2 4 6 8 10 12", "size keeps the data's ends"},
        {u"20", u"", u"", kUnit, 0, 37, 20, 38, 2, "20 22 24 26 28 30 32 34 36 38", "a stated min"},
        {u"20", u"", u"", kSize, 0, 37, 0, 37, 2, "0 2 4 6 8 10 12 14 16 18 20 22 24 26 28 30 32 34 36",
         "size replaces a stated min of 20 by 0"},
        {u"", u"", u"0", kUnit, 0, 37, 0, 40, 5, "0 5 10 15 20 25 30 35 40", "an interval of 0 is computed"},
        {u"", u"", u"7", kUnit, 0, 37, 0, 42, 7, "0 7 14 21 28 35 42", "a stated interval is used"},
        {u"100", u"50", u"", kUnit, 0, 37, 100, 50, 0, "", "min above max: no ticks"},
        {u"", u"", u"", kUnit, 0, 0, 0, 12, 2, "0 2 4 6 8 10 12", "no range: ten long"},
        {u"", u"", u"", kUnit, -30, -5, -35, 0, 5, "-35 -30 -25 -20 -15 -10 -5 0",
         "negative data up to 0, a whole interval below a multiple"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const AxisCalibrationC axis = calibrated(c.min, c.max, c.interval, c.fit, c.dataMin, c.dataMax);
        // The axis holds long double values, while this comparison works on double.
        EXPECT_DOUBLE_EQ(static_cast<double>(axis.min), static_cast<double>(c.wantMin));
        EXPECT_DOUBLE_EQ(static_cast<double>(axis.max), static_cast<double>(c.wantMax));
        EXPECT_DOUBLE_EQ(static_cast<double>(axis.interval), static_cast<double>(c.wantInterval));
        EXPECT_EQ(tickValues(axis), c.ticks);
    }
    // A stated interval of 0 counts as not stated and so is replaced without a warning, unlike the
    // unusable intervals tested further down.
    EXPECT_EQ(occurrences(logged(), "ignored"), 0);
}

TEST_F(AxisCalibration, TicksAndValuesArePlacedAlongTheAxis)
{
    AxisCalibrationC axis = calibrated(u"", u"", u"", kUnit, -7, 12);
    // Stops the test on a mismatch, because the lines below index ticks up to 11.
    ASSERT_EQ(axis.ticks.count(), 12);
    EXPECT_DOUBLE_EQ(axis.ticks[0].position, 0);
    // Twelve ticks from -8 to 14 leave eleven equal gaps, and positions run from 0 to 1.
    EXPECT_NEAR(axis.ticks[1].position, 1.0 / 11, 1e-12);
    EXPECT_DOUBLE_EQ(axis.ticks[11].position, 1);
    // The calculation leaves the labels empty and their widths 0.
    EXPECT_EQ(axis.ticks[3].label, StringC());
    EXPECT_FLOAT_EQ(axis.ticks[3].labelWidth, 0);
    long double atMin = axis.min;
    long double atMax = axis.max;
    long double below = -19;
    long double zero = 0;
    EXPECT_FLOAT_EQ(axis.getPercentValue(atMin), 0);
    EXPECT_FLOAT_EQ(axis.getPercentValue(atMax), 1);
    // Values outside the axis are not clamped: -19 lies 11 below the min of -8 on an axis 22 long,
    // which gives -0.5.
    EXPECT_FLOAT_EQ(axis.getPercentValue(below), -0.5f);
    EXPECT_FLOAT_EQ(axis.getPercentValue(zero), 8.0f / 22);

    // An axis being drawn starts without ticks, label room or overhangs.
    const AxisDrawC drawn;
    EXPECT_EQ(drawn.calibration.ticks.count(), 0);
    EXPECT_EQ(drawn.calibration.fit, kUnit);
    EXPECT_FLOAT_EQ(drawn.labelArea.w + drawn.labelArea.h + drawn.firstOverhang + drawn.lastOverhang, 0);

    // A stated interval over data all 0: an axis without length places everything at 0.
    AxisCalibrationC flat = calibrated(u"", u"", u"5", kUnit, 0, 0);
    // The stated 5 keeps the axis at 0 .. 0, whereas the same data without an interval got an axis
    // ten long and then widened to 12. Its length of 0 must not be divided by, so the place is 0.
    EXPECT_EQ(flat.ticks.count(), 0);
    EXPECT_FLOAT_EQ(flat.getPercentValue(zero), 0);
}

TEST_F(AxisCalibration, StatedIntervalsTheAxisCannotUseAreComputedWithAWarning)
{
    struct Case
    {
        const char16_t* interval;
        const char* why;
    } cases[] = {
        {u"-5", "a negative interval never reaches the end"},
        {u"0.001", "37,000 ticks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const AxisCalibrationC axis = calibrated(u"", u"", c.interval, kUnit, 0, 37);
        // The result equals that of an axis with no interval stated, and intervalGiven is taken
        // back to match.
        EXPECT_DOUBLE_EQ(static_cast<double>(axis.interval), 5);
        EXPECT_EQ(tickValues(axis), "0 5 10 15 20 25 30 35 40");
        EXPECT_FALSE(axis.intervalGiven);
    }
    // Repeats an interval the loop has already used, so that the count of 1 below shows the second
    // warning is held back. The other text, 0.001, has a warning of its own.
    calibrated(u"", u"", u"-5", kUnit, 0, 37);
    const std::string log = logged();
    EXPECT_EQ(occurrences(log, "axis interval '-5' of field 'form.chart' ignored"), 1) << "once per run";
    EXPECT_EQ(occurrences(log, "axis interval '0.001' of field 'form.chart' ignored"), 1);

    // Without an interval to widen to, the walk ends: a stated min above the data, in both modes.
    EXPECT_EQ(calibrated(u"100", u"", u"", kUnit, 0, 37).ticks.count(), 0);
    EXPECT_EQ(calibrated(u"100", u"50", u"", kSize, 0, 37).ticks.count(), 0);
}

TEST_F(AxisCalibration, StatedTextsReadThroughThePicture)
{
    // With the German locale the comma is the decimal sign, so 2,5 is read as 2.5. The x does not
    // fit the picture, yet the max still counts as given, with the value 0 and without a warning.
    AxisCalibrationC german(StringC(u"de_DE"), StringC(u"num{z9.9}"), StringC(u"2,5"), StringC(u"x"),
                            StringC(u"0,5"), StringC(u"form.chart"));
    EXPECT_TRUE(german.minGiven && german.maxGiven && german.intervalGiven);
    EXPECT_DOUBLE_EQ(static_cast<double>(german.min), 2.5);
    EXPECT_DOUBLE_EQ(static_cast<double>(german.max), 0) << "a mismatch is stated as 0";
    EXPECT_DOUBLE_EQ(static_cast<double>(german.interval), 0.5);
    EXPECT_EQ(occurrences(logged(), "not a number"), 0);

    // Without a picture, an unreadable text also counts as given with the value 0, but this time
    // it is logged. An empty text is what leaves an end not given.
    AxisCalibrationC plain(StringC(u"en_US"), StringC(), StringC(u"n/a"), StringC(), StringC(),
                           StringC(u"form.chart"));
    EXPECT_TRUE(plain.minGiven);
    EXPECT_FALSE(plain.maxGiven);
    EXPECT_DOUBLE_EQ(static_cast<double>(plain.min), 0);
    EXPECT_EQ(occurrences(logged(), "chart value 'n/a' in field 'form.chart' is not a number; 0 is used"), 1);
}

} // namespace
