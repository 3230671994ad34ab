// TransPromo contribution files: the input is the file beside a design, loaded through the
// registry as the design loader does, and every layout area read is then looked up and reached
// through its run-wide number.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "config/OutputInterfaceC.h"
#include "core/StringC.h"
#include "transpromo/TP_ContributionFileListC.h"
#include "transpromo/TP_LayoutAreaRefListC.h"
#include "transpromo/TP_XmlReading.h"

namespace {

bool debugOn()
{
    return true; // every unknown element is reported
}

void walkAreas(TP_ContributionFileC& file)
{
    for (int i = 0; i < GlTP_LayoutAreaRefList.count(); ++i) {
        TP_LayoutAreaC& area = GlTP_LayoutAreaRefList.getLayoutArea(i);
        file.formSet.getLayoutAreaStatic(area.name, area.name, area.name);
        file.formSet.getLayoutAreaDynamic(StringC(u"*"), area.name, area.resource.content);
    }
    for (int i = 0; i < file.formSet.forms.count(); ++i)
        file.getForm(file.formSet.forms[i].name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return 0; // the parser's buffer length is an int; inputs this long teach nothing more
    fuzz::runInput([&] {
        fuzz::writeInputFile("design.xcontribution", data, size);
        setTransPromoDebugSwitch(&debugOn);
        GlOutputInterface.searchPaths.Flush();
        GlOutputInterface.searchPaths.Add(StringC::fromUtf8String(fuzz::scratchDirectory()));
        GlTP_ContributionFileList.reset();
        GlTP_LayoutAreaRefList.reset();
        StringC error;
        const int index = GlTP_ContributionFileList.findAndLoadFile(StringC(u"design.mdf"), error);
        if (index >= 0)
            walkAreas(GlTP_ContributionFileList[index]);
        GlTP_ContributionFileList.findAndLoadFile(StringC(u"design"), error);
        GlTP_ContributionFileList.reset();
        GlTP_LayoutAreaRefList.reset();
    });
    return 0;
}
