#pragma once
// Substitution-table files: text files of lines "value;key 1;key 2;...", loaded on demand and kept
// for the run. CONVERTVARSINFILE picks the line that fits a list of keys best.
//
// The cache GlSubTableList holds every table loaded so far, addressed by its index. A table is
// served from the cache as long as its file keeps the last-write time and size it had when it was
// loaded; a changed file is read again. Plain names are looked for along a directory list built
// once per run (working directory, ini path, the driver's search paths); names with a directory are
// used as they stand.
#include <cstdint>

#include "core/ListT.h"
#include "core/StringC.h"

// One line of a table file.
class SubLine
{
  public:
    // Weight of a line with no matching column: the line does not fit.
    static constexpr std::int64_t kNoFit = -1;

    // The bit mask of the key columns that equal their key (bit i for column i), or kNoFit when a
    // column contradicts its key. Empty keys, empty columns and "*" columns are passed over.
    // Columns past the 64th have no bit: they must still fit, but add no weight.
    std::int64_t Wigth(ListT<StringC> const& keys) const;

    ListT<StringC> columns{4};
    StringC value;
};

// One loaded table file.
class SubTable
{
  public:
    SubTable() = default;

    ListT<SubLine> lines{4};
    StringC path;
    std::int64_t writeTime = 0;
    std::int64_t size = 0;
};

class SubTableListC : public ListT<SubTable>
{
  public:
    SubTableListC() : ListT<SubTable>(4) {}

    // The cache index of the table file called name (stripped by the caller), loading or reloading
    // it as needed; -1 when it cannot be found or read.
    int ReadSubTableFile(StringC const& name);

    // Forgets every table and the directory list. For tests.
    void reset();

  private:
    void buildDirectoryList();
    // The index of a cached table of this path, or -1.
    int findCached(StringC const& path) const;
    // A cached candidate: its index when the file is unchanged, else the result of loading it again.
    int revalidate(int index);
    // Appends the table of the file at path; -1 when it cannot be opened.
    int load(StringC const& path);

    ListT<StringC> directories_{4};
    bool directoriesBuilt_ = false;
};

extern SubTableListC GlSubTableList;
