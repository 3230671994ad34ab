#pragma once
// The run's paths as the options set them: the ini path ("-AIP"), the output path ("-AOP", also set
// by "-AWP") and the search-path list that files named without a directory are looked for along.
// Each path ends with the path separator, or is empty when not set.
#include "core/ListT.h"
#include "core/StringC.h"

class OutputInterfaceC
{
  public:
    // Growth step of the search-path list: a run names a handful of directories.
    static constexpr int kSearchPathGrowthStep = 4;

    OutputInterfaceC() : searchPaths(kSearchPathGrowthStep) {}

    // Back to a run without any path options. For tests.
    void reset();

    StringC iniPath;
    StringC outputPath;
    ListT<StringC> searchPaths;
};

extern OutputInterfaceC GlOutputInterface;
