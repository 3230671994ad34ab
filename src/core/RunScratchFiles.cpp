#include "core/RunScratchFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

RunScratchFile* newestWatched = nullptr;

} // namespace

RunScratchFile::RunScratchFile(std::string& path) : path_(path), next_(newestWatched)
{
    if (next_ != nullptr)
        next_->previous_ = this;
    newestWatched = this;
}

RunScratchFile::~RunScratchFile()
{
    if (previous_ != nullptr)
        previous_->next_ = next_;
    else
        newestWatched = next_;
    if (next_ != nullptr)
        next_->previous_ = previous_;
}

void RemoveRunScratchFiles() noexcept
{
    for (RunScratchFile* file = newestWatched; file != nullptr; file = file->next_)
        if (!file->path_.empty()) {
            ::unlink(file->path_.c_str());
            file->path_.clear(); // keeps its buffer
        }
}

int CreateEnteredFile(std::string& entered, std::string path, int flags, unsigned mode)
{
    entered = std::move(path);
    const int fd = ::open(entered.c_str(), flags | O_CREAT | O_EXCL, static_cast<mode_t>(mode));
    if (fd < 0) {
        const int error = errno;
        entered.clear();
        errno = error;
    }
    return fd;
}
