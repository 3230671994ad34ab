#pragma once
// The error codes of the barcode kit. They keep the numbers of the encoding kit the program was
// first built on, because the program's messages and the log scanners of installations key on
// them: unsigned 32-bit values written as hexadecimal, and two negative codes of its own.
#include <cstdint>

namespace barcodekit {

constexpr std::int64_t kNotImplemented = 0x80004001;
constexpr std::int64_t kDoesNotFit = 0x80040140;
constexpr std::int64_t kInvalidDataFormat = 0x8007000b;
constexpr std::int64_t kWrongCharacters = 0x8007000d;
constexpr std::int64_t kCompositeNotSupported = 0x80070032;
constexpr std::int64_t kInvalidParameter = 0x80070057;
constexpr std::int64_t kTooLong = 0x8007007a;
constexpr std::int64_t kEmpty = 0x800710d2;
constexpr std::int64_t kQuietZoneTooSmall = 0x800719e2;
constexpr std::int64_t kInvalidCodePage = 0x8007203c;
constexpr std::int64_t kInvalidHexDigit = 0x800736e0;
constexpr std::int64_t kWrongCount = 0x80090004;
constexpr std::int64_t kWrongCountComposite = 0x80090005;
constexpr std::int64_t kWrongCheckDigit = 0x8009700c;
constexpr std::int64_t kSSCC18Length = -14442;
constexpr std::int64_t kSSCC18WithCheckLength = -14441;

} // namespace barcodekit
