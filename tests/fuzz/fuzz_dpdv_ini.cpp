// The postage configuration file: the input is read as a dpdv.ini, with one mandant in place so that
// a complete file passes the checks after reading, and with the input's own folder as the ini path,
// where a bare external price-list name is looked for.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "config/OutputInterfaceC.h"
#include "core/StringC.h"
#include "postage/Mandanten.h"
#include "postage/PostageConfiguration.h"
#include "postage/PostageState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const StringC name = StringC::fromUtf8String(fuzz::writeInputFile("dpdv.ini", data, size));
    fuzz::runInput([&] {
        PostageState.reset();
        GlOutputInterface.iniPath = StringC::fromUtf8String(fuzz::scratchDirectory());
        MandantC mandant;
        mandant.MandantID = StringC(u"FUZZ");
        GlMandanten.Add(mandant);
        Read_dpdv_ini(name);
    });
    PostageState.reset();
    GlOutputInterface.reset();
    return 0;
}
