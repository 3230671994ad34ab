#pragma once
// The program-wide font registry, FontEnquire. It knows every font the program may set text in:
// the entries of the font ini file grouped into families by typeface name, the alternative names
// of the families (FontAlternatives), the name replacements of the application ini file, the
// default font and the fonts the look-up found on the host. Text asks it for a typeface in a
// style and keeps the index it answers; the index stays valid to the end of the run.
//
// The run's start chooses the message language, calls init with the font search paths and then
// loadFontIniFile (StartFontRegistry does both); the application ini reader sets the default
// font, the ignore switch and the replacements through FontSettingsI, where registerFontEnquire
// installs FontEnquire.
#include "config/FontSettingsI.h"
#include "core/ListT.h"
#include "core/StringC.h"

#include <memory>

class KitCallRecorderI;
class LineReaderC;
class XFE_FontC;

class XFE_FontEnquireC : public FontSettingsI
{
  public:
    XFE_FontEnquireC();
    ~XFE_FontEnquireC() override;
    XFE_FontEnquireC(const XFE_FontEnquireC&) = delete;
    XFE_FontEnquireC& operator=(const XFE_FontEnquireC&) = delete;

    // Keeps a copy of the search paths (each ending in a path separator) for the entries made from
    // now on, and sets the message language from the platform.
    void init(const ListT<StringC>& searchPaths);
    // Reads the font ini file; false when it cannot be opened (nothing changes then).
    bool loadFontIniFile(const StringC& fileName);
    // Files every entry under the family of its typeface name in the slot of its style.
    void consolidateFontFamily();
    // The index of the font for the typeface and style. A font replaced by the default font sets
    // message to the replacement text (message is only assigned, never cleared). Raises the font
    // exceptions -17001 to -17013.
    int getFont(const StringC& typeface, bool bold, bool italic, StringC& message);

    // The first replacement added for a name wins.
    void AddReplacement(const StringC& name, const StringC& replacement) override;
    // The name a look-up of `name` starts from: its first replacement, or the name itself.
    StringC Replaced(const StringC& name) const;
    void SetDefaultFont(const StringC& name) override;
    StringC GetDefaultFont() const;
    // On: a font missing in the asked style is replaced by the default font with a message.
    void SetIgnoreNonExistingResources(bool on) override;
    bool IgnoresNonExistingResources() const;
    int GetFontCount() const;
    // The entry of an index that getFont answered; -17001 for any other index.
    XFE_FontC& GetFontByIndex(int index);
    void setLanguageGER();
    void setLanguageENG();
    bool IsReportingLanguageEnglish() const;

    // A recorder (not owned) of the scratch kit instance's calls; null stops recording.
    void setKitRecorder(KitCallRecorderI* recorder);
    // Back to a fresh registry: no fonts, families, replacements or search paths, no default font,
    // the ignore switch off, English messages.
    void reset();

    class Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

extern XFE_FontEnquireC FontEnquire;
// The line reader of the font ini file.
extern LineReaderC FONTSIniFile;

// The run's start of the font registry: init with the font search paths, then the font ini file
// (a missing file is no error). A font exception ends the run with its code and text. The message
// language follows the platform.
void StartFontRegistry(const ListT<StringC>& searchPaths, const StringC& fontIniFile);

// Lets the lower layers reach FontEnquire through their own interfaces: the application ini reader
// for the font settings (FontSettingsI), the output file for its debug label fonts. Called at
// start-up with the other services (registerRunServices).
void registerFontEnquire();
