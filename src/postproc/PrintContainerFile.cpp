/*
 * Writes a container into a ".part" file and gives it its final name only after all of it has been
 * written. A caller opens the stream, writes, optionally calls keepExisting, and then calls place,
 * directly or through PlaceContainerFile. The working path, the temporary name and the placed flag
 * carry the state between these calls and tell the destructor whether a file is left to remove.
 */
#include "postproc/PrintContainerFile.h"

#include <cerrno>
#include <string>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "core/OutputFileC.h"
#include "core/RunScratchFiles.h"
#include "core/SystemServices.h"
#include "outfiles/FileDescriptor.h"

namespace {

std::string pathBytes(const StringC& name)
{
    return LocalFileName(name);
}

} // namespace

StringC ContainerTemporaryName(const StringC& finalName)
{
    return finalName + u".part";
}

PrintContainerStream::PrintContainerStream() : PlacedOutputStream(nullptr)
{
    // The base class is constructed before buffer_ exists, so it starts with a null buffer and is
    // attached to the real one here.
    rdbuf(&buffer_);
}

PrintContainerStream::~PrintContainerStream()
{
    if (buffer_.is_open())
        buffer_.close();
    removeWorkingFile();
}

void PrintContainerStream::removeWorkingFile()
{
    // The stream lets go of the name: a file that stays is named while the run goes on.
    ReleaseRunScratchFile(workingPath_);
}

bool PrintContainerStream::open(const StringC& finalName)
{
    finalName_ = finalName;
    const StringC temporary = ContainerTemporaryName(finalName);
    // Exclusive creation is what makes the file this run's own; the stream then writes into it.
    const int fd = CreateEnteredFile(workingPath_, pathBytes(temporary), O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) {
        setstate(std::ios::failbit);
        return false;
    }
    ::close(fd);
    // Set only after the exclusive creation succeeded, because place() takes an empty temporary
    // name to mean that there is nothing to place.
    temporaryName_ = temporary;
    if (buffer_.open(workingPath_, std::ios::out | std::ios::binary | std::ios::trunc) == nullptr) {
        setstate(std::ios::failbit);
        return false;
    }
    clear();
    return true;
}

bool PrintContainerStream::place()
{
    if (placed_)
        return true;
    if (temporaryName_.is_null())
        return false;
    flush();
    const bool written = !fail();
    // Closing can still write buffered bytes and fail, so its result counts in addition to the
    // stream state taken after the flush.
    const bool closed = buffer_.is_open() ? buffer_.close() != nullptr : true;
    if (written && closed && onPlaced_) {
        finalName_ = PlaceKeepingExisting(temporaryName_, targetBase_, extension_);
        // The state is settled before the callback runs, so a callback that throws does not leave
        // the placed file looking like a working file.
        placed_ = true;
        workingPath_.clear();
        onPlaced_(finalName_);
        return true;
    }
    // The name was reserved with its set; a file found there now is another's and stays.
    if (!written || !closed || !OutputFileC::placeNew(workingPath_, pathBytes(finalName_))) {
        setstate(std::ios::failbit);
        removeWorkingFile();
        // Without its temporary name the stream cannot be placed later: another call to place()
        // returns false at once.
        temporaryName_ = StringC();
        return false;
    }
    placed_ = true;
    workingPath_.clear();
    return true;
}

void PrintContainerStream::keepExisting(const StringC& targetBase, const StringC& extension,
                                        std::function<void(const StringC& placedName)> onPlaced)
{
    targetBase_ = targetBase;
    extension_ = extension;
    onPlaced_ = std::move(onPlaced);
}

bool PlaceContainerFile(FileDescriptor& file)
{
    // The cast also gives null for a file without a text stream, which therefore counts as in
    // place.
    auto* container = dynamic_cast<PrintContainerStream*>(file.OutStream.get());
    if (container == nullptr)
        return true;
    return container->place();
}
