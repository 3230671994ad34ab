#include "document/DocumentDesigns.h"

#include "core/EventLogC.h"

namespace {

// The exit code of a run that meets a step this program does not have yet.
constexpr int kNotSupportedExitCode = -110;

DocumentDesignsI* registeredDesigns = nullptr;

} // namespace

DocumentDesignsI::~DocumentDesignsI() = default;

DocumentDesignsI* GetDocumentDesigns()
{
    return registeredDesigns;
}

void SetDocumentDesigns(DocumentDesignsI* designs)
{
    registeredDesigns = designs;
}

DocumentDesignsI& RequireDocumentDesigns(char16_t const* need)
{
    if (registeredDesigns == nullptr)
        SysLog.Exit2(kNotSupportedExitCode, StringC(u"%1% is not supported yet"),
                     StringC(u"%1% wird noch nicht unterstuetzt"), StringC(need), StringC(), StringC(), StringC());
    return *registeredDesigns;
}
