#include "postage/FrankierID.h"

#include <array>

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
// Where the printed id has its blanks, each counted after the blanks before it: groups of 2, 4, 4,
// 2, 4 and 4 characters.
constexpr std::array<int, 5> kBlankPositions = {2, 7, 12, 15, 20};
// x^4 + x + 1 aligned with the top bit of the 16-bit register.
constexpr unsigned kCrc4Generator = 0x9800;

constexpr char16_t kHexDigits[] = u"0123456789abcdef";
constexpr char16_t kCheckDigits[] = u"0123456789ABCDEF";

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
    StringC value = prefix_;
    value.append(FrankierIdPrefix::Int2Hex(runningNumber_, kRunningNumberBytes));
    value.to_upper();
    value.append(GetCRC4(value.to_Latin1()));
    // A prefix of another length than the statement code builds has fewer groups to separate.
    for (int position : kBlankPositions)
        if (position <= value.length())
            value.insert(u' ', position);
    return value;
}

char16_t FrankierID::GetCRC4(BytestringC const& bytes)
{
    if (bytes.is_null())
        return kCheckDigits[0];
    unsigned reg = static_cast<unsigned>(static_cast<unsigned char>(bytes[0])) << 8;
    for (int i = 0; i < bytes.length(); ++i) {
        if (i + 1 < bytes.length())
            reg ^= static_cast<unsigned char>(bytes[i + 1]);
        for (int bit = 0; bit < 8; ++bit) {
            if ((reg & 0x8000U) != 0)
                reg ^= kCrc4Generator;
            reg = (reg << 1) & 0xFFFFU;
        }
    }
    return kCheckDigits[reg >> 12];
}
