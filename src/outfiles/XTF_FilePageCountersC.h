#pragma once
// The page positions of the files an input ticket refers to, kept up to date by every deduction of
// that ticket's elements. The XTF input makes one table per ticket and drops it when the ticket is
// done; the table owns its entries.
#include <cstdint>

#include "core/HashListT.h"
#include "core/StringC.h"

// The last page position of one referenced file.
class XTF_FilePageCounterC
{
  public:
    XTF_FilePageCounterC() = default;
    explicit XTF_FilePageCounterC(const StringC& fileHref) : href(fileHref) {}

    const StringC& GetHashName() const { return href; }

    StringC href; // compared exactly
    int32_t position = 0;
};

class XTF_FilePageCountersC : public HashListT<StringC, XTF_FilePageCounterC>
{
  public:
    // The entry of `href`, added with position 0 when there is none. The first entry is tried
    // before the hash: most tickets refer to one file only.
    XTF_FilePageCounterC& findOrCreate(const StringC& href);
};
