/*
 * Reads a chart's number through the locale, where an empty picture makes a mismatch raise an
 * exception that is caught and reported here.
 */
#include "xfa/charts/ChartNumbers.h"

#include "core/DecimalFloat.h"
#include "core/EventLogC.h"
#include "statements/ILocale.h"
#include "statements/ILocaleException.h"

long double readChartNumber(const ILocale& locale, const StringC& text, const StringC& picture, StringC& unit,
                            const StringC& chartName)
{
    // With a picture the locale is told not to throw, so the warning below is not reached.
    if (!picture.is_null())
        return locale.getNumberInput(text, picture, unit, /*throwErrors=*/false).toLongDouble();
    try {
        return locale.getNumberInput(text, picture, unit, /*throwErrors=*/true).toLongDouble();
    } catch (const ILocaleException&) {
        // The text and chart name fill the message's two placeholders.
        SysLog.Warn2NotRepeat(StringC(u"chart value '%1%' in field '%2%' is not a number; 0 is used"),
                              StringC(u"Diagrammwert '%1%' im Feld '%2%' ist keine Zahl; 0 wird verwendet"),
                              text, chartName, StringC(), StringC());
        return 0;
    }
}
