#pragma once
// Commit-or-discard writing of one output file.
//
// The file is written under a temporary name in the target's own directory, so that the final
// rename stays within one file system and is atomic. Only commit() gives the file its final name;
// an OutputFileC destroyed without a successful commit removes its temporary file. No error path
// can therefore leave a half-written file under a final name, and a reader of the final name sees
// either the old file or the complete new one.
//
// What the target is decides how it is written:
// - a regular file, or nothing yet: the temporary file and the atomic rename described above;
// - a symbolic link: the file the link names (followed to the end of the chain) is replaced as
//   above, beside itself, and the link stays;
// - a device, FIFO, socket or other file that is not a regular one: it is opened and written
//   directly, as any program writing to it would; renaming over it would replace the node itself.
//
// Names are byte paths in the local code page, as the operating system takes them.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/EventLogC.h"
#include "core/NamedFiles.h"

class OutputFileC
{
  public:
    // How commit() treats a file that already bears the final name.
    enum class CommitMode {
        Replace,      // the new file replaces it atomically
        KeepExisting, // the commit fails and the existing file stays untouched
    };

    // Creates the temporary file beside `target`; `mode` gives its permission bits before the
    // process mask applies, as for a file created with open(). Check isOpen() for success.
    explicit OutputFileC(std::string target, unsigned mode = 0666);
    ~OutputFileC();
    OutputFileC(const OutputFileC&) = delete;
    OutputFileC& operator=(const OutputFileC&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // The descriptor of the temporary file, for writers that copy with the kernel's help.
    int fd() const { return fd_; }
    const std::string& targetName() const { return target_; }
    const std::string& temporaryName() const { return temporary_; }

    // Writes all n bytes; false (and the file is spoilt for commit) on any write error.
    bool write(const void* data, std::size_t n);
    // Marks the content as spoilt, so that commit() fails and the temporary file is removed.
    void fail() { failed_ = true; }

    // Closes the file and gives it the final name. False when any write failed, closing failed or
    // the rename was refused (with KeepExisting: the final name exists, as a link too); the
    // temporary file is then removed. A target written directly is closed; with KeepExisting that
    // commit fails, since the target existed (callers that must not touch an existing file check
    // before they write). A second commit returns false. A file committed with KeepExisting is
    // one the process placed (see placeNew).
    bool commit(CommitMode mode = CommitMode::Replace);

    // Renames `from` to `to` without ever replacing an existing `to`, atomically where the file
    // system allows it. False when `to` exists or the rename fails for any other reason; a call
    // that reports a failure while `to` holds the very file `from` held (device and inode) did its
    // work, and the move counts as done.
    static bool renameKeepingExisting(const std::string& from, const std::string& to);

    // What the process has placed: the files it made under a name that was free, by a commit with
    // KeepExisting or by placeNew, and that still bear that name. A file placed and then moved on
    // by placeNew is known under its new name only. A store the process rewrites in place
    // (CommitMode::Replace) is never among them, nor is a file that stood at a name before.
    //
    // renameKeepingExisting, and `to` becomes a placed file (and `from` no longer is one).
    static bool placeNew(const std::string& from, const std::string& to);
    // `name` is no placed file any more: it was moved elsewhere or given up by its maker.
    static void forgetPlaced(const std::string& name);
    // Removes every placed file that still stands at its name and forgets it: what a run that fails
    // takes back. A name whose file someone else has put there since keeps it. A file that cannot be
    // removed is added to `failures` and stays known, so that its name lives on for the message.
    // Allocates nothing.
    static void takeBackPlaced(EventLogC::GiveBackFailures& failures) noexcept;
    // Forgets every placed file, which stays: the run's output stands. Allocates nothing.
    static void keepPlaced() noexcept;
    // The placed files, oldest first.
    static std::vector<std::string> placedFiles();

    // Closes every file of the process not committed yet and removes its temporary file, as if each
    // were destroyed. A run that ends from inside a writer ends the process without unwinding the
    // writer's stack, so its files' destructors never run; the run's end calls this instead. The
    // objects stay usable: a later commit fails, and their destruction removes nothing more.
    static void discardAllUncommitted();

  private:
    void open(unsigned mode);
    void discard();
    // Into and out of the list of living objects.
    void enterLiving() noexcept;
    void leaveLiving() noexcept;

    std::string target_;
    std::string destination_; // the file the rename replaces: the target, or what its link names
    std::string temporary_;
    int fd_ = -1;
    bool failed_ = false;
    bool direct_ = false; // the target is written in place (a device, a FIFO, ...)
    // Every living object is in one list, which needs no allocation of its own: the run's end may
    // come from running out of memory.
    OutputFileC* previous_ = nullptr;
    OutputFileC* next_ = nullptr;
};

// The path at the end of the chain of symbolic links that starts at `path`; the path itself when it
// is no link (or does not exist).
std::string PathBehindLinks(const std::string& path);

// Renames `from` to `to` only while nothing stands at `to`, in one step where the file system
// offers one (see OutputFileC.cpp); false with errno EEXIST when a file stands there. Allocates
// nothing.
bool RenameWithoutReplacing(const char* from, const char* to) noexcept;

// A name beside `path`: its last component with `ending` added, the component cut at its end (never
// inside a UTF-8 character) as far as it must for the whole to fit in a file name. Temporary names
// are made so, and every file whose own name fits therefore gets its temporary beside it.
std::string NameBesideThatFits(const std::string& path, const std::string& ending);
