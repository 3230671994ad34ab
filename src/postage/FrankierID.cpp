#include "postage/FrankierID.h"

#include <array>
#include <string>

#include "core/BytestringC.h"

namespace {

// The first characters of the customer number that count: eight decimal digits always fit into the
// prefix's seven hex digits.
constexpr int kCustomerNumberCharacters = 8;
// Bytes of each part as Int2Hex writes them.
constexpr int kProcedureBytes = 1;
constexpr int kCustomerBytes = 4;
constexpr int kStatementBytes = 2;
constexpr int kRunningNumberBytes = 3;
// Before which characters of the id the printed form has a blank: groups of 2, 4, 4, 2, 4 and 4.
constexpr std::array<int, 5> kGroupStarts = {2, 6, 10, 12, 16};
// x^4 + x + 1 aligned with the top bit of the 16-bit register.
constexpr unsigned kCrc4Generator = 0x9800;

constexpr char16_t kHexDigits[] = u"0123456789abcdef";
constexpr char16_t kCheckDigits[] = u"0123456789ABCDEF";

// The register procedure over `count` bytes, each given by `byteAt`.
template <class ByteAt> char16_t crc4(int count, ByteAt byteAt)
{
    if (count == 0)
        return kCheckDigits[0];
    unsigned reg = static_cast<unsigned>(byteAt(0)) << 8;
    for (int i = 0; i < count; ++i) {
        if (i + 1 < count)
            reg ^= byteAt(i + 1);
        for (int bit = 0; bit < 8; ++bit) {
            if ((reg & 0x8000U) != 0)
                reg ^= kCrc4Generator;
            reg = (reg << 1) & 0xFFFFU;
        }
    }
    return kCheckDigits[reg >> 12];
}

bool startsGroup(int index)
{
    for (int start : kGroupStarts)
        if (start == index)
            return true;
    return false;
}

} // namespace

FrankierIdPrefix::FrankierIdPrefix(unsigned procedureNumber, StringC const& customerNumber,
                                   unsigned statementNumber)
{
    StringC customer = customerNumber;
    if (customer.length() > kCustomerNumberCharacters)
        customer.substring(customerNumber, 0, kCustomerNumberCharacters);
    StringC customerHex = Int2Hex(customer.to_longlong(), kCustomerBytes);
    StringC customerDigits;
    customerDigits.substring(customerHex, customerHex.length() - kCustomerDigits, kCustomerDigits);

    value_ = Int2Hex(procedureNumber, kProcedureBytes);
    value_.append(customerDigits).append(Int2Hex(statementNumber, kStatementBytes));
    value_.to_upper();
}

StringC FrankierIdPrefix::Int2Hex(long long value, int count)
{
    const unsigned long long bits = static_cast<unsigned long long>(value);
    StringC text;
    for (int byte = count - 1; byte >= 0; --byte) {
        const unsigned shift = static_cast<unsigned>(byte) * 8U;
        const unsigned octet = shift < 64 ? static_cast<unsigned>((bits >> shift) & 0xFFU) : 0U;
        text.append(kHexDigits[octet >> 4]).append(kHexDigits[octet & 0xFU]);
    }
    return text;
}

StringC FrankierID::HumanReadableValue() const
{
    // Built in plain buffers: the printed id is written for every shipment of a run.
    std::u16string digits;
    digits.reserve(static_cast<std::size_t>(prefix_.length()) + 2 * kRunningNumberBytes + 1);
    for (char16_t unit : prefix_.view())
        digits.push_back(StringC::to_upper(unit));
    for (int byte = kRunningNumberBytes - 1; byte >= 0; --byte) {
        const unsigned octet = (runningNumber_ >> (static_cast<unsigned>(byte) * 8U)) & 0xFFU;
        digits.push_back(kCheckDigits[octet >> 4]);
        digits.push_back(kCheckDigits[octet & 0xFU]);
    }
    // The id is hex digits only, so its Latin-1 bytes are its code units.
    digits.push_back(crc4(static_cast<int>(digits.size()), [&digits](int i) {
        return static_cast<unsigned>(digits[static_cast<std::size_t>(i)]) & 0xFFU;
    }));
    std::u16string printed;
    printed.reserve(digits.size() + kGroupStarts.size());
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (startsGroup(static_cast<int>(i)))
            printed.push_back(u' ');
        printed.push_back(digits[i]);
    }
    StringC result;
    result.assign(printed.data(), static_cast<int>(printed.size()));
    return result;
}

char16_t FrankierID::GetCRC4(BytestringC const& bytes)
{
    return crc4(bytes.length(),
                [&bytes](int i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])); });
}
