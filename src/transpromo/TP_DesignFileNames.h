#pragma once
// How both TransPromo registries turn a design name into the files beside the design: the design
// extensions ".mdf" and ".xft" fall away, a name with a directory is looked for only there, a bare
// name in each design search path in order, and a file's key is its directory and base name (the
// base name ends at its last point).
#include <vector>

#include "core/StringC.h"

namespace transpromo {

// The name without a final ".mdf", ".MDF", ".xft" or ".XFT" (a name of four characters keeps it).
StringC searchNameOf(const StringC& designName);
// Directory and base name of a path.
StringC fileKeyOf(const StringC& path);
// The keys to try for a search name, in order: its own for a name with a directory, else one per
// design search path.
std::vector<StringC> candidateKeysOf(const StringC& searchName);
// Whether a design name can name a file at all: a NUL character cannot reach the file system.
bool isUsableDesignName(const StringC& designName);

} // namespace transpromo
