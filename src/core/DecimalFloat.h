#pragma once
// An exact decimal number of 100 significant digits for amounts, prices, percentages and quantities
// that must be computed and printed without a detour through base 2. The value lives on the heap
// behind a pointer that is never null, so this header stays free of the multiprecision library;
// every arithmetic operator allocates its result, which suits amounts, not bulk computation.
#include <memory>

class StringC;

class DecimalFloat
{
  public:
    DecimalFloat();
    DecimalFloat(const DecimalFloat& other);
    DecimalFloat& operator=(const DecimalFloat& other);
    ~DecimalFloat();

    // The exact base-2 value of x (0.1L becomes 0.1000000000000000000013552527...).
    DecimalFloat(long double x);
    // The number written in text: digits with at most one '.', an optional sign and exponent, or
    // inf/infinity/nan. Anything else (blanks, grouping, a decimal comma, the empty text) throws
    // std::runtime_error "Unable to parse the string "<text>" as a floating point value.".
    explicit DecimalFloat(const StringC& text);

    static DecimalFloat zero();

    DecimalFloat operator+() const;
    DecimalFloat operator-() const; // 0 minus the value: never a negative zero

    DecimalFloat operator+(const DecimalFloat& other) const;
    DecimalFloat operator-(const DecimalFloat& other) const;
    DecimalFloat operator*(const DecimalFloat& other) const;
    // Division by zero is no error: ±inf, or nan for 0/0.
    DecimalFloat operator/(const DecimalFloat& other) const;
    DecimalFloat& operator+=(const DecimalFloat& other);
    DecimalFloat& operator-=(const DecimalFloat& other);
    DecimalFloat& operator*=(const DecimalFloat& other);
    DecimalFloat& operator/=(const DecimalFloat& other);

    // A nan compares unequal to everything, itself included, and is neither less nor greater.
    bool operator==(const DecimalFloat& other) const;
    bool operator!=(const DecimalFloat& other) const;
    bool operator<(const DecimalFloat& other) const;
    bool operator<=(const DecimalFloat& other) const;
    bool operator>(const DecimalFloat& other) const;
    bool operator>=(const DecimalFloat& other) const;

    // The whole part, cut toward zero (2.7 gives 2, -2.7 gives -2).
    DecimalFloat truncated() const;

    long double toLongDouble() const;
    // Fixed notation without trailing zeros, exponent, grouping or '+': 2.5, -0.125, 100, 0, inf, nan.
    StringC toString() const;

  private:
    struct Value;
    explicit DecimalFloat(std::unique_ptr<Value> value);

    std::unique_ptr<Value> value_;
};
