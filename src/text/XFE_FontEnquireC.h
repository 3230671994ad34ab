#pragma once
// The program-wide font enquiry: the settings the application ini file gives it (default font,
// missing resource files, font-name replacements applied before every look-up).
#include "core/ListT.h"
#include "core/StringC.h"

class XFE_FontEnquireC
{
  public:
    void SetDefaultFont(const StringC& name) { default_font_ = name; }
    const StringC& GetDefaultFont() const { return default_font_; }
    void SetIgnoreNonExistingResources(bool on) { ignore_missing_ = on; }
    bool IgnoresNonExistingResources() const { return ignore_missing_; }
    // Later replacements of the same name win.
    void AddReplacement(const StringC& name, const StringC& replacement);
    // The name a look-up uses for `name`: its replacement, or the name itself.
    StringC Replaced(const StringC& name) const;
    int ReplacementCount() const { return replacements_.count(); }

  private:
    struct Replacement
    {
        StringC name;
        StringC replacement;
    };
    StringC default_font_;
    bool ignore_missing_ = false;
    ListT<Replacement> replacements_;
};

extern XFE_FontEnquireC FontEnquire;
