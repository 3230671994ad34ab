#include "core/RunScratchFiles.h"

#include <unistd.h>

namespace {

RunScratchFile* newestWatched = nullptr;

} // namespace

RunScratchFile::RunScratchFile(const std::string& path) : path_(path), next_(newestWatched)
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

void RemoveRunScratchFiles()
{
    for (RunScratchFile* file = newestWatched; file != nullptr; file = file->next_)
        if (!file->path_.empty())
            ::unlink(file->path_.c_str());
}
