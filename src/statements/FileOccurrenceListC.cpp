/*
 * Splits manual-set texts at ";" and "," into occurrences and answers whether their files exist.
 * ExistsFile tries Find on the list first; on a miss it asks the file system and appends the
 * result, so the list is its own memory of earlier answers. The two constructors share count 0 as
 * the mark by which an entry without a name is dropped.
 */
#include "statements/FileOccurrenceListC.h"

#include "core/SystemServices.h"
#include "statements/CalcRunSettings.h"

FileOccurrenceListC CheckedFiles;

FileOccurrenceC::FileOccurrenceC(StringC const& text)
{
    ListT<StringC> pieces;
    text.tokenizer(u',', pieces, /*skipEmpty=*/true);
    StringC name = pieces.count() > 0 ? pieces[0] : StringC();
    name.trim();
    // Without a second piece the entry stands for one copy: "b.pdf" gives 1, "a.pdf,2" gives 2.
    count = pieces.count() > 1 ? pieces[1].to_int() : 1;
    if (name.is_null()) {
        count = 0;
        return;
    }
    StringC baseName, extension;
    SplitFileName(name, directory, baseName, extension);
    fileName = baseName + extension;
}

StringC FileOccurrenceC::to_String() const
{
    StringC text = directory + fileName;
    text.append(u',');
    text.append(StringC(count, 10));
    return text;
}

FileOccurrenceListC::FileOccurrenceListC(StringC const& text) : ListT<FileOccurrenceC>(kGrowthStep)
{
    ListT<StringC> pieces;
    text.tokenizer(u';', pieces, /*skipEmpty=*/true);
    for (int i = 0; i < pieces.count(); ++i) {
        FileOccurrenceC occurrence(pieces[i]);
        if (occurrence.count != 0)
            Add(occurrence);
    }
}

int FileOccurrenceListC::Find(StringC const& name) const
{
    for (int i = 0; i < count(); ++i)
        if ((*this)[i].fileName == name)
            return i;
    return -1;
}

namespace {

// Looks for a file without a directory: the working directory first, then each search path.
bool findAlongSearchPaths(FileOccurrenceC& occurrence)
{
    if (FileExists(occurrence.fileName))
        return true;
    for (StringC const& path : currentCalcRunSettings().searchPaths) {
        if (path.is_null())
            continue;
        if (FileExists(path + occurrence.fileName)) {
            // The path is joined to the name as it stands, so a search path has to end with its
            // separator.
            occurrence.directory = path;
            return true;
        }
    }
    return false;
}

} // namespace

bool FileOccurrenceListC::ExistsFile(FileOccurrenceC& occurrence)
{
    // The key is the file name alone, so a known name overwrites the directory the caller passed
    // in.
    int known = Find(occurrence.fileName);
    if (known >= 0) {
        occurrence.directory = (*this)[known].directory;
        occurrence.exists = (*this)[known].exists;
        return occurrence.exists;
    }
    occurrence.exists = occurrence.directory.is_used() ? FileExists(occurrence.directory + occurrence.fileName)
                                                       : findAlongSearchPaths(occurrence);
    // Failed searches are remembered too.
    Add(occurrence);
    return occurrence.exists;
}

StringC FileOccurrenceListC::to_String() const
{
    StringC text;
    for (int i = 0; i < count(); ++i) {
        if (i > 0)
            text.append(u';');
        text.append((*this)[i].to_String());
    }
    return text;
}
