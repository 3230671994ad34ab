/*
 * Tells page controls from other variables: a name counts when it equals a listed control or
 * begins with a family's prefix, and a name as written is upper-cased before that test.
 */
#include "core/PageControlNames.h"

namespace {

using namespace page_controls;

constexpr char16_t const* kControls[] = {kDocStart, kDocStop,   kFrontPage, kPageName, kPaperType,
                                         kLabel,    kFinishing, kTrayIn,    kInTray,   kTrayOut,
                                         kOutTray,  kChannel,   kTrash,     kDuplex,   kMaterial};
constexpr char16_t const* kFamilies[] = {kInsertion, kEnvelope};

} // namespace

bool IsPageControl(StringC const& heldName)
{
    for (char16_t const* control : kControls)
        if (heldName == control)
            return true;
    // The bare prefix matches too, so INSERTION and INSERTION12 both count.
    for (char16_t const* family : kFamilies)
        if (heldName.startsWith(family))
            return true;
    return false;
}

bool IsPageControlName(StringC const& name)
{
    StringC upper(name);
    return IsPageControl(upper.to_upper());
}
