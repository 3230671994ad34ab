#include "outdoc/StringMemoryManager.h"

#include <cstring>

#include "core/BytestringC.h"
#include "core/StringC.h"

StringMemoryManager SMM;

StringMemoryManagerBlock::StringMemoryManagerBlock() : buffer(new char[kBlockSize]())
{
}

char* StringMemoryManagerBlock::getMemory(int size)
{
    if (size < 0 || used + size > kLargestPiece)
        return nullptr;
    char* piece = buffer.get() + used;
    used += size;
    ++count;
    return piece;
}

char* StringMemoryManager::getMemory(int size)
{
    if (size < 0)
        return nullptr;
    if (count() == 0)
        AddNew();
    if (char* piece = (*this)[count() - 1].getMemory(size))
        return piece;
    // The rest of the last block is given up: only the newest block serves pieces.
    return AddNew().getMemory(size);
}

char* StringMemoryManager::getLargeMemory(int size)
{
    if (size < 0)
        return nullptr;
    if (size <= StringMemoryManagerBlock::kLargestPiece)
        return getMemory(size);
    large_.push_back(std::unique_ptr<char[]>(new char[static_cast<size_t>(size)]()));
    return large_.back().get();
}

char const* StringMemoryManager::storeUtf8(StringC const& text)
{
    if (text.is_null())
        return nullptr;
    // Keys are compared as bytes; one made from a file name may hold its escaped bytes.
    BytestringC bytes;
    bytes.encodeWobblyUTF8(text);
    int const length = bytes.length();
    char* piece = getLargeMemory(length + 1);
    std::memcpy(piece, bytes.c_str(), static_cast<size_t>(length));
    piece[length] = 0;
    return piece;
}

void StringMemoryManager::Flush()
{
    ListT<StringMemoryManagerBlock>::Flush();
    large_.clear();
}
