#include "document/DesignRegistry.h"

#include "core/EventLogC.h"

namespace {

// The exit code of a run that meets a step this program does not have yet.
constexpr int kNotSupportedExitCode = -110;

DesignRegistryI* registeredRegistry = nullptr;

} // namespace

DesignRegistryI::~DesignRegistryI() = default;

DesignRegistryI* GetDesignRegistry()
{
    return registeredRegistry;
}

void SetDesignRegistry(DesignRegistryI* registry)
{
    registeredRegistry = registry;
}

DesignRegistryI& RequireDesignRegistry(char16_t const* need)
{
    if (registeredRegistry == nullptr)
        SysLog.Exit2(kNotSupportedExitCode, StringC(u"%1% is not supported yet"),
                     StringC(u"%1% wird noch nicht unterstuetzt"), StringC(need), StringC(), StringC(),
                     StringC());
    return *registeredRegistry;
}
