#pragma once
// The run's contribution files, found beside their designs and read once: the design loader, the
// document model and the document layout reach a design's file by its index here. Files are never
// removed before the run ends, so indexes and the layout areas handed out stay valid.
#include "core/HashListT.h"
#include "core/ListT.h"
#include "core/StringC.h"
#include "transpromo/TP_ContributionFileC.h"
#include "transpromo/TP_FailedLoadsC.h"
#include "transpromo/TP_FoundFilesC.h"

class TP_ContributionFileListC
{
  public:
    TP_ContributionFileListC();

    // The index of the design's contribution file, read on first use; -1 with the reason in
    // `errorText` (in the run's language, or the XML layer's text) when there is none or it cannot
    // be read. A file that cannot be read is read once: later calls answer with its text at once.
    int findAndLoadFile(const StringC& designName, StringC& errorText);

    int count() const { return files_.count(); }
    TP_ContributionFileC& operator[](int index) { return files_[index]; }

    // Back to no files. For tests: the layout-area register must be reset with it.
    void reset();

  private:
    int findLoaded(const std::vector<StringC>& keys) const;
    int load(const StringC& key, StringC& errorText);

    HashListT<StringC, TP_ContributionFileC> files_;
    TP_FailedLoadsC failed_;
    TP_FoundFilesC found_;
};

extern TP_ContributionFileListC GlTP_ContributionFileList;

// A pair of a contribution file name and a resource file name.
class TP_FileLinkC
{
  public:
    TP_FileLinkC() = default;
    TP_FileLinkC(const StringC& contribution, const StringC& resource)
        : contributionName(contribution), resourceName(resource)
    {
    }

    StringC contributionName;
    StringC resourceName;
};

// Distinct pairs of contribution and resource file names, in the order they were first met; the
// list owns its links.
class TP_FileLinksC : public ListT<TP_FileLinkC>
{
  public:
    TP_FileLinksC() : ListT<TP_FileLinkC>(4) {}
    // The link of that pair, appended when it is not there.
    TP_FileLinkC& findOrCreate(const StringC& contribution, const StringC& resource);
};
