#pragma once
// Counts the bytes a benchmark holds on the heap, for the memory goals that resident size would
// blur: the bench binary's global operator new and delete keep a running total and its peak.
// Replacing them is a whole-program act, so include this header from the bench's own source file
// only (every bench/<name>.cpp is a binary of its own).
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>

inline std::size_t heapInUse = 0;
inline std::size_t heapPeak = 0;

void* operator new(std::size_t size)
{
    void* block = std::malloc(size + sizeof(std::max_align_t));
    if (block == nullptr)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    heapInUse += size;
    heapPeak = std::max(heapPeak, heapInUse);
    return static_cast<char*>(block) + sizeof(std::max_align_t);
}

void operator delete(void* pointer) noexcept
{
    if (pointer == nullptr)
        return;
    void* block = static_cast<char*>(pointer) - sizeof(std::max_align_t);
    heapInUse -= *static_cast<std::size_t*>(block);
    std::free(block);
}

void operator delete(void* pointer, std::size_t) noexcept
{
    operator delete(pointer);
}
