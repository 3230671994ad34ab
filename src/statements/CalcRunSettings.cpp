// The provider of the run's settings for the Calc services.
#include "statements/CalcRunSettings.h"

namespace {

CalcRunSettingsProvider installedProvider = nullptr;

} // namespace

CalcRunSettingsProvider setCalcRunSettingsProvider(CalcRunSettingsProvider provider)
{
    CalcRunSettingsProvider previous = installedProvider;
    installedProvider = provider;
    return previous;
}

CalcRunSettings currentCalcRunSettings()
{
    return installedProvider ? installedProvider() : CalcRunSettings{};
}
