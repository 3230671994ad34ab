#pragma once
// The environment of a run in which every rename onto one file name fails with EIO, as on a disk
// that gives an I/O error just when a finished file is to take its name: the program starts with
// the library of tests/e2e/shims/FailingRename.c preloaded, and otherwise as the tests start it.
#include <string>
#include <vector>

namespace e2e {

inline std::vector<std::string> failingRenameOnto(const std::string& name)
{
    return {"LD_PRELOAD=" BREVANTIS_FAILING_RENAME_LIBRARY, "FAIL_RENAME_TO=" + name,
            // A sanitizer build's runtime would refuse a library loaded before it, and its leak check
            // would report what the system libraries keep to the end.
            "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0", "LC_ALL=C.UTF-8", "TZ=Europe/Berlin",
            "PATH=/usr/bin:/bin"};
}

// The environment of a run in which every rename onto `name` is done and then reports EIO, as a
// network file system can when it retries a call that went through.
inline std::vector<std::string> renameReportedFailedOnto(const std::string& name)
{
    std::vector<std::string> environment = failingRenameOnto("");
    environment.push_back("FAIL_RENAME_DONE_TO=" + name);
    return environment;
}

// The environment of a run on a file system without hard links (link fails with `linkError`) and
// without a rename that refuses to replace; with `failRenameTo`, every rename onto that name fails too.
inline std::vector<std::string> withoutHardLinks(int linkError, const std::string& failRenameTo = "")
{
    std::vector<std::string> environment = failingRenameOnto(failRenameTo);
    environment.push_back("FAIL_LINK_ERRNO=" + std::to_string(linkError));
    return environment;
}

} // namespace e2e
