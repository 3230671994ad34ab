#pragma once
// The text stream of a MIME or XML print container. The container is written under a temporary
// name beside its final name, created exclusively by this run, and moved into place at send-out,
// so that a run never appends to a file another run left behind and never leaves a half-written
// container under the final name.
#include <fstream>
#include <functional>
#include <ostream>

#include "core/StringC.h"
#include "outfiles/PlacedOutputStream.h"

class FileDescriptor;

class PrintContainerStream : public PlacedOutputStream
{
  public:
    PrintContainerStream();
    // Removes the temporary file when the container was not placed.
    ~PrintContainerStream() override;
    PrintContainerStream(const PrintContainerStream&) = delete;
    PrintContainerStream& operator=(const PrintContainerStream&) = delete;

    // Creates the temporary file of `finalName` exclusively; false when it cannot be created (it
    // exists already, or the directory cannot be written).
    bool open(const StringC& finalName);
    bool isOpen() const { return buffer_.is_open(); }
    // Closes the stream and moves the file to its final name; false, and nothing at the final
    // name, when a write failed or the move does not succeed.
    bool place() override;
    // Places the file as targetBase + extension without replacing a file already there (a taken
    // name gets a number) and calls onPlaced with the name it got.
    void keepExisting(const StringC& targetBase, const StringC& extension,
                      std::function<void(const StringC& placedName)> onPlaced);

    const StringC& temporaryName() const { return temporaryName_; }
    const StringC& finalName() const { return finalName_; }

  private:
    std::filebuf buffer_;
    StringC finalName_;
    StringC temporaryName_;
    bool placed_ = false;
    StringC targetBase_;
    StringC extension_;
    std::function<void(const StringC&)> onPlaced_;
};

// The temporary name of a container whose final name is `finalName`.
StringC ContainerTemporaryName(const StringC& finalName);

// For send-out: when the file's text stream is a print container, closes it and moves it into
// place. True when the file is in place under Directory + FileName + Extension (or the stream is no
// print container); false when writing it failed, in which case nothing is left behind. The
// stream itself stays with the file.
bool PlaceContainerFile(FileDescriptor& file);
