/*
 * Provides the single program-wide switches object; entity resolution starts switched off.
 */
#include "config/GlCommonSettings.h"

CommonSettingsC GlCommonSettings;
