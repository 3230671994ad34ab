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
// working name ".<name>.<process id>.<n>.tmp" beside it, which finishes it by a rename. A failed
// run keeps it so while it takes itself back: it moves each file in place back to its working name
// (moveBack), gives the store back, and only then removes the working files (discard). A run
// killed at any point of that leaves working files beside a store that either still shows their
// statements billed (the rename finishes them) or no longer does (they are no orders).
//
// Every file is known to the run's end from before it exists until the run keeps it or it is gone:
// its entry is made before the file is created, and holds the file's identity (device and inode)
// from its first moment, so that neither name is ever taken back from a file of someone else's.
// Destroying the object removes nothing: every end of a run has kept or taken back its files before
// it answered, and a file it could not remove is named in that answer, which stays true.
#include <string>
#include <vector>

#include "core/EventLogC.h"
#include "core/StringC.h"

class BytestringC;

class OrderFilesC
{
  public:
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
    // have its name, the run ends (-32), and its end takes back every file of the run, in place or
    // not, with the store. Called once the accounting store has been written.
    void publish();
    // Gives the files in place their response-file entries, once the output files stand.
    void registerInResponse();
    // The run keeps the files in place: they are forgotten. Allocates nothing.
    void keep() noexcept;
    // The first step of a failed run's take-back, before the store is given back: every file in
    // place goes back to its working name, where its final name still holds that very file.
    // Allocates nothing.
    void moveBack() noexcept;
    // The last step of a failed run's take-back, once the store is given back: removes every file
    // not kept, under its working name, or under its final name where it could not be moved back.
    // A file that cannot be removed is added to `failures` and stays known. Allocates nothing.
    void discard(EventLogC::GiveBackFailures& failures) noexcept;
    // Both steps at once, for an end that has no store to give back; what cannot be removed stays.
    void discard() noexcept;

    int stagedCount() const { return static_cast<int>(staged_.size()); }

  private:
    struct Staged
    {
        std::string working; // the working name, the file's own for the whole run
        std::string final;
        StringC registeredName;
        StringC type;
        bool registered = false;
        bool placed = false; // the file took its final name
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
