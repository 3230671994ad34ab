#pragma once
// The files a writer makes under a working name of its own while it works (a PDF being written, its
// second pass), which it removes or moves on when it is done.
//
// A run can end from any depth, and from running out of memory without unwinding anything, so the
// writer's own clean-up may never run. Each working name is therefore watched from the moment it
// is chosen until the writer is done with it, and the run's end removes whatever file still bears
// a watched name. Watching and removing allocate nothing.
#include <string>

class RunScratchFile
{
  public:
    // Watches the name `path` holds, whatever the owner puts there; an empty one names no file.
    // The string must outlive this object.
    explicit RunScratchFile(const std::string& path);
    ~RunScratchFile();
    RunScratchFile(const RunScratchFile&) = delete;
    RunScratchFile& operator=(const RunScratchFile&) = delete;

  private:
    friend void RemoveRunScratchFiles();
    const std::string& path_;
    RunScratchFile* previous_ = nullptr;
    RunScratchFile* next_ = nullptr;
};

// Removes the file of every watched name that holds one. The names stay watched.
void RemoveRunScratchFiles();
