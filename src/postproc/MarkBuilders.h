/*
 * Splits the marking of an envelope into two layers: branches, which findMarkBranch hands out by
 * keyword, and builders, which know one page and nothing of its neighbours. What a builder needs
 * to know about the envelope therefore arrives as an argument. The counter is passed by reference
 * and carries the numbering from page to page and on to the next envelope, so the order of the
 * calls decides the printed numbers.
 */
#pragma once
// The mark builders of the built-in inserter keywords and the branches that call them. Each builder
// appends the marks of one page to its field list; its arguments are the flags, quantities and
// codes the keyword's branch hands over for that page, and the counter is the output file's
// EnvelopeSortCounter unless the branch says otherwise.
#include "postproc/MarkBuilderFamily.h"

// Builders change the page they are given: the marks go into its Fields.
class BVDocPage;
class EnvelopeInfo;

// Stroke and barcode-text builders of the first family.
void BuildEnvelopSorterBarcodeKernMM2000(BVDocPage& page, int firstSheet, int flag8, int flag64, int tray1,
                                         int tray2, int frontPage, int divert, int divertBin1, int noMoisten,
                                         int& counter, int documentNumber);
// The match code is printed as six bits, so only 0 to 63 can be told apart. Tray quantities and
// channel2 have an effect on the first sheet of channel 1 only.
void BuildEnvelopSorterMarksBellHowell(BVDocPage& page, int channel, int firstSheet, int lastSheet,
                                       int matchCode64, int channel2, int tray1, int tray2, int tray3,
                                       int tray4, int tray5, int tray6, int frontPage);
// The counter runs from 1 to 63; of the match code only odd or even is printed.
void BuildEnvelopSorterMarksRUDAN1(BVDocPage& page, int firstSheet, int matchCode16, int frontPage,
                                   int& counter);
// Trays, weight and noMoisten show on the last sheet only, while divert shows on each front page.
void BuildEnvelopSorterMarksBoeweQATRO(BVDocPage& page, int lastSheet, int weightFlag, int tray1, int tray2,
                                       int tray3, int divert, int noMoisten, int frontPage, int& counter);
// A formatCode of 4 forces the divert, and endOfJob overrides several other arguments. Only
// channel 1 moves the counter.
void BuildEnvelopSorterMarksKern2500Orvant(BVDocPage& page, int lastSheet, int formatCode, int tray1,
                                           int tray2, int frontPage, int divert, int divertBin2,
                                           int noMoisten, int matchCode16, int& counter, int channel,
                                           int channel2, int endOfJob);
// Works without a counter and without a parity mark.
void BuildEnvelopSorterMarksKern2000OMR(BVDocPage& page, int firstSheet, int lastSheet, int tray1, int tray2,
                                        int frontPage, int divert, int matchCode16, int channel,
                                        int channel2);
// The counter runs from 1 to 15, and there is no parity mark.
void BuildEnvelopSorterMarksPloxa(BVDocPage& page, int lastSheet, int tray1, int tray2, int tray3,
                                  int frontPage, int& counter);
// The counter runs downwards from 7 to 1, so it must not share a starting rule with the upward
// ones.
void BuildEnvelopSorterMarksQuento(BVDocPage& page, int firstSheet, int frontPage, int& counter);
// Counts downwards as well. Here a tray quantity above 1 does enter the parity, unlike in the
// other stroke builders of this family that take trays and print a parity mark.
void BuildEnvelopSorterMarksKern686OSKEN(BVDocPage& page, int firstSheet, int frontPage, int& counter,
                                         int tray1, int tray2, int divert, int noMoisten, int flagVGR);

// Stroke and short-code builders of the second family.
void BuildEnvelopSorterMarksFranktypWEXAL(BVDocPage& page, int firstOfSet, int close, int frontPage,
                                          int& counter, int divert, EnvelopeInfo& info);
void BuildEnvelopSorterMarksNAPU(BVDocPage& page, int firstSheet, int close, int frontPage, int pagesToFollow,
                                 int divert, int matchCode8);
void BuildEnvelopSorterMarksKVETALMOR(BVDocPage& page, EnvelopeInfo& info, int lastFrontPage, int& counter,
                                      bool groupEnd);
void BuildEnvelopSorterMarksPitneyBowesOrvantCH(BVDocPage& page, EnvelopeInfo& info, int firstSheet,
                                                int lastSheet, int frontPage, int& counter);
void BuildEnvelopSorterMarksBoeweZORIN(BVDocPage& page, EnvelopeInfo& info, int groupStart, int groupEnd,
                                       int frontPage, int& counter);
void BuildEnvelopSorterMarksKern686HALMIR(BVDocPage& page, int firstSheet, int frontPage, int& counter,
                                          int tray1, int tray2, int tray3, int divert, int flagVGR);
void BuildEnvelopSorterMarksGadrimSorvik(BVDocPage& page, int groupEnd, int frontPage, int& counter,
                                         EnvelopeInfo& info);
void BuildEnvelopSorterMarksFranktypGIRNO(BVDocPage& page, int close, int frontPage, int& counter, int divert,
                                          EnvelopeInfo& info);

// The codes of the binding lines.
void BuildEnvelopSorterMarksOrvantTIVOR1(BVDocPage& page, bool codeFlag, int layout, int controlling,
                                         int& counter, int sheetNumber, int sheetCount, EnvelopeInfo& info,
                                         int groupFlag, int staple, int eyelet);
void BuildEnvelopSorterMarksOrvantTIVOR5(BVDocPage& page, bool codeFlag, int layout, int controlling,
                                         int& counter, int sheetNumber, int sheetCount, EnvelopeInfo& info,
                                         int groupFlag, int staple, int eyelet);
void BuildEnvelopSorterMarksOrvantTIVOR3(BVDocPage& page, int unused, int controlling, int& counter,
                                         int documentCode, EnvelopeInfo& info, int groupFlag, int staple,
                                         int drawn);

// The set code that "FRANKOTYPWEXAL4" gave last, shared by every envelope and output file of the
// run; 0 at program start.
struct FrankotypSetCodes
{
    int lastSetCode = 0;
    // Puts the state back to that of program start, so that a second run in the same process
    // begins with the same codes as the first.
    void reset() { lastSetCode = 0; }
};
extern FrankotypSetCodes GlFrankotypSetCodes;

// The branches, one per keyword (or pair of keywords that share one).
namespace mark_branches {
// The nine branches of this group return true in each case, also for a channel they put no marks
// on, so such an envelope is not reported as left without OMR design.
bool kernMM2000(MarkBranchContext& context);
bool bellHowell(MarkBranchContext& context);
bool rudan1(MarkBranchContext& context);
bool boeweQatro(MarkBranchContext& context);
bool kern2500Orvant(MarkBranchContext& context);
bool kern2000OMR(MarkBranchContext& context);
bool ploxa(MarkBranchContext& context);
bool quento(MarkBranchContext& context);
bool kern686Osken(MarkBranchContext& context);

// A branch is reachable only through its row in the table behind findMarkBranch; a new one needs a
// declaration here and a row there, or its keyword finds null.
bool frankotypWexal(MarkBranchContext& context);
bool frankotypWexal4(MarkBranchContext& context);
bool pitneyBowesNapu(MarkBranchContext& context);
bool kvetalmor(MarkBranchContext& context);
bool pitneyBowesOrvantCH(MarkBranchContext& context);
bool boeweZorin(MarkBranchContext& context);
bool boeweZorin1(MarkBranchContext& context);
bool kern686Halmir(MarkBranchContext& context);
bool gadrimSorvik(MarkBranchContext& context);
bool gadrimSorvik4(MarkBranchContext& context);
// Serves two keywords, FRANKOTYPGIRNO and FRANKOTYPMOLTA; context.keyword tells which one was
// asked for.
bool frankotypGirno(MarkBranchContext& context);

bool orvantTivor1(MarkBranchContext& context);
bool orvantTivor2(MarkBranchContext& context);
bool orvantTivor3(MarkBranchContext& context);
bool orvantTivor4(MarkBranchContext& context);
bool orvantTivor5(MarkBranchContext& context);
// The numbers skip 6: ORVANTTIVOR6 has no row in the table and finds null.
bool orvantTivor7(MarkBranchContext& context);
} // namespace mark_branches
