/*
 * Returns a string literal, so the pointer stays valid throughout the run.
 */
#include "core/Version.h"

namespace brevantis {
const char* productVersion() { return "0.1.0"; }
} // namespace brevantis
