/*
 * Holds two replaceable functions and passes profile requests on to them, with a fallback for each
 * when none is registered: -1 for a colour's profile, a direct load by the kit for an output
 * intent.
 */
#include "pdfout/PDFICCProfileLookup.h"

#include "core/StringC.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"

namespace {

PDFICCProfileLookupC::FindOrCreateF& registered()
{
    // A local static is built on first use, so registering during another file's static
    // initialisation works whatever the order.
    static PDFICCProfileLookupC::FindOrCreateF lookup;
    return lookup;
}

PDFICCProfileLookupC::CreateOutputIntentF& registeredOutputIntent()
{
    static PDFICCProfileLookupC::CreateOutputIntentF create;
    return create;
}

// The registry of ICC profiles that a referenced output intent names.
constexpr char16_t kICCRegistryURL[] = u"http://www.color.org";

} // namespace

void PDFICCProfileLookupC::RegisterOutputIntent(CreateOutputIntentF create)
{
    registeredOutputIntent() = std::move(create);
}

int PDFICCProfileLookupC::CreateOutputIntent(PDFFileC& file, const StringC& name, bool reference)
{
    if (const CreateOutputIntentF& create = registeredOutputIntent())
        return create(file, name, reference);
    // With this error policy the kit answers -1 for a profile it cannot load instead of throwing.
    std::u16string options(u"usage=outputintent errorpolicy=return");
    if (reference) {
        options += u" urls={";
        options += kICCRegistryURL;
        options += u"} embedprofile=false";
    }
    return file.getAdapter().load_iccprofile(name.view(), options);
}

void PDFICCProfileLookupC::Register(FindOrCreateF lookup) { registered() = std::move(lookup); }

void PDFICCProfileLookupC::reset()
{
    registered() = nullptr;
    registeredOutputIntent() = nullptr;
}

int PDFICCProfileLookupC::findOrCreateICCBased(PDFFileC& file, const StringC& name)
{
    const FindOrCreateF& lookup = registered();
    return lookup ? lookup(file, name) : -1;
}
