#pragma once
// The files that settling statements leaves in the output: order XML files, report text files and
// their ".vol" link files, with their entries in the response file.
//
// An order file tells the postal operator that a statement is billed; the accounting store says the
// same for the next run. The two must agree, so the files are written at once under a temporary
// name of this run beside their final name, and get their final names, all of them or none, right
// after the store has been written and before the run's output files get theirs. A name that is
// taken is never replaced: the run ends instead. A run that fails removes them, staged or in place,
// and takes its booking back with them: the store holds the statement open again, and no order
// announces it billed. Their response-file entries follow once the output files stand.
//
// A staged file is complete on disk before the store is booked. A run killed between the booking
// and the end of the publishing therefore leaves each order whole, under its own name or under its
// working name ".<name>.<process id>.<n>.tmp" beside it, which finishes it by a rename.
#include <string>
#include <vector>

#include "core/StringC.h"

class BytestringC;

class OrderFilesC
{
  public:
    ~OrderFilesC();

    // Writes the bytes to a temporary file beside `path`. Every write and the close are checked; false
    // when anything failed (nothing is left behind then). `registeredName` and `type`, when the name
    // is not empty, are the response-file entry (kind D) the file gets once it is published.
    bool stage(const StringC& path, const BytestringC& bytes, const StringC& registeredName = StringC(),
               const StringC& type = StringC());
    // Writes a ".vol" link file naming `linkedPath` (absolute) with the file type, staged like every
    // order file.
    bool stageLinkFile(const StringC& path, const StringC& linkedPath, const StringC& fileType,
                       const StringC& registeredName);

    // Gives every staged file its final name, without replacing a file that bears it. When one cannot
    // have its name, every file of the run goes, in place or not, and the run ends (-32). Called once
    // the accounting store has been written.
    void publish();
    // Gives the files in place their response-file entries, once the output files stand.
    void registerInResponse();
    // The run keeps the files in place: they are forgotten. Allocates nothing.
    void keep();
    // Removes every file not kept, staged or in place. Called when the run ends on a fatal error.
    // Allocates nothing.
    void discard();

    int stagedCount() const { return static_cast<int>(staged_.size()); }

  private:
    struct Staged
    {
        std::string temporary; // empty once the file has its final name
        std::string final;
        StringC registeredName;
        StringC type;
        bool registered = false;
        // The file itself: a run that ends while the file takes its name takes it back under
        // either name, and never another's file that stands at the final name.
        unsigned long device = 0;
        unsigned long inode = 0;
    };
    std::vector<Staged> staged_;
};

extern OrderFilesC GlOrderFiles;

// How the bytes reach a staged file; tests put a failing one in place.
using OrderFileWriteFunction = long (*)(int fd, const void* data, unsigned long size);
OrderFileWriteFunction setOrderFileWriteFunction(OrderFileWriteFunction function);
