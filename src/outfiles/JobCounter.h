#pragma once
// The job counter: the file "tNummer.ini" in the ini path, from which every output file of every
// run sharing that path draws its job number.
//
// The counter holds the last number handed out as decimal digits padded with blanks to 25 bytes.
// It goes the way of every store (StoreFile): runs side by side draw under an exclusive flock on a
// lock file beside the counter ("tNummer.ini" plus ".lock", beside the file its links lead to),
// which is never renamed or removed, so every run locks the same file, under whichever user it runs.
// A counter with a second name (a hard link) is refused: the rewrite would split it. Under the lock the
// counter is read and the next number written to a file beside it, synced, renamed over the counter, and the
// folder synced: a reader sees the old record or the new one, never a truncated one, and a power loss after
// the draw never brings back a number handed out. A counter that cannot be read or parsed, or a lock not had
// in time, ends the run; numbering never restarts from a number that may have been handed out already.
#include <chrono>

#include "core/EventLogMessages.h"
#include "core/StringC.h"

// The last job number drawn in this run; 0 before the first.
extern int LastJobID;

// The run ends with this code when the counter cannot be used or no new file name can be had.
inline constexpr int kJobCounterExitCode = -32;

// Why the counter file cannot be used. The reason's texts take the file's name as %1% and the
// detail (the system's error text, the content found) as %2%.
class JobCounterError
{
  public:
    enum class Step { Reading, Writing };

    // The reason in both languages, the counter's name as %1%, `detail` as %2% and `more` as %3%.
    struct Reason
    {
        StringC english;
        StringC german;
    };

    JobCounterError(Step step, LogMessage reason, StringC detail)
        : JobCounterError(step, {StringC(reason.english), StringC(reason.german)}, std::move(detail),
                          StringC())
    {
    }
    JobCounterError(Step step, Reason reason, StringC detail, StringC more)
        : step_(step), reason_(std::move(reason)), detail_(std::move(detail)), more_(std::move(more))
    {
    }
    Step step() const { return step_; }
    const Reason& reason() const { return reason_; }
    const StringC& detail() const { return detail_; }
    const StringC& more() const { return more_; }

  private:
    Step step_;
    Reason reason_;
    StringC detail_;
    StringC more_;
};

class JobCounterFile
{
  public:
    // How long a draw waits for the lock before the run ends.
    static constexpr std::chrono::milliseconds kLockWait{100'000};

    // The counter of the ini path (empty, or ending with the path separator).
    explicit JobCounterFile(const StringC& iniPath);

    const StringC& path() const { return path_; }

    // Draws the next number of the range JobIDBegin..JobIDEnd under the lock and stores it before
    // it returns it; a number outside the range gives JobIDBegin. Throws JobCounterError.
    int draw(std::chrono::milliseconds lockWait = kLockWait) const;

  private:
    StringC path_;
};

// Draws the next job number from the counter of the run's ini path and keeps it in LastJobID. A
// counter that cannot be used ends the run with kJobCounterExitCode.
int DrawJobNumber();
