#pragma once
// The check-digit methods of the barcode definitions, computed by us: the kit appends their digits
// to the data wherever a method is not the symbology's own, and reports the digits of every
// encoding. Methods are numbered as the kit numbers them (the definition's method minus one).
#include <cstdint>
#include <string>
#include <string_view>

namespace barcodekit {

namespace checkmethod {
constexpr int kNone = 0;
constexpr int kStandard = 1;
constexpr int kMod10 = 2;
constexpr int kMod43 = 3;
constexpr int kTwoMod47 = 4;
constexpr int kLeitcode = 5;
constexpr int kIdentcode = 6;
constexpr int kCode11One = 7;
constexpr int kCode11Two = 8;
constexpr int kPostnet = 9;
constexpr int kMsiOne = 10;
constexpr int kMsiTwo = 11;
constexpr int kPlessey = 12;
constexpr int kEan8 = 13;
constexpr int kEan13 = 14;
constexpr int kUpcA = 15;
constexpr int kUpcE = 16;
constexpr int kEan128 = 17;
constexpr int kCode128 = 18;
constexpr int kRm4scc = 19;
constexpr int kPzn = 20;
constexpr int kMod11Weight7 = 21;
constexpr int kEan14 = 22;
} // namespace checkmethod

// The check digits of `data` by `method` into `digits`; 0, or the kit's error code when the data
// holds characters the method cannot weigh or the method is unknown.
std::int64_t computeCheckDigits(int method, std::string_view data, std::string& digits);

} // namespace barcodekit
