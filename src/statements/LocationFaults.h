#pragma once
// The ends of a run for malformed location paths, shared by the path parser and the path writer.
#include "core/StringC.h"

// Exit code -161, "incorrect location '<path>'".
[[noreturn]] void endRunIncorrectLocation(StringC const& path);
// Exit code -161, "incorrect location" (a step with an empty name or a negative index).
[[noreturn]] void endRunIncorrectLocationStep();
// Exit code -162, "incorrect location for writing '<path>'".
[[noreturn]] void endRunIncorrectLocationForWriting(StringC const& path);
