#pragma once
// The escape sequences of barcode data, decoded when the request asks for it: "\xhh" a byte,
// "\\" a backslash, "\F" the function character FNC1, "\C" a code-set switch, "\Ennnnnn" an
// extended channel interpretation for what follows, "\EBnnnnnn" ... "\EE" one for the enclosed
// data only. "\G" (a global label identifier) is refused: no symbology of the kit has one. Any
// other backslash is data.
#include <cstdint>
#include <string_view>
#include <vector>

namespace barcodekit {

// Data units: bytes 0..255, and the functions above the byte range.
constexpr int kFNC1 = 0x100;
constexpr int kCodeSetSwitch = 0x101;
// kEciBase + n switches to the extended channel interpretation n (0 the symbology's default).
constexpr int kEciBase = 0x10000;

using Units = std::vector<int>;

inline bool isByte(int unit)
{
    return unit >= 0 && unit <= 0xFF;
}

// The units of the data: decoded when `translate` is set, otherwise every byte as it is. Returns
// 0 or the kit's error code.
std::int64_t decodeEscapes(std::string_view data, bool translate, Units& units);

} // namespace barcodekit
