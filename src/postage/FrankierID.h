#pragma once
// The franking id of a shipment: a prefix that names its postage statement (procedure, customer and
// statement number), the running shipment number within the statement and a CRC-4 check digit, as
// Deutsche Post's DV-Freimachung prints and reads it.
#include <cstdint>

#include "core/StringC.h"

class BytestringC;

class FrankierIdPrefix
{
  public:
    // Digits of each part of the prefix: procedure 2, customer number 7, statement 4.
    static constexpr int kCustomerDigits = 7;

    FrankierIdPrefix() = default;
    FrankierIdPrefix(unsigned procedureNumber, StringC const& customerNumber, unsigned statementNumber);

    bool HasValue() const { return value_.is_used(); }
    StringC const& Value() const { return value_; }

    // The lowest `count` bytes of the value as lower-case hex digits, most significant byte first.
    // Returned by value: the prefix joins three results in one expression.
    static StringC Int2Hex(long long value, int count);

  private:
    StringC value_;
};

class FrankierID
{
  public:
    FrankierID() = default;
    FrankierID(FrankierIdPrefix const& prefix, unsigned runningNumber)
        : prefix_(prefix.Value()), runningNumber_(runningNumber)
    {
    }

    bool HasValue() const { return prefix_.is_used(); }
    StringC const& Prefix() const { return prefix_; }
    std::uint32_t RunningNumber() const { return runningNumber_; }

    // The printed id: prefix, running number and check digit in groups of 2, 4, 4, 2, 4 and 4.
    StringC HumanReadableValue() const;
    // The check digit of the bytes: CRC-4 over x^4 + x + 1, one upper-case hex digit.
    static char16_t GetCRC4(BytestringC const& bytes);

  private:
    StringC prefix_;
    std::uint32_t runningNumber_ = 0;
};
