// Chart field values, as documents' variables hand them over: the first byte picks the locale (decimal
// comma or point) and the data picture; the rest (one character per byte) is parsed as a chart
// table, read as numbers, measured for its range and a pie's angles, transposed and written back.
// The cells of the header row serve as the value axis's stated min, max and interval, whose ticks
// are laid out for the table's range. Nothing may throw, hang or grow without bound.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "statements/ILocales.h"
#include "text/locales/LocalesC.h"
#include "xfa/charts/AxisCalibrationC.h"
#include "xfa/charts/ChartTableC.h"

namespace {

constexpr const char16_t* kPictures[] = {u"", u"num{z,zz9.99}", u"num{z9 U}", u"num{s9.9}"};

StringC headerText(ChartTableC& table, int column)
{
    return table.getElement(column, 1, true, true).text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t selector = data[0];
    const StringC text(std::u16string(data + 1, data + size));
    const StringC locale((selector & 1) != 0 ? u"de_DE" : u"en_US");
    const StringC picture(kPictures[(selector >> 1) % std::size(kPictures)]);
    fuzz::runInput([&] {
        static LocalesC locales;
        ILocales* previous = pGlLocales;
        pGlLocales = &locales;
        ChartTableC table;
        table.fromString(text);
        StringC unit;
        table.toNumber(StringC(u"fuzz.chart"), locale, picture, unit);
        long double min = 0;
        long double max = 0;
        table.getMinMax(min, max);
        // The header texts before getElement empties the corner cell.
        const StringC stated[3] = {headerText(table, 2), headerText(table, 3), headerText(table, 4)};
        for (const int fit : {AxisCalibrationC::FitUnit, AxisCalibrationC::FitSize}) {
            AxisCalibrationC axis(locale, picture, stated[0], stated[1], stated[2], StringC(u"fuzz.chart"));
            axis.fit = fit;
            axis.calculte(min, max);
            for (int i = 0; i < axis.ticks.count(); ++i)
                (void)axis.getPercentValue(axis.ticks[i].value);
        }
        table.calculateAngle();
        table.mirror();
        (void)table.asString();
        pGlLocales = previous;
    });
    return 0;
}
