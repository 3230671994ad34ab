#pragma once
// Shared by the system-services sources only: names the operating system hands back, and copies.
#include <string>
#include <string_view>

#include "core/OutputFileC.h"

class StringC;

namespace systemservices {

// Copies a file's bytes through a commit-or-discard writer (into target when it is a directory);
// false when the source cannot be read, is a directory or is the target itself, or the target
// cannot be written or (KeepExisting) exists already.
bool copyFile(const std::string& source, const std::string& target,
              OutputFileC::CommitMode mode = OutputFileC::CommitMode::Replace);

} // namespace systemservices
