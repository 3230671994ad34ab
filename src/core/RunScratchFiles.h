#pragma once
// The files a writer makes under a working name of its own while it works (a PDF being written, its
// second pass), which it removes or moves on when it is done.
//
// A run can end from any depth, and from running out of memory without unwinding anything, so the
// writer's own clean-up may never run. Each working name is therefore watched from before the file
// is made until the file is gone, and the run's end removes whatever file still bears a watched
// name. Watching and removing allocate nothing.
#include <string>

#include "core/EventLogC.h"
#include "core/NamedFiles.h"

class RunScratchFile
{
  public:
    // Watches the name `path` holds, whatever the owner puts there; an empty one names no file.
    // The string must outlive this object; the run's end empties it once the file is removed.
    explicit RunScratchFile(std::string& path);
    ~RunScratchFile();
    RunScratchFile(const RunScratchFile&) = delete;
    RunScratchFile& operator=(const RunScratchFile&) = delete;

  private:
    friend void RemoveRunScratchFiles() noexcept;
    friend void RemoveRunScratchFiles(EventLogC::GiveBackFailures& failures) noexcept;
    friend void RemoveRunScratchFilesNamingWhatStays();
    std::string& path_;
    RunScratchFile* previous_ = nullptr;
    RunScratchFile* next_ = nullptr;
};

// Removes the file `path` names (an empty name names none) by RemoveTriedTwice and empties the name
// once no file bears it. A file that stays keeps its name, so that whoever watches the name still
// knows it: the run's end tries it again and names it (a failed run's take-back failures, or a
// warning of a run that succeeded). For a file removed at the run's end, or by an owner whose name
// stays watched until then. Returns whether no file bears the name.
bool RemoveRunScratchFile(std::string& path) noexcept;

// As RemoveRunScratchFile, for an owner that lets go of the name: while the run goes on and its log
// is open, a file that stays is named in a warning, and its name is let go, so that the owner may
// use it for another file (or forget it). Once the run's end has begun the log takes no more
// warnings: the name then stays with the file, for the end to try again and name.
void ReleaseRunScratchFile(std::string& path);

// Removes the file of every watched name that holds one, and empties the name (its memory stays),
// so that the owner's own clean-up later finds nothing of it to remove. The run's end calls it
// before it answers: a failed run's take-back and a successful run's keeping.
void RemoveRunScratchFiles() noexcept;

// As above for a failed run's take-back, which names each file that stays in `failures`.
void RemoveRunScratchFiles(EventLogC::GiveBackFailures& failures) noexcept;

// As above for a run that succeeded, before its end begins: each file that stays is named in a
// warning (ReleaseRunScratchFile). The keeping comes within the run's end, after the log's last
// message, where ReleaseRunScratchFile names nothing.
void RemoveRunScratchFilesNamingWhatStays();

// The one exclusive create of the run's files (working files and stores alike).
//
// Creates the file `path` exclusively (O_CREAT | O_EXCL are added to `flags`) as one the run's end
// knows from its first moment: the name goes into `entered` (a watched name, or any name the end
// removes) before the file exists, by a move that cannot fail. A name where a file stands already
// is never entered, so that a name another has taken is never removed. A create that reports a
// failure is judged by what stands: a file it made all the same is removed again, and stays
// entered while it cannot be. Returns the descriptor, or -1 with errno as open() left it.
// A caller whose name is watched by no one (a RunScratchFile) still passes a string of its own: a
// file that stays after a create reported failed is then its to name or remove.
int CreateEnteredFile(std::string& entered, std::string path, int flags, unsigned mode);
