#pragma once
// The text stream of a MIME or XML print container (and of the archive index, the XML output file
// and the reference files). The file is written under a working name beside its final name,
// created exclusively by this run, and moved into place at send-out, so that a run never appends
// to a file another run left behind and never leaves a half-written file under the final name. The
// working name is a watched name of the run from before the file exists until the file is placed:
// the run's end removes the working file however the run ends, before it answers.
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "core/RunScratchFiles.h"
#include "core/StringC.h"
#include "outfiles/PlacedOutputStream.h"

class FileDescriptor;

class PrintContainerStream : public PlacedOutputStream
{
  public:
    PrintContainerStream();
    // Removes the working file when the container was not placed and the run's end has not removed
    // it already.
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
    void removeWorkingFile();

    std::filebuf buffer_;
    StringC finalName_;
    StringC temporaryName_;
    // The working file by its local name, from before it is made until it is placed or removed.
    std::string workingPath_;
    RunScratchFile workingWatch_{workingPath_};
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
