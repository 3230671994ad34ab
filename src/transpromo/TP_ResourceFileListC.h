#pragma once
// The run's TransPromo resources by global index, as the resource files of the designs are loaded;
// records and tickets refer to a resource by that index, tickets name it by its identifier.
#include "core/ListT.h"
#include "core/StringC.h"

class TP_ResourceC
{
  public:
    StringC identifier;
};

class TP_ResourceFileListC
{
  public:
    // The resource of that global index; an empty resource for an index out of range.
    const TP_ResourceC& getResource(int index) const;
    // Appends a resource and returns its global index.
    int addResource(const StringC& identifier);
    int count() const { return resources_.count(); }
    // Back to no resources. For tests.
    void reset() { resources_.Flush(); }

  private:
    ListT<TP_ResourceC> resources_;
};

extern TP_ResourceFileListC GlTP_ResourceFileList;
