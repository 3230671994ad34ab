/*
 * Tells the byte order from the first stored byte of a 16-bit 1.
 */
#include "core/Utf16Iterator.h"

#include <cstdint>
#include <cstring>

bool testForLittleEndian()
{
    uint16_t const unit = 1;
    unsigned char first = 0;
    std::memcpy(&first, &unit, 1);
    return first == 1;
}
