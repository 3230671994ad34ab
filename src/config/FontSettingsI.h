#pragma once
// What the PDF settings of the application ini file hand to the font registry: the default font,
// whether missing font resources are passed over, and the font replacements. The registry lives in
// the text layer above this folder; it installs itself here when the program-wide registry is
// constructed, so the reader never names it. Without one the settings have nowhere to go and are
// dropped.
class StringC;

class FontSettingsI
{
  public:
    virtual ~FontSettingsI();

    virtual void SetDefaultFont(const StringC& name) = 0;
    virtual void SetIgnoreNonExistingResources(bool on) = 0;
    virtual void AddReplacement(const StringC& name, const StringC& replacement) = 0;
};

// The installed registry; null when none is. Not owned.
extern FontSettingsI* pGlFontSettings;
