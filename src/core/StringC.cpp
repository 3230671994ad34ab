#include "core/StringC.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "core/CharClasses.h"
#include "core/TextCodecs.h"

// The buffer rule, applied by every edit that changes the length to n units (need = n + 1):
//  1. the buffer stays when need fits and either the keep-capacity flag is set or no more than maxwaste
//     units would be spare;
//  2. otherwise a new buffer replaces it: the inline area for up to three units, else a heap array of
//     exactly need units; growth at the front or the end beyond 65,536 units first raises maxwaste by a
//     quarter of the need and adds the raised maxwaste to the need, so that long texts grow in steps.
// fitForAssign(), openGap() and remove() apply it, and everything else is built on them, but for
// replaceOccurrences(), which works out the outcome of a whole series of edits at once. The previous heap
// array is freed only after the new text is in place, so that a string may be edited with a text taken from
// itself.

namespace {

using HeapArray = std::unique_ptr<char16_t[]>;

constexpr int notFound = -1;

int toIndex(size_t position)
{
    return position == std::u16string_view::npos ? notFound : static_cast<int>(position);
}

void moveUnits(char16_t* dst, char16_t const* src, int64_t n)
{
    if (n > 0)
        std::memmove(dst, src, static_cast<size_t>(n) * sizeof(char16_t));
}

std::u16string_view viewOf(char16_t const* text)
{
    return text ? std::u16string_view(text) : std::u16string_view();
}

bool isDecimalDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The units that trimming removes: blank, TAB, LF, FF and CR (not VT, not the no-break space).
bool isTrimmed(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

// Folds that hold whatever the locale: the German umlauts, and the sharp s, which has no one-unit
// upper case.
struct FixedFold
{
    char16_t from;
    char16_t to;
};
constexpr FixedFold fixedFolds[] = {
    {u'\u00E4', u'\u00C4'}, {u'\u00F6', u'\u00D6'}, {u'\u00FC', u'\u00DC'}, {u'\u00DF', u'\u00DF'}};

bool isSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// Matching ignoring case: a unit of this string against a unit of the other text.
bool unitsMatch(char16_t a, char16_t b)
{
    if (a == b)
        return true;
    char16_t folded = StringC::to_upper(a);
    return folded == b || folded == StringC::to_upper(b);
}

// The other text of a comparison, unit by unit up to its terminating 0; byte texts give one unit per byte.
template <class Unit> char16_t unitAt(Unit const* text, int index)
{
    if constexpr (sizeof(Unit) == 1)
        return static_cast<unsigned char>(text[index]);
    else
        return text[index];
}

template <class Unit> int compareUnits(char16_t const* own, Unit const* other)
{
    if (!other)
        return own[0];
    for (int i = 0;; ++i) {
        char16_t a = own[i];
        char16_t b = unitAt(other, i);
        if (a != b)
            return int(a) - int(b);
        if (a == 0)
            return 0;
    }
}

template <class Unit> int compareUnitsIgnoringCase(char16_t const* own, int length, Unit const* other)
{
    if (!other)
        return length == 0 ? 0 : own[0];
    for (int i = 0; i < length; ++i) {
        char16_t b = unitAt(other, i);
        if (!unitsMatch(own[i], b))
            return int(own[i]) - int(b);
    }
    return -int(unitAt(other, length));
}

// Whether the bytes of a 0-terminated text, each taken as one unit, occur in own from index on.
bool bytesMatchAt(std::u16string_view own, size_t index, char const* text, bool ignoreCase)
{
    for (; text && *text; ++text, ++index) {
        if (index >= own.size())
            return false;
        char16_t const unit = static_cast<unsigned char>(*text);
        if (ignoreCase ? !unitsMatch(own[index], unit) : own[index] != unit)
            return false;
    }
    return true;
}

} // namespace

// --- storage -------------------------------------------------------------------------------------

int32_t StringC::newCapacity(int64_t need, bool withReserve)
{
    if (withReserve && need > reserveThreshold) {
        int64_t raised = int64_t(maxwaste) + need / 4;
        if (need + raised > INT32_MAX)
            throw std::bad_array_new_length();
        maxwaste = static_cast<int32_t>(raised);
        need += raised;
    }
    if (need > INT32_MAX)
        throw std::bad_array_new_length();
    return static_cast<int32_t>(need);
}

char16_t* StringC::allocate(int32_t capacity)
{
    return capacity <= inlineCapacity ? inline_ : new char16_t[static_cast<size_t>(capacity)];
}

char16_t* StringC::install(char16_t* buffer, int32_t capacity)
{
    char16_t* previous = onHeap() && buffer != buffer_ ? buffer_ : nullptr;
    buffer_ = buffer;
    capacity_ = capacity;
    return previous;
}

void StringC::construct(char16_t const* a, int64_t na, char16_t const* b, int64_t nb)
{
    int64_t n = na + nb;
    int32_t capacity = n + 1 <= inlineCapacity ? inlineCapacity : newCapacity(n + 1, false);
    buffer_ = allocate(capacity);
    capacity_ = capacity;
    moveUnits(buffer_, a, na);
    moveUnits(buffer_ + na, b, nb);
    length_ = static_cast<int32_t>(n);
    buffer_[length_] = 0;
}

void StringC::takeStorage(StringC& other) noexcept
{
    if (onHeap())
        delete[] buffer_;
    if (other.onHeap()) {
        buffer_ = other.buffer_;
    } else {
        std::copy(other.inline_, other.inline_ + inlineCapacity, inline_);
        buffer_ = inline_;
    }
    length_ = other.length_;
    capacity_ = other.capacity_;
    other.buffer_ = other.inline_;
    other.inline_[0] = 0;
    other.length_ = 0;
    other.capacity_ = inlineCapacity;
}

bool StringC::aliases(char16_t const* text) const
{
    // std::less orders pointers into different arrays too.
    std::less<char16_t const*> const before;
    return !before(text, buffer_) && before(text, buffer_ + capacity_);
}

char16_t* StringC::fitForAssign(int64_t n)
{
    if (keepsBuffer(n + 1))
        return nullptr;
    int32_t capacity = newCapacity(n + 1, false);
    return install(allocate(capacity), capacity);
}

char16_t* StringC::openGap(int index, int64_t n)
{
    int64_t need = int64_t(length_) + n + 1;
    char16_t* previous = nullptr;
    if (keepsBuffer(need)) {
        moveUnits(buffer_ + index + n, buffer_ + index, length_ - index + 1);
    } else {
        bool withReserve = index == 0 || index == length_;
        int32_t capacity = newCapacity(need, withReserve);
        char16_t* fresh = allocate(capacity);
        if (fresh == buffer_) {
            moveUnits(buffer_ + index + n, buffer_ + index, length_ - index + 1);
        } else {
            moveUnits(fresh, buffer_, index);
            moveUnits(fresh + index + n, buffer_ + index, length_ - index + 1);
        }
        previous = install(fresh, capacity);
    }
    length_ = static_cast<int32_t>(length_ + n);
    return previous;
}

StringC& StringC::assignUnits(char16_t const* text, int64_t n)
{
    HeapArray previous(fitForAssign(n));
    moveUnits(buffer_, text, n);
    length_ = static_cast<int32_t>(n);
    buffer_[length_] = 0;
    return *this;
}

StringC& StringC::insertUnits(int index, char16_t const* text, int64_t n)
{
    if (n <= 0)
        return *this;
    // Moving the units behind the gap would shift a text taken from this very string.
    std::u16string copy;
    if (index < length_ && aliases(text)) {
        copy.assign(text, static_cast<size_t>(n));
        text = copy.data();
    }
    HeapArray previous(openGap(index, n));
    moveUnits(buffer_ + index, text, n);
    return *this;
}

// --- construction and lifetime -------------------------------------------------------------------

StringC::StringC(char16_t c)
{
    construct(&c, 1);
}

StringC::StringC(char c)
{
    char16_t unit = static_cast<unsigned char>(c);
    construct(&unit, 1);
}

StringC::StringC(char16_t c, int n)
{
    n = std::max(n, 0);
    int32_t capacity = n + 1 <= inlineCapacity ? inlineCapacity : newCapacity(int64_t(n) + 1, false);
    buffer_ = allocate(capacity);
    capacity_ = capacity;
    length_ = c == 0 ? 0 : n;
    std::fill(buffer_, buffer_ + length_, c);
    buffer_[length_] = 0;
}

StringC::StringC(char16_t const* text)
{
    std::u16string_view units = viewOf(text);
    construct(units.data(), units.size());
}

StringC::StringC(unsigned short const* text)
{
    // Copied unit by unit: reading the array through char16_t would break type-based aliasing.
    int64_t n = 0;
    while (text && text[n] != 0)
        ++n;
    HeapArray previous(fitForAssign(n));
    std::copy(text, text + n, buffer_);
    length_ = static_cast<int32_t>(n);
    buffer_[length_] = 0;
}

StringC::StringC(char16_t const* first, char16_t const* last)
{
    construct(first, std::max<int64_t>(last - first, 0));
}

StringC::StringC(std::u16string const& text)
{
    construct(text.data(), text.size());
}

StringC::StringC(std::u16string_view text)
{
    construct(text.data(), text.size());
}

StringC::StringC(std::string const& bytes)
{
    HeapArray previous(fitForAssign(static_cast<int64_t>(bytes.size())));
    std::transform(bytes.begin(), bytes.end(), buffer_,
                   [](char b) { return char16_t(static_cast<unsigned char>(b)); });
    length_ = static_cast<int32_t>(bytes.size());
    buffer_[length_] = 0;
}

StringC::StringC(int n, bool keep)
{
    if (n > inlineCapacity) {
        buffer_ = allocate(n);
        capacity_ = n;
        buffer_[0] = 0;
    }
    keepCapacity_ = keep;
}

StringC::StringC(StringC const& other)
{
    construct(other.buffer_, other.length_);
    tokenPosition_ = other.tokenPosition_;
    keepCapacity_ = other.keepCapacity_;
}

StringC::StringC(StringC&& other) noexcept
{
    if (other.onHeap())
        takeStorage(other);
    else
        construct(other.buffer_, other.length_);
    tokenPosition_ = other.tokenPosition_;
    keepCapacity_ = other.keepCapacity_;
    other.tokenPosition_ = -1;
}

StringC::~StringC()
{
    if (onHeap())
        delete[] buffer_;
}

StringC& StringC::flush()
{
    if (onHeap())
        delete[] buffer_;
    buffer_ = inline_;
    buffer_[0] = 0;
    length_ = 0;
    capacity_ = inlineCapacity;
    tokenPosition_ = -1;
    return *this;
}

// --- assignment ----------------------------------------------------------------------------------

StringC& StringC::operator=(StringC const& other)
{
    if (this == &other)
        return *this;
    assignUnits(other.buffer_, other.length_);
    tokenPosition_ = other.tokenPosition_;
    return *this;
}

StringC& StringC::operator=(StringC&& other)
{
    if (this == &other)
        return *this;
    // Taking over the other's array is only done where copying would have replaced this buffer by one
    // of just that size, so the capacity is the same either way.
    int64_t need = int64_t(other.length_) + 1;
    if (!keepsBuffer(need) && other.onHeap() && other.capacity_ == need)
        takeStorage(other);
    else
        assignUnits(other.buffer_, other.length_);
    tokenPosition_ = other.tokenPosition_;
    return *this;
}

StringC& StringC::operator=(char16_t const* text)
{
    keepCapacity_ = false;
    std::u16string_view units = viewOf(text);
    assignUnits(units.data(), units.size());
    tokenPosition_ = -1;
    return *this;
}

StringC& StringC::operator=(char16_t c)
{
    keepCapacity_ = false;
    assignUnits(&c, 1);
    tokenPosition_ = -1;
    return *this;
}

StringC& StringC::substring(StringC const& other, int start, int count)
{
    if (start < 0 || start >= other.length_ || count <= 0)
        assignUnits(nullptr, 0);
    else
        assignUnits(other.buffer_ + start, std::min(count, other.length_ - start));
    tokenPosition_ = -1;
    return *this;
}

StringC& StringC::set(char const* text)
{
    size_t n = text ? std::strlen(text) : 0;
    HeapArray previous(fitForAssign(static_cast<int64_t>(n)));
    for (size_t i = 0; i < n; ++i)
        buffer_[i] = static_cast<unsigned char>(text[i]);
    length_ = static_cast<int32_t>(n);
    buffer_[length_] = 0;
    tokenPosition_ = -1;
    return *this;
}

StringC& StringC::assign(char16_t const* text, int n)
{
    assignUnits(text, std::max(n, 0));
    tokenPosition_ = -1;
    return *this;
}

// --- editing -------------------------------------------------------------------------------------

StringC& StringC::append(char16_t const* text)
{
    std::u16string_view units = viewOf(text);
    return appendUnits(units.data(), units.size());
}

StringC& StringC::prepend(StringC const& text)
{
    tokenPosition_ = -1;
    return insertUnits(0, text.buffer_, text.length_);
}

StringC& StringC::prepend(char16_t const* text)
{
    tokenPosition_ = -1;
    std::u16string_view units = viewOf(text);
    return insertUnits(0, units.data(), units.size());
}

StringC& StringC::prepend(char16_t c)
{
    tokenPosition_ = -1;
    return insertUnits(0, &c, 1);
}

StringC& StringC::insert(StringC const& text, int index)
{
    tokenPosition_ = -1;
    if (index < 0 || index > length_)
        return *this;
    return insertUnits(index, text.buffer_, text.length_);
}

StringC& StringC::insert(char16_t const* text, int index)
{
    tokenPosition_ = -1;
    if (index < 0 || index > length_)
        return *this;
    std::u16string_view units = viewOf(text);
    return insertUnits(index, units.data(), units.size());
}

StringC& StringC::insert(char16_t c, int index)
{
    tokenPosition_ = -1;
    if (index < 0 || index > length_)
        return *this;
    return insertUnits(index, &c, 1);
}

StringC& StringC::remove(int index, int count)
{
    tokenPosition_ = -1;
    if (count == 0 || index < 0 || index >= length_)
        return *this;
    int32_t end = count < 0 || int64_t(index) + count > length_ ? length_ : index + count;
    int32_t newLength = length_ - (end - index);
    // Removing reassigns the joined text, so a string that lost more than maxwaste units shrinks.
    if (keepsBuffer(newLength + 1)) {
        moveUnits(buffer_ + index, buffer_ + end, length_ - end + 1);
    } else {
        char16_t* fresh = allocate(newLength + 1);
        moveUnits(fresh, buffer_, index);
        moveUnits(fresh + index, buffer_ + end, length_ - end + 1);
        HeapArray previous(install(fresh, newLength + 1));
    }
    length_ = newLength;
    return *this;
}

StringC& StringC::remove_all(char16_t c)
{
    char16_t* end = std::remove(buffer_, buffer_ + length_, c);
    length_ = static_cast<int32_t>(end - buffer_);
    buffer_[length_] = 0;
    tokenPosition_ = -1;
    return *this;
}

StringC& StringC::remove_all(StringC const& text)
{
    if (&text == this)
        return remove_all(StringC(text));
    replaceOccurrences(text.view(), {});
    tokenPosition_ = -1;
    return *this;
}

StringC& StringC::replace_all(char16_t from, char16_t to)
{
    std::replace(buffer_, buffer_ + length_, from, to);
    return *this;
}

StringC& StringC::replace_all(char16_t c, StringC const& text)
{
    if (&text == this)
        return replace_all(c, StringC(text));
    replaceOccurrences(std::u16string_view(&c, 1), text.view());
    tokenPosition_ = -1;
    return *this;
}

StringC& StringC::replace_all(StringC const& from, StringC const& to)
{
    if (&from == this || &to == this)
        return replace_all(StringC(from), StringC(to));
    replaceOccurrences(from.view(), to.view());
    tokenPosition_ = -1;
    return *this;
}

// Replacing occurrences one by one (remove, then insert) would copy the rest of the text for each of
// them. The occurrences do not depend on the order of the edits, so they are found first; the capacity
// that the sequence of removals and insertions would leave (each step with its own buffer rule, growth
// at either end raising maxwaste) is worked out on the numbers alone, and the text is then built once.
void StringC::replaceOccurrences(std::u16string_view from, std::u16string_view to)
{
    if (from.empty())
        return;
    std::vector<int> found;
    for (size_t at = view().find(from); at != std::u16string_view::npos;
         at = view().find(from, at + from.size()))
        found.push_back(static_cast<int>(at));
    if (found.empty())
        return;

    int64_t const removed = static_cast<int64_t>(from.size());
    int64_t const inserted = static_cast<int64_t>(to.size());
    int64_t length = length_;
    int64_t capacity = capacity_;
    auto keeps = [&](int64_t need) {
        return need <= capacity && (keepCapacity_ || capacity - maxwaste <= need);
    };
    for (size_t k = 0; k < found.size(); ++k) {
        int64_t const at = found[k] + static_cast<int64_t>(k) * (inserted - removed);
        length -= removed;
        if (!keeps(length + 1))
            capacity = length + 1;
        if (inserted > 0) {
            if (!keeps(length + inserted + 1))
                capacity = newCapacity(length + inserted + 1, at == 0 || at == length);
            length += inserted;
        }
    }

    // Units are copied segment by segment from the old text; shrinking edits can do this in place.
    auto build = [&](char16_t* target) {
        int64_t written = 0;
        int64_t read = 0;
        for (int at : found) {
            moveUnits(target + written, buffer_ + read, at - read);
            written += at - read;
            moveUnits(target + written, to.data(), inserted);
            written += inserted;
            read = at + removed;
        }
        moveUnits(target + written, buffer_ + read, length_ - read);
        target[length] = 0;
    };
    if (capacity == capacity_ && inserted <= removed) {
        build(buffer_);
    } else if (capacity <= inlineCapacity) {
        char16_t small[inlineCapacity];
        build(small);
        std::copy(small, small + inlineCapacity, inline_);
        HeapArray previous(install(inline_, static_cast<int32_t>(capacity)));
    } else {
        char16_t* fresh = allocate(static_cast<int32_t>(capacity));
        build(fresh);
        HeapArray previous(install(fresh, static_cast<int32_t>(capacity)));
    }
    length_ = static_cast<int32_t>(length);
}

StringC& StringC::replace(int index, int count, StringC const& text)
{
    if (&text == this)
        return replace(index, count, StringC(text));
    remove(index, count);
    if (text.length_ > 0)
        insert(text, index);
    return *this;
}

StringC& StringC::replace(int index, int count, char16_t const* text)
{
    std::u16string_view units = viewOf(text);
    std::u16string copy;
    if (aliases(units.data())) {
        copy.assign(units);
        units = copy;
    }
    remove(index, count);
    if (!units.empty() && index >= 0 && index <= length_)
        insertUnits(index, units.data(), units.size());
    return *this;
}

StringC& StringC::replace(int index, int count, StringC const& source, int from, int n)
{
    // The part of source is clamped as a view on it would be.
    int const available = from < 0 || from >= source.length_ ? 0 : std::min(n, source.length_ - from);
    if (available <= 0)
        return remove(index, count);
    return replace(index, count, StringC(source.buffer_ + from, source.buffer_ + from + available));
}

StringC& StringC::fillup(char16_t c, int width, FillupType where)
{
    if (width <= length_)
        return *this;
    int index = where == fillupFront ? 0 : length_;
    int64_t n = int64_t(width) - length_;
    HeapArray previous(openGap(index, n));
    std::fill(buffer_ + index, buffer_ + index + n, c);
    return *this;
}

StringC StringC::concatenated(StringC const& left, std::u16string_view right)
{
    StringC result;
    int64_t total = int64_t(left.length_) + static_cast<int64_t>(right.size());
    if (total + 1 > reserveThreshold) {
        // Long texts take the appending road, which gives them a reserve.
        result = left;
        result.appendUnits(right.data(), static_cast<int64_t>(right.size()));
    } else {
        // A copy of left followed by an exact-fit append: the same capacity in one allocation.
        result.construct(left.buffer_, left.length_, right.data(), static_cast<int64_t>(right.size()));
    }
    result.tokenPosition_ = left.tokenPosition_;
    result.keepCapacity_ = left.keepCapacity_;
    return result;
}

StringC operator+(StringC const& left, StringC const& right)
{
    return StringC::concatenated(left, right.view());
}

StringC operator+(StringC const& left, char16_t const* right)
{
    return StringC::concatenated(left, viewOf(right));
}

// --- searching -----------------------------------------------------------------------------------

int StringC::find(StringC const& text, int start) const
{
    if (text.length_ == 0)
        return notFound;
    return toIndex(view().find(text.view(), static_cast<size_t>(std::max(start, 0))));
}

int StringC::find(char16_t const* text, int start) const
{
    std::u16string_view units = viewOf(text);
    if (units.empty())
        return notFound;
    return toIndex(view().find(units, static_cast<size_t>(std::max(start, 0))));
}

int StringC::find(char16_t c, int start) const
{
    if (start >= length_)
        return notFound;
    return toIndex(view().find(c, static_cast<size_t>(std::max(start, 0))));
}

int StringC::rfind(StringC const& text, int end) const
{
    int limit = end < 0 || end >= length_ ? length_ : end;
    if (text.length_ == 0)
        return limit;
    if (text.length_ > limit)
        return notFound;
    return toIndex(view().substr(0, static_cast<size_t>(limit)).rfind(text.view()));
}

bool StringC::contains_digits() const
{
    return std::any_of(buffer_, buffer_ + length_, isDecimalDigit);
}

int StringC::find_first_of(StringC const& set, int start) const
{
    return toIndex(view().find_first_of(set.view(), static_cast<size_t>(std::max(start, 0))));
}

int StringC::find_first_of(char16_t const* set, int start) const
{
    return toIndex(view().find_first_of(viewOf(set), static_cast<size_t>(std::max(start, 0))));
}

int StringC::find_first_of(char16_t c, int start) const
{
    return find(c, start);
}

int StringC::find_first_not_of(StringC const& set, int start) const
{
    return toIndex(view().find_first_not_of(set.view(), static_cast<size_t>(std::max(start, 0))));
}

int StringC::find_first_not_of(char16_t const* set, int start) const
{
    return toIndex(view().find_first_not_of(viewOf(set), static_cast<size_t>(std::max(start, 0))));
}

int StringC::find_first_not_of(char16_t c, int start) const
{
    return toIndex(view().find_first_not_of(c, static_cast<size_t>(std::max(start, 0))));
}

int StringC::find_last_of(StringC const& set, int start) const
{
    return find_last_of(set.wc_str(), start);
}

int StringC::find_last_of(char16_t const* set, int start) const
{
    // A start of 0 (or out of range) searches the whole string.
    size_t from = start <= 0 || start >= length_ ? std::u16string_view::npos : static_cast<size_t>(start);
    return toIndex(view().find_last_of(viewOf(set), from));
}

int StringC::find_last_of(char16_t c, int start) const
{
    size_t from = start <= 0 || start >= length_ ? std::u16string_view::npos : static_cast<size_t>(start);
    return toIndex(view().find_last_of(c, from));
}

bool StringC::matchesAt(int index, std::u16string_view text, bool ignoreCase) const
{
    if (index < 0 || index > length_ || text.size() > static_cast<size_t>(length_ - index))
        return false;
    std::u16string_view own = view().substr(static_cast<size_t>(index), text.size());
    if (!ignoreCase)
        return own == text;
    return std::equal(own.begin(), own.end(), text.begin(), unitsMatch);
}

bool StringC::startsWith(StringC const& text, int index) const
{
    return index < length_ && matchesAt(index, text.view(), false);
}

bool StringC::startsWith(char16_t const* text, int index) const
{
    return index < length_ && matchesAt(index, viewOf(text), false);
}

bool StringC::startsWith(char const* text, int index) const
{
    return index >= 0 && index < length_ && bytesMatchAt(view(), static_cast<size_t>(index), text, false);
}

bool StringC::startsWithIgnoreCases(StringC const& text, int index) const
{
    return index < length_ && matchesAt(index, text.view(), true);
}

bool StringC::startsWithIgnoreCases(char16_t const* text, int index) const
{
    return index < length_ && matchesAt(index, viewOf(text), true);
}

bool StringC::startsWithIgnoreCases(char const* text, int index) const
{
    return index >= 0 && index < length_ && bytesMatchAt(view(), static_cast<size_t>(index), text, true);
}

bool StringC::endsWith(StringC const& text) const
{
    return text.length_ <= length_ && matchesAt(length_ - text.length_, text.view(), false);
}

bool StringC::endsWithIgnoreCases(StringC const& text) const
{
    return text.length_ <= length_ && matchesAt(length_ - text.length_, text.view(), true);
}

// --- comparison ----------------------------------------------------------------------------------

int StringC::compare(StringC const& other) const
{
    return compareUnits(buffer_, other.buffer_);
}
int StringC::compare(char16_t const* other) const
{
    return compareUnits(buffer_, other);
}
int StringC::compare(char const* other) const
{
    return compareUnits(buffer_, other);
}

int StringC::compareIgnoreCases(StringC const& other) const
{
    return compareUnitsIgnoringCase(buffer_, length_, other.buffer_);
}
int StringC::compareIgnoreCases(char16_t const* other) const
{
    return compareUnitsIgnoringCase(buffer_, length_, other);
}
int StringC::compareIgnoreCases(char const* other) const
{
    return compareUnitsIgnoringCase(buffer_, length_, other);
}

bool StringC::operator|=(StringC const& other) const
{
    return length_ == other.length_ && compareIgnoreCases(other) == 0;
}

int StringC::wcscmp(char16_t const* a, char16_t const* b)
{
    int difference = viewOf(a).compare(viewOf(b));
    return (difference > 0) - (difference < 0);
}

void StringC::wcscpy(char16_t* dst, char16_t const* src)
{
    while ((*dst++ = *src++) != 0) {
    }
}

// --- case and character classes ------------------------------------------------------------------

char16_t StringC::to_upper(char16_t c)
{
    // Outside a-z no ASCII character has an upper case.
    if (c < 0x80 && (c < u'a' || c > u'z'))
        return c;
    for (FixedFold const& fold : fixedFolds)
        if (c == fold.from)
            return fold.to;
    if (isSurrogate(c))
        return c;
    const char32_t upper = upperCaseOf(c);
    return upper <= 0xFFFF ? static_cast<char16_t>(upper) : c;
}

namespace {

// Maps each character in place: a surrogate pair as the one character it stands for, kept when its
// image would not take two units as well (no such mapping exists in Unicode's simple case pairs).
template <typename Map> void mapCharacters(char16_t* units, int length, Map map)
{
    const auto n = static_cast<size_t>(length);
    size_t width = 0;
    for (size_t i = 0; i < n; i += width) {
        const char32_t character = textcodec::characterAt(units, n, i, width);
        if (width == 1) {
            units[i] = map(units[i]);
            continue;
        }
        const char32_t mapped = map(character);
        if (mapped > 0xFFFF && mapped <= 0x10FFFF) {
            units[i] = static_cast<char16_t>(0xD800 + ((mapped - 0x10000) >> 10));
            units[i + 1] = static_cast<char16_t>(0xDC00 + ((mapped - 0x10000) & 0x3FF));
        }
    }
}

// Whether every character of the units is of a class; a surrogate pair counts as its character.
template <typename Class> bool allCharacters(const char16_t* units, int length, Class isOfClass)
{
    const auto n = static_cast<size_t>(length);
    size_t width = 0;
    for (size_t i = 0; i < n; i += width)
        if (!isOfClass(textcodec::characterAt(units, n, i, width)))
            return false;
    return true;
}

} // namespace

StringC& StringC::to_upper()
{
    mapCharacters(buffer_, length_, [](char32_t c) -> char32_t {
        return c <= 0xFFFF ? to_upper(static_cast<char16_t>(c)) : upperCaseOf(c);
    });
    return *this;
}

StringC& StringC::to_lower()
{
    mapCharacters(buffer_, length_, [](char32_t c) -> char32_t {
        const char32_t lower = lowerCaseOf(c);
        return c <= 0xFFFF && lower > 0xFFFF ? c : lower;
    });
    return *this;
}

bool StringC::is_number() const
{
    auto allowed = [](char16_t c) { return isDecimalDigit(c) || c == u'+' || c == u'-' || c == u'.'; };
    return std::all_of(buffer_, buffer_ + length_, allowed) && contains_digits();
}

bool StringC::is_digit() const
{
    return length_ > 0 && std::all_of(buffer_, buffer_ + length_, isDecimalDigit);
}

bool StringC::is_alnum() const
{
    return length_ > 0 && allCharacters(buffer_, length_, [](char32_t c) { return isAlnum(c); });
}

bool StringC::is_alpha() const
{
    return length_ > 0 && allCharacters(buffer_, length_, [](char32_t c) { return isAlpha(c); });
}

// --- trimming and cleanup ------------------------------------------------------------------------

StringC& StringC::trimTrailing()
{
    while (length_ > 0 && isTrimmed(buffer_[length_ - 1]))
        --length_;
    buffer_[length_] = 0;
    tokenPosition_ = -1;
    return *this;
}

StringC& StringC::trimLeading()
{
    int count = 0;
    while (count < length_ && isTrimmed(buffer_[count]))
        ++count;
    return remove(0, count);
}

StringC& StringC::trim()
{
    return trimTrailing().trimLeading();
}

SubstringC StringC::strip(StripType t, char16_t c)
{
    tokenPosition_ = -1;
    int first = 0;
    int end = length_;
    if (t == stripFront || t == stripBoth)
        while (first < end && buffer_[first] == c)
            ++first;
    if (t == stripEnd || t == stripBoth)
        while (end > first && buffer_[end - 1] == c)
            --end;
    return SubstringC(*this, first, end - first);
}

StringC& StringC::minimize()
{
    int end = length_;
    while (end > 0 && (buffer_[end - 1] == u' ' || buffer_[end - 1] == u'\n'))
        --end;
    remove(end, -1);
    // A text that spans lines keeps its indentation.
    if (length_ > 0 && buffer_[0] == u' ' && find(u'\n', 1) < 0) {
        int count = 0;
        while (count < length_ && buffer_[count] == u' ')
            ++count;
        remove(0, count);
    }
    tokenPosition_ = -1;
    return *this;
}

void StringC::removeCarriageReturns()
{
    remove_all(u'\r');
}

namespace {

// The three control-character cleanups differ only in what they do with the units below a blank (and
// with NEL); CRs are removed before.
char16_t controlToBlankButLF(char16_t c)
{
    return c < 0x20 && c != u'\n' ? u' ' : c;
}
char16_t controlToBlankButTab(char16_t c)
{
    return c < 0x20 && c != u'\t' ? u' ' : c;
}
char16_t controlToBlankButTabLF(char16_t c)
{
    switch (c) {
    case u'\t':
    case u'\n':
        return c;
    case u'\v':
        return u'\u2028';
    case u'\u0085':
        return u'\n';
    default:
        return c < 0x20 ? u' ' : c;
    }
}

} // namespace

StringC& StringC::killControlChar()
{
    removeCarriageReturns();
    std::transform(buffer_, buffer_ + length_, buffer_, controlToBlankButLF);
    return *this;
}

StringC& StringC::killControlCharWithoutTab()
{
    removeCarriageReturns();
    std::transform(buffer_, buffer_ + length_, buffer_, controlToBlankButTab);
    return *this;
}

StringC& StringC::killControlCharWithoutTabNL()
{
    removeCarriageReturns();
    std::transform(buffer_, buffer_ + length_, buffer_, controlToBlankButTabLF);
    return *this;
}

// --- views and hashing ---------------------------------------------------------------------------

SubstringC StringC::operator()(int start, int length)
{
    if (start >= length_)
        return SubstringC(*this, 0, 0);
    return SubstringC(*this, start, length);
}

int StringC::get_hashindex() const
{
    // The shift is arithmetic (a negative h adds -1 to -8); a logical one would file long keys elsewhere.
    uint32_t h = 0;
    for (int i = 0; i < length_; ++i)
        h = static_cast<uint32_t>(static_cast<int32_t>(h) >> 28) + 8u * h + buffer_[i];
    return static_cast<int>(h & 0x3FFFFFFF);
}
