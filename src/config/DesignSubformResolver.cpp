/*
 * Looks up sub-forms by name through one program-wide resolver pointer and keeps the height found.
 * A reference asks the resolver registered at the moment of its set() call, so registration must
 * come before the look-ups; a height already stored does not follow a later change of resolver.
 */
#include "config/DesignSubformResolver.h"

#include "core/EventLogC.h"

namespace {

DesignSubformResolver* registered = nullptr;

StringC notPartOfDesign(StringC const& name, StringC const& design)
{
    StringC text;
    if (SysLog.isLanguageGER())
        text.append(u"Das SubForm oder die Seite mit dem Namen '")
            .append(name)
            .append(u"' ist nicht Bestandteil des Designs '")
            .append(design)
            .append(u"'");
    else
        text.append(u"SubForm or Page '")
            .append(name)
            .append(u"' isn't part of design file '")
            .append(design)
            .append(u"'");
    return text;
}

} // namespace

DesignSubformResolver::~DesignSubformResolver() = default;

void RegisterDesignSubformResolver(DesignSubformResolver* resolver)
{
    registered = resolver;
}

DesignSubformResolver* RegisteredDesignSubformResolver()
{
    return registered;
}

bool DesignSubformRef::set(StringC const& design, StringC const& name, bool tolerant, StringC& error)
{
    // Cleared first, so that a failed second call does not keep the earlier height.
    height_.reset();
    StringC design_name = design;
    StringC subform_name = name;
    int const bar = name.find(u'|');
    // Only the first bar splits: "A|B|C" gives design "A" and name "B|C".
    if (bar >= 0) {
        design_name = StringC(name.view().substr(0, bar));
        subform_name = StringC(name.view().substr(bar + 1));
    }
    if (registered != nullptr) {
        // Upper-cased in a copy, so that the message below shows the name as written.
        StringC upper = subform_name;
        height_ = registered->findSubform(design_name, upper.to_upper(), tolerant);
    }
    if (!height_)
        error = notPartOfDesign(subform_name, design_name);
    return isGood();
}
