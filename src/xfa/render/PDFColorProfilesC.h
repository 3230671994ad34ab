#pragma once
// The ICC profiles loaded into one output PDF file: its output intent and the ICC-based colour
// spaces that colours and images ask for. Kit handles belong to one document, so every output
// file keeps its own list and loads each profile at most once, however many names (or names of
// the same file) ask for it. The file keeps the list in its colour-profile slot.
#include "core/ListT.h"
#include "core/StringC.h"

class PDFFileC;

class PDFColorProfileC
{
  public:
    PDFColorProfileC() = default;
    PDFColorProfileC(StringC const& name, int fileIndex, int handle) : name(name), fileIndex(fileIndex), handle(handle)
    {
    }

    StringC name;       // as requested
    int fileIndex = -1; // in the run's profile-file registry
    int handle = -1;    // -1 also when nothing was loaded: the output intent's own file
};

class PDFColorProfilesC
{
  public:
    PDFColorProfilesC() : profiles(4) {}

    // Loads `name` as the output intent of `file` (referenced by URL instead of embedded with
    // `reference`); the kit's handle, -1 when the kit refuses the profile.
    int CreateOutputIntent(PDFFileC& file, StringC const& name, bool reference);
    // The handle of the ICC-based colour space of `name` in `file`; -1 for the built-in sRGB and
    // for the output intent's own file, which images then take as "iccprofile=srgb". A profile
    // the kit cannot load ends the run (-9001).
    int findOrCreateICCBased(PDFFileC& file, StringC const& name);

    ListT<PDFColorProfileC> profiles;
    StringC outputIntentFile; // the registry path of the output intent; empty for sRGB

  private:
    int findName(StringC const& name) const;
    int findFileIndex(int fileIndex) const;
};

// True for "sRGB" in any mix of cases: the kit's built-in profile.
bool IsBuiltInSRGB(StringC const& name);

// Hands the output files' ICC look-up and output intent to the lists of each file (start-up).
void RegisterPDFColorProfiles();
