/*
 * Turns the pages of one envelope into roles, counter values, parity marks and binding-group
 * flags, and finds the branch that combines them for a keyword. A builder such as
 * BuildEnvelopSorterMarksRUDAN1 calls advanceCounter first and parityMark after it, because the
 * parity is taken from the number just printed. The append functions all end in
 * InsertStrokeFieldInList. No state is kept here between calls: the running counter belongs to the
 * caller and is moved through a reference.
 */
#include "postproc/MarkBuilderFamily.h"

#include <bit>
#include <iterator>

#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptor.h"
#include "postproc/MarkBuilders.h"
#include "postproc/MarkPrimitives.h"

namespace {

const StringC kSingleBinding(u"SINGLE");
// A named object, because the binding-type functions return references and the empty text must
// outlive the call.
const StringC kNoBinding;

// In the order of the keyword table; a keyword sharing its branch with another has its own row.
constexpr MarkBranchRow kBranches[] = {
    {u"FRANKOTYPGIRNO", &mark_branches::frankotypGirno},
    {u"FRANKOTYPMOLTA", &mark_branches::frankotypGirno},
    {u"ORVANTTIVOR1", &mark_branches::orvantTivor1},
    {u"ORVANTTIVOR2", &mark_branches::orvantTivor2},
    {u"ORVANTTIVOR3", &mark_branches::orvantTivor3},
    {u"ORVANTTIVOR4", &mark_branches::orvantTivor4},
    {u"ORVANTTIVOR5", &mark_branches::orvantTivor5},
    {u"ORVANTTIVOR7", &mark_branches::orvantTivor7},
    {u"GADRIMSORVIK", &mark_branches::gadrimSorvik},
    {u"GADRIMSORVIK4", &mark_branches::gadrimSorvik4},
    {u"KERN686HALMIR", &mark_branches::kern686Halmir},
    {u"BOEWEZORIN", &mark_branches::boeweZorin},
    {u"BOEWEZORIN1", &mark_branches::boeweZorin1},
    {u"PITNEYBOWEORVANTCH", &mark_branches::pitneyBowesOrvantCH},
    {u"KVETALMOR", &mark_branches::kvetalmor},
    {u"PITNEYBOWESNAPU", &mark_branches::pitneyBowesNapu},
    {u"QUENTO", &mark_branches::quento},
    {u"FRANKOTYPWEXAL", &mark_branches::frankotypWexal},
    {u"FRANKOTYPWEXAL4", &mark_branches::frankotypWexal4},
    {u"KERN686OSKEN", &mark_branches::kern686Osken},
    {u"PLOXA", &mark_branches::ploxa},
    {u"BOEWEQATRO", &mark_branches::boeweQatro},
    {u"RUDAN1", &mark_branches::rudan1},
    {u"BELLHOWELLDUNIL", &mark_branches::bellHowell},
    {u"KERNMM2000", &mark_branches::kernMM2000},
    {u"KERN2500ORVANT", &mark_branches::kern2500Orvant},
    {u"KERN2000OMR", &mark_branches::kern2000OMR},
};

// A value outside the range becomes the substitute the rule names, not the nearest bound: with
// kCodeDigit 0 gives 7 and 8 gives 1.
int clampIntoRange(int value, const CounterRule& rule)
{
    if (value < rule.low)
        return rule.belowLow;
    if (value > rule.high)
        return rule.aboveHigh;
    return value;
}

int countOf(const CountedMark& mark)
{
    switch (mark.rule) {
    case Counts::EachSetBit:
        // std::popcount takes unsigned types only, hence the cast.
        return std::popcount(static_cast<unsigned>(mark.value));
    case Counts::WhenSet:
        return mark.value != 0 ? 1 : 0;
    case Counts::OnlyWhenOne:
        return mark.value == 1 ? 1 : 0;
    }
    return 0;
}

const StringC& previousBindingType(const BVOutSelection& envelope, int previousFront)
{
    return previousFront < 0 ? kNoBinding : envelope[previousFront].RabbetType;
}

} // namespace

// Roles are counted once, so the envelope must outlive this object and keep its pages. Without a
// front page lastFront_ stays -1 and isLastFront matches no page.
EnvelopePages::EnvelopePages(const BVOutSelection& envelope) : envelope_(envelope), count_(envelope.count())
{
    for (int i = 0; i < count_; ++i) {
        if (isFront(i)) {
            ++frontCount_;
            lastFront_ = i;
        }
    }
}

bool EnvelopePages::isFront(int page) const
{
    return envelope_[page].FrontPage != 0;
}

bool EnvelopePages::isLastSheet(int page) const
{
    // With the pages front, back, front, back both 2 and 3 count as the last sheet.
    return page == count_ - 1 || (page == count_ - 2 && !isFront(count_ - 1));
}

int advanceCounter(int& counter, const CounterRule& rule)
{
    if (rule.printBeforeStep) {
        // With kCodeDigit an old 7 prints 7 and stores 8; the next call turns the 8 into 1, prints
        // it and stores 2.
        const int printed = clampIntoRange(counter, rule);
        counter = printed + rule.step;
        return printed;
    }
    // Taken wider so that a counter at the edge of int steps without overflow.
    const long long next = static_cast<long long>(counter) + rule.step;
    counter = next < rule.low ? rule.belowLow : next > rule.high ? rule.aboveHigh : static_cast<int>(next);
    return counter;
}

// Range 15, counter 5 and two envelopes of four front pages: the first rewinds to 1, prints 2 to 5
// and rewinds to 1 again; the second goes to -3, so 12, and prints 13, 14, 15, 1. Read backwards,
// 5 4 3 2 and 1 15 14 13 join up.
void rewindForReversedPages(int& counter, const BVOutSelection& envelope, int range)
{
    if (envelope.PageReverser == 0)
        return;
    counter -= envelope.PageNo;
    if (counter <= 0)
        counter += range;
}

int parityMark(StrokeWhen when, std::initializer_list<CountedMark> marks)
{
    int count = 0;
    for (const CountedMark& mark : marks)
        count += countOf(mark);
    const bool odd = (count & 1) != 0;
    // OddCount brings the counted marks plus the parity stroke to an even total, EvenCount to an
    // odd one.
    return (when == StrokeWhen::OddCount) == odd ? 1 : 0;
}

const StringC& nextBindingType(const BVOutSelection& envelope, int page)
{
    if (page + 1 < envelope.count() && envelope[page + 1].FrontPage != 0)
        return envelope[page + 1].RabbetType;
    // The type of page + 2 is taken without looking at its FrontPage, which relies on at most one
    // back page per sheet.
    if (page + 2 < envelope.count())
        return envelope[page + 2].RabbetType;
    return kNoBinding;
}

// Single-sided types A A A B with two sheets per group give 0 1 1 1 for LastSheet and 1 0 1 1 for
// FirstSheet.
std::vector<uint8_t> bindingGroupFlags(const BVOutSelection& envelope, const BindingGroupRule& rule)
{
    std::vector<uint8_t> flags(static_cast<size_t>(envelope.count()), 0);
    // The sheets of the current group so far; every group, the first and the later ones, holds at
    // most sheetsPerGroup sheets.
    int sheetsInGroup = 0;
    int previousFront = -1;
    for (int i = 0; i < envelope.count(); ++i) {
        const BVDocPage& page = envelope[i];
        if (page.FrontPage == 0)
            continue;
        const StringC& own = page.RabbetType;
        const bool single = own == kSingleBinding;
        bool flag = false;
        if (rule.flagOn == GroupFlagOn::LastSheet) {
            // The sheet is counted before the test, since the flagged sheet still belongs to the
            // group it ends.
            ++sheetsInGroup;
            const bool typeChange =
                nextBindingType(envelope, i) != own && (i != 0 || rule.firstPageEndsOnTypeChange);
            flag = typeChange || single || (rule.sheetsPerGroup > 0 && sheetsInGroup >= rule.sheetsPerGroup);
            if (flag)
                sheetsInGroup = 0;
        } else {
            const bool typeChange = previousBindingType(envelope, previousFront) != own;
            flag = typeChange || single || (rule.sheetsPerGroup > 0 && sheetsInGroup >= rule.sheetsPerGroup);
            // A flagged sheet opens the new group and is already its first sheet, so the count
            // restarts at 1, not 0.
            sheetsInGroup = flag ? 1 : sheetsInGroup + 1;
        }
        flags[static_cast<size_t>(i)] = flag ? 1 : 0;
        previousFront = i;
    }
    return flags;
}

void appendSetMark(BVFieldList& fields, const char16_t* name)
{
    InsertStrokeFieldInList(fields, StringC(name), 1);
}

void appendBlankMarks(BVFieldList& fields, std::initializer_list<const char16_t*> names)
{
    for (const char16_t* name : names)
        InsertStrokeFieldInList(fields, StringC(name), 0);
}

void appendStroke(BVFieldList& fields, const char16_t* name, int set)
{
    InsertStrokeFieldInList(fields, StringC(name), set);
}

// Bits beyond the last name are dropped; 5 with three names gives set, blank, set.
void appendBitStrokes(BVFieldList& fields, int value, std::initializer_list<const char16_t*> namesFromBit0)
{
    int bit = 0;
    for (const char16_t* name : namesFromBit0)
        appendStroke(fields, name, (value >> bit++) & 1);
}

int trayQuantity(const EnvelopeInfo& info, int tray)
{
    return info.materials.insertions.GetNoForInsertionTray(tray);
}

void checkInsertions(const MarkBranchContext& context, int trayLimit, bool multiFeedAllowed)
{
    TestForInsertionMistakes(context.info.materials.insertions, trayLimit, multiFeedAllowed, context.keyword);
}

// The whole keyword must match, so GADRIMSORVIK never finds the row of GADRIMSORVIK4 and the order
// of the rows does not matter.
MarkBranch findMarkBranch(const StringC& keyword)
{
    for (const MarkBranchRow& row : kBranches)
        if (keyword.view() == row.keyword)
            return row.branch;
    return nullptr;
}
