/*
 * Adds alternative names without overwriting: findOrCreate takes its key exactly as given, so a
 * caller must pass it through normalise first, or look-ups with a normalised name will miss it.
 */
#include "text/XFE_FontAlternativesC.h"

#include <memory>

XFE_FontAlternativesC FontAlternatives;

int XFE_FontAlternativesC::findOrCreate(const StringC& key, const StringC& target)
{
    const int index = FindIndex(key);
    if (index >= 0)
        return index;
    auto alternative = std::make_unique<XFE_FontAlternativeC>();
    alternative->key = key;
    alternative->target = target;
    return AddAsPointer(std::move(alternative));
}

StringC XFE_FontAlternativesC::normalise(const StringC& name)
{
    StringC key(name);
    key.trim();
    key.to_upper();
    key.remove_all(u' ');
    key.remove_all(u'-');
    return key;
}
