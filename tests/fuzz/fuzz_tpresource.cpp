// TransPromo resource files: the input is the file beside a design, loaded through the registry,
// every resource is then reached through its run-wide number, and the file's rule variables are
// built (their cells parsed). Variables are not evaluated: a reference may hold any Calc
// expression, and the Calc functions reach files and programs.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "config/OutputInterfaceC.h"
#include "core/StringC.h"
#include "transpromo/TP_LayoutAreaRefListC.h"
#include "transpromo/TP_ResourceFileListC.h"
#include "transpromo/TP_ResourceRuleVarC.h"
#include "transpromo/TP_XmlReading.h"

namespace {

bool debugOn()
{
    return true; // every unknown element is reported
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return 0; // the parser's buffer length is an int; inputs this long teach nothing more
    fuzz::runInput([&] {
        fuzz::writeInputFile("design.xresource", data, size);
        setTransPromoDebugSwitch(&debugOn);
        GlOutputInterface.searchPaths.Flush();
        GlOutputInterface.searchPaths.Add(StringC::fromUtf8String(fuzz::scratchDirectory()));
        GlTP_ResourceFileList.reset();
        GlTP_LayoutAreaRefList.reset();
        StringC message;
        const int index = GlTP_ResourceFileList.findAndLoadFile(StringC(u"design.xft"), message);
        if (index >= 0)
            GlResourceRuleVars.of(GlTP_ResourceFileList[index]);
        if (index >= 0)
            for (int i = -1; i <= GlTP_ResourceFileList.resourceCount(); ++i) {
                TP_ResourceC& resource = GlTP_ResourceFileList.getResource(i);
                (void)resource.ruleTableContent.rows.count();
                (void)GlTP_LayoutAreaRefList.getLayoutArea(resource.whitespaceContent.layoutArea.refIndex)
                    .name;
            }
        GlTP_ResourceFileList.findAndLoadFile(StringC(u"design"), message);
        GlResourceRuleVars.reset();
        GlTP_ResourceFileList.reset();
        GlTP_LayoutAreaRefList.reset();
    });
    return 0;
}
