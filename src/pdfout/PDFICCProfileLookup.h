#pragma once
// How the colours of an output file find the kit handle of a named ICC profile. The profiles are
// loaded and remembered per file by the page rendering's colour-profile list, which sits above
// the PDF output and registers its look-up here at start-up. Without a registered look-up there
// are no ICC-based colours: every name answers -1 and colours go out in their device space.
#include <functional>

class PDFFileC;
class StringC;

class PDFICCProfileLookupC
{
  public:
    // Answers the kit handle of the profile for the file, or -1.
    using FindOrCreateF = std::function<int(PDFFileC& file, const StringC& name)>;

    // Makes the named profile the document's output intent (referenced, not embedded, with
    // `reference`); answers its handle or -1.
    using CreateOutputIntentF = std::function<int(PDFFileC& file, const StringC& name, bool reference)>;

    static void Register(FindOrCreateF lookup);
    // Without a registered one the kit loads the profile for the open file itself.
    static void RegisterOutputIntent(CreateOutputIntentF create);
    static int CreateOutputIntent(PDFFileC& file, const StringC& name, bool reference);
    // Forgets the registered look-up (tests).
    static void reset();
    static int findOrCreateICCBased(PDFFileC& file, const StringC& name);
};
