/*
 * Answers sub-form lookups by resolving design and name through a quiet XDesign_SubFormRef and
 * returning the height of the box found, or no value. A lookup that leaves the design index
 * negative is also reported through SysLog, unless the caller is tolerant.
 */
#include "xfa/template/XDesign_SubformResolver.h"

#include "config/DesignSubformResolver.h"
#include "core/EventLogC.h"
#include "xfa/template/XDesign_PageRef.h"
#include "xfa/template/XDesign_PageSubform.h"

namespace {

constexpr int kPageOrSubformUnknown = -3303;

class RegistryResolver final : public DesignSubformResolver
{
  public:
    std::optional<double> findSubform(StringC const& design, StringC const& name, bool tolerant) override
    {
        XDesign_SubFormRef reference;
        StringC error;
        reference.set(design, name, /*quiet=*/true, error);
        if (reference.designIndex < 0) {
            if (!tolerant)
                SysLog.Exit2(kPageOrSubformUnknown, StringC(u"error determining subform or page '%1%' '%2%'"),
                             StringC(u"Fehler bei der Bestimmung des SubForms oder der Seite '%1%' '%2%'"),
                             name, error, StringC(), StringC());
            return std::nullopt;
        }
        // With a design index of 0 or more but no good reference, the result is empty and nothing
        // is logged here, even for an intolerant caller.
        if (!reference.isGood())
            return std::nullopt;
        // The box gives a sub-form's height.
        return reference.getRef()->place.h;
    }
};

} // namespace

DesignSubformResolver& XDesignSubformResolver()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static RegistryResolver resolver;
    return resolver;
}
