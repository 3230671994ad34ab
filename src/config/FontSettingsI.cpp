#include "config/FontSettingsI.h"

namespace {

// Constant-initialised, so the registry may install itself from any static initialiser.
FontSettingsI* installedFontSettings = nullptr;

} // namespace

FontSettingsI::~FontSettingsI() = default;

FontSettingsI* GetFontSettings()
{
    return installedFontSettings;
}

void SetFontSettings(FontSettingsI* settings)
{
    installedFontSettings = settings;
}
