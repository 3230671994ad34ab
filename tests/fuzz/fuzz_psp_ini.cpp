// The postal service provider file: the input is read as a psp.ini, and a letter of two sheets is
// then searched a product for with every provider it named, so that whatever the file sets (weights,
// formats, ZIP and country lists) meets the search. The lists start empty for every input, so
// nothing may grow across inputs.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "core/StringC.h"
#include "inserter/MaterialC.h"
#include "inserter/MaterialsAndFormatsC.h"
#include "inserter/PSP_Configuration.h"
#include "inserter/PSP_ShippingIDsC.h"

namespace {

void resetAll()
{
    GlPostalServiceProviders.reset();
    GlPSPReporting.reset();
    GlShippingIDs.reset();
    GlMaterialsFormats.reset();
}

void searchEveryProvider()
{
    for (int i = 0; i < GlPostalServiceProviders.count(); ++i) {
        PSP_PostalServiceProviderC& provider = GlPostalServiceProviders[i];
        MaterialTypsC letter;
        MaterialC& sheet = letter.sheets.AddNew();
        sheet.Height = 297;
        sheet.Width = 210;
        sheet.Weight = 5;
        sheet.No = 2;
        ListT<StringC> envelopes;
        float weight = 0;
        float remaining = 0;
        provider.Products.findProduct(StringC(u"BRIEF"), StringC(u"10115"), StringC(u"DE"), letter, envelopes,
                                      weight, remaining, provider.Name);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StringC name = StringC::fromUtf8String(fuzz::writeInputFile("psp.ini", data, size));
    fuzz::runInput([&] {
        resetAll();
        GlPSPReporting.TraceProductSearch = true;
        Read_PostalService_ini(name);
        searchEveryProvider();
    });
    resetAll();
    return 0;
}
