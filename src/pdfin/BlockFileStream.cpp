/*
 * Serves poppler's reads of one file from a small cache of blocks. BlockFileStream::open makes the
 * first stream over the whole file; copy and makeSubStream make more that share its BlockFile, so
 * the descriptor closes when the last owner goes. A read starts at the stream's own position and
 * goes through BlockFile::read, which asks slotFor for each block it touches. Slots and clock are
 * shared and changed without a lock, so streams of one file must not read at the same time.
 */
#include "pdfin/BlockFileStream.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pdfin {

// The blocks of one file, the least recently used giving way.
class BlockFile
{
  public:
    static std::shared_ptr<BlockFile> open(const char* path)
    {
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        // A file the system cannot open for want of memory is there all the same: the run has run
        // out of memory, which is not the missing file the caller would report.
        if (fd < 0 && errno == ENOMEM)
            throw std::bad_alloc();
        if (fd < 0)
            return nullptr;
        struct stat info
        {
        };
        // The block arithmetic below needs a size known up front, so a directory or a pipe is
        // turned away like a file that cannot be opened.
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            return nullptr;
        }
        return std::shared_ptr<BlockFile>(new BlockFile(fd, static_cast<Goffset>(info.st_size)));
    }

    ~BlockFile() { ::close(fd_); }
    BlockFile(const BlockFile&) = delete;
    BlockFile& operator=(const BlockFile&) = delete;

    Goffset size() const { return size_; }

    // Copies up to `count` bytes from `position` into `out`; answers how many, fewer at the end
    // of the file or where it cannot be read.
    Goffset read(Goffset position, char* out, Goffset count)
    {
        Goffset done = 0;
        // Each round copies what one block can give: 10 bytes from position 65530 are 6 from block
        // 0 at offset 65530, then 4 from block 1 at offset 0.
        while (done < count && position + done >= 0 && position + done < size_) {
            const Goffset at = position + done;
            const Slot* slot = slotFor(at / kBlockBytes);
            const auto offset = static_cast<std::size_t>(at % kBlockBytes);
            if (!slot || offset >= slot->length)
                break;
            const auto n = static_cast<std::size_t>(std::min<Goffset>(count - done, static_cast<Goffset>(slot->length - offset)));
            std::memcpy(out + done, slot->data.get() + offset, n);
            done += static_cast<Goffset>(n);
        }
        return done;
    }

  private:
    static constexpr Goffset kBlockBytes = 64 * 1024;
    static constexpr std::size_t kSlots = 8;

    struct Slot
    {
        Goffset block = -1;
        std::size_t length = 0;
        std::uint64_t used = 0;
        std::unique_ptr<char[]> data;
    };

    BlockFile(int fd, Goffset size) : fd_(fd), size_(size) {}

    // Finds the block in a slot or loads it over the slot with the oldest `used`; null when not
    // one byte could be read. The pointer holds only until the next call, which may refill that
    // slot. Slots never filled have `used` 0 and so are taken first.
    const Slot* slotFor(Goffset block)
    {
        ++clock_;
        for (Slot& slot : slots_)
            if (slot.block == block) {
                slot.used = clock_;
                return &slot;
            }
        Slot& slot = *std::min_element(slots_.begin(), slots_.end(),
                                       [](const Slot& a, const Slot& b) { return a.used < b.used; });
        if (!slot.data)
            slot.data = std::make_unique<char[]>(static_cast<std::size_t>(kBlockBytes));
        // The slot gives up its old number before its bytes are overwritten; otherwise a failed
        // load would leave it answering for the old block with other data.
        slot.block = -1;
        slot.length = 0;
        const Goffset start = block * kBlockBytes;
        // The last block may be shorter: in a file of 100000 bytes, block 1 starts at 65536 and
        // wants 34464.
        const auto wanted = static_cast<std::size_t>(std::min(kBlockBytes, size_ - start));
        while (slot.length < wanted) {
            const ssize_t got = ::pread(fd_, slot.data.get() + slot.length, wanted - slot.length,
                                        static_cast<off_t>(start + static_cast<Goffset>(slot.length)));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            slot.length += static_cast<std::size_t>(got);
        }
        if (slot.length == 0)
            return nullptr;
        slot.block = block;
        slot.used = clock_;
        return &slot;
    }

    int fd_;
    Goffset size_;
    std::array<Slot, kSlots> slots_;
    std::uint64_t clock_ = 0;
};

std::unique_ptr<BlockFileStream> BlockFileStream::open(const char* path)
{
    std::shared_ptr<BlockFile> file = BlockFile::open(path);
    if (!file)
        return nullptr;
    const Goffset size = file->size();
    return std::make_unique<BlockFileStream>(std::move(file), 0, false, size, Object(objNull));
}

BlockFileStream::BlockFileStream(std::shared_ptr<BlockFile> file, Goffset start, bool limited, Goffset length,
                                 Object&& dict)
    : BaseSeekInputStream(start, limited, length, std::move(dict)), file_(std::move(file))
{
}

BlockFileStream::~BlockFileStream()
{
    // Called here because this class's currentPos and setCurrentPos can no longer be reached once
    // the base destructor runs.
    close();
}

BaseStream* BlockFileStream::copy()
{
    return new BlockFileStream(file_, start, limited, length, dict.copy());
}

Stream* BlockFileStream::makeSubStream(Goffset startA, bool limitedA, Goffset lengthA, Object&& dictA)
{
    // `startA` is passed on as a place in the file; this stream's own start is not added.
    return new BlockFileStream(file_, startA, limitedA, lengthA, std::move(dictA));
}

Goffset BlockFileStream::read(char* buffer, Goffset size)
{
    const Goffset got = file_->read(position_, buffer, size);
    position_ += got;
    return got;
}

} // namespace pdfin
