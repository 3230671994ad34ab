/*
 * Finds a design's resource file, reads it once and keeps it under a fixed index. A lookup goes
 * from cheap to costly: design names already resolved, files loaded under one of the candidate
 * keys, names known to have no file, and the disk last. Missing files are remembered by design
 * name, unreadable ones by key. Loading also fills the shared reference list, through which a
 * run-wide number leads back to its resource.
 */
#include "transpromo/TP_ResourceFileListC.h"

#include <memory>

#include "core/EventLogC.h"
#include "core/SystemServices.h"
#include "transpromo/TP_DesignFileNames.h"
#include "transpromo/TP_XmlReading.h"

TP_ResourceFileListC GlTP_ResourceFileList;

namespace {

StringC notFoundText(const StringC& baseName)
{
    if (SysLog.isLanguageGER()) {
        StringC text(u"Es konnte kein TransPromo-Resource-File fuer den Filenamen '");
        text += baseName;
        text += u"' gefunden werden";
        return text;
    }
    StringC text(u"can not find a transpromo resource file for file name '");
    text += baseName;
    text += u"'";
    return text;
}

StringC resourcePath(const StringC& key)
{
    StringC path(key);
    path += u".xresource";
    return path;
}

StringC directoryOf(const StringC& key)
{
    StringC directory;
    StringC baseName;
    StringC extension;
    SplitFileName(key, directory, baseName, extension);
    return directory;
}

} // namespace

int TP_StringHashC::findOrCreate(const StringC& name)
{
    if (const int index = FindIndex(name); index >= 0)
        return index;
    return AddAsPointer(std::make_unique<TP_StringC>(name));
}

void TP_ResourceFileListC::reset()
{
    // The references point to resources held by these files, so both lists are emptied together;
    // numbering then starts at 0 again.
    files_.Flush();
    references_.Flush();
    notFound_.Flush();
    failed_.reset();
    found_.forget();
    CPath.flush();
}

int TP_ResourceFileListC::findAndLoadFile(const StringC& designName, StringC& message)
{
    if (designName.is_null()) {
        message =
            StringC(SysLog.isLanguageGER() ? u"Der Filename zum Laden des TransPromo-ResourceFile ist leer"
                                           : u"transpromo resource file name is empty");
        return -1;
    }
    if (const int index = found_.find(designName); index >= 0)
        return index;
    const StringC baseName = transpromo::searchNameOf(designName);
    if (!transpromo::isUsableDesignName(designName)) {
        message = notFoundText(baseName);
        return -1;
    }
    const std::vector<StringC> keys = transpromo::candidateKeysOf(baseName);
    // Different design names can lead to one file. Finding it by key keeps it from being read
    // again and its resources from getting a second set of numbers.
    if (const int index = findLoaded(keys); index >= 0) {
        found_.remember(designName, index);
        return index;
    }
    // Comes after the search of the loaded files, so a name once not found still gets a file that
    // another design name has brought in since.
    if (notFound_.FindIndex(designName) >= 0) {
        message = notFoundText(baseName);
        return -1;
    }
    for (const StringC& key : keys) {
        // Keys are tried in the order given, and the first one with a stored failure or an
        // existing file settles the answer. Later keys are not tried, even when that file turns
        // out to be unreadable.
        if (const TP_FailedLoadC* failure = failed_.find(key)) {
            message = failure->errorText;
            return -1;
        }
        if (FileExists(resourcePath(key))) {
            const int index = load(key, message);
            if (index >= 0)
                found_.remember(designName, index);
            return index;
        }
    }
    notFound_.findOrCreate(designName);
    message = notFoundText(baseName);
    return -1;
}

TP_ResourceC& TP_ResourceFileListC::getResource(int index)
{
    // One object answers for each invalid number, so callers must treat it as read-only.
    static TP_ResourceC empty;
    if (index < 0 || index >= references_.count() || references_[index].getResource() == nullptr)
        return empty;
    return *references_[index].getResource();
}

int TP_ResourceFileListC::findLoaded(const std::vector<StringC>& keys) const
{
    for (const StringC& key : keys)
        if (const int index = files_.FindIndex(key); index >= 0)
            return index;
    return -1;
}

int TP_ResourceFileListC::load(const StringC& key, StringC& message)
{
    const int index = files_.AddAsPointer(std::make_unique<TP_ResourceFileC>(key));
    // A name found before may now lead to this file through an earlier search path.
    found_.forget();
    SysLog.Log2(transpromo::kFormMessages, StringC(u"loading transpromo resource file '%1%'"),
                StringC(u"Lade den TransPromo-Resource-File '%1%'"), resourcePath(key), StringC(), StringC(),
                StringC());
    CPath = directoryOf(key);
    if (files_[index].readResources(message, references_))
        return index;
    // The entry stays, nameless and empty, so that indexes never move; the key remembers the
    // failure with the text the reading left.
    files_[index].name.flush();
    failed_.add(key, message);
    return -1;
}
