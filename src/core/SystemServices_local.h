#pragma once
// Shared by the system-services sources only: names between StringC and the byte paths of the
// operating system, in the local code page both ways.
#include <string>
#include <string_view>

#include "core/OutputFileC.h"

class StringC;

namespace systemservices {

// The name in the local code page, as the operating system takes it.
std::string localPath(const StringC& name);
// A name the operating system gave back, read in the local code page.
StringC fromLocalPath(std::string_view bytes);
// Copies a file's bytes through a commit-or-discard writer (into target when it is a directory);
// false when the source cannot be read, is a directory or is the target itself, or the target
// cannot be written or (KeepExisting) exists already.
bool copyFile(const std::string& source, const std::string& target,
              OutputFileC::CommitMode mode = OutputFileC::CommitMode::Replace);

} // namespace systemservices
