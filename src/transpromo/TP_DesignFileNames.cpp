/*
 * Turns a design name into the file keys to look for. A caller first strips the design extension
 * with searchNameOf and then passes the result to candidateKeysOf, which builds on fileKeyOf. The
 * order of the returned keys is the order of the search paths, so the first hit wins for a caller
 * that tries them in turn.
 */
#include "transpromo/TP_DesignFileNames.h"

#include "config/OutputInterfaceC.h"
#include "core/SystemServices.h"

namespace transpromo {

namespace {

// The design extensions that name the same design as the bare name.
constexpr const char16_t* kDesignExtensions[] = {u".mdf", u".MDF", u".xft", u".XFT"};
// Must equal the length of every extension above, since searchNameOf cuts off this many
// characters.
constexpr int kDesignExtensionLength = 4;

bool hasDirectory(const StringC& name)
{
    return name.contains(Sep) || name.contains(u'\\');
}

} // namespace

StringC searchNameOf(const StringC& designName)
{
    StringC name(designName);
    // ".mdf" alone is kept, as cutting it would leave an empty name; "a.mdf" becomes "a".
    if (name.length() <= kDesignExtensionLength)
        return name;
    for (const char16_t* extension : kDesignExtensions)
        if (name.endsWith(StringC(extension))) {
            name.remove(name.length() - kDesignExtensionLength, kDesignExtensionLength);
            // Only one extension falls away: "a.xft.mdf" becomes "a.xft".
            break;
        }
    return name;
}

StringC fileKeyOf(const StringC& path)
{
    StringC directory;
    StringC baseName;
    StringC extension;
    SplitFileName(path, directory, baseName, extension);
    directory += baseName;
    return directory;
}

std::vector<StringC> candidateKeysOf(const StringC& searchName)
{
    std::vector<StringC> keys;
    const StringC nameKey = fileKeyOf(searchName);
    if (hasDirectory(searchName)) {
        keys.push_back(nameKey);
        return keys;
    }
    // A bare name has no directory of its own: its key follows each search path directly.
    const ListT<StringC>& paths = GlOutputInterface.searchPaths;
    keys.reserve(static_cast<std::size_t>(paths.count()));
    for (int i = 0; i < paths.count(); ++i) {
        StringC& key = keys.emplace_back(paths[i]);
        // The path "forms" gets a separator before the name. An empty path gets none, so the key
        // stays the relative name and does not point to the root directory.
        if (key.is_used() && !key.endsWith(StringC(Sep)))
            key += Sep;
        key += nameKey;
    }
    return keys;
}

bool isUsableDesignName(const StringC& designName)
{
    return !designName.contains(u'\0');
}

} // namespace transpromo
