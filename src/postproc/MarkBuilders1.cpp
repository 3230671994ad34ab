// The mark builders of the Kern, Bell Howell and Boewe inserters and of RUDAN1, PLOXA and QUENTO:
// a barcode text or stroke marks per sheet, most of them with a running counter and a parity mark.
#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptor.h"
#include "postproc/EnvelopeMatchCodes.h"
#include "postproc/MarkBuilders.h"
#include "postproc/MarkPrimitives.h"
#include "postproc/PostageRecordFields.h"

namespace {

// Both weight limits are exclusive: exactly 50 g is not yet diverted and exactly 20 g gets no
// weight mark.
constexpr int kWeightDivertGrams = 50;
constexpr int kWeightMarkGrams = 20;
// The format code for which BuildEnvelopSorterMarksKern2500Orvant forces a divert; the branch
// gives it to the products MAXI and GROSS.
constexpr int kLargeLetterFormat = 4;

// At least four digits, zeros in front.
StringC fourDigits(int value)
{
    // Longer numbers are not cut: 12345 stays five digits, so callers that need a fixed width must
    // keep the value below 10,000.
    StringC text(value, 10);
    while (text.length() < 4)
        text.prepend(ENVELOPESORTSYSTEM_NULLs);
    return text;
}

} // namespace

// Puts one text of three four-digit groups on the sheet: the counter, the document number and a
// control number that packs the counter and the flags. With counter 3, document 42 and control
// 3089 it reads 000300423089. The document number must be at most 9999 for the text to keep its
// twelve digits, which kernMM2000 sees to.
void BuildEnvelopSorterBarcodeKernMM2000(BVDocPage& page, int firstSheet, int flag8, int flag64, int tray1,
                                         int tray2, int frontPage, int divert, int divertBin1, int noMoisten,
                                         int& counter, int documentNumber)
{
    // Back pages leave before the counter moves, so the numbers follow the sheets and not the page
    // sides.
    if (frontPage == 0) {
        page.Fields.Add(BVField(StringC(u"OMR_KMM2000"), ENVELOPESORTSYSTEM_NIXs));
        return;
    }
    const int printed = advanceCounter(counter, counter_rules::kUpTo7);
    // The stations and the two flags act on the first sheet only.
    if (firstSheet == 0)
        flag8 = flag64 = tray1 = tray2 = 0;
    // The counter sits above bit 9 and each flag has a bit of its own below it. Counter 3 on a
    // first sheet with tray 1 gives 3 × 1024 + 1 + 16 = 3089. The largest value, with counter 7
    // and all flags, is 7168 + 507 = 7675, so four digits always suffice. asFlag keeps a tray
    // quantity of 2 from spilling into the next bit.
    const int control = printed * 1024 + asFlag(firstSheet != 0) + 2 * asFlag(divert != 0) +
                        8 * asFlag(flag8 != 0) + 16 * asFlag(tray1 != 0) + 32 * asFlag(tray2 != 0) +
                        64 * asFlag(flag64 != 0) + 128 * asFlag(divertBin1 != 0) +
                        256 * asFlag(noMoisten != 0);
    StringC value = fourDigits(printed);
    value.append(fourDigits(documentNumber)).append(fourDigits(control));
    page.Fields.Add(BVField(StringC(u"OMR_KMM2000"), value));
}

// Marks the first sheet with the stations to feed and every sheet with the match code. There is no
// running counter, so the sheets of one envelope carry the same code.
void BuildEnvelopSorterMarksBellHowell(BVDocPage& page, int channel, int firstSheet, int lastSheet,
                                       int matchCode64, int channel2, int tray1, int tray2, int tray3,
                                       int tray4, int tray5, int tray6, int frontPage)
{
    BVFieldList& fields = page.Fields;
    const bool mainChannel = channel == 1;
    if (frontPage == 0) {
        appendBlankMarks(fields, {u"OMR_G", u"OMR_DFYES", u"OMR_DFNO", u"OMR_PCB", u"OMR_M1", u"OMR_M2",
                                  u"OMR_M3", u"OMR_M4", u"OMR_M5", u"OMR_M6"});
        if (mainChannel)
            appendBlankMarks(fields, {u"OMR_SELCH2", u"OMR_SELST1", u"OMR_SELST2", u"OMR_SELST3",
                                      u"OMR_SELST4", u"OMR_SELST5", u"OMR_SELST6", u"OMR_GE"});
        return;
    }
    // Cleared before the parity is taken, so that the parity counts just what is printed. The
    // arguments are copies, so the caller's values stay for the next page.
    if (!mainChannel || firstSheet == 0)
        channel2 = tray1 = tray2 = tray3 = tray4 = tray5 = tray6 = 0;
    appendSetMark(fields, u"OMR_G");
    appendStroke(fields, u"OMR_DFYES", firstSheet);
    appendStroke(fields, u"OMR_DFNO", asFlag(firstSheet == 0));
    // Match code 5 has two bits; with tray 1 and the last sheet the count is four, so no stroke.
    // OMR_G and one of OMR_DFYES and OMR_DFNO are set on each sheet; these two strokes would not
    // change the parity and are left out.
    appendStroke(fields, u"OMR_PCB",
                 parityMark(StrokeWhen::OddCount, {bitsOf(matchCode64, 6), whenOne(channel2), whenOne(tray1),
                                                   whenOne(tray2), whenOne(tray3), whenOne(tray4),
                                                   whenOne(tray5), whenOne(tray6), whenOne(lastSheet)}));
    appendBitStrokes(fields, matchCode64, {u"OMR_M1", u"OMR_M2", u"OMR_M3", u"OMR_M4", u"OMR_M5", u"OMR_M6"});
    // The station marks exist for channel 1 only; on another channel their names are not added at
    // all, not even blank.
    if (mainChannel) {
        appendStroke(fields, u"OMR_SELCH2", channel2);
        appendStroke(fields, u"OMR_SELST1", tray1);
        appendStroke(fields, u"OMR_SELST2", tray2);
        appendStroke(fields, u"OMR_SELST3", tray3);
        appendStroke(fields, u"OMR_SELST4", tray4);
        appendStroke(fields, u"OMR_SELST5", tray5);
        appendStroke(fields, u"OMR_SELST6", tray6);
    }
    appendStroke(fields, u"OMR_GE", lastSheet);
}

// Prints a counter from 1 to 63 with its parity, and the match code reduced to two complementary
// strokes.
void BuildEnvelopSorterMarksRUDAN1(BVDocPage& page, int firstSheet, int matchCode16, int frontPage,
                                   int& counter)
{
    BVFieldList& fields = page.Fields;
    // The blank names repeat those of a front page in the same order, so a mark added below needs
    // its name here too.
    if (frontPage == 0) {
        appendBlankMarks(fields, {u"OMR_GA", u"OMR_SA", u"OMR_PCB", u"OMR_BH", u"OMR_ZU", u"OMR_ZG",
                                  u"OMR_S32", u"OMR_S16", u"OMR_S8", u"OMR_S4", u"OMR_S2", u"OMR_S1"});
        return;
    }
    const int printed = advanceCounter(counter, counter_rules::kUpTo63);
    appendStroke(fields, u"OMR_GA", firstSheet);
    appendStroke(fields, u"OMR_SA", asFlag(firstSheet == 0));
    // The parity covers the six counter bits alone: 5 has two bits, an even count, and gets the
    // stroke; 7 has three and gets none.
    appendStroke(fields, u"OMR_PCB", parityMark(StrokeWhen::EvenCount, {bitsOf(printed, 6)}));
    appendBlankMarks(fields, {u"OMR_BH"});
    // Even codes set OMR_ZU and odd ones OMR_ZG, so codes 4 and 6 look alike.
    appendStroke(fields, u"OMR_ZU", asFlag(matchCode16 % 2 == 0));
    appendStroke(fields, u"OMR_ZG", asFlag(matchCode16 % 2 != 0));
    // Written out one by one because the highest bit comes first, while appendBitStrokes starts at
    // bit 0. A counter of 37 sets OMR_S32, OMR_S4 and OMR_S1.
    appendStroke(fields, u"OMR_S32", (printed >> 5) & 1);
    appendStroke(fields, u"OMR_S16", (printed >> 4) & 1);
    appendStroke(fields, u"OMR_S8", (printed >> 3) & 1);
    appendStroke(fields, u"OMR_S4", (printed >> 2) & 1);
    appendStroke(fields, u"OMR_S2", (printed >> 1) & 1);
    appendStroke(fields, u"OMR_S1", printed & 1);
}

// Prints the counter on each front page and keeps the feeding and sealing marks for the last
// sheet. The marks are settled first and the parity is taken after that, since it has to match the
// strokes that follow.
void BuildEnvelopSorterMarksBoeweQATRO(BVDocPage& page, int lastSheet, int weightFlag, int tray1, int tray2,
                                       int tray3, int divert, int noMoisten, int frontPage, int& counter)
{
    BVFieldList& fields = page.Fields;
    if (frontPage == 0) {
        appendBlankMarks(fields, {u"OMR_SB", u"OMR_BF1", u"OMR_BF2", u"OMR_BF4", u"OMR_BF8", u"OMR_BF16",
                                  u"OMR_BF32", u"OMR_PCB", u"OMR_GE", u"OMR_B1", u"OMR_B2", u"OMR_B3",
                                  u"OMR_AU", u"OMR_F2", u"OMR_NB"});
        return;
    }
    // On the last sheet at most one of three wishes wins: divert before noMoisten, noMoisten
    // before the weight mark. With noMoisten and weightFlag both set, only OMR_NB is printed.
    int weightMark = 0;
    // divert is not cleared here, so a diverted letter shows OMR_AU on its earlier sheets as well.
    if (lastSheet == 0)
        tray1 = tray2 = tray3 = noMoisten = 0;
    else if (divert != 0)
        noMoisten = 0;
    else
        weightMark = noMoisten != 0 ? 0 : weightFlag;
    const int printed = advanceCounter(counter, counter_rules::kUpTo63);
    appendSetMark(fields, u"OMR_SB");
    appendBitStrokes(fields, printed,
                     {u"OMR_BF1", u"OMR_BF2", u"OMR_BF4", u"OMR_BF8", u"OMR_BF16", u"OMR_BF32"});
    // Counter 7 has three bits; with the last sheet and the weight mark the count is five, which
    // is odd and sets the stroke. OMR_SB is left out of the count because it is set on each front
    // page.
    appendStroke(fields, u"OMR_PCB",
                 parityMark(StrokeWhen::OddCount,
                            {bitsOf(printed, 6), whenOne(lastSheet), whenOne(tray1), whenOne(tray2),
                             whenOne(tray3), whenOne(divert), whenOne(weightMark), whenOne(noMoisten)}));
    appendStroke(fields, u"OMR_GE", lastSheet);
    appendStroke(fields, u"OMR_B1", tray1);
    appendStroke(fields, u"OMR_B2", tray2);
    appendStroke(fields, u"OMR_B3", tray3);
    appendStroke(fields, u"OMR_AU", divert);
    appendStroke(fields, u"OMR_F2", weightMark);
    appendStroke(fields, u"OMR_NB", noMoisten);
}

// Handles two channels with different mark sets. For channel 1 the arguments are corrected in a
// fixed order: what belongs to the last sheet, then divert against noMoisten, then the end of the
// job, which overrides both. Only then do the counter and the parity follow.
void BuildEnvelopSorterMarksKern2500Orvant(BVDocPage& page, int lastSheet, int formatCode, int tray1,
                                           int tray2, int frontPage, int divert, int divertBin2,
                                           int noMoisten, int matchCode16, int& counter, int channel,
                                           int channel2, int endOfJob)
{
    BVFieldList& fields = page.Fields;
    const bool mainChannel = channel == 1;
    if (frontPage == 0) {
        appendBlankMarks(fields, {u"OMR_SB", u"OMR_PCB", u"OMR_GE", u"OMR_K2", u"OMR_B1", u"OMR_B2",
                                  u"OMR_GM1", u"OMR_GM2", u"OMR_GM4", u"OMR_GM8", u"OMR_AU"});
        if (mainChannel)
            appendBlankMarks(
                fields, {u"OMR_AU2", u"OMR_NB", u"OMR_MK", u"OMR_ST", u"OMR_BF1", u"OMR_BF2", u"OMR_BF4"});
        return;
    }
    // Named once because both channels print the same four bits; the array behind the list lives
    // as long as this variable.
    const std::initializer_list<const char16_t*> matchNames = {u"OMR_GM1", u"OMR_GM2", u"OMR_GM4",
                                                               u"OMR_GM8"};
    if (!mainChannel) {
        // The second channel counts nothing; the end of the job diverts its sheets.
        const bool end = endOfJob != 0;
        appendSetMark(fields, u"OMR_SB");
        appendStroke(fields, u"OMR_PCB",
                     end ? 1
                         : parityMark(StrokeWhen::EvenCount, {bitsOf(matchCode16, 4), whenOne(lastSheet)}));
        // At the end of the job the end mark and the match code are blank, and OMR_AU is the
        // stroke that acts.
        appendStroke(fields, u"OMR_GE", end ? 0 : lastSheet);
        appendBlankMarks(fields, {u"OMR_K2", u"OMR_B1", u"OMR_B2"});
        appendBitStrokes(fields, end ? 0 : matchCode16, matchNames);
        appendStroke(fields, u"OMR_AU", asFlag(end));
        return;
    }
    // divert and the match code are kept on earlier sheets; the trays, channel2, noMoisten and
    // divertBin2 wait for the last one.
    if (lastSheet == 0)
        channel2 = tray1 = tray2 = noMoisten = divertBin2 = 0;
    // A large letter is diverted whatever the letter asked for, and like any diverted letter it
    // loses noMoisten.
    if (formatCode == kLargeLetterFormat) {
        divert = 1;
        noMoisten = 0;
    } else if (divert != 0) {
        noMoisten = 0;
    }
    int stop = 0;
    // Must come after the divert rule, which would otherwise clear noMoisten again, and after the
    // last-sheet test, since it declares this sheet the last one. The tray quantities stay as they
    // are.
    if (endOfJob != 0) {
        lastSheet = stop = noMoisten = divertBin2 = 1;
        matchCode16 = channel2 = 0;
    }
    // The end of the job still takes a number, so the count on channel 1 has no gap.
    const int printed = advanceCounter(counter, counter_rules::kUpTo7);
    appendSetMark(fields, u"OMR_SB");
    // Match code 3 has two bits, counter 4 has one, and the last sheet adds one: four is even, so
    // the stroke is set.
    appendStroke(
        fields, u"OMR_PCB",
        parityMark(StrokeWhen::EvenCount, {bitsOf(matchCode16, 4), bitsOf(printed, 3), whenOne(lastSheet),
                                           whenOne(channel2), whenOne(tray1), whenOne(tray2), whenOne(divert),
                                           whenOne(divertBin2), whenOne(noMoisten), whenOne(stop)}));
    appendStroke(fields, u"OMR_GE", lastSheet);
    appendStroke(fields, u"OMR_K2", channel2);
    appendStroke(fields, u"OMR_B1", tray1);
    appendStroke(fields, u"OMR_B2", tray2);
    appendBitStrokes(fields, matchCode16, matchNames);
    appendStroke(fields, u"OMR_AU", divert);
    appendStroke(fields, u"OMR_AU2", divertBin2);
    appendStroke(fields, u"OMR_AU", divert);
    appendStroke(fields, u"OMR_NB", noMoisten);
    appendBlankMarks(fields, {u"OMR_MK"});
    appendStroke(fields, u"OMR_ST", stop);
    appendBitStrokes(fields, printed, {u"OMR_BF1", u"OMR_BF2", u"OMR_BF4"});
}

// Tells the sheets apart by first or following sheet and by the match code, with neither counter
// nor parity.
void BuildEnvelopSorterMarksKern2000OMR(BVDocPage& page, int firstSheet, int lastSheet, int tray1, int tray2,
                                        int frontPage, int divert, int matchCode16, int channel, int channel2)
{
    BVFieldList& fields = page.Fields;
    const bool mainChannel = channel == 1;
    if (frontPage == 0) {
        appendBlankMarks(fields, {u"OMR_FP", u"OMR_NP", u"OMR_GM8", u"OMR_GM4", u"OMR_GM2", u"OMR_GM1"});
        if (mainChannel)
            appendBlankMarks(fields, {u"OMR_B1", u"OMR_B2", u"OMR_AU", u"OMR_K2"});
        return;
    }
    appendStroke(fields, u"OMR_FP", firstSheet);
    appendStroke(fields, u"OMR_NP", asFlag(firstSheet == 0));
    // The highest bit comes first here, so appendBitStrokes, which starts at bit 0, does not fit.
    appendStroke(fields, u"OMR_GM8", (matchCode16 >> 3) & 1);
    appendStroke(fields, u"OMR_GM4", (matchCode16 >> 2) & 1);
    appendStroke(fields, u"OMR_GM2", (matchCode16 >> 1) & 1);
    appendStroke(fields, u"OMR_GM1", matchCode16 & 1);
    if (!mainChannel)
        return;
    // The branch hands over trays and divert for each sheet; holding them back until the last one
    // is done here.
    const bool last = lastSheet != 0;
    appendStroke(fields, u"OMR_B1", last ? tray1 : 0);
    appendStroke(fields, u"OMR_B2", last ? tray2 : 0);
    appendStroke(fields, u"OMR_AU", last ? divert : 0);
    appendStroke(fields, u"OMR_K2", last ? channel2 : 0);
}

// Each front page is either a following-sheet mark, OMR_SA, or the end, OMR_GE, never both.
void BuildEnvelopSorterMarksPloxa(BVDocPage& page, int lastSheet, int tray1, int tray2, int tray3,
                                  int frontPage, int& counter)
{
    BVFieldList& fields = page.Fields;
    if (frontPage == 0) {
        appendBlankMarks(fields, {u"OMR_SB", u"OMR_SA", u"OMR_GE", u"OMR_BF1", u"OMR_BF2", u"OMR_BF4",
                                  u"OMR_BF8", u"OMR_B1", u"OMR_B2", u"OMR_B3"});
        return;
    }
    // After 15 comes 1, so four bits suffice and a front page never prints the number 0.
    const int printed = advanceCounter(counter, counter_rules::kUpTo15);
    const bool last = lastSheet != 0;
    appendSetMark(fields, u"OMR_SB");
    appendStroke(fields, u"OMR_SA", asFlag(!last));
    appendStroke(fields, u"OMR_GE", lastSheet);
    appendBitStrokes(fields, printed, {u"OMR_BF1", u"OMR_BF2", u"OMR_BF4", u"OMR_BF8"});
    appendStroke(fields, u"OMR_B1", last ? tray1 : 0);
    appendStroke(fields, u"OMR_B2", last ? tray2 : 0);
    appendStroke(fields, u"OMR_B3", last ? tray3 : 0);
}

// Prints a falling counter, its parity, and whether the sheet is the first of its envelope.
void BuildEnvelopSorterMarksQuento(BVDocPage& page, int firstSheet, int frontPage, int& counter)
{
    BVFieldList& fields = page.Fields;
    if (frontPage == 0) {
        appendBlankMarks(fields, {u"OMR_SZ", u"OMR_LK", u"OMR_PK", u"OMR_DZ", u"OMR_DGR", u"OMR_BF1",
                                  u"OMR_BF2", u"OMR_BF4"});
        return;
    }
    // Falls from 7 to 1 and starts over at 7. A counter still at 0 steps to -1, which is below the
    // range, and so prints 7 first.
    const int printed = advanceCounter(counter, counter_rules::kDownFrom7);
    appendSetMark(fields, u"OMR_SZ");
    appendSetMark(fields, u"OMR_LK");
    // 7 has three bits and gets the stroke; 5 has two and gets none.
    appendStroke(fields, u"OMR_PK", parityMark(StrokeWhen::OddCount, {bitsOf(printed, 3)}));
    appendStroke(fields, u"OMR_DZ", asFlag(firstSheet == 0));
    appendStroke(fields, u"OMR_DGR", firstSheet);
    appendBitStrokes(fields, printed, {u"OMR_BF1", u"OMR_BF2", u"OMR_BF4"});
}

// Extends the marks of BuildEnvelopSorterMarksQuento by two stations, a flag and two kinds of
// divert. noMoisten has no mark of its own: it only chooses which divert stroke is set and is
// without effect when nothing is diverted.
void BuildEnvelopSorterMarksKern686OSKEN(BVDocPage& page, int firstSheet, int frontPage, int& counter,
                                         int tray1, int tray2, int divert, int noMoisten, int flagVGR)
{
    BVFieldList& fields = page.Fields;
    if (frontPage == 0) {
        appendBlankMarks(fields,
                         {u"OMR_SZ", u"OMR_LK", u"OMR_PK", u"OMR_DZ", u"OMR_DGR", u"OMR_BF1", u"OMR_BF2",
                          u"OMR_BF4", u"OMR_ZS1", u"OMR_FS1", u"OMR_VGR", u"OMR_VAV", u"OMR_VAU"});
        return;
    }
    // A divert leaves the envelope open or closed, as the letter asks.
    const int divertUnsealed = asFlag(divert != 0 && noMoisten != 0);
    // At most one of the two diverts is set, so together they add no more than one to the parity.
    const int divertSealed = asFlag(divert != 0 && noMoisten == 0);
    const int printed = advanceCounter(counter, counter_rules::kDownFrom7);
    appendSetMark(fields, u"OMR_SZ");
    appendSetMark(fields, u"OMR_LK");
    // The trays count when they are non-zero, so a quantity of 2 adds one here. Counter 6 has two
    // bits; with tray 1 and a sealed divert the count is four and no stroke is set.
    appendStroke(
        fields, u"OMR_PK",
        parityMark(StrokeWhen::OddCount, {bitsOf(printed, 3), whenSet(tray2), whenSet(tray1),
                                          whenOne(flagVGR), whenOne(divertSealed), whenOne(divertUnsealed)}));
    appendStroke(fields, u"OMR_DZ", asFlag(firstSheet == 0));
    appendStroke(fields, u"OMR_DGR", firstSheet);
    appendBitStrokes(fields, printed, {u"OMR_BF1", u"OMR_BF2", u"OMR_BF4"});
    appendStroke(fields, u"OMR_ZS1", tray2);
    appendStroke(fields, u"OMR_FS1", tray1);
    appendStroke(fields, u"OMR_VGR", flagVGR);
    appendStroke(fields, u"OMR_VAV", divertSealed);
    appendStroke(fields, u"OMR_VAU", divertUnsealed);
}

namespace mark_branches {

bool kernMM2000(MarkBranchContext& context)
{
    // The check comes before the channel test, here and in the other branches, so it runs for an
    // envelope of whatever channel.
    checkInsertions(context, 2, false);
    if (context.envelope.Channel != 1)
        return true;
    // A reference, because the wrapped number is written back to the letter. 10,000 becomes 1 and
    // 19,998 becomes 9999; 0 cannot result. Wrapping again changes nothing, since the result is at
    // most 9999.
    EnvelopeInfo& info = context.info;
    // The printed number has four digits: it wraps after 9999 as the file's letters run on, so
    // that every letter keeps a number the inserter can check against its neighbours.
    if (info.DocumentID > 9999)
        info.DocumentID = (info.DocumentID - 1) % 9999 + 1;
    const int tray1 = trayQuantity(info, 1);
    const int tray2 = trayQuantity(info, 2);
    const EnvelopePages pages(context.envelope);
    for (int i = 0; i < pages.count(); ++i) {
        const bool first = EnvelopePages::isFirstSheet(i);
        // The two zeros are flag8 and flag64, so bits 8 and 64 of the control number stay clear
        // for this keyword.
        BuildEnvelopSorterBarcodeKernMM2000(context.envelope[i], asFlag(first), 0, 0, first ? tray1 : 0,
                                            first ? tray2 : 0, asFlag(pages.isFront(i)), info.Aussteuern,
                                            info.AussteuernFach1, info.NichtBefeuchten,
                                            context.file.EnvelopeSortCounter, info.DocumentID);
    }
    return true;
}

// Marks both channels with one match code per envelope, but takes the tray quantities for channel
// 1 only.
bool bellHowell(MarkBranchContext& context)
{
    checkInsertions(context, 6, false);
    const int channel = context.envelope.Channel;
    if (channel != 1 && channel != 2)
        return true;
    EnvelopeInfo& info = context.info;
    const int matchCode = envelope_fields::MatchCode64(info);
    // Stays all zero for channel 2. Index 0 holds tray 1.
    int trays[6] = {};
    if (channel == 1)
        for (int t = 0; t < 6; ++t)
            trays[t] = trayQuantity(info, t + 1);
    const EnvelopePages pages(context.envelope);
    for (int i = 0; i < pages.count(); ++i) {
        const bool first = EnvelopePages::isFirstSheet(i);
        // Keeps the stations to the first sheet, so that a piece is not asked for again on the
        // following ones.
        const auto onFirst = [&](int value) { return first ? value : 0; };
        BuildEnvelopSorterMarksBellHowell(
            context.envelope[i], channel, asFlag(first), asFlag(pages.isLastSheet(i)), matchCode,
            onFirst(asFlag(channel == 1 && info.Channel2Sheets > 0)), onFirst(trays[0]), onFirst(trays[1]),
            onFirst(trays[2]), onFirst(trays[3]), onFirst(trays[4]), onFirst(trays[5]),
            asFlag(pages.isFront(i)));
    }
    return true;
}

// No trays are served: the limit handed to the check is 0.
bool rudan1(MarkBranchContext& context)
{
    checkInsertions(context, 0, false);
    if (context.envelope.Channel != 1)
        return true;
    const EnvelopePages pages(context.envelope);
    for (int i = 0; i < pages.count(); ++i)
        BuildEnvelopSorterMarksRUDAN1(context.envelope[i], asFlag(EnvelopePages::isFirstSheet(i)),
                                      context.info.MatchCode16, asFlag(pages.isFront(i)),
                                      context.file.EnvelopeSortCounter);
    return true;
}

// Prepares the counter, settles divert or weight mark once for the letter, then marks the pages.
// The counter is rewound both before and after them.
bool boeweQatro(MarkBranchContext& context)
{
    checkInsertions(context, 3, false);
    if (context.envelope.Channel != 1)
        return true;
    EnvelopeInfo& info = context.info;
    int& counter = context.file.EnvelopeSortCounter;
    // Has to come before the rewind, which adds the range once at most and so relies on a counter
    // that is already between 1 and 63.
    if (counter <= 0 || counter > 63)
        counter = 1;
    rewindForReversedPages(counter, context.envelope, 63);
    // A heavy letter is diverted, a middle one gets the weight mark.
    int weightFlag = 0;
    // A letter already diverted is not weighed and gets no weight mark. Otherwise 60 g sets the
    // divert and 35 g the weight mark. The divert is written to the letter's info and so remains
    // after this branch.
    if (info.Aussteuern == 0) {
        const double weight = info.materials.GetTotalWeight();
        if (weight > kWeightDivertGrams)
            info.Aussteuern = 1;
        else
            weightFlag = asFlag(weight > kWeightMarkGrams);
    }
    const int trays[3] = {trayQuantity(info, 1), trayQuantity(info, 2), trayQuantity(info, 3)};
    const EnvelopePages pages(context.envelope);
    for (int i = 0; i < pages.count(); ++i) {
        const bool last = pages.isLastSheet(i);
        BuildEnvelopSorterMarksBoeweQATRO(context.envelope[i], asFlag(last), last ? weightFlag : 0,
                                          last ? trays[0] : 0, last ? trays[1] : 0, last ? trays[2] : 0,
                                          info.Aussteuern, info.NichtBefeuchten, asFlag(pages.isFront(i)),
                                          counter);
    }
    // Leaves the counter where the next reversed envelope has to start from; without this step
    // that envelope would rewind over its own pages only and repeat numbers just printed.
    rewindForReversedPages(counter, context.envelope, 63);
    return true;
}

bool kern2500Orvant(MarkBranchContext& context)
{
    checkInsertions(context, 2, false);
    const int channel = context.envelope.Channel;
    EnvelopeInfo& info = context.info;
    int& counter = context.file.EnvelopeSortCounter;
    const EnvelopePages pages(context.envelope);
    // Channel 2 receives the counter only because the builder asks for one; it is not moved, so
    // channel 1 keeps an unbroken count.
    if (channel == 2) {
        for (int i = 0; i < pages.count(); ++i)
            BuildEnvelopSorterMarksKern2500Orvant(context.envelope[i], asFlag(i == pages.count() - 1), 0, 0,
                                                  0, asFlag(pages.isFront(i)), 0, 0, 0, info.MatchCode16,
                                                  counter, 2, 0, info.EndOfJob);
        return true;
    }
    if (channel != 1)
        return true;
    const StringC& product = postage_fields::Produkt(context.document.DPDVInfo);
    // Other products are read as a number, so a product text of 4 is treated as a large letter
    // too.
    const int format = product == u"MAXI" || product == u"GROSS" ? kLargeLetterFormat : product.to_int();
    const int tray1 = trayQuantity(info, 1);
    const int tray2 = trayQuantity(info, 2);
    for (int i = 0; i < pages.count(); ++i) {
        // Trays go to the last sheet; divert, noMoisten and the end of the job go to each page,
        // and the builder sorts out which of them apply.
        const bool last = pages.isLastSheet(i);
        BuildEnvelopSorterMarksKern2500Orvant(context.envelope[i], asFlag(last), format, last ? tray1 : 0,
                                              last ? tray2 : 0, asFlag(pages.isFront(i)), info.Aussteuern,
                                              info.AussteuernFach2, info.NichtBefeuchten, info.MatchCode16,
                                              counter, 1, asFlag(info.Channel2Sheets > 0), info.EndOfJob);
    }
    return true;
}

// On channel 2 trays, divert and the last-sheet flag are passed as 0, so only the sheet and
// match-code marks remain.
bool kern2000OMR(MarkBranchContext& context)
{
    checkInsertions(context, 2, false);
    const int channel = context.envelope.Channel;
    if (channel != 1 && channel != 2)
        return true;
    EnvelopeInfo& info = context.info;
    const bool main = channel == 1;
    const int tray1 = main ? trayQuantity(info, 1) : 0;
    const int tray2 = main ? trayQuantity(info, 2) : 0;
    const EnvelopePages pages(context.envelope);
    for (int i = 0; i < pages.count(); ++i)
        BuildEnvelopSorterMarksKern2000OMR(
            context.envelope[i], asFlag(EnvelopePages::isFirstSheet(i)), asFlag(main && pages.isLastSheet(i)),
            tray1, tray2, asFlag(pages.isFront(i)), main ? info.Aussteuern : 0, info.MatchCode16, channel,
            asFlag(main && info.Channel2Sheets > 0));
    return true;
}

// Like boeweQatro it rewinds before and after the pages, here with a range of 15 to match the
// builder's counter.
bool ploxa(MarkBranchContext& context)
{
    checkInsertions(context, 3, false);
    if (context.envelope.Channel != 1)
        return true;
    EnvelopeInfo& info = context.info;
    int& counter = context.file.EnvelopeSortCounter;
    // With reversed pages a counter of 0 is lifted to 1 before the rewind. In normal order 0 is
    // left alone, so that the first front page prints 1.
    if (counter > 15 || (context.envelope.PageReverser != 0 && counter <= 0))
        counter = 1;
    rewindForReversedPages(counter, context.envelope, 15);
    const int trays[3] = {trayQuantity(info, 1), trayQuantity(info, 2), trayQuantity(info, 3)};
    const EnvelopePages pages(context.envelope);
    for (int i = 0; i < pages.count(); ++i) {
        const bool last = pages.isLastSheet(i);
        BuildEnvelopSorterMarksPloxa(context.envelope[i], asFlag(last), last ? trays[0] : 0,
                                     last ? trays[1] : 0, last ? trays[2] : 0, asFlag(pages.isFront(i)),
                                     counter);
    }
    // The second rewind hands the next envelope its starting point; see rewindForReversedPages for
    // the numbers.
    rewindForReversedPages(counter, context.envelope, 15);
    return true;
}

// Takes no insertions, and its falling counter is neither checked nor rewound here: the builder's
// rule brings any old value back into 1 to 7.
bool quento(MarkBranchContext& context)
{
    checkInsertions(context, 0, false);
    if (context.envelope.Channel != 1)
        return true;
    const EnvelopePages pages(context.envelope);
    for (int i = 0; i < pages.count(); ++i)
        BuildEnvelopSorterMarksQuento(context.envelope[i], asFlag(EnvelopePages::isFirstSheet(i)),
                                      asFlag(pages.isFront(i)), context.file.EnvelopeSortCounter);
    return true;
}

// Needs nothing from the page roles but first and last; the last argument, flagVGR, is a constant
// 0, so OMR_VGR stays blank for this keyword.
bool kern686Osken(MarkBranchContext& context)
{
    checkInsertions(context, 2, false);
    if (context.envelope.Channel != 1)
        return true;
    EnvelopeInfo& info = context.info;
    const int tray1 = trayQuantity(info, 1);
    const int tray2 = trayQuantity(info, 2);
    const EnvelopePages pages(context.envelope);
    for (int i = 0; i < pages.count(); ++i) {
        // Tray 2 shows on the first sheet and again on the last one.
        const bool first = EnvelopePages::isFirstSheet(i);
        // In an envelope of one sheet the first and the last sheet are the same page, so tray 2
        // shows once. Tray 1 shows on the first sheet only.
        BuildEnvelopSorterMarksKern686OSKEN(context.envelope[i], asFlag(first), asFlag(pages.isFront(i)),
                                            context.file.EnvelopeSortCounter, first ? tray1 : 0,
                                            first || pages.isLastSheet(i) ? tray2 : 0, info.Aussteuern,
                                            info.NichtBefeuchten, 0);
    }
    return true;
}

} // namespace mark_branches
