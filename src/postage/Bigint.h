#pragma once
// A small arbitrary-precision decimal integer. The franking DataMatrix turns numeric individual data
// of any length into bytes with it: built from the digit text with set(), written with
// toHexString(). Around those it offers arithmetic, powers, factorials and decimal output for
// non-negative values.
//
// The magnitude is held in base 1,000,000,000, least significant segment first, so that the decimal
// text converts segment by segment; zero is the empty segment array.
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "core/BytestringC.h"
#include "core/StringC.h"

class Bigint
{
  public:
    static constexpr int kBase = 1000000000;
    static constexpr int kDigitsPerSegment = 9;

    Bigint() = default;
    Bigint(long long value);
    explicit Bigint(const std::string& text);

    // Replaces the segments by those of the (non-negative) value; 0 gives one zero segment. The sign
    // stays as it was.
    Bigint operator=(const long long& value);

    // Appends the segments of the value and takes its sign: meant for a zero value.
    void set(long long value);
    // Reads a decimal text: blanks around it, an optional sign, then digits only; anything else
    // throws std::runtime_error "can't convert to Bigint" (what was read so far stays).
    void set(const StringC& text);
    void clear();
    Bigint& abs();

    int compare(const Bigint& other) const;
    bool operator<(const Bigint& other) const { return compare(other) < 0; }
    bool operator<=(const Bigint& other) const { return compare(other) <= 0; }
    bool operator>(const Bigint& other) const { return compare(other) > 0; }
    bool operator>=(const Bigint& other) const { return compare(other) >= 0; }
    bool operator==(const Bigint& other) const { return compare(other) == 0; }
    bool operator!=(const Bigint& other) const { return compare(other) != 0; }

    // Arithmetic for non-negative operands; a result keeps the sign of the left operand.
    Bigint& operator+=(const Bigint& other);
    Bigint operator+(const Bigint& other) const;
    // For a left operand at least as large as the right one.
    Bigint& operator-=(const Bigint& other);
    Bigint operator-(const Bigint& other) const;
    Bigint& operator*=(int factor);
    Bigint operator*(long long factor) const;
    Bigint operator*(const Bigint& other) const;
    Bigint& operator*=(const Bigint& other);
    // Adds the value from the segment `skip_` on.
    Bigint& operator+=(long long value);
    Bigint operator+(long long value) const;
    // Halves the value n times and returns a copy of the result.
    Bigint operator>>(int n);

    // The n-th power (n at least 1); every power computed on the way is kept in the memo.
    Bigint pow(int n, std::map<int, Bigint>& memo) const;
    Bigint pow(int n) const;
    static Bigint factorial(int n);

    int digits() const;
    static int segment_length(int segment);
    int trailing_zeros() const;
    // The i-th decimal digit from the left; an index outside the decimal text throws
    // std::out_of_range.
    int operator[](int i) const;

    StringC toString() const;
    // Hexadecimal digits of the magnitude (0-9, A-F), at least `minimum` of them, else an even count;
    // "0x" in front with the prefix. Zero gives "00".
    StringC toHexString(bool prefix, int minimum) const;
    // "number: <count>", then " content:" and each segment, least significant first.
    StringC toSerial() const;

    bool isPositive() const { return positive_; }
    const std::vector<std::int32_t>& segments() const { return segments_; }

    friend std::ostream& operator<<(std::ostream& out, const Bigint& value);
    friend std::istream& operator>>(std::istream& in, Bigint& value);

  private:
    // Segments above the most significant non-zero one are ignored by comparison and output.
    int significantCount() const;
    int compareMagnitude(const Bigint& other) const;
    void addMagnitude(const Bigint& other);
    void subtractMagnitude(const Bigint& other);
    void dropZeroTop(std::size_t keep);
    std::string decimalText() const;

    std::vector<std::int32_t> segments_;
    bool positive_ = true;
    int base_ = kBase;
    int skip_ = 0;
};

Bigint abs(const Bigint& value);
BytestringC to_string(const Bigint& value);
