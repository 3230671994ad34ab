/*
 * Resolves a design name to the index of its contribution file, asking the cheapest source first:
 * names already resolved, files already loaded, remembered failures, and only then the disk.
 * files_ holds the files, found_ maps design names to indexes into it, and failed_ keeps error
 * texts by key, so the three have to change together. A separate list collects distinct pairs of
 * contribution and resource names.
 */
#include "transpromo/TP_ContributionFileListC.h"

#include <memory>

#include "core/EventLogC.h"
#include "core/SystemServices.h"
#include "transpromo/TP_DesignFileNames.h"
#include "transpromo/TP_XmlReading.h"

TP_ContributionFileListC GlTP_ContributionFileList;

namespace {

// The registry starts with one bucket and grows its item array by ten entries at a time.
constexpr int kInitialBuckets = 1;
constexpr int kGrowthStep = 10;

StringC inRunLanguage(const char16_t* english, const char16_t* german)
{
    return StringC(SysLog.isLanguageGER() ? german : english);
}

StringC notFoundText(const StringC& searchName)
{
    StringC text = inRunLanguage(u"can not find a transpromo contribution file for file name '",
                                 u"Es konnte kein TransPromo-Contribution-File fuer den Filenamen '");
    text += searchName;
    text += SysLog.isLanguageGER() ? u"' gefunden werden" : u"'";
    return text;
}

StringC contributionPath(const StringC& key)
{
    StringC path(key);
    path += u".xcontribution";
    return path;
}

} // namespace

TP_ContributionFileListC::TP_ContributionFileListC() : files_(kInitialBuckets, kGrowthStep) {}

void TP_ContributionFileListC::reset()
{
    HashListT<StringC, TP_ContributionFileC> fresh(kInitialBuckets, kGrowthStep);
    // The old files end up in the local list and go with it. found_ holds indexes into them and
    // has to be emptied as well.
    files_.swap(fresh);
    failed_.reset();
    found_.forget();
}

int TP_ContributionFileListC::findAndLoadFile(const StringC& designName, StringC& errorText)
{
    if (designName.is_null()) {
        errorText = inRunLanguage(u"transpromo contribution file name is empty",
                                  u"Der Filename zum Laden des TransPromo-Contribution-File ist leer");
        return -1;
    }
    // Only successes are remembered by design name; failures are kept by file key and are met in
    // the loop below.
    if (const int index = found_.find(designName); index >= 0)
        return index;
    const StringC searchName = transpromo::searchNameOf(designName);
    if (!transpromo::isUsableDesignName(designName)) {
        errorText = notFoundText(searchName);
        return -1;
    }
    const std::vector<StringC> keys = transpromo::candidateKeysOf(searchName);
    // All keys are tried against the loaded files before the disk is touched.
    if (const int index = findLoaded(keys); index >= 0) {
        found_.remember(designName, index);
        return index;
    }
    for (const StringC& key : keys) {
        // Asked before FileExists, so a file known to be unreadable is neither opened nor
        // registered again.
        if (const TP_FailedLoadC* failure = failed_.find(key)) {
            errorText = failure->errorText;
            return -1;
        }
        if (FileExists(contributionPath(key))) {
            // The first existing file decides: if it cannot be read, later search paths are not
            // tried. The name is remembered only after load() returns, because load() empties
            // found_.
            const int index = load(key, errorText);
            if (index >= 0)
                found_.remember(designName, index);
            return index;
        }
    }
    errorText = notFoundText(searchName);
    return -1;
}

int TP_ContributionFileListC::findLoaded(const std::vector<StringC>& keys) const
{
    if (files_.count() == 0)
        return -1;
    for (const StringC& key : keys)
        if (const int index = files_.FindIndex(key); index >= 0)
            return index;
    return -1;
}

int TP_ContributionFileListC::load(const StringC& key, StringC& errorText)
{
    // The entry is added before reading, so its index is fixed whether or not the reading
    // succeeds.
    const int index = files_.AddAsPointer(std::make_unique<TP_ContributionFileC>(key));
    // A name found before may now lead to this file through an earlier search path.
    found_.forget();
    SysLog.Log2(transpromo::kFormMessages, StringC(u"loading transpromo contribution file '%1%'"),
                StringC(u"Lade den TransPromo-Contribution-File '%1%'"), contributionPath(key), StringC(),
                StringC(), StringC());
    if (files_[index].readContribution(errorText))
        return index;
    // The entry stays, nameless, so that indexes never move; the key remembers the failure.
    files_[index].name.flush();
    failed_.add(key, errorText);
    return -1;
}

TP_FileLinkC& TP_FileLinksC::findOrCreate(const StringC& contribution, const StringC& resource)
{
    // Searches from the newest link back. Pairs added through here are distinct, so the direction
    // affects only the cost, not the result.
    for (int i = count() - 1; i >= 0; --i) {
        TP_FileLinkC& link = (*this)[i];
        if (link.contributionName == contribution && link.resourceName == resource)
            return link;
    }
    return *AddAsPointer(std::make_unique<TP_FileLinkC>(contribution, resource));
}
