#pragma once
// The file of an open document as poppler reads it: through blocks of 64 KB kept in a few slots,
// instead of poppler's own file stream. That one reads 256 bytes at a time with a system call
// for each, and every object poppler fetches gets a stream of its own, starting with a read:
// six calls for every page of a long input, and calls contend when many runs share the machine.
// The blocks are shared by the document's stream and every stream poppler makes of it; memory
// stays at the slots whatever the file's size.
#include <poppler/Object.h> // before Stream.h, which it includes in its own order
#include <poppler/Stream.h>

#include <memory>

namespace pdfin {

class BlockFile;

class BlockFileStream : public BaseSeekInputStream
{
  public:
    // The whole file at `path`; null when it cannot be opened (poppler's own opening then says why).
    static std::unique_ptr<BlockFileStream> open(const char* path);

    BlockFileStream(std::shared_ptr<BlockFile> file, Goffset start, bool limited, Goffset length, Object&& dict);
    ~BlockFileStream() override;
    BlockFileStream(const BlockFileStream&) = delete;
    BlockFileStream& operator=(const BlockFileStream&) = delete;

    BaseStream* copy() override;
    Stream* makeSubStream(Goffset start, bool limited, Goffset length, Object&& dict) override;

  private:
    Goffset currentPos() const override { return position_; }
    void setCurrentPos(Goffset offset) override { position_ = offset; }
    Goffset read(char* buffer, Goffset size) override;

    std::shared_ptr<BlockFile> file_;
    Goffset position_ = 0; // each stream reads from a place of its own
};

} // namespace pdfin
