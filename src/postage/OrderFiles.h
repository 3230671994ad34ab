#pragma once
// The files that settling statements leaves in the output: order XML files, report text files and
// their ".vol" link files, with their entries in the response file.
//
// An order file tells the postal operator that a statement is billed; the accounting store says the
// same for the next run. The two must agree, so the files are written at once under a temporary
// name of this run beside their final name, and get the final name (and their response-file entry)
// only after the store has been written. A run that ends on a fatal error removes them: the store
// still holds the statement open, and no order announces it billed.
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

    // Gives every staged file its final name and registers it; a file that cannot be renamed ends the
    // run (-32). Called once the accounting store has been written.
    void publish();
    // Removes every staged file. Called when the run ends on a fatal error.
    void discard();

    int stagedCount() const { return static_cast<int>(staged_.size()); }

  private:
    struct Staged
    {
        std::string temporary;
        std::string final;
        StringC registeredName;
        StringC type;
    };
    std::vector<Staged> staged_;
};

extern OrderFilesC GlOrderFiles;

// How the bytes reach a staged file; tests put a failing one in place.
using OrderFileWriteFunction = long (*)(int fd, const void* data, unsigned long size);
OrderFileWriteFunction setOrderFileWriteFunction(OrderFileWriteFunction function);
