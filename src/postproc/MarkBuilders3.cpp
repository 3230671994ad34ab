// The mark builders of the Kern MM2500, Stielow, Kern 686, Boewe, Frankotyp, Kern 656 and DI380
// inserters and of KVEKT7ORVANTCH: stroke or asterisk marks per sheet, with optional mark blocks,
// a group change remembered by the output file, and counters that run up, down or print before
// they step.
#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptor.h"
#include "postproc/EnvelopeMatchCodes.h"
#include "postproc/MarkBuilders.h"
#include "postproc/MarkPrimitives.h"

namespace {

// The remainder plus one gives codes 1 to 7, which just fill the three bits printed as GM1, GM2
// and GM4. A larger divisor would produce code 8, whose only set bit has no mark.
constexpr int kTovilMatchCodes = 7;
// Codes 1 to 3 fit the two marks M1 and M2, and since 0 does not occur, at least one of the two is
// set on every front page.
constexpr int kFennarEnvelopeCodes = 3;
// Frankotyp closes a set after this many sheets, and again at the last sheet.
constexpr int kSorvikSheetsPerSet = 3;

// The main layout has fourteen marks and the other one seven. The Tovil builder tests for
// kMainLayout only, so any other value prints the short form.
constexpr int kMainLayout = 1;
constexpr int kOtherChannelLayout = 2;

} // namespace

// Both layouts read info.MatchCode8, which kernMM2500Tovil sets before its page loop. A page with
// frontPage 0 gets the same field names in the same order as a front page, only blank, so a mark
// added to one path has to be added to the other as well.
void BuildEnvelopSorterKernMM2500Tovil(BVDocPage& page, int layout, int lastSheet, int frontPage,
                                       EnvelopeInfo& info)
{
    BVFieldList& fields = page.Fields;
    const bool main = layout == kMainLayout;
    if (frontPage == 0) {
        if (main)
            appendBlankMarks(fields, {u"OMR_LK", u"OMR_KUV", u"OMR_ZUF", u"OMR_BEI1", u"OMR_BEI2", u"OMR_AUS",
                                      u"OMR_AUSY", u"OMR_WPLZ", u"OMR_GM1", u"OMR_GM2", u"OMR_GM4",
                                      u"OMR_CATS", u"OMR_PK", u"OMR_LEF"});
        else
            appendBlankMarks(
                fields, {u"OMR_LK", u"OMR_KUV", u"OMR_ZUF", u"OMR_GM1", u"OMR_GM2", u"OMR_GM4", u"OMR_PK"});
        return;
    }
    const int matchCode = info.MatchCode8;
    // LK is set, and with lastSheet 0 or 1 exactly one of KUV and ZUF joins it. Together they add
    // two marks to each front page, so leaving them out of the parity does not change whether the
    // count is odd or even.
    appendAsterisk(fields, u"OMR_LK", 1);
    appendAsterisk(fields, u"OMR_KUV", lastSheet);
    appendAsterisk(fields, u"OMR_ZUF", asFlag(lastSheet == 0));
    if (!main) {
        appendAsterisk(fields, u"OMR_GM1", matchCode & 1);
        appendAsterisk(fields, u"OMR_GM2", (matchCode >> 1) & 1);
        appendAsterisk(fields, u"OMR_GM4", (matchCode >> 2) & 1);
        // Match code 5 is binary 101: GM1 and GM4 count two, which is even, so PK is set. Match
        // code 7 counts three and PK stays off. In both cases the sheet carries five marks, an odd
        // number.
        appendAsterisk(fields, u"OMR_PK", parityMark(StrokeWhen::EvenCount, {bitsOf(matchCode, 3)}));
        return;
    }
    const int tray1 = trayQuantity(info, 1);
    const int tray2 = trayQuantity(info, 2);
    const int channel2 = asFlag(info.Channel2Sheets > 0);
    appendAsterisk(fields, u"OMR_BEI1", tray1);
    appendAsterisk(fields, u"OMR_BEI2", tray2);
    appendAsterisk(fields, u"OMR_AUS", info.AussteuernFach1);
    appendAsterisk(fields, u"OMR_AUSY", info.AussteuernFach2);
    // WPLZ stays blank on front pages too, but it must be appended here to keep its place between
    // AUSY and GM1.
    appendBlankMarks(fields, {u"OMR_WPLZ"});
    appendAsterisk(fields, u"OMR_GM1", matchCode & 1);
    appendAsterisk(fields, u"OMR_GM2", (matchCode >> 1) & 1);
    appendAsterisk(fields, u"OMR_GM4", (matchCode >> 2) & 1);
    appendAsterisk(fields, u"OMR_CATS", channel2);
    // A tray counts once here however many inserts it feeds, and EndOfJob counts although its mark
    // LEF follows PK. With tray1 2, tray2 0, match code 3 and nothing else set, the count is 1 + 2
    // = 3, which is odd, so PK stays off.
    appendAsterisk(
        fields, u"OMR_PK",
        parityMark(StrokeWhen::EvenCount, {whenSet(asFlag(tray1 > 0)), whenSet(asFlag(tray2 > 0)),
                                           whenOne(info.AussteuernFach1), whenOne(info.AussteuernFach2),
                                           bitsOf(matchCode, 3), whenSet(channel2), whenOne(info.EndOfJob)}));
    appendAsterisk(fields, u"OMR_LEF", info.EndOfJob);
}

// Back pages return before the counter is advanced, so only front pages use up a number. The
// counter is the caller's own variable, which is how the numbering runs on from page to page and
// from letter to letter.
void BuildEnvelopSorterKernMM2500OMAKU(BVDocPage& page, int /*unused*/, int lastSheet, int frontPage,
                                       int& counter, EnvelopeInfo& info)
{
    BVFieldList& fields = page.Fields;
    if (frontPage == 0) {
        appendBlankMarks(fields, {u"OMR_LK", u"OMR_KUV", u"OMR_ZUF", u"OMR_BEI1", u"OMR_BEI2", u"OMR_AUS",
                                  u"OMR_BS1", u"OMR_BS2", u"OMR_BS4", u"OMR_PK"});
        return;
    }
    // The stations and the divert act on the last sheet only.
    const bool last = lastSheet != 0;
    // Quantities are cut down to 0 or 1 before use, so the stroke and its share in the parity come
    // from the same value.
    const int tray1 = last ? asFlag(trayQuantity(info, 1) > 0) : 0;
    const int tray2 = last ? asFlag(trayQuantity(info, 2) > 0) : 0;
    const int divert = last ? info.Aussteuern : 0;
    const int printed = advanceCounter(counter, counter_rules::kUpTo7);
    appendSetMark(fields, u"OMR_LK");
    appendStroke(fields, u"OMR_KUV", lastSheet);
    appendStroke(fields, u"OMR_ZUF", asFlag(!last));
    appendStroke(fields, u"OMR_BEI1", tray1);
    appendStroke(fields, u"OMR_BEI2", tray2);
    appendStroke(fields, u"OMR_AUS", divert);
    appendBitStrokes(fields, printed, {u"OMR_BS1", u"OMR_BS2", u"OMR_BS4"});
    // LK, KUV and ZUF are left out because they add two strokes to each sheet. With printed 3 on a
    // sheet that is not the last, the count is two, PK is set, and the sheet has LK, ZUF, BS1, BS2
    // and PK, five strokes.
    appendStroke(fields, u"OMR_PK",
                 parityMark(StrokeWhen::EvenCount,
                            {whenSet(tray1), whenSet(tray2), bitsOf(printed, 3), whenOne(divert)}));
}

// The caller decides which counter is passed in: the one of the output file or one that lives for
// a single envelope. This builder only steps it and prints the result.
void BuildEnvelopSorterMarksStielowWEXAL(BVDocPage& page, int frontPage, int lastFrontPage, int& counter,
                                         EnvelopeInfo& info)
{
    BVFieldList& fields = page.Fields;
    if (frontPage == 0) {
        appendBlankMarks(fields,
                         {u"OMR_SZ",  u"OMR_SAM", u"OMR_KUV", u"OMR_SB1", u"OMR_SB2", u"OMR_SB3", u"OMR_SB7",
                          u"OMR_ASR", u"OMR_ASL", u"OMR_KAG", u"OMR_NVS", u"OMR_GC1", u"OMR_GC2", u"OMR_GC4",
                          u"OMR_GC8", u"OMR_BF1", u"OMR_BF2", u"OMR_BF4", u"OMR_BF8", u"OMR_PAR"});
        return;
    }
    // The step comes before the Feature4 test, so a sheet that does not show its number still uses
    // one up.
    const int printed = advanceCounter(counter, counter_rules::kUpTo15);
    const int matchCode = envelope_fields::MatchCode32(info);
    // The last entry is station 6, although its mark is named OMR_SB7. Stations 4 and 5 are not
    // read here.
    const int trays[4] = {trayQuantity(info, 1), trayQuantity(info, 2), trayQuantity(info, 3),
                          trayQuantity(info, 6)};
    // The flag is inverted: KAG gets its stroke when Feature1 is 0. The same flag goes into the
    // parity, so mark and parity cannot drift apart.
    const int noFeature1 = asFlag(info.Feature1 == 0);
    appendSetMark(fields, u"OMR_SZ");
    appendStroke(fields, u"OMR_SAM", asFlag(lastFrontPage == 0));
    appendStroke(fields, u"OMR_KUV", lastFrontPage);
    appendStroke(fields, u"OMR_SB1", trays[0]);
    appendStroke(fields, u"OMR_SB2", trays[1]);
    appendStroke(fields, u"OMR_SB3", trays[2]);
    appendStroke(fields, u"OMR_SB7", trays[3]);
    appendStroke(fields, u"OMR_ASR", info.AussteuernFach1);
    appendStroke(fields, u"OMR_ASL", info.AussteuernFach2);
    appendStroke(fields, u"OMR_KAG", noFeature1);
    appendStroke(fields, u"OMR_NVS", info.NichtBefeuchten);
    appendBitStrokes(fields, matchCode, {u"OMR_GC1", u"OMR_GC2", u"OMR_GC4", u"OMR_GC8"});
    // The parity of the stations, diverts, features and match code; the counter bits join it.
    const int stationParity = parityMark(
        StrokeWhen::OddCount, {whenSet(trays[0]), whenSet(trays[1]), whenSet(trays[2]), whenSet(trays[3]),
                               whenSet(info.AussteuernFach1), whenSet(info.AussteuernFach2),
                               whenSet(noFeature1), whenSet(info.NichtBefeuchten), bitsOf(matchCode, 4)});
    if (info.Feature4 != 0) {
        // The counter is not shown: its first mark carries the parity instead.
        appendStroke(fields, u"OMR_BF1", stationParity);
        appendBlankMarks(fields, {u"OMR_BF2", u"OMR_BF4", u"OMR_BF8", u"OMR_PAR"});
        return;
    }
    appendBitStrokes(fields, printed, {u"OMR_BF1", u"OMR_BF2", u"OMR_BF4", u"OMR_BF8"});
    // The first parity enters as a single value, which gives the same result as counting
    // everything at once. With three strokes in the first group it is 1; printed 5 adds two bits,
    // so the count is 3 and PAR is set, just as the full count of 3 + 2 = 5 would demand.
    appendStroke(fields, u"OMR_PAR",
                 parityMark(StrokeWhen::OddCount, {whenSet(stationParity), bitsOf(printed, 4)}));
}

// Expects lastFrontPage to be 0 on back pages, but does not depend on it, since those return
// before it is read. The counter is likewise untouched by them.
void BuildEnvelopSorterMarksStielowYAVOE(BVDocPage& page, int frontPage, int lastFrontPage, int& counter,
                                         EnvelopeInfo& info)
{
    BVFieldList& fields = page.Fields;
    if (frontPage == 0) {
        appendBlankMarks(fields, {u"OMR_SZ", u"OMR_SAM", u"OMR_SB1", u"OMR_SB2", u"OMR_AUS", u"OMR_BF1",
                                  u"OMR_BF2", u"OMR_BF4", u"OMR_PAR", u"OMR_EZ"});
        return;
    }
    // The sheet shows the counter as it was before its step.
    const int printed = counter;
    // The returned value is dropped on purpose of the order above: the sheet prints the copy taken
    // before this call, and the stepped value waits in the counter for the next front page.
    advanceCounter(counter, counter_rules::kZeroTo7RestartAt0);
    const int notLast = asFlag(lastFrontPage == 0);
    const int tray1 = trayQuantity(info, 1);
    const int tray2 = trayQuantity(info, 2);
    appendSetMark(fields, u"OMR_SZ");
    appendStroke(fields, u"OMR_SAM", notLast);
    appendStroke(fields, u"OMR_SB1", tray1);
    appendStroke(fields, u"OMR_SB2", tray2);
    appendStroke(fields, u"OMR_AUS", info.Aussteuern);
    appendBitStrokes(fields, printed, {u"OMR_BF1", u"OMR_BF2", u"OMR_BF4"});
    // SZ and EZ are set on each front page and add two, so they can stay out of the count. With
    // notLast 1, printed 3 and nothing else set, the count is three, PAR is set, and the sheet
    // carries six strokes.
    appendStroke(fields, u"OMR_PAR",
                 parityMark(StrokeWhen::OddCount, {whenSet(notLast), whenSet(tray1), whenSet(tray2),
                                                   whenSet(info.Aussteuern), bitsOf(printed, 3)}));
    appendSetMark(fields, u"OMR_EZ");
}

// The trays, the divert and the group change arrive by value. Clearing them for later sheets
// therefore changes only this call's copies, and the caller can pass the same letter values for
// each page.
void BuildEnvelopSorterMarksKern686PIMSA(BVDocPage& page, int firstSheet, int frontPage, int& counter,
                                         int tray1, int tray2, int divert, int groupChange)
{
    BVFieldList& fields = page.Fields;
    if (frontPage == 0) {
        appendBlankMarks(fields, {u"OMR_LK", u"OMR_PK", u"OMR_DZ", u"OMR_DGR", u"OMR_BF1", u"OMR_BF2",
                                  u"OMR_BF4", u"OMR_ZS1", u"OMR_ZS2", u"OMR_F1", u"OMR_VGR"});
        return;
    }
    // The stations, the divert and the group change act on the first sheet only.
    if (firstSheet == 0)
        tray1 = tray2 = divert = groupChange = 0;
    const int printed = advanceCounter(counter, counter_rules::kOneTo7);
    appendSetMark(fields, u"OMR_LK");
    // The parity is printed second but covers marks that follow it, so its inputs must be final by
    // now. On a first sheet with printed 5 and tray1 set, the count is 2 + 1 = 3 and PK is set;
    // with LK, DGR, BF1, BF4 and ZS1 that makes six strokes.
    appendStroke(fields, u"OMR_PK",
                 parityMark(StrokeWhen::OddCount, {bitsOf(printed, 3), whenSet(tray1), whenSet(tray2),
                                                   whenSet(divert), whenOne(groupChange)}));
    appendStroke(fields, u"OMR_DZ", asFlag(firstSheet == 0));
    appendStroke(fields, u"OMR_DGR", firstSheet);
    appendBitStrokes(fields, printed, {u"OMR_BF1", u"OMR_BF2", u"OMR_BF4"});
    appendStroke(fields, u"OMR_ZS1", tray1);
    appendStroke(fields, u"OMR_ZS2", tray2);
    appendStroke(fields, u"OMR_F1", divert);
    appendStroke(fields, u"OMR_VGR", groupChange);
}

// Differs from the PIMSA builder in that it prints no divert and no group change, and marks the
// last front page as well as the first sheet. A letter with a single front page gets both DGR and
// KUV.
void BuildEnvelopSorterMarksKern686LUDRAPIMSA(BVDocPage& page, int firstSheet, int lastFrontPage,
                                              int frontPage, int& counter, int tray1, int tray2,
                                              int /*divert*/, int /*groupChange*/)
{
    BVFieldList& fields = page.Fields;
    if (frontPage == 0) {
        appendBlankMarks(fields, {u"OMR_LK", u"OMR_PK", u"OMR_DZ", u"OMR_DGR", u"OMR_BF1", u"OMR_BF2",
                                  u"OMR_BF4", u"OMR_ZS1", u"OMR_ZS2", u"OMR_KDZ", u"OMR_KUV", u"OMR_SYN"});
        return;
    }
    const int printed = advanceCounter(counter, counter_rules::kOneTo7);
    const int station1 = asFlag(firstSheet != 0 && tray1 != 0);
    const int station2 = asFlag(firstSheet != 0 && tray2 != 0);
    appendSetMark(fields, u"OMR_LK");
    // The uncounted marks are LK, SYN, one of DZ and DGR, and one of KDZ and KUV. They add four
    // strokes to each front page, so the parity result stays valid for the whole sheet.
    appendStroke(
        fields, u"OMR_PK",
        parityMark(StrokeWhen::OddCount, {bitsOf(printed, 3), whenSet(station1), whenSet(station2)}));
    appendStroke(fields, u"OMR_DZ", asFlag(firstSheet == 0));
    appendStroke(fields, u"OMR_DGR", firstSheet);
    appendBitStrokes(fields, printed, {u"OMR_BF1", u"OMR_BF2", u"OMR_BF4"});
    appendStroke(fields, u"OMR_ZS1", station1);
    appendStroke(fields, u"OMR_ZS2", station2);
    appendStroke(fields, u"OMR_KDZ", asFlag(lastFrontPage == 0));
    appendStroke(fields, u"OMR_KUV", lastFrontPage);
    appendSetMark(fields, u"OMR_SYN");
}

// Carries neither counter nor parity: BC marks the first sheet, XX the others, and exactly one of
// the two is set on a front page.
void BuildEnvelopSorterMarksOrvantCH2(BVDocPage& page, int frontPage, int firstSheet)
{
    BVFieldList& fields = page.Fields;
    if (frontPage == 0) {
        appendBlankMarks(fields, {u"OMR_BM", u"OMR_BC", u"OMR_XX"});
        return;
    }
    appendSetMark(fields, u"OMR_BM");
    appendStroke(fields, u"OMR_BC", firstSheet);
    appendStroke(fields, u"OMR_XX", asFlag(firstSheet == 0));
}

// The tray marks are held back until the last sheet, while the divert from info appears on each
// front page of the letter.
void BuildEnvelopSorterMarksBoeweFENNAR(BVDocPage& page, EnvelopeInfo& info, int firstSheet, int lastSheet,
                                        int frontPage, int& counter, int documentsInFile)
{
    BVFieldList& fields = page.Fields;
    if (frontPage == 0) {
        appendBlankMarks(fields, {u"OMR_SB", u"OMR_PCB", u"OMR_B1", u"OMR_BF4", u"OMR_BF2", u"OMR_BF1",
                                  u"OMR_AU", u"OMR_M2", u"OMR_M1", u"OMR_B2", u"OMR_GE", u"OMR_SB1"});
        return;
    }
    const bool last = lastSheet != 0;
    const int tray1 = last ? trayQuantity(info, 1) : 0;
    const int tray2 = last ? trayQuantity(info, 2) : 0;
    const int printed = advanceCounter(counter, counter_rules::kOneTo7);
    // The letters of an output file run through the envelope codes 1, 2, 3.
    const int envelopeCode =
        (documentsInFile % kFennarEnvelopeCodes + kFennarEnvelopeCodes) % kFennarEnvelopeCodes + 1;
    appendSetMark(fields, u"OMR_SB");
    // With printed 3, envelope code 1, the first sheet and nothing else set, the count is 2 + 1 +
    // 1 = 4. That is even, so PCB is set, and with SB, BF2, BF1, M1, GE and SB1 the sheet carries
    // seven strokes.
    appendStroke(
        fields, u"OMR_PCB",
        parityMark(StrokeWhen::EvenCount, {bitsOf(printed, 3), bitsOf(envelopeCode, 2), whenOne(firstSheet),
                                           whenOne(tray1), whenOne(tray2), whenOne(info.Aussteuern)}));
    appendStroke(fields, u"OMR_B1", tray1);
    // The counter bits go out highest first, in the order of the blank list above. Printed 6 is
    // binary 110 and gives strokes for BF4 and BF2 but none for BF1.
    appendStroke(fields, u"OMR_BF4", (printed >> 2) & 1);
    appendStroke(fields, u"OMR_BF2", (printed >> 1) & 1);
    appendStroke(fields, u"OMR_BF1", printed & 1);
    appendStroke(fields, u"OMR_AU", info.Aussteuern);
    appendStroke(fields, u"OMR_M2", (envelopeCode >> 1) & 1);
    appendStroke(fields, u"OMR_M1", envelopeCode & 1);
    appendStroke(fields, u"OMR_B2", tray2);
    appendStroke(fields, u"OMR_GE", firstSheet);
    appendSetMark(fields, u"OMR_SB1");
}

// The caller decides through close when KUV is printed, so the same builder serves both ways of
// closing a set.
void BuildEnvelopSorterMarksFranktypSorvik(BVDocPage& page, int close, int frontPage, int& /*counter*/,
                                           int /*divert*/, EnvelopeInfo& info)
{
    BVFieldList& fields = page.Fields;
    if (frontPage == 0) {
        appendBlankMarks(fields, {u"OMR_SZ", u"OMR_KUV", u"OMR_PCB", u"OMR_STOP"});
        return;
    }
    appendSetMark(fields, u"OMR_SZ");
    appendStroke(fields, u"OMR_KUV", close);
    // A diverted letter makes the strokes of its sheets odd.
    appendStroke(fields, u"OMR_PCB", asFlag((close != 0) != (info.Aussteuern != 0)));
    appendSetMark(fields, u"OMR_STOP");
}

// Prints the counter in four bits and has no parity mark. As in the other builders, a back page
// leaves the counter alone.
void BuildEnvelopSorterMarksKern656NURAK(BVDocPage& page, int firstSheet, int frontPage, int& counter)
{
    BVFieldList& fields = page.Fields;
    if (frontPage == 0) {
        appendBlankMarks(fields,
                         {u"OMR_SZ", u"OMR_DZ", u"OMR_DGR", u"OMR_BF1", u"OMR_BF2", u"OMR_BF4", u"OMR_BF8"});
        return;
    }
    const int printed = advanceCounter(counter, counter_rules::kOneTo15);
    appendSetMark(fields, u"OMR_SZ");
    appendStroke(fields, u"OMR_DZ", asFlag(firstSheet == 0));
    appendStroke(fields, u"OMR_DGR", firstSheet);
    appendBitStrokes(fields, printed, {u"OMR_BF1", u"OMR_BF2", u"OMR_BF4", u"OMR_BF8"});
}

void BuildEnvelopSorterMarksTESKADI380(BVDocPage& page, int frontPage, EnvelopeInfo& info, int lastSheet,
                                       int firstSheet, int& counter)
{
    BVFieldList& fields = page.Fields;
    const bool feeders = info.Feature1 != 0;
    // The sequence block depends on both features: Feature2 has no effect while Feature1 is 0.
    const bool sequence = feeders && info.Feature2 != 0;
    // Back pages test the same two flags as front pages, so both sides of a letter carry the same
    // blocks.
    if (frontPage == 0) {
        appendBlankMarks(
            fields, {u"OMR_BENCH", u"OMR_SAFTY", u"OMR_NBOC", u"OMR_NEOC", u"OMR_PARITY", u"OMR_RETIME1"});
        if (feeders)
            appendBlankMarks(fields, {u"OMR_FEED1", u"OMR_FEED2", u"OMR_AUTOB", u"OMR_RETIME2"});
        if (sequence)
            appendBlankMarks(fields, {u"OMR_WAS1", u"OMR_WAS2", u"OMR_WAS3", u"OMR_RETIME3"});
        return;
    }
    // The counter steps on every sheet, whether or not the sequence block shows it.
    const int printed = advanceCounter(counter, counter_rules::kDownZeroTo7);
    const int notLast = asFlag(lastSheet == 0);
    const int notFirst = asFlag(firstSheet == 0);
    const int tray1 = feeders ? trayQuantity(info, 1) : 0;
    const int tray2 = feeders ? trayQuantity(info, 2) : 0;
    const int endOfJob = feeders ? info.EndOfJob : 0;
    // Zero when the block is not printed. Otherwise the hidden counter would alter the parity of
    // marks that do not show it; the trays and the end of job are cleared above for the same
    // reason.
    const int sequenceBits = sequence ? printed : 0;
    appendSetMark(fields, u"OMR_BENCH");
    appendSetMark(fields, u"OMR_SAFTY");
    appendStroke(fields, u"OMR_NBOC", notLast);
    appendStroke(fields, u"OMR_NEOC", notFirst);
    // The always-set marks of the optional blocks count as one each.
    appendStroke(
        fields, u"OMR_PARITY",
        parityMark(StrokeWhen::EvenCount,
                   {whenSet(notLast), whenSet(notFirst), whenSet(tray1), whenSet(tray2), whenSet(endOfJob),
                    whenSet(asFlag(feeders)), bitsOf(sequenceBits, 3), whenSet(asFlag(sequence))}));
    appendSetMark(fields, u"OMR_RETIME1");
    if (!feeders)
        return;
    appendStroke(fields, u"OMR_FEED1", tray1);
    appendStroke(fields, u"OMR_FEED2", tray2);
    appendStroke(fields, u"OMR_AUTOB", endOfJob);
    appendSetMark(fields, u"OMR_RETIME2");
    if (!sequence)
        return;
    appendBitStrokes(fields, printed, {u"OMR_WAS1", u"OMR_WAS2", u"OMR_WAS3"});
    appendSetMark(fields, u"OMR_RETIME3");
}

namespace mark_branches {

namespace {

// The group change of a letter against the last envelope of the output file: the file keeps the
// reference value of the letter that changed it.
int takeGroupChange(FileDescriptor& file, const EnvelopeInfo& info)
{
    // Compares with the last value stored, not with the whole file. If the file holds X, letters
    // with X, Y, Y and X give 0, 1, 0 and 1.
    if (info.RefFieldValue == file.EnvelopeSortRefValue)
        return 0;
    // Because the value is stored at once, a second call for the same letter returns 0. Callers
    // must call this once per letter and keep the result for its pages.
    file.EnvelopeSortRefValue = info.RefFieldValue;
    return 1;
}

} // namespace

// The only branch here that also marks letters outside channel 1; for them it switches to the
// short layout.
bool kernMM2500Tovil(MarkBranchContext& context)
{
    checkInsertions(context, 2, false);
    EnvelopeInfo& info = context.info;
    // The letters of an output file run through the match codes 1 to 7.
    info.MatchCode8 = context.file.NoDocs % kTovilMatchCodes + 1;
    const int layout = context.envelope.Channel == 1 ? kMainLayout : kOtherChannelLayout;
    const EnvelopePages pages(context.envelope);
    for (int i = 0; i < pages.count(); ++i) {
        const bool front = pages.isFront(i);
        BuildEnvelopSorterKernMM2500Tovil(context.envelope[i], layout, asFlag(front && pages.isLastSheet(i)),
                                          asFlag(front), info);
    }
    return true;
}

// A letter outside channel 1 is still passed to checkInsertions but gets no fields and does not
// step the file's counter. The result is true in that case as well.
bool kernMM2500Omaku(MarkBranchContext& context)
{
    checkInsertions(context, 2, false);
    if (context.envelope.Channel != 1)
        return true;
    const EnvelopePages pages(context.envelope);
    for (int i = 0; i < pages.count(); ++i) {
        const bool front = pages.isFront(i);
        BuildEnvelopSorterKernMM2500OMAKU(context.envelope[i], 1, asFlag(front && pages.isLastSheet(i)),
                                          asFlag(front), context.file.EnvelopeSortCounter, context.info);
    }
    return true;
}

bool stielowWexal(MarkBranchContext& context)
{
    // The second argument equals the highest station the builder reads, here 6; branches whose
    // builders read no station pass 0.
    checkInsertions(context, 6, false);
    if (context.envelope.Channel != 1)
        return true;
    EnvelopeInfo& info = context.info;
    // With Feature3 every envelope numbers its own sheets from 1 and the file's counter stays.
    int envelopeCounter = 0;
    // The reference is bound once for the envelope, so the builder's steps land directly in the
    // chosen variable. With Feature3 that is the local one, which is gone when the function
    // returns.
    int& counter = info.Feature3 != 0 ? envelopeCounter : context.file.EnvelopeSortCounter;
    const EnvelopePages pages(context.envelope);
    for (int i = 0; i < pages.count(); ++i) {
        if (pages.isFront(i)) {
            BuildEnvelopSorterMarksStielowWEXAL(context.envelope[i], 1, asFlag(pages.isLastFront(i)), counter,
                                                info);
        } else {
            // Only satisfies the reference parameter: with frontPage 0 the builder returns before
            // it touches the counter.
            int scratch = 0;
            BuildEnvelopSorterMarksStielowWEXAL(context.envelope[i], 0, 0, scratch, info);
        }
    }
    return true;
}

bool stielowYavo(MarkBranchContext& context)
{
    checkInsertions(context, 2, false);
    if (context.envelope.Channel != 1)
        return true;
    const EnvelopePages pages(context.envelope);
    for (int i = 0; i < pages.count(); ++i) {
        const bool front = pages.isFront(i);
        BuildEnvelopSorterMarksStielowYAVOE(context.envelope[i], asFlag(front),
                                            asFlag(front && pages.isLastFront(i)),
                                            context.file.EnvelopeSortCounter, context.info);
    }
    return true;
}

// The first-sheet flag is passed for back pages too. This has no effect there, since the builder
// tests frontPage first.
bool kern686Pimsa(MarkBranchContext& context)
{
    checkInsertions(context, 2, false);
    if (context.envelope.Channel != 1)
        return true;
    EnvelopeInfo& info = context.info;
    // Taken after the channel test and before the loop: letters of other channels leave the stored
    // reference value alone, and each page of this letter sees the same answer.
    const int groupChange = takeGroupChange(context.file, info);
    const int tray1 = trayQuantity(info, 1);
    const int tray2 = trayQuantity(info, 2);
    const EnvelopePages pages(context.envelope);
    for (int i = 0; i < pages.count(); ++i)
        BuildEnvelopSorterMarksKern686PIMSA(context.envelope[i], asFlag(EnvelopePages::isFirstSheet(i)),
                                            asFlag(pages.isFront(i)), context.file.EnvelopeSortCounter, tray1,
                                            tray2, info.Aussteuern, groupChange);
    return true;
}

bool kern686LudraPimsa(MarkBranchContext& context)
{
    checkInsertions(context, 2, false);
    if (context.envelope.Channel != 1)
        return true;
    EnvelopeInfo& info = context.info;
    // The builder prints no mark for the group change, but the call still stores this letter's
    // reference value in the file, and the next letter is compared with it.
    const int groupChange = takeGroupChange(context.file, info);
    const int tray1 = trayQuantity(info, 1);
    const int tray2 = trayQuantity(info, 2);
    const EnvelopePages pages(context.envelope);
    for (int i = 0; i < pages.count(); ++i) {
        const bool front = pages.isFront(i);
        BuildEnvelopSorterMarksKern686LUDRAPIMSA(
            context.envelope[i], asFlag(front && EnvelopePages::isFirstSheet(i)),
            asFlag(front && pages.isLastFront(i)), asFlag(front), context.file.EnvelopeSortCounter, tray1,
            tray2, info.Aussteuern, groupChange);
    }
    return true;
}

// Keeps nothing in the output file: the marks follow from the position of each page in its
// envelope alone.
bool kvekt7OrvantCH(MarkBranchContext& context)
{
    checkInsertions(context, 0, false);
    if (context.envelope.Channel != 1)
        return true;
    const EnvelopePages pages(context.envelope);
    for (int i = 0; i < pages.count(); ++i)
        BuildEnvelopSorterMarksOrvantCH2(context.envelope[i], asFlag(pages.isFront(i)),
                                         asFlag(EnvelopePages::isFirstSheet(i)));
    return true;
}

bool boeweFennar(MarkBranchContext& context)
{
    checkInsertions(context, 2, false);
    if (context.envelope.Channel != 1)
        return true;
    // Read once before the loop, so the sheets of a letter share one envelope code. A count of 5
    // leaves remainder 2 and gives code 3; a count of 6 gives code 1.
    const int documents = context.file.NoDocs;
    const EnvelopePages pages(context.envelope);
    for (int i = 0; i < pages.count(); ++i) {
        if (pages.isFront(i))
            BuildEnvelopSorterMarksBoeweFENNAR(
                context.envelope[i], context.info, asFlag(EnvelopePages::isFirstSheet(i)),
                asFlag(pages.isLastSheet(i)), 1, context.file.EnvelopeSortCounter, documents);
        else
            BuildEnvelopSorterMarksBoeweFENNAR(context.envelope[i], context.info, 0, 0, 0,
                                               context.file.EnvelopeSortCounter, documents);
    }
    return true;
}

namespace {

// Both Frankotyp branches: the close mark of front page i, given the front pages before it.
template <class Close> void markFrankotypSorvik(MarkBranchContext& context, Close close)
{
    FileDescriptor& file = context.file;
    if (file.NoPages == 0)
        file.EnvelopeSortCounter = -1;
    EnvelopeInfo& info = context.info;
    const EnvelopePages pages(context.envelope);
    for (int i = 0; i < pages.count(); ++i) {
        const bool front = pages.isFront(i);
        // The order of the && matters: close runs for front pages only. A close that counts its
        // calls therefore counts sheets and not back pages.
        BuildEnvelopSorterMarksFranktypSorvik(context.envelope[i], asFlag(front && close(i, pages)),
                                              asFlag(front), file.EnvelopeSortCounter, info.Aussteuern, info);
    }
}

} // namespace

// Closes at the last sheet only, so the whole letter forms one set whatever its length.
bool frankotypSorvik(MarkBranchContext& context)
{
    checkInsertions(context, 0, false);
    if (context.envelope.Channel != 1)
        return true;
    markFrankotypSorvik(context,
                        [](int page, const EnvelopePages& pages) { return pages.isLastSheet(page); });
    return true;
}

bool frankotypSorvik1(MarkBranchContext& context)
{
    checkInsertions(context, 0, false);
    if (context.envelope.Channel != 1)
        return true;
    // Starts at 0 for each letter, so a set does not run on into the next one. The lambda captures
    // it by reference, which keeps the count shared although the lambda itself is passed by value.
    int sheetsInSet = 0;
    markFrankotypSorvik(context, [&sheetsInSet](int page, const EnvelopePages& pages) {
        // The step must come before the test for the last sheet, so that each front page is
        // counted. A letter of seven front pages closes at the third and sixth, and again at the
        // seventh as its last sheet.
        if (++sheetsInSet >= kSorvikSheetsPerSet) {
            sheetsInSet = 0;
            return true;
        }
        return pages.isLastSheet(page);
    });
    return true;
}

bool kern656Nurak(MarkBranchContext& context)
{
    checkInsertions(context, 0, false);
    if (context.envelope.Channel != 1)
        return true;
    FileDescriptor& file = context.file;
    // While the output file has no pages the numbering restarts; after that it runs on across the
    // letters of the file.
    if (file.NoPages == 0)
        file.EnvelopeSortCounter = 0;
    const EnvelopePages pages(context.envelope);
    for (int i = 0; i < pages.count(); ++i)
        BuildEnvelopSorterMarksKern656NURAK(context.envelope[i], asFlag(EnvelopePages::isFirstSheet(i)),
                                            asFlag(pages.isFront(i)), file.EnvelopeSortCounter);
    return true;
}

bool teskaDI380(MarkBranchContext& context)
{
    checkInsertions(context, 2, false);
    FileDescriptor& file = context.file;
    // Stands before the channel test, so an envelope with SheetNo 0 resets the counter whatever
    // its channel. The test for an empty file has to come later, because its -1 must replace this
    // 0 when both apply.
    if (context.envelope.SheetNo == 0)
        file.EnvelopeSortCounter = 0;
    if (context.envelope.Channel != 1)
        return true;
    // A new output file starts its sheets at 7.
    if (file.NoPages == 0)
        file.EnvelopeSortCounter = -1;
    const EnvelopePages pages(context.envelope);
    for (int i = 0; i < pages.count(); ++i) {
        if (pages.isFront(i))
            BuildEnvelopSorterMarksTESKADI380(
                context.envelope[i], 1, context.info, asFlag(pages.isLastSheet(i)),
                asFlag(EnvelopePages::isFirstSheet(i)), file.EnvelopeSortCounter);
        else
            BuildEnvelopSorterMarksTESKADI380(context.envelope[i], 0, context.info, 0, 0,
                                              file.EnvelopeSortCounter);
    }
    return true;
}

} // namespace mark_branches
