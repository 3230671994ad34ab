#pragma once
// The run's resource files, found beside their designs and read once, and the run-wide numbering of
// their resources: results, hits, parked documents and tickets carry a resource as its number, and
// `getResource` turns the number back. Files and resources are never removed before the run ends,
// so every number and pointer stays valid for the whole run.
#include "core/HashListT.h"
#include "core/StringC.h"
#include "transpromo/TP_FailedLoadsC.h"
#include "transpromo/TP_FoundFilesC.h"
#include "transpromo/TP_ResourceFileC.h"

// One text, found by itself.
class TP_StringC
{
  public:
    explicit TP_StringC(const StringC& value) : text(value) {}
    const StringC& GetHashName() const { return text; }

    StringC text;
};

class TP_StringHashC : public HashListT<StringC, TP_StringC>
{
  public:
    // The index of the text, added when it is not there.
    int findOrCreate(const StringC& name);
};

class TP_ResourceFileListC
{
  public:
    // The index of the design's resource file, read on first use; -1 with the reason in `message`
    // (in the run's language, or the XML layer's text) when there is none or it cannot be read.
    // A design without a file, and a file that cannot be read, answer at once on later calls.
    int findAndLoadFile(const StringC& designName, StringC& message);
    // The resource of that run-wide number; the shared empty resource for a number outside.
    TP_ResourceC& getResource(int index);

    int count() const { return files_.count(); }
    TP_ResourceFileC& operator[](int index) { return files_[index]; }
    int resourceCount() const { return references_.count(); }

    // Back to no files and no numbers. For tests: the layout-area register must be reset with it.
    void reset();

  private:
    int findLoaded(const std::vector<StringC>& keys) const;
    int load(const StringC& key, StringC& message);

    HashListT<StringC, TP_ResourceFileC> files_;
    TP_ResourceReferenceIDListC references_;
    TP_StringHashC notFound_;
    TP_FailedLoadsC failed_;
    TP_FoundFilesC found_;
};

extern TP_ResourceFileListC GlTP_ResourceFileList;
