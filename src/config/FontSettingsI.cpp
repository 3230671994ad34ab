// The vtable of the font-settings interface lives here, and the program-wide pointer the font
// registry fills.
#include "config/FontSettingsI.h"

FontSettingsI::~FontSettingsI() = default;

// Constant-initialised, so the registry may install itself from any static initialiser.
FontSettingsI* pGlFontSettings = nullptr;
