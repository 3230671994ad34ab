#pragma once
// The run's paths and switches that the Calc services of this folder read but that layers above it
// own: the ini path (option -AIP) and the search-path list of the driver, and the RESOLVEENTITYS
// switch of the TCI file's common settings.
//
// The application installs a provider at start-up. Without one the paths are empty and entities
// are not resolved: exactly what a run without -AIP and without the switch sees, so a table or
// script beside the working directory is still found.
#include <vector>

#include "core/StringC.h"

struct CalcRunSettings
{
    // Ends with the path separator; empty when -AIP was not given.
    StringC iniPath;
    // The driver's search-path list (working directory, ini path, design and logo paths), each
    // entry ending with the path separator.
    std::vector<StringC> searchPaths;
    // Whether readers resolve character entities in values.
    bool resolveEntities = false;
    // --- read by the trace files of the Calc language ---
    // The output path (option -AOP, also set by -AWP), ending with the path separator; empty when
    // not set. Trace files named without a directory are written there.
    StringC outputPath;
};

using CalcRunSettingsProvider = CalcRunSettings (*)();

// Installs the provider; null goes back to the empty settings. Returns the one it replaces.
CalcRunSettingsProvider setCalcRunSettingsProvider(CalcRunSettingsProvider provider);
// The settings as the provider gives them now.
CalcRunSettings currentCalcRunSettings();
