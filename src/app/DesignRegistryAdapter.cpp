/*
 * Answers the document parts' look-ups of designs and their subforms from the global
 * GlXDesign_FormFileList. Both look-ups load the design by name first and take a negative index as
 * failure; a subform is then sought in the file at that index.
 */
#include "app/DesignRegistryAdapter.h"

#include "core/EventLogC.h"
#include "document/DesignRegistry.h"
#include "xfa/template/XDesign_FormFileList.h"
#include "xfa/template/XDesign_PageSubformLink.h"

namespace {

class RegistryAdapter final : public DesignRegistryI
{
  public:
    bool FindAndLoadFile(StringC const& design, StringC& error) override
    {
        // The registry gets a local copy, so the caller's name stays as it was.
        StringC name = design;
        return GlXDesign_FormFileList.FindAndLoadFile(name, error) >= 0;
    }

    XDesign_PageSubform* getSubform(StringC const& design, StringC const& name, StringC& error) override
    {
        StringC designName = design;
        const int index = GlXDesign_FormFileList.FindAndLoadFile(designName, error);
        if (index < 0)
            return nullptr;
        XDesign_FormFile& file = GlXDesign_FormFileList[index];
        StringC subformName = name;
        // A name that names another design ("design|subform", "file.pdf") is the registry's own
        // look-up, which ends the run when that design lacks the subform.
        if (subformName.contains(u'|') || subformName.contains(u'.'))
            return file.getSubform(subformName, /*tolerant=*/false);
        // Links are sought in upper case, "Page1" as "PAGE1"; names with '|' or '.' have already
        // gone on unchanged, and the message below quotes the caller's spelling.
        subformName.to_upper();
        if (XDesign_PageSubformLink* link = file.subformLinks.Find(subformName))
            return link->get();
        error = EventLogC::substitute(
            SysLog.isLanguageGER() ? StringC(u"Das SubForm oder die Seite mit dem Namen '%1%' ist nicht Bestandteil des Designs '%2%'")
                                   : StringC(u"SubForm or Page '%1%' isn't part of design file '%2%'"),
            name, design, StringC(), StringC());
        return nullptr;
    }
};

} // namespace

DesignRegistryI& XDesignRegistry()
{
    static RegistryAdapter registry;
    return registry;
}
