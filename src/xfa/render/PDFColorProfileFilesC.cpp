/*
 * Locates ICC profile files on disk and numbers them for the run. A request is first answered from
 * the names seen so far; otherwise the file is searched for, and the path found decides whether
 * the name joins an existing entry or starts a new one. Entries are only appended, so an index
 * stays valid until the registry is reset.
 */
#include "xfa/render/PDFColorProfileFilesC.h"

#include "config/OutputInterfaceC.h"
#include "core/SystemServices.h"

PDFColorProfileFilesC GlPDFColorProfileFiles;

namespace {

StringC inFolder(StringC const& folder, StringC const& file)
{
    StringC candidate = folder;
    if (candidate.is_used() && !candidate.endsWith(StringC(u"/")))
        candidate += u"/";
    candidate += file;
    return candidate;
}

// The first of `folders` that holds `file`, or the empty string.
StringC firstExisting(ListT<StringC> const& folders, StringC const& file)
{
    for (int i = 0; i < folders.count(); ++i) {
        StringC const candidate = inFolder(folders[i], file);
        if (FileExists(candidate))
            return candidate;
    }
    return StringC();
}

} // namespace

StringC FindColorProfileFile(StringC const& name)
{
    // Found files are returned with their full name so that different spellings of one file
    // compare equal in findPath.
    if (FileExists(name))
        return GetFullFileName(name);
    StringC directory;
    StringC base;
    StringC extension;
    SplitFileName(name, directory, base, extension);
    // The requested directory is dropped for the fallbacks: "icc/a.icc" is searched for as "a.icc"
    // in each folder.
    StringC const file = base + extension;
    if (GlOutputInterface.iniPath.is_used()) {
        StringC const candidate = inFolder(GlOutputInterface.iniPath, file);
        if (FileExists(candidate))
            return GetFullFileName(candidate);
    }
    for (ListT<StringC> const* folders : {&GlOutputInterface.searchPaths, &GlOutputInterface.fontPaths}) {
        StringC const found = firstExisting(*folders, file);
        if (found.is_used())
            return GetFullFileName(found);
    }
    return name;
}

int PDFColorProfileFilesC::findName(StringC const& name) const
{
    for (int i = 0; i < count(); ++i) {
        ListT<StringC> const& names = (*this)[i].names;
        for (int n = 0; n < names.count(); ++n)
            if (names[n] == name)
                return i;
    }
    return -1;
}

int PDFColorProfileFilesC::findPath(StringC const& path) const
{
    for (int i = 0; i < count(); ++i)
        if ((*this)[i].path == path)
            return i;
    return -1;
}

int PDFColorProfileFilesC::FindOrCreate(StringC const& name)
{
    // Checked first because a repeated name then costs no disk access.
    if (int const known = findName(name); known >= 0)
        return known;
    StringC const path = FindColorProfileFile(name);
    // The new name is added to the known file's entry, so its next request is already answered by
    // findName.
    if (int const same_file = findPath(path); same_file >= 0) {
        (*this)[same_file].names.Add(name);
        return same_file;
    }
    PDFColorProfileFileC& entry = AddNew();
    entry.path = path;
    entry.names.Add(name);
    return count() - 1;
}
