/*
 * Keeps file indexes by design name, together with a copy of the search paths they were found
 * under. The first name remembered takes that copy, and find empties the list once the paths
 * differ.
 */
#include "transpromo/TP_FoundFilesC.h"

#include <memory>

#include "config/OutputInterfaceC.h"

int TP_FoundFilesC::find(const StringC& designName)
{
    if (names_.count() == 0)
        return -1;
    if (!sameSearchPaths()) {
        names_.Flush();
        return -1;
    }
    const TP_FoundFileC* found = names_.Find(designName);
    return found != nullptr ? found->index : -1;
}

void TP_FoundFilesC::remember(const StringC& designName, int index)
{
    // Names found under other paths must not join the list; a refused name is simply looked up
    // again later.
    if (names_.count() == 0)
        searchPaths_ = GlOutputInterface.searchPaths;
    else if (!sameSearchPaths())
        return;
    names_.AddAsPointer(std::make_unique<TP_FoundFileC>(designName, index));
}

bool TP_FoundFilesC::sameSearchPaths() const
{
    const ListT<StringC>& paths = GlOutputInterface.searchPaths;
    if (paths.count() != searchPaths_.count())
        return false;
    // Order counts: the same paths in another sequence are a change, since another file may then
    // come first.
    for (int i = 0; i < paths.count(); ++i)
        if (!(paths[i] == searchPaths_[i]))
            return false;
    return true;
}
