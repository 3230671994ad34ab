#pragma once
// What the mark builders of the built-in inserter keywords share: the roles of the pages of an
// envelope, the running counters, the parity marks, the binding groups, the blank marks of a back
// page, and the table that finds the branch of a keyword.
//
// A branch checks the letter's insertions, tests the channel, prepares the counter and calls its
// builder once per page, front and back; a builder appends the marks of one page to the page's
// field list. Back pages get the builder's names with " " and never touch the counter.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "core/StringC.h"

class BVDocPage;
class BVDocument;
class BVFieldList;
class BVOutSelection;
class EnvelopeInfo;
class FileDescriptor;

// The pages of one envelope (one selection of one channel) in output order, and their roles.
class EnvelopePages
{
  public:
    explicit EnvelopePages(const BVOutSelection& envelope);

    int count() const { return count_; }
    bool isFront(int page) const;
    // Page 0.
    static bool isFirstSheet(int page) { return page == 0; }
    // The last page, or the one before it while the last page is a back page.
    bool isLastSheet(int page) const;
    // The number of front pages (F).
    int frontCount() const { return frontCount_; }
    // The front page after which no front page follows.
    bool isLastFront(int page) const { return page == lastFront_; }

  private:
    const BVOutSelection& envelope_;
    int count_ = 0;
    int frontCount_ = 0;
    int lastFront_ = -1;
};

// How a running counter of an output file moves by one front page. The new value is c + step, put
// back into low..high when it leaves the range; with printBeforeStep the old value is put back into
// the range, printed, and stored plus the step.
struct CounterRule
{
    int step = 1;
    int low = 1;
    int high = 7;
    int belowLow = 1;  // the value that stands for one below the range
    int aboveHigh = 1; // the value that stands for one above the range
    bool printBeforeStep = false;
};

namespace counter_rules {
// 1 to 7; any old value below 1 or at or above 7 gives 1.
inline constexpr CounterRule kUpTo7{};
inline constexpr CounterRule kUpTo15{.high = 15};
inline constexpr CounterRule kUpTo63{.high = 63};
// 7 down to 1, 1 is followed by 7.
inline constexpr CounterRule kDownFrom7{.step = -1, .belowLow = 7};
// 0 to 7, 7 is followed by 0; a value below 0 becomes 7.
inline constexpr CounterRule kZeroTo7{.low = 0, .belowLow = 7, .aboveHigh = 0};
// 1 to 7; a value of 0 or less becomes 7, one above 7 becomes 1.
inline constexpr CounterRule kOneTo7{.belowLow = 7};
// The counter digit of the inserter codes: 0 or less prints 7, above 7 prints 1; stored plus one.
inline constexpr CounterRule kCodeDigit{.belowLow = 7, .printBeforeStep = true};
// 0 to 31 printed, 31 is followed by 0; a value below 0 prints 31.
inline constexpr CounterRule kPrint0To31{
    .low = 0, .high = 31, .belowLow = 31, .aboveHigh = 0, .printBeforeStep = true};
// Printed as it is and raised by one, without bound (the letter counter runs through A to Z).
inline constexpr CounterRule kUnbounded{
    .low = INT32_MIN, .high = INT32_MAX - 1, .belowLow = INT32_MIN, .aboveHigh = 0, .printBeforeStep = true};
} // namespace counter_rules

// Moves the counter by one front page and returns the value to print.
int advanceCounter(int& counter, const CounterRule& rule);

// With the file written in reverse page order the counter runs back by the selection's page count,
// before the pages and again after them; a result of 0 or less is raised by the counter's range.
void rewindForReversedPages(int& counter, const BVOutSelection& envelope, int range);

// A parity mark counts other marks of its page: the set bits of a counter or code, an input that
// counts when it is non-zero, or one that counts only when it equals 1 (a tray quantity of 2 prints
// a stroke but is not counted).
enum class Counts { EachSetBit, WhenSet, OnlyWhenOne };
enum class StrokeWhen { OddCount, EvenCount };
struct CountedMark
{
    int value;
    Counts rule;
};
inline CountedMark bitsOf(int value, int bits)
{
    return {value & ((1 << bits) - 1), Counts::EachSetBit};
}
inline CountedMark whenSet(int value)
{
    return {value, Counts::WhenSet};
}
inline CountedMark whenOne(int value)
{
    return {value, Counts::OnlyWhenOne};
}
// 1 when the count of the marks is odd (or even, as asked), else 0.
int parityMark(StrokeWhen when, std::initializer_list<CountedMark> marks);

// Binding groups of an envelope: a group holds the sheets of one binding type (the pages'
// RabbetType), a "SINGLE" sheet is a group of its own, and with sheetsPerGroup above 0 no group
// holds more sheets than that. Groups by the next type flag the last sheet of each group, groups by
// the previous type the first one.
enum class GroupFlagOn { LastSheet, FirstSheet };
struct BindingGroupRule
{
    GroupFlagOn flagOn = GroupFlagOn::LastSheet;
    int sheetsPerGroup = 0;
    // Whether page 0 ends a group where the next sheet's type differs.
    bool firstPageEndsOnTypeChange = true;
};
// One flag per page (0 on back pages).
std::vector<uint8_t> bindingGroupFlags(const BVOutSelection& envelope, const BindingGroupRule& rule);
// The binding type of the next sheet of a front page: page + 1 when it is a front page, else
// page + 2 when there is one, else the empty text.
const StringC& nextBindingType(const BVOutSelection& envelope, int page);

// The int a builder takes for a condition.
inline int asFlag(bool value)
{
    return value ? 1 : 0;
}

// Appends a mark that is always set, or the marks of a back page.
void appendSetMark(BVFieldList& fields, const char16_t* name);
void appendBlankMarks(BVFieldList& fields, std::initializer_list<const char16_t*> names);
// Appends a stroke mark: "_" for a non-zero input, " " otherwise.
void appendStroke(BVFieldList& fields, const char16_t* name, int set);
// Appends the marks of bits 0, 1, 2 ... of a value, one name per bit.
void appendBitStrokes(BVFieldList& fields, int value, std::initializer_list<const char16_t*> namesFromBit0);

// The quantity of the first insertion of the letter that uses the tray (0 when none does).
int trayQuantity(const EnvelopeInfo& info, int tray);

// What the branch of a keyword works on: one envelope of one channel of a letter.
struct MarkBranchContext
{
    BVDocument& document;
    EnvelopeInfo& info;
    BVOutSelection& envelope;
    FileDescriptor& file;
    const StringC& keyword;
};
// The first step of every branch: the insertion check with the keyword as the system name.
void checkInsertions(const MarkBranchContext& context, int trayLimit, bool multiFeedAllowed);

// Returns false when the envelope is left without marks and without OMR design.
using MarkBranch = bool (*)(MarkBranchContext& context);
struct MarkBranchRow
{
    std::u16string_view keyword;
    MarkBranch branch;
};
// The branch of a built-in keyword; null for a keyword whose builder is not built.
MarkBranch findMarkBranch(const StringC& keyword);
