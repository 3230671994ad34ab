// The mark builders of the Francotyp, Pitney Bowes, Boewe, Kern 686 and Gadrim inserters and of
// KVETALMOR: stroke marks per sheet with sets, groups and stations, and one short letter code.
#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptor.h"
#include "postproc/MarkBuilders.h"
#include "postproc/MarkPrimitives.h"

FrankotypSetCodes GlFrankotypSetCodes;

namespace {

constexpr int kMostPiecesUndiverted = 4;
constexpr int kMostSheetsUndiverted = 6;
constexpr int kSheetsPerSet = 4;
constexpr int kSheetsPerZorinGroup = 7;
constexpr int kLettersInAlphabet = 26;

// The next set code after `code` in the cycle 1 to 7.
int nextSetCode(int code)
{
    return code + 1 > 7 ? 1 : code + 1;
}

char16_t letterOf(int counter)
{
    // A counter below 0 (another keyword of the file may leave -1) still gives a letter A to Z.
    return static_cast<char16_t>(u'A' +
                                 ((counter % kLettersInAlphabet) + kLettersInAlphabet) % kLettersInAlphabet);
}

} // namespace

void BuildEnvelopSorterMarksFranktypWEXAL(BVDocPage& page, int firstOfSet, int close, int frontPage,
                                          int& counter, int divert, EnvelopeInfo& info)
{
    BVFieldList& fields = page.Fields;
    if (frontPage == 0) {
        appendBlankMarks(fields, {u"OMR_SZ", u"OMR_AUS", u"OMR_SAM", u"OMR_KUV", u"OMR_KI1", u"OMR_KI2",
                                  u"OMR_KI4", u"OMR_BF1", u"OMR_BF2", u"OMR_BF4", u"OMR_ANV"});
        return;
    }
    const int printed = advanceCounter(counter, counter_rules::kZeroTo7);
    appendSetMark(fields, u"OMR_SZ");
    appendStroke(fields, u"OMR_AUS", divert);
    appendStroke(fields, u"OMR_SAM", asFlag(firstOfSet == 0));
    appendStroke(fields, u"OMR_KUV", firstOfSet);
    appendBitStrokes(fields, info.MatchCode8, {u"OMR_KI1", u"OMR_KI2", u"OMR_KI4"});
    appendBitStrokes(fields, printed, {u"OMR_BF1", u"OMR_BF2", u"OMR_BF4"});
    appendStroke(fields, u"OMR_ANV", close);
}

void BuildEnvelopSorterMarksNAPU(BVDocPage& page, int firstSheet, int close, int frontPage, int pagesToFollow,
                                 int divert, int matchCode8)
{
    BVFieldList& fields = page.Fields;
    if (frontPage == 0) {
        appendBlankMarks(fields, {u"OMR_SZ", u"OMR_AUS", u"OMR_SAM", u"OMR_KUV", u"OMR_GC1", u"OMR_GC2",
                                  u"OMR_GC4", u"OMR_BF1", u"OMR_BF2", u"OMR_BF4", u"OMR_GA"});
        return;
    }
    appendSetMark(fields, u"OMR_SZ");
    appendStroke(fields, u"OMR_AUS", divert);
    appendStroke(fields, u"OMR_SAM", asFlag(close == 0));
    appendStroke(fields, u"OMR_KUV", close);
    appendBitStrokes(fields, matchCode8, {u"OMR_GC1", u"OMR_GC2", u"OMR_GC4"});
    appendBitStrokes(fields, pagesToFollow, {u"OMR_BF1", u"OMR_BF2", u"OMR_BF4"});
    appendStroke(fields, u"OMR_GA", firstSheet);
}

void BuildEnvelopSorterMarksKVETALMOR(BVDocPage& page, EnvelopeInfo& info, int lastFrontPage, int& counter,
                                      bool groupEnd)
{
    if (page.FrontPage == 0)
        return;
    StringC code(u"*");
    if (lastFrontPage != 0)
        code.append(info.EndOfJob != 0 ? u'C' : u'B');
    else
        code.append(groupEnd ? u'D' : u'A');
    const bool tray1 = trayQuantity(info, 1) != 0;
    const bool tray2 = trayQuantity(info, 2) != 0;
    code.append(static_cast<char16_t>(u'A' + (tray1 ? 1 : 0) + (tray2 ? 2 : 0)));
    if (info.AussteuernFach1 != 0)
        code.append(u'B');
    else if (info.AussteuernFach2 != 0)
        code.append(u'C');
    else if (info.AussteuernFach3 != 0)
        code.append(u'H');
    else
        code.append(u'A');
    code.append(letterOf(advanceCounter(counter, counter_rules::kUnbounded)));
    code.append(u'*');
    page.Fields.Add(BVField(StringC(u"OMR_KVE"), code));
    page.Fields.Add(BVField(StringC(u"OMR_KVE_Text"), code));
}

void BuildEnvelopSorterMarksPitneyBowesOrvantCH(BVDocPage& page, EnvelopeInfo& info, int firstSheet,
                                                int lastSheet, int frontPage, int& counter)
{
    BVFieldList& fields = page.Fields;
    if (frontPage == 0) {
        appendBlankMarks(fields, {u"OMR_SF", u"OMR_P", u"OMR_FA", u"OMR_W3", u"OMR_W2", u"OMR_W1", u"OMR_D",
                                  u"OMR_BC", u"OMR_EC", u"OMR_BM"});
        return;
    }
    const int printed = advanceCounter(counter, counter_rules::kOneTo7);
    const int divert = asFlag(info.Aussteuern != 0 || info.AussteuernFach1 != 0);
    const int tray1 = trayQuantity(info, 1);
    appendSetMark(fields, u"OMR_SF");
    appendStroke(fields, u"OMR_P",
                 parityMark(StrokeWhen::EvenCount, {bitsOf(printed, 3), whenOne(tray1), whenSet(divert),
                                                    whenOne(firstSheet), whenOne(lastSheet)}));
    appendStroke(fields, u"OMR_FA", tray1);
    appendStroke(fields, u"OMR_W3", (printed >> 2) & 1);
    appendStroke(fields, u"OMR_W2", (printed >> 1) & 1);
    appendStroke(fields, u"OMR_W1", printed & 1);
    appendStroke(fields, u"OMR_D", divert);
    appendStroke(fields, u"OMR_BC", firstSheet);
    appendStroke(fields, u"OMR_EC", lastSheet);
    appendSetMark(fields, u"OMR_BM");
}

void BuildEnvelopSorterMarksBoeweZORIN(BVDocPage& page, EnvelopeInfo& info, int groupStart, int groupEnd,
                                       int frontPage, int& counter)
{
    BVFieldList& fields = page.Fields;
    if (frontPage == 0) {
        appendBlankMarks(fields,
                         {u"OMR_SB", u"OMR_BF1", u"OMR_BF2", u"OMR_BF4", u"OMR_BF8", u"OMR_BF16", u"OMR_BF32",
                          u"OMR_GE", u"OMR_AU", u"OMR_B1", u"OMR_B2", u"OMR_PCB", u"OMR_SB1"});
        return;
    }
    int tray1 = trayQuantity(info, 1);
    int tray2 = trayQuantity(info, 2);
    int tray3 = trayQuantity(info, 3);
    int noMoisten = info.NichtBefeuchten;
    if (groupEnd == 0)
        tray1 = tray2 = tray3 = noMoisten = 0;
    // The divert flag is shown and counted as the letter carries it, and stays with the letter: a
    // letter too thick for the envelope must be diverted, not enveloped.
    const int divert = info.Aussteuern;
    if (divert != 0)
        noMoisten = 0;
    const int printed = advanceCounter(counter, counter_rules::kUpTo63);
    appendSetMark(fields, u"OMR_SB");
    appendBitStrokes(fields, printed,
                     {u"OMR_BF1", u"OMR_BF2", u"OMR_BF4", u"OMR_BF8", u"OMR_BF16", u"OMR_BF32"});
    appendStroke(fields, u"OMR_GE", groupStart);
    appendStroke(fields, u"OMR_AU", divert);
    appendStroke(fields, u"OMR_B1", tray1);
    appendStroke(fields, u"OMR_B2", tray2);
    appendStroke(fields, u"OMR_PCB",
                 parityMark(StrokeWhen::EvenCount,
                            {bitsOf(printed, 6), whenOne(groupStart), whenOne(tray1), whenOne(tray2),
                             whenOne(tray3), whenOne(divert), whenOne(noMoisten)}));
    appendSetMark(fields, u"OMR_SB1");
}

void BuildEnvelopSorterMarksKern686HALMIR(BVDocPage& page, int firstSheet, int frontPage, int& counter,
                                          int tray1, int tray2, int tray3, int divert, int flagVGR)
{
    BVFieldList& fields = page.Fields;
    if (frontPage == 0) {
        appendBlankMarks(fields,
                         {u"OMR_SZ", u"OMR_LK", u"OMR_PK", u"OMR_DGR", u"OMR_DZ", u"OMR_BF1", u"OMR_BF2",
                          u"OMR_BF4", u"OMR_ZS1", u"OMR_ZS2", u"OMR_ZS3", u"OMR_VU", u"OMR_VGR"});
        return;
    }
    const int printed = advanceCounter(counter, counter_rules::kDownFrom7);
    appendSetMark(fields, u"OMR_SZ");
    appendSetMark(fields, u"OMR_LK");
    appendStroke(fields, u"OMR_PK",
                 parityMark(StrokeWhen::OddCount, {bitsOf(printed, 3), whenSet(tray1), whenSet(tray2),
                                                   whenSet(tray3), whenSet(divert), whenOne(flagVGR)}));
    appendStroke(fields, u"OMR_DGR", firstSheet);
    appendStroke(fields, u"OMR_DZ", asFlag(firstSheet == 0));
    appendBitStrokes(fields, printed, {u"OMR_BF1", u"OMR_BF2", u"OMR_BF4"});
    appendStroke(fields, u"OMR_ZS1", tray1);
    appendStroke(fields, u"OMR_ZS2", tray2);
    appendStroke(fields, u"OMR_ZS3", tray3);
    appendStroke(fields, u"OMR_VU", divert);
    appendStroke(fields, u"OMR_VGR", flagVGR);
}

void BuildEnvelopSorterMarksGadrimSorvik(BVDocPage& page, int groupEnd, int frontPage, int& counter,
                                         EnvelopeInfo& info)
{
    BVFieldList& fields = page.Fields;
    if (frontPage == 0) {
        appendBlankMarks(fields, {u"OMR_GATE", u"OMR_GE", u"OMR_PK", u"OMR_NVS", u"OMR_AUS", u"OMR_ZS1",
                                  u"OMR_ZS2", u"OMR_BF1", u"OMR_BF2", u"OMR_BF4", u"OMR_BF8", u"OMR_BF16"});
        return;
    }
    const int printed = advanceCounter(counter, counter_rules::kPrint0To31);
    const int tray1 = trayQuantity(info, 1);
    const int tray2 = trayQuantity(info, 2);
    appendSetMark(fields, u"OMR_GATE");
    appendStroke(fields, u"OMR_GE", groupEnd);
    appendStroke(fields, u"OMR_PK",
                 parityMark(StrokeWhen::EvenCount,
                            {bitsOf(printed, 5), whenOne(tray1), whenOne(tray2), whenSet(groupEnd),
                             whenSet(info.NichtBefeuchten), whenSet(info.Aussteuern)}));
    appendStroke(fields, u"OMR_NVS", info.NichtBefeuchten);
    appendStroke(fields, u"OMR_AUS", info.Aussteuern);
    appendStroke(fields, u"OMR_ZS1", tray1);
    appendStroke(fields, u"OMR_ZS2", tray2);
    appendBitStrokes(fields, printed, {u"OMR_BF1", u"OMR_BF2", u"OMR_BF4", u"OMR_BF8", u"OMR_BF16"});
}

void BuildEnvelopSorterMarksFranktypGIRNO(BVDocPage& page, int close, int frontPage, int& counter, int divert,
                                          EnvelopeInfo& info)
{
    BVFieldList& fields = page.Fields;
    if (frontPage == 0) {
        appendBlankMarks(fields, {u"OMR_SZ", u"OMR_KUV", u"OMR_AUS", u"OMR_ZS1", u"OMR_ZS2", u"OMR_ZS3",
                                  u"OMR_BF1", u"OMR_BF2", u"OMR_BF4", u"OMR_PCB", u"OMR_STOP"});
        return;
    }
    const int printed = advanceCounter(counter, counter_rules::kZeroTo7);
    const int trays[3] = {trayQuantity(info, 1), trayQuantity(info, 2), trayQuantity(info, 3)};
    appendSetMark(fields, u"OMR_SZ");
    appendStroke(fields, u"OMR_KUV", close);
    appendStroke(fields, u"OMR_AUS", divert);
    appendStroke(fields, u"OMR_ZS1", trays[0]);
    appendStroke(fields, u"OMR_ZS2", trays[1]);
    appendStroke(fields, u"OMR_ZS3", trays[2]);
    appendBitStrokes(fields, printed, {u"OMR_BF1", u"OMR_BF2", u"OMR_BF4"});
    appendStroke(
        fields, u"OMR_PCB",
        parityMark(StrokeWhen::OddCount, {bitsOf(printed, 3), whenOne(trays[0]), whenOne(trays[1]),
                                          whenOne(trays[2]), whenSet(close), whenSet(info.Aussteuern)}));
    appendSetMark(fields, u"OMR_STOP");
}

namespace mark_branches {

bool frankotypWexal(MarkBranchContext& context)
{
    checkInsertions(context, 0, false);
    if (context.envelope.Channel != 1)
        return true;
    EnvelopeInfo& info = context.info;
    if (info.materials.GetTotalNo() > kMostPiecesUndiverted)
        info.Aussteuern = 1;
    int& counter = context.file.EnvelopeSortCounter;
    counter = -1;
    const EnvelopePages pages(context.envelope);
    for (int i = 0; i < pages.count(); ++i) {
        const bool front = pages.isFront(i);
        BuildEnvelopSorterMarksFranktypWEXAL(context.envelope[i], asFlag(i == 0),
                                             asFlag(front && pages.isLastSheet(i)), asFlag(front), counter,
                                             info.Aussteuern, info);
    }
    return true;
}

bool frankotypWexal4(MarkBranchContext& context)
{
    checkInsertions(context, 0, false);
    EnvelopeInfo& info = context.info;
    int& lastSetCode = GlFrankotypSetCodes.lastSetCode;
    // The first set takes the letter's own code unless the set before it had that code.
    if (info.MatchCode8 == lastSetCode)
        info.MatchCode8 = nextSetCode(info.MatchCode8);
    --info.MatchCode8;
    if (context.envelope.Channel != 1)
        return true;
    int& counter = context.file.EnvelopeSortCounter;
    counter = -1;
    bool newSet = true;
    int fronts = 0;
    const EnvelopePages pages(context.envelope);
    for (int i = 0; i < pages.count(); ++i) {
        int firstOfSet = 0;
        if (newSet) {
            info.MatchCode8 = info.MatchCode8 + 1 >= 8 ? 1 : info.MatchCode8 + 1;
            lastSetCode = info.MatchCode8;
            firstOfSet = 1;
        }
        const bool front = pages.isFront(i);
        int close = 0;
        if (front) {
            ++fronts;
            close = asFlag(pages.isLastSheet(i) || fronts % kSheetsPerSet == 0);
            newSet = close != 0;
        }
        BuildEnvelopSorterMarksFranktypWEXAL(context.envelope[i], firstOfSet, close, asFlag(front), counter,
                                             info.Aussteuern, info);
    }
    return true;
}

bool pitneyBowesNapu(MarkBranchContext& context)
{
    checkInsertions(context, 0, false);
    if (context.envelope.Channel != 1)
        return true;
    EnvelopeInfo& info = context.info;
    const EnvelopePages pages(context.envelope);
    for (int i = 0; i < pages.count(); ++i) {
        const int toFollow = pages.count() - 1 - i;
        if (pages.isFront(i))
            BuildEnvelopSorterMarksNAPU(context.envelope[i], asFlag(i == 0), asFlag(toFollow == 0), 1,
                                        toFollow, info.Aussteuern, info.MatchCode8);
        else
            BuildEnvelopSorterMarksNAPU(context.envelope[i], 0, 0, 0, 0, 0, 0);
    }
    return true;
}

bool kvetalmor(MarkBranchContext& context)
{
    checkInsertions(context, 2, false);
    if (context.envelope.Channel != 1)
        return true;
    EnvelopeInfo& info = context.info;
    const std::vector<uint8_t> groupEnds = bindingGroupFlags(
        context.envelope, {.sheetsPerGroup = info.AnzahlSeitenProFalz, .firstPageEndsOnTypeChange = false});
    const EnvelopePages pages(context.envelope);
    for (int i = 0; i < pages.count(); ++i) {
        if (pages.isFront(i)) {
            BuildEnvelopSorterMarksKVETALMOR(context.envelope[i], info, asFlag(pages.isLastFront(i)),
                                             context.file.EnvelopeSortCounter,
                                             groupEnds[static_cast<size_t>(i)] != 0);
        } else {
            int ownCounter = 0;
            BuildEnvelopSorterMarksKVETALMOR(context.envelope[i], info, 0, ownCounter, false);
        }
    }
    return true;
}

bool pitneyBowesOrvantCH(MarkBranchContext& context)
{
    checkInsertions(context, 1, false);
    if (context.envelope.Channel != 1)
        return true;
    EnvelopeInfo& info = context.info;
    const EnvelopePages pages(context.envelope);
    if (pages.frontCount() > kMostSheetsUndiverted)
        info.Aussteuern = 1;
    for (int i = 0; i < pages.count(); ++i) {
        if (pages.isFront(i))
            BuildEnvelopSorterMarksPitneyBowesOrvantCH(context.envelope[i], info, asFlag(i == 0),
                                                       asFlag(pages.isLastSheet(i)), 1,
                                                       context.file.EnvelopeSortCounter);
        else
            BuildEnvelopSorterMarksPitneyBowesOrvantCH(context.envelope[i], info, 0, 0, 0,
                                                       context.file.EnvelopeSortCounter);
    }
    return true;
}

namespace {

// Both Boewe branches: the group marks of front page i, given the sheets before it.
template <class GroupMarks> void markBoeweZorin(MarkBranchContext& context, GroupMarks groupMarks)
{
    const EnvelopePages pages(context.envelope);
    int sheetsBefore = 0;
    for (int i = 0; i < pages.count(); ++i) {
        if (!pages.isFront(i)) {
            BuildEnvelopSorterMarksBoeweZORIN(context.envelope[i], context.info, 0, 0, 0,
                                              context.file.EnvelopeSortCounter);
            continue;
        }
        const auto [start, end] = groupMarks(i, sheetsBefore++, pages.isLastSheet(i));
        BuildEnvelopSorterMarksBoeweZORIN(context.envelope[i], context.info, asFlag(start), asFlag(end), 1,
                                          context.file.EnvelopeSortCounter);
    }
}

struct GroupMarks
{
    bool start;
    bool end;
};

} // namespace

bool boeweZorin(MarkBranchContext& context)
{
    checkInsertions(context, 2, false);
    if (context.envelope.Channel != 1)
        return true;
    if (EnvelopePages(context.envelope).frontCount() > kMostSheetsUndiverted)
        context.info.Aussteuern = 1;
    markBoeweZorin(context, [](int page, int, bool last) { return GroupMarks{page == 0, last}; });
    return true;
}

bool boeweZorin1(MarkBranchContext& context)
{
    checkInsertions(context, 2, false);
    if (context.envelope.Channel != 1)
        return true;
    markBoeweZorin(context, [](int, int sheet, bool last) {
        const int inGroup = sheet % kSheetsPerZorinGroup;
        return GroupMarks{inGroup == 0, inGroup == kSheetsPerZorinGroup - 1 || last};
    });
    return true;
}

bool kern686Halmir(MarkBranchContext& context)
{
    checkInsertions(context, 3, false);
    if (context.envelope.Channel != 1)
        return true;
    EnvelopeInfo& info = context.info;
    const int trays[3] = {trayQuantity(info, 1), trayQuantity(info, 2), trayQuantity(info, 3)};
    const EnvelopePages pages(context.envelope);
    for (int i = 0; i < pages.count(); ++i)
        BuildEnvelopSorterMarksKern686HALMIR(context.envelope[i], asFlag(i == 0), asFlag(pages.isFront(i)),
                                             context.file.EnvelopeSortCounter, trays[0], trays[1], trays[2],
                                             info.Aussteuern, 0);
    return true;
}

bool gadrimSorvik(MarkBranchContext& context)
{
    checkInsertions(context, 2, false);
    if (context.envelope.Channel != 1)
        return true;
    const EnvelopePages pages(context.envelope);
    for (int i = 0; i < pages.count(); ++i)
        BuildEnvelopSorterMarksGadrimSorvik(context.envelope[i], asFlag(pages.isLastSheet(i)),
                                            asFlag(pages.isFront(i)), context.file.EnvelopeSortCounter,
                                            context.info);
    return true;
}

bool gadrimSorvik4(MarkBranchContext& context)
{
    checkInsertions(context, 2, false);
    if (context.envelope.Channel != 1)
        return true;
    EnvelopeInfo& info = context.info;
    const EnvelopePages pages(context.envelope);
    // A letter of more than one group of four sheets cannot be diverted as a whole.
    if (info.Aussteuern != 0 && pages.frontCount() > kSheetsPerSet)
        info.Aussteuern = 0;
    int fronts = 0;
    for (int i = 0; i < pages.count(); ++i) {
        int groupEnd = 0;
        if (pages.isFront(i)) {
            ++fronts;
            groupEnd = asFlag(pages.isLastSheet(i) || fronts % kSheetsPerSet == 0);
        }
        BuildEnvelopSorterMarksGadrimSorvik(context.envelope[i], groupEnd, asFlag(pages.isFront(i)),
                                            context.file.EnvelopeSortCounter, info);
    }
    return true;
}

bool frankotypGirno(MarkBranchContext& context)
{
    checkInsertions(context, 3, false);
    if (context.envelope.Channel != 1)
        return true;
    int& counter = context.file.EnvelopeSortCounter;
    // The first front page of a new output file shows 0.
    if (context.file.NoPages == 0)
        counter = -1;
    const EnvelopePages pages(context.envelope);
    for (int i = 0; i < pages.count(); ++i) {
        const bool front = pages.isFront(i);
        BuildEnvelopSorterMarksFranktypGIRNO(context.envelope[i], asFlag(front && pages.isLastSheet(i)),
                                             asFlag(front), counter, context.info.Aussteuern, context.info);
    }
    return true;
}

} // namespace mark_branches
