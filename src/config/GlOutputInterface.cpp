/*
 * Provides the run's shared path settings and the reset that empties them.
 */
#include "config/GlOutputInterface.h"

OutputInterfaceC GlOutputInterface;

void OutputInterfaceC::reset()
{
    iniPath.flush();
    outputPath.flush();
    searchPaths.Flush();
}
