#pragma once
// The pool that holds the sort and join keys of the parked-document records for a whole job.
//
// Millions of parked documents each keep two short keys; giving every key an allocation of its own
// would cost more in allocator overhead than the keys themselves. The pool hands out pieces of large
// zero-filled blocks instead, never frees a piece on its own and frees everything at once when the
// post-processor has processed a job's parked documents (Flush). Pointers into the pool are invalid
// from then on.
#include <memory>
#include <vector>

#include "core/ListT.h"

class StringC;

class StringMemoryManagerBlock
{
  public:
    // Bytes of one block. A block hands out at most kBlockSize - 1 of them (see getMemory), so the
    // largest piece has kBlockSize - 1 bytes: a key of up to kBlockSize - 2 UTF-8 bytes and its zero.
    static constexpr int kBlockSize = 23768;
    static constexpr int kLargestPiece = kBlockSize - 1;

    StringMemoryManagerBlock();
    StringMemoryManagerBlock(StringMemoryManagerBlock const&) = delete;
    StringMemoryManagerBlock& operator=(StringMemoryManagerBlock const&) = delete;

    // `size` bytes from the unused end of the block, or null (and no change) when they do not fit.
    char* getMemory(int size);

    char const* data() const { return buffer.get(); }

    std::unique_ptr<char[]> buffer;
    int used = 0;  // bytes handed out so far
    int count = 0; // pieces handed out
};

class StringMemoryManager : public ListT<StringMemoryManagerBlock>
{
  public:
    StringMemoryManager() : ListT<StringMemoryManagerBlock>(kGrowthStep) {}

    // `size` bytes, or null. A piece that does not fit the last block opens a new block; earlier
    // blocks are never searched again. A request above kLargestPiece gives null and still leaves a
    // new, empty block behind: callers that may meet such sizes use getLargeMemory.
    char* getMemory(int size);
    // `size` bytes for any size: pieces up to the block limit as getMemory gives them, larger ones
    // in an allocation of their own that the pool frees with its blocks.
    char* getLargeMemory(int size);
    // The text's UTF-8 bytes and a terminating zero, copied into the pool; null for an empty text.
    char const* storeUtf8(StringC const& text);

    // Frees every block and every large piece.
    void Flush();
    // For tests: the pool as at program start.
    void reset() { Flush(); }

    int largePieceCount() const { return static_cast<int>(large_.size()); }

  private:
    static constexpr int kGrowthStep = 4;

    std::vector<std::unique_ptr<char[]>> large_;
};

// The program-wide pool of the parked-document records' keys.
extern StringMemoryManager SMM;
