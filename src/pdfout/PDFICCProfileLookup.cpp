#include "pdfout/PDFICCProfileLookup.h"

#include "core/StringC.h"

namespace {

PDFICCProfileLookupC::FindOrCreateF& registered()
{
    static PDFICCProfileLookupC::FindOrCreateF lookup;
    return lookup;
}

} // namespace

void PDFICCProfileLookupC::Register(FindOrCreateF lookup) { registered() = std::move(lookup); }

void PDFICCProfileLookupC::reset() { registered() = nullptr; }

int PDFICCProfileLookupC::findOrCreateICCBased(PDFFileC& file, const StringC& name)
{
    const FindOrCreateF& lookup = registered();
    return lookup ? lookup(file, name) : -1;
}
