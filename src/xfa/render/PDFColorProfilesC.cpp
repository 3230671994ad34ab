/*
 * Loads ICC profiles into an output file, either as its output intent or as an ICC-based colour
 * space, and hands out the kit's handles. Both entry points are registered as callbacks and keep
 * their state per output file, while paths and indices come from the run-wide registry. The output
 * intent has to be created before colours are looked up, because later lookups compare their path
 * with the one it stored.
 */
#include "xfa/render/PDFColorProfilesC.h"

#include "core/EventLogC.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFICCProfileLookup.h"
#include "pdfout/PDFlibAdapter.h"
#include "xfa/render/PDFColorProfileFilesC.h"

#include <string>

namespace {

// The registry a referenced output intent names its profile in.
constexpr char16_t kICCRegistryURL[] = u"http://www.color.org";

// Never returns, so findOrCreateICCBased stores no handle from a failed load.
[[noreturn]] void exitKitError(PDFlibAdapter& kit)
{
    SysLog.Exit2(-9001, StringC(u"internal PDFLib error [%1%] %2%: %3%"),
                 StringC(u"Fehler innerhalb der PDFlib [%1%] %2%: %3%"), StringC(kit.get_errnum(), 10),
                 StringC(kit.get_apiname().c_str()), StringC(kit.get_errmsg().c_str()), StringC());
}

} // namespace

bool IsBuiltInSRGB(StringC const& name)
{
    // Case is ignored, but the whole name must match: "sRGB.icc" has eight characters and denotes
    // a file.
    return name.length() == 4 && name.compareIgnoreCases(u"sRGB") == 0;
}

int PDFColorProfilesC::CreateOutputIntent(PDFFileC& file, StringC const& name, bool reference)
{
    PDFlibAdapter& kit = file.getAdapter();
    // The kit knows this profile by name, so no file is searched for and outputIntentFile keeps
    // its value.
    if (IsBuiltInSRGB(name))
        return kit.load_iccprofile(u"sRGB", u"usage=outputintent");

    int const index = GlPDFColorProfileFiles.FindOrCreate(name);
    outputIntentFile = GlPDFColorProfileFiles[index].path;
    std::u16string options(u"usage=outputintent");
    // By reference, the PDF only points to the profile through the registry URL and does not carry
    // its data.
    if (reference) {
        options += u" urls={";
        options += kICCRegistryURL;
        options += u"} embedprofile=false";
    }
    return kit.load_iccprofile(outputIntentFile.view(), options);
}

int PDFColorProfilesC::findName(StringC const& name) const
{
    for (int i = 0; i < profiles.count(); ++i)
        if (profiles[i].name == name)
            return i;
    return -1;
}

int PDFColorProfilesC::findFileIndex(int fileIndex) const
{
    for (int i = 0; i < profiles.count(); ++i)
        if (profiles[i].fileIndex == fileIndex)
            return i;
    return -1;
}

int PDFColorProfilesC::findOrCreateICCBased(PDFFileC& file, StringC const& name)
{
    // A result of -1 means that there is no separate profile handle to use, here and for the
    // output intent's own profile below.
    if (IsBuiltInSRGB(name))
        return -1;
    if (int const known = findName(name); known >= 0)
        return profiles[known].handle;
    int const index = GlPDFColorProfileFiles.FindOrCreate(name);
    // Two names of one file share an index, so the second name reuses the handle instead of
    // loading the profile again.
    if (int const same_file = findFileIndex(index); same_file >= 0)
        return profiles[same_file].handle;

    int handle = -1;
    StringC const& path = GlPDFColorProfileFiles[index].path;
    // The output intent's own profile is the document's colour space already.
    if (!(path == outputIntentFile)) {
        PDFlibAdapter& kit = file.getAdapter();
        handle = kit.load_iccprofile(path.view(), u"usage=iccbased");
        if (handle == -1)
            exitKitError(kit);
    }
    // An entry is added for handle -1 too, so later requests for the output intent's profile end
    // in the lookups above.
    profiles.Add(PDFColorProfileC(name, index, handle));
    return handle;
}

void RegisterPDFColorProfiles()
{
    // use() reaches the list held by the file passed in, so handles of one PDF are not given out
    // for another.
    PDFICCProfileLookupC::Register([](PDFFileC& file, StringC const& name) {
        return file.color_profiles.use<PDFColorProfilesC>().findOrCreateICCBased(file, name);
    });
    PDFICCProfileLookupC::RegisterOutputIntent([](PDFFileC& file, StringC const& name, bool reference) {
        return file.color_profiles.use<PDFColorProfilesC>().CreateOutputIntent(file, name, reference);
    });
}
