// File names: splitting and joining, absolute names, and the listing of a directory by extension.
// Control files written on other systems use backslashes; they are read as "/" everywhere here.
#include "core/SystemServices.h"

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <memory>

#include "core/SystemServices_local.h"

namespace {

// Entry names of this many characters or fewer are never listed: they cannot hold a name and an
// extension of a point and three letters, and "." and ".." fall under it.
constexpr int shortestListedName = 4;
// The listing compares this many characters at the end of a name with the extension.
constexpr int listedExtensionLength = 4;

struct DirCloser
{
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// The directory resolved by the operating system: absolute, links followed, or as given when
// it does not exist.
StringC resolvedDirectory(const StringC& directory)
{
    char resolved[PATH_MAX];
    if (::realpath(LocalFileName(directory).c_str(), resolved) == nullptr)
        return directory;
    return FileNameOfLocal(resolved);
}

bool endsWithExtension(StringC entry, const StringC& extension)
{
    if (entry.length() < listedExtensionLength)
        return false;
    entry.to_upper();
    entry.remove(0, entry.length() - listedExtensionLength);
    return entry == extension;
}

} // namespace

void SplitFileName(const StringC& name, StringC& directory, StringC& baseName, StringC& extension)
{
    StringC rest = name;
    rest.replace_all(u'\\', Sep);
    rest.trim();
    directory = StringC();
    baseName = StringC();
    extension = StringC();
    if (rest.is_null())
        return;
    const int slash = rest.find_last_of(Sep, rest.length() - 1);
    if (slash >= 0 && rest[slash] == Sep) {
        directory.substring(rest, 0, slash + 1);
        rest.remove(0, slash + 1);
    }
    if (rest.is_null())
        return;
    const int point = rest.find_last_of(u'.', rest.length() - 1);
    if (point < 0 || rest[point] != u'.') {
        baseName = rest;
        return;
    }
    baseName.substring(rest, 0, point);
    // A point at the very end leaves no extension; the base name still loses the point.
    if (point + 1 < rest.length())
        extension.substring(rest, point, rest.length() - point);
}

StringC CombinePathAndFileName(const StringC& path, const StringC& fileName)
{
    StringC directory, baseName, extension;
    SplitFileName(fileName, directory, baseName, extension);
    if (directory.is_used())
        return fileName;
    StringC pathDirectory, pathBase, pathExtension;
    SplitFileName(path, pathDirectory, pathBase, pathExtension);
    return pathDirectory + baseName + extension;
}

StringC GetFullFileName(const StringC& name)
{
    StringC directory, baseName, extension;
    SplitFileName(name, directory, baseName, extension);
    directory = directory.is_null() ? GetCurrentWorkingPath() : resolvedDirectory(directory);
    if (!directory.endsWith(StringC(u"/")))
        directory.append(Sep);
    return directory + baseName + extension;
}

void FindNewDocs(const StringC& directory, const StringC& extension, ListT<StringC>& list)
{
    StringC wanted = extension;
    wanted.to_upper();
    if (wanted.is_used() && wanted[0] != u'.')
        wanted.prepend(u'.');
    StringC prefix = directory.is_null() ? StringC(u"./") : directory;
    if (!prefix.endsWith(StringC(u"/")))
        prefix.append(Sep);

    std::unique_ptr<DIR, DirCloser> dir(::opendir(LocalFileName(prefix).c_str()));
    if (!dir)
        return;
    // Entries come in the order the operating system lists them; callers sort where they must.
    while (const dirent* entry = ::readdir(dir.get())) {
        const StringC entry_name = FileNameOfLocal(entry->d_name);
        if (entry_name.length() < shortestListedName)
            continue;
        if (endsWithExtension(entry_name, wanted))
            list.Add(prefix + entry_name);
    }
}
