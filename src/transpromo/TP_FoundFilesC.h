#pragma once
// The design names a TransPromo registry has already turned into a loaded file, with the file's
// index. Every document asks its registries for its design's files several times; the answer for a
// name only changes when the registry loads another file or the design search paths change, so
// the registry forgets all names on each load, and the names answer only for the search paths
// they were found with.
#include "core/HashListT.h"
#include "core/ListT.h"
#include "core/StringC.h"

class TP_FoundFileC
{
  public:
    TP_FoundFileC(const StringC& designName, int fileIndex) : name(designName), index(fileIndex) {}
    const StringC& GetHashName() const { return name; }

    StringC name;
    int index;
};

class TP_FoundFilesC
{
  public:
    // The file index found for the name under the current search paths; -1 when not known.
    int find(const StringC& designName);
    void remember(const StringC& designName, int index);
    void forget() { names_.Flush(); }

  private:
    bool sameSearchPaths() const;

    HashListT<StringC, TP_FoundFileC> names_;
    ListT<StringC> searchPaths_;
};
