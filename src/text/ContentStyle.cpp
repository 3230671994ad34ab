#include "text/ContentStyle.h"

#include "config/PDFSettingsC.h"
#include "core/EventLogC.h"

namespace {

// A tab interval at or below this many points cannot advance a tab.
constexpr float kSmallestTabInterval = 0.001f;
// The interval of the default stops when the setting gives none that can be used.
constexpr float kFallbackTabInterval = 36.0f;
// A stop position at or below this is no stop.
constexpr float kSmallestStopPosition = 0.001f;
// Limits of a place at or below this many points are not set.
constexpr double kUnsetLength = 0.0001;

} // namespace

ContentTabStops::ContentTabStops() : defaultInterval(settingInterval()) {}

float ContentTabStops::settingInterval()
{
    const double interval = GlPDFSettings.tabInterval;
    if (interval > kSmallestTabInterval)
        return static_cast<float>(interval);
    SysLog.Warn2NotRepeat(StringC(u"the tab interval %1% is too small; tabs use %2% points instead"),
                          StringC(u"Der Tabulatorabstand %1% ist zu klein; es werden %2% Punkte verwendet"),
                          StringC(interval), StringC(static_cast<int>(kFallbackTabInterval), 10), StringC(),
                          StringC());
    return kFallbackTabInterval;
}

bool ContentTabStops::add(int alignment, float position)
{
    if (position <= kSmallestStopPosition || (!stops.empty() && position <= stops.back().position))
        return false;
    stops.push_back({.alignment = alignment, .position = position});
    return true;
}

void ContentTabStops::flush()
{
    stops.clear();
    defaultInterval = settingInterval();
}

bool ContentPlace::isXPlace(float x) const
{
    if (static_cast<double>(maxW) > kUnsetLength)
        return x <= maxW;
    return x <= w;
}
