/*
 * Implements the integer as a row of base-1,000,000,000 segments, lowest first, beside a separate
 * sign. Numbers and text are cut into segments on the way in; arithmetic walks the segments with a
 * carry or borrow, and output joins them in decimal or converts them to hexadecimal by repeated
 * division. Multiplying by a value of several segments goes through operator+=(long long), steered
 * by skip_. Zero may be an empty row or a row of zero segments, and both compare alike and print
 * as 0 in decimal.
 */
#include "postage/Bigint.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>

namespace {

// Hexadecimal digits are taken seven at a time: 16^7 = 2^28, and a remainder below 2^28 times the
// base plus a segment stays far inside 64 bits.
constexpr int kHexDigitsPerStep = 7;
constexpr std::uint64_t kHexStep = std::uint64_t{1} << (4 * kHexDigitsPerStep);

// Cuts off nine digits at a time: 1234567890123 gives 567890123 and then 1234. For 0 there is no
// segment at all.
std::vector<std::int32_t> segmentsOf(unsigned long long magnitude)
{
    std::vector<std::int32_t> segments;
    while (magnitude > 0) {
        segments.push_back(static_cast<std::int32_t>(magnitude % Bigint::kBase));
        magnitude /= Bigint::kBase;
    }
    return segments;
}

// Subtracting from 0 in unsigned arithmetic gives the magnitude even for the smallest long long,
// whose own negation would overflow.
unsigned long long magnitudeOf(long long value)
{
    return value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
}

// The white space that StringC::trim removes.
bool isWhiteSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

[[noreturn]] void notANumber()
{
    throw std::runtime_error("can't convert to Bigint");
}

} // namespace

Bigint::Bigint(long long value) : segments_(segmentsOf(magnitudeOf(value))), positive_(value >= 0) {}

Bigint::Bigint(const std::string& text)
{
    StringC converted;
    converted.set(text.c_str());
    set(converted);
}

Bigint Bigint::operator=(const long long& value)
{
    segments_ = segmentsOf(magnitudeOf(value));
    if (segments_.empty())
        segments_.push_back(0);
    return *this;
}

void Bigint::set(long long value)
{
    base_ = kBase;
    positive_ = value >= 0;
    const std::vector<std::int32_t> more = segmentsOf(magnitudeOf(value));
    segments_.insert(segments_.end(), more.begin(), more.end());
}

void Bigint::set(const StringC& text)
{
    base_ = kBase;
    // The digits lie between the blanks around the text and, after a sign, around the rest.
    const std::u16string_view units = text.view();
    std::size_t first = 0;
    std::size_t last = units.size();
    auto trim = [&] {
        while (first < last && isWhiteSpace(units[first]))
            ++first;
        while (last > first && isWhiteSpace(units[last - 1]))
            --last;
    };
    trim();
    if (first == last)
        return;
    positive_ = units[first] != u'-';
    if (units[first] == u'-' || units[first] == u'+') {
        // Trimming again after the sign lets "- 5" pass.
        ++first;
        trim();
    }
    // Works from the right so that each segment below the top one takes exactly nine digits:
    // "12000000345" yields 345, then 12. Nine digits stay below kBase and fit 32 bits.
    for (std::size_t end = last; end > first;) {
        const std::size_t start = end - first > kDigitsPerSegment ? end - kDigitsPerSegment : first;
        std::int32_t segment = 0;
        for (std::size_t i = start; i < end; ++i) {
            const char16_t c = units[i];
            if (c < u'0' || c > u'9')
                notANumber();
            segment = segment * 10 + (c - u'0');
        }
        segments_.push_back(segment);
        end = start;
    }
}

void Bigint::clear()
{
    *this = Bigint();
}

Bigint& Bigint::abs()
{
    positive_ = true;
    return *this;
}

Bigint abs(const Bigint& value)
{
    Bigint copy = value;
    return copy.abs();
}

// --- comparison -------------------------------------------------------------------------------------

int Bigint::significantCount() const
{
    int n = static_cast<int>(segments_.size());
    while (n > 0 && segments_[static_cast<std::size_t>(n - 1)] == 0)
        --n;
    return n;
}

// The segment count decides first; with equal counts, the highest differing segment does. Zero
// segments at the top are not counted, so {5, 0} equals {5}.
int Bigint::compareMagnitude(const Bigint& other) const
{
    const int mine = significantCount();
    const int theirs = other.significantCount();
    if (mine != theirs)
        return mine < theirs ? -1 : 1;
    for (int i = mine - 1; i >= 0; --i) {
        const auto a = segments_[static_cast<std::size_t>(i)];
        const auto b = other.segments_[static_cast<std::size_t>(i)];
        if (a != b)
            return a < b ? -1 : 1;
    }
    return 0;
}

// The sign outranks the size, and of two negative values the one with the larger magnitude is
// smaller: -5 against -3 gives -1.
int Bigint::compare(const Bigint& other) const
{
    if (positive_ != other.positive_)
        return positive_ ? 1 : -1;
    const int magnitude = compareMagnitude(other);
    return positive_ ? magnitude : -magnitude;
}

// --- addition and subtraction -----------------------------------------------------------------------

void Bigint::addMagnitude(const Bigint& other)
{
    if (segments_.size() < other.segments_.size())
        segments_.resize(other.segments_.size(), 0);
    // The carry is 0 or 1, as two segments and a carry reach at most 1,999,999,999.
    std::int64_t carry = 0;
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        std::int64_t sum = segments_[i] + carry;
        if (i < other.segments_.size())
            sum += other.segments_[i];
        carry = sum >= kBase ? 1 : 0;
        segments_[i] = static_cast<std::int32_t>(sum - carry * kBase);
        if (carry == 0 && i >= other.segments_.size())
            return;
    }
    if (carry > 0)
        segments_.push_back(static_cast<std::int32_t>(carry));
}

// The left magnitude must be at least as large as the other, since a borrow left over after the
// top segment is dropped. For 1,000,000,000 - 1 the row {0, 1} becomes {999999999, 0} and loses
// its top zero. Equal values leave one zero segment.
void Bigint::subtractMagnitude(const Bigint& other)
{
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        std::int64_t difference = segments_[i] - borrow;
        if (i < other.segments_.size())
            difference -= other.segments_[i];
        borrow = difference < 0 ? 1 : 0;
        segments_[i] = static_cast<std::int32_t>(difference + borrow * kBase);
    }
    dropZeroTop(1);
}

void Bigint::dropZeroTop(std::size_t keep)
{
    while (segments_.size() > keep && segments_.back() == 0)
        segments_.pop_back();
}

// A negative right operand has its magnitude subtracted, under the same condition on size: 5 +
// (-3) gives 2.
Bigint& Bigint::operator+=(const Bigint& other)
{
    if (!other.positive_) {
        subtractMagnitude(other);
        return *this;
    }
    addMagnitude(other);
    return *this;
}

Bigint Bigint::operator+(const Bigint& other) const
{
    Bigint sum = *this;
    return sum += other;
}

Bigint& Bigint::operator-=(const Bigint& other)
{
    subtractMagnitude(other);
    return *this;
}

Bigint Bigint::operator-(const Bigint& other) const
{
    Bigint difference = *this;
    return difference -= other;
}

// With skip_ at 1, adding 5 to an empty row gives {0, 5}, which is 5,000,000,000. The carry starts
// as the whole value and may span several segments, so the loop spreads it until nothing is left.
Bigint& Bigint::operator+=(long long value)
{
    std::size_t at = static_cast<std::size_t>(std::max(skip_, 0));
    unsigned long long carry = magnitudeOf(value);
    while (carry > 0) {
        if (segments_.size() <= at)
            segments_.resize(at + 1, 0);
        const unsigned long long sum = static_cast<unsigned long long>(segments_[at]) + carry;
        segments_[at] = static_cast<std::int32_t>(sum % kBase);
        carry = sum / kBase;
        ++at;
    }
    return *this;
}

Bigint Bigint::operator+(long long value) const
{
    Bigint sum = *this;
    return sum += value;
}

// --- multiplication ---------------------------------------------------------------------------------

Bigint& Bigint::operator*=(int factor)
{
    if (factor < 0)
        positive_ = !positive_;
    // Widening before the negation keeps the smallest int from overflowing.
    const std::int64_t multiplier = factor < 0 ? -static_cast<std::int64_t>(factor) : factor;
    std::int64_t carry = 0;
    for (std::int32_t& segment : segments_) {
        const std::int64_t product = segment * multiplier + carry;
        segment = static_cast<std::int32_t>(product % kBase);
        carry = product / kBase;
    }
    // The carry can reach about 2^31, more than one segment holds, hence a loop.
    while (carry > 0) {
        segments_.push_back(static_cast<std::int32_t>(carry % kBase));
        carry /= kBase;
    }
    return *this;
}

Bigint Bigint::operator*(long long factor) const
{
    Bigint product = *this;
    return product *= static_cast<int>(factor);
}

// A right operand of one segment fits an int and takes the short way. Otherwise each pair of
// segments is multiplied, which stays below 10^18 and so within long long, and added at position i
// + j.
Bigint Bigint::operator*(const Bigint& other) const
{
    if (other.segments_.size() == 1) {
        Bigint product = *this;
        return product *= other.segments_[0];
    }
    Bigint product;
    product.positive_ = positive_;
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        for (std::size_t j = 0; j < other.segments_.size(); ++j) {
            product.skip_ = static_cast<int>(i + j);
            product += static_cast<long long>(segments_[i]) * other.segments_[j];
        }
    }
    // A skip_ left over would shift later additions to the product.
    product.skip_ = 0;
    return product;
}

Bigint& Bigint::operator*=(const Bigint& other)
{
    *this = *this * other;
    return *this;
}

// Each step goes from the top down and passes an odd remainder on as a whole kBase: {0, 3} becomes
// {500000000, 1}, half of 3,000,000,000. The halving changes this object as well as the returned
// copy.
Bigint Bigint::operator>>(int n)
{
    for (int step = 0; step < n; ++step) {
        std::int64_t carry = 0;
        for (std::size_t i = segments_.size(); i-- > 0;) {
            const std::int64_t value = segments_[i] + carry * kBase;
            segments_[i] = static_cast<std::int32_t>(value / 2);
            carry = value % 2;
        }
    }
    dropZeroTop(0);
    return *this;
}

// Splits n into the largest power of two below it and the rest: 10 into 8 and 2, 8 into 4 and 4,
// where the memo spares the second calculation. The memo is keyed by the exponent alone, so it
// must not be shared between different bases.
Bigint Bigint::pow(int n, std::map<int, Bigint>& memo) const
{
    if (n <= 1)
        return *this;
    if (const auto known = memo.find(n); known != memo.end())
        return known->second;
    int power = 1;
    while (power * 2 < n)
        power *= 2;
    const Bigint result = pow(power, memo) * pow(n - power, memo);
    memo[n] = result;
    return result;
}

Bigint Bigint::pow(int n) const
{
    std::map<int, Bigint> memo;
    return pow(n, memo);
}

Bigint Bigint::factorial(int n)
{
    // n! as the product of running sums: n (n + (n-2)) (n + (n-2) + (n-4)) ... for even n; an odd n
    // is taken out first and the rest is (n-1)!.
    Bigint result(1);
    int top = n;
    if (n % 2 == 1) {
        result = Bigint(n);
        top = n - 1;
    }
    long long sum = 0;
    // For 6 the sums are 6, 10 and 12, and 6 * 10 * 12 = 720. For 0 the loop does not run and 1
    // remains.
    for (int k = top; k >= 2; k -= 2) {
        sum += k;
        result = result * Bigint(sum);
    }
    return result;
}

// --- queries and output -----------------------------------------------------------------------------

int Bigint::segment_length(int segment)
{
    int length = 0;
    for (; segment != 0; segment /= 10)
        ++length;
    return length;
}

// Segments below the top count as nine digits, zeros included: {0, 5} gives 9 + 1 = 10.
int Bigint::digits() const
{
    if (segments_.empty())
        return 0;
    return static_cast<int>(segments_.size() - 1) * kDigitsPerSegment + segment_length(segments_.back());
}

int Bigint::trailing_zeros() const
{
    const std::string text = decimalText();
    // Zero counts as one trailing zero and is handled apart, because the search below would find
    // no other digit in it.
    if (text == "0")
        return 1;
    const std::size_t last = text.find_last_not_of('0');
    return static_cast<int>(text.size() - 1 - last);
}

// std::to_string drops leading zeros, so segments below the top are padded to nine digits: {5, 1}
// must read 1000000005, not 15. The sign is left to the caller.
std::string Bigint::decimalText() const
{
    const int count = significantCount();
    if (count == 0)
        return "0";
    std::string text = std::to_string(segments_[static_cast<std::size_t>(count - 1)]);
    for (int i = count - 2; i >= 0; --i) {
        const std::string segment = std::to_string(segments_[static_cast<std::size_t>(i)]);
        text.append(static_cast<std::size_t>(kDigitsPerSegment) - segment.size(), '0');
        text += segment;
    }
    return text;
}

// The sign is not counted as a position. The whole text is rebuilt on each call, which makes a
// walk over many digits costly.
int Bigint::operator[](int i) const
{
    const std::string text = decimalText();
    if (i < 0 || static_cast<std::size_t>(i) >= text.size())
        throw std::out_of_range("Bigint digit index outside the decimal text");
    return text[static_cast<std::size_t>(i)] - '0';
}

std::ostream& operator<<(std::ostream& out, const Bigint& value)
{
    const std::string text = value.decimalText();
    if (!value.positive_ && text != "0")
        out << '-';
    return out << text;
}

std::istream& operator>>(std::istream& in, Bigint& value)
{
    std::string word;
    if (in >> word) {
        // set() appends, so the old value has to go first. A failed read leaves the value
        // untouched; a word that is no number throws after the clearing.
        value.clear();
        StringC text;
        text.set(word.c_str());
        value.set(text);
    }
    return in;
}

StringC Bigint::toString() const
{
    std::ostringstream out;
    out << *this;
    StringC text;
    text.set(out.str().c_str());
    return text;
}

BytestringC to_string(const Bigint& value)
{
    std::ostringstream out;
    out << value;
    return BytestringC(out.str().c_str());
}

StringC Bigint::toHexString(bool prefix, int minimum) const
{
    static constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";
    if (segments_.empty())
        return StringC(u"00");
    // Repeated division of the magnitude by 16^7, least significant digits first.
    std::vector<std::int32_t> work(segments_.begin(), segments_.begin() + significantCount());
    std::u16string reversed;
    reversed.reserve(work.size() * 8);
    while (!work.empty()) {
        std::uint64_t remainder = 0;
        for (std::size_t i = work.size(); i-- > 0;) {
            const std::uint64_t value = remainder * kBase + static_cast<std::uint64_t>(work[i]);
            work[i] = static_cast<std::int32_t>(value / kHexStep);
            remainder = value % kHexStep;
        }
        while (!work.empty() && work.back() == 0)
            work.pop_back();
        // While higher segments remain, all seven digits are written, zeros included; the last
        // round stops at its highest non-zero digit. 268435456 gives seven zeros and then 1,
        // turned round below to 10000000.
        for (int d = 0; d < kHexDigitsPerStep && (remainder > 0 || !work.empty()); ++d) {
            reversed += kHexDigits[remainder % 16];
            remainder /= 16;
        }
    }
    // 4095 gives FFF: a minimum of 6 pads it to 000FFF, a minimum of 3 leaves it, and without one
    // it becomes 0FFF, so that the digits pair into bytes. The prefix does not count.
    std::size_t width = reversed.size();
    if (minimum > 0)
        width = std::max(width, static_cast<std::size_t>(minimum));
    else if (width % 2 == 1)
        ++width;
    std::u16string text = prefix ? u"0x" : u"";
    text.append(width - reversed.size(), u'0');
    text.append(reversed.rbegin(), reversed.rend());
    return StringC(text.c_str(), text.c_str() + text.size());
}

// Shows the segments as they are held, without padding or sign: 1000000005 gives "number: 2
// content: 5 1".
StringC Bigint::toSerial() const
{
    std::string text = "number: " + std::to_string(segments_.size());
    if (!segments_.empty()) {
        text += " content:";
        for (const std::int32_t segment : segments_)
            text += " " + std::to_string(segment);
    }
    StringC result;
    result.set(text.c_str());
    return result;
}
