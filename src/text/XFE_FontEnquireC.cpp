#include "text/XFE_FontEnquireC.h"

XFE_FontEnquireC FontEnquire;

void XFE_FontEnquireC::AddReplacement(const StringC& name, const StringC& replacement)
{
    for (int i = 0; i < replacements_.count(); ++i) {
        if (replacements_[i].name == name) {
            replacements_[i].replacement = replacement;
            return;
        }
    }
    replacements_.Add(Replacement{name, replacement});
}

StringC XFE_FontEnquireC::Replaced(const StringC& name) const
{
    for (int i = 0; i < replacements_.count(); ++i) {
        if (replacements_[i].name == name)
            return replacements_[i].replacement;
    }
    return name;
}
