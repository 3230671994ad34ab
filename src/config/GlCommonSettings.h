#pragma once
// The COMMONSETTINGS switches of the TCI file that readers of data consult while a run goes on.
#include <cstdint>

class CommonSettingsC
{
  public:
    // RESOLVEENTITYS (also spelled RESOLVEENTITIES): character entities in read values are
    // resolved. 0 off.
    int32_t RESOLVEENTITYS = 0;

    // Back to the settings of a TCI file without COMMONSETTINGS. For tests.
    void reset() { *this = CommonSettingsC(); }
};

extern CommonSettingsC GlCommonSettings;
