#pragma once
// The mark builders of the built-in inserter keywords and the branches that call them. Each builder
// appends the marks of one page to its field list; its arguments are the flags, quantities and
// codes the keyword's branch hands over for that page, and the counter is the output file's
// EnvelopeSortCounter unless the branch says otherwise.
#include "postproc/MarkBuilderFamily.h"

class BVDocPage;
class DPDVInfo;
class EnvelopeInfo;
class FileDescriptor;

// Stroke and barcode-text builders of the first family.
void BuildEnvelopSorterBarcodeKernMM2000(BVDocPage& page, int firstSheet, int flag8, int flag64, int tray1,
                                         int tray2, int frontPage, int divert, int divertBin1, int noMoisten,
                                         int& counter, int documentNumber);
void BuildEnvelopSorterMarksBellHowell(BVDocPage& page, int channel, int firstSheet, int lastSheet,
                                       int matchCode64, int channel2, int tray1, int tray2, int tray3,
                                       int tray4, int tray5, int tray6, int frontPage);
void BuildEnvelopSorterMarksRUDAN1(BVDocPage& page, int firstSheet, int matchCode16, int frontPage,
                                   int& counter);
void BuildEnvelopSorterMarksBoeweQATRO(BVDocPage& page, int lastSheet, int weightFlag, int tray1, int tray2,
                                       int tray3, int divert, int noMoisten, int frontPage, int& counter);
void BuildEnvelopSorterMarksKern2500Orvant(BVDocPage& page, int lastSheet, int formatCode, int tray1,
                                           int tray2, int frontPage, int divert, int divertBin2,
                                           int noMoisten, int matchCode16, int& counter, int channel,
                                           int channel2, int endOfJob);
void BuildEnvelopSorterMarksKern2000OMR(BVDocPage& page, int firstSheet, int lastSheet, int tray1, int tray2,
                                        int frontPage, int divert, int matchCode16, int channel,
                                        int channel2);
void BuildEnvelopSorterMarksPloxa(BVDocPage& page, int lastSheet, int tray1, int tray2, int tray3,
                                  int frontPage, int& counter);
void BuildEnvelopSorterMarksQuento(BVDocPage& page, int firstSheet, int frontPage, int& counter);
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

// Stroke and asterisk builders of the third family.
void BuildEnvelopSorterKernMM2500Tovil(BVDocPage& page, int layout, int lastSheet, int frontPage,
                                       EnvelopeInfo& info);
void BuildEnvelopSorterKernMM2500OMAKU(BVDocPage& page, int unused, int lastSheet, int frontPage,
                                       int& counter, EnvelopeInfo& info);
void BuildEnvelopSorterMarksStielowWEXAL(BVDocPage& page, int frontPage, int lastFrontPage, int& counter,
                                         EnvelopeInfo& info);
void BuildEnvelopSorterMarksStielowYAVOE(BVDocPage& page, int frontPage, int lastFrontPage, int& counter,
                                         EnvelopeInfo& info);
void BuildEnvelopSorterMarksKern686PIMSA(BVDocPage& page, int firstSheet, int frontPage, int& counter,
                                         int tray1, int tray2, int divert, int groupChange);
void BuildEnvelopSorterMarksKern686LUDRAPIMSA(BVDocPage& page, int firstSheet, int lastFrontPage,
                                              int frontPage, int& counter, int tray1, int tray2, int divert,
                                              int groupChange);
void BuildEnvelopSorterMarksOrvantCH2(BVDocPage& page, int frontPage, int firstSheet);
void BuildEnvelopSorterMarksBoeweFENNAR(BVDocPage& page, EnvelopeInfo& info, int firstSheet, int lastSheet,
                                        int frontPage, int& counter, int documentsInFile);
void BuildEnvelopSorterMarksFranktypSorvik(BVDocPage& page, int close, int frontPage, int& counter,
                                           int divert, EnvelopeInfo& info);
void BuildEnvelopSorterMarksKern656NURAK(BVDocPage& page, int firstSheet, int frontPage, int& counter);
void BuildEnvelopSorterMarksTESKADI380(BVDocPage& page, int frontPage, EnvelopeInfo& info, int lastSheet,
                                       int firstSheet, int& counter);

// Code and stroke builders of the fourth family.
void BuildEnvelopSorterMarksNIRAV1(BVDocPage& page, bool firstSheet, bool lastSheet, int frontPage,
                                   int& counter);
void BuildEnvelopSorterMarksNIRAV2(BVDocPage& page, bool firstSheet, bool lastSheet, int frontPage,
                                   EnvelopeInfo& info, FileDescriptor& file, int sheetNumber, int sheetCount,
                                   const StringC& date, const StringC& documentName);
void BuildEnvelopSorterMarksQ19_1(BVDocPage& page, int layout, int lastFrontPage, int& counter,
                                  int sheetNumber, int sheetCount, EnvelopeInfo& info, int groupEnd,
                                  int unused1, int unused2);
void BuildDorne_Lunvar_1(BVDocPage& page, int layout, int frontPage, int lastFrontPage, EnvelopeInfo& info,
                         int& counter, int documentsInFile, int sheetCount, bool postcodeChange,
                         DPDVInfo& postage, int runningNumber, int unused);
void BuildEnvelopSorterMarksDORNE(BVDocPage& page, int frontPage, int lastFrontPage, EnvelopeInfo& info,
                                  int& counter);
void BuildEnvelopSorterKernMM2500BELTRA(BVDocPage& page, int unused, int close, int frontPage, int& counter,
                                        EnvelopeInfo& info);
void BuildEnvelopSorterMarksFrankotypDalvemo(BVDocPage& page, int lastSheet, int frontPage, int& counter,
                                             int divert, EnvelopeInfo& info);
void BuildEnvelopSorterMarksNeoPostDS80BELTRA(BVDocPage& page, int lastSheet, int frontPage, int& counter,
                                              int divert, EnvelopeInfo& info);
void BuildTomvarFendrel(BVDocPage& page, int layout, int firstSheet, EnvelopeInfo& info, int& counter);
void BuildEnvelopSorterMarksKern686vanso(BVDocPage& page, int specialSheet, int frontPage, int& counter,
                                         int tray1, int tray2, int tray3, int noMoisten, bool countUpwards);

// The set code that "FRANKOTYPWEXAL4" gave last, shared by every envelope and output file of the
// run; 0 at program start.
struct FrankotypSetCodes
{
    int lastSetCode = 0;
    void reset() { lastSetCode = 0; }
};
extern FrankotypSetCodes GlFrankotypSetCodes;

// The branches, one per keyword (or pair of keywords that share one).
namespace mark_branches {
bool kernMM2000(MarkBranchContext& context);
bool bellHowell(MarkBranchContext& context);
bool rudan1(MarkBranchContext& context);
bool boeweQatro(MarkBranchContext& context);
bool kern2500Orvant(MarkBranchContext& context);
bool kern2000OMR(MarkBranchContext& context);
bool ploxa(MarkBranchContext& context);
bool quento(MarkBranchContext& context);
bool kern686Osken(MarkBranchContext& context);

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
bool frankotypGirno(MarkBranchContext& context);

bool orvantTivor1(MarkBranchContext& context);
bool orvantTivor2(MarkBranchContext& context);
bool orvantTivor3(MarkBranchContext& context);
bool orvantTivor4(MarkBranchContext& context);
bool orvantTivor5(MarkBranchContext& context);
bool orvantTivor7(MarkBranchContext& context);

bool kernMM2500Tovil(MarkBranchContext& context);
bool kernMM2500Omaku(MarkBranchContext& context);
bool stielowWexal(MarkBranchContext& context);
bool stielowYavo(MarkBranchContext& context);
bool kern686Pimsa(MarkBranchContext& context);
bool kern686LudraPimsa(MarkBranchContext& context);
bool kvekt7OrvantCH(MarkBranchContext& context);
bool boeweFennar(MarkBranchContext& context);
bool frankotypSorvik(MarkBranchContext& context);
bool frankotypSorvik1(MarkBranchContext& context);
bool kern656Nurak(MarkBranchContext& context);
bool teskaDI380(MarkBranchContext& context);

bool nirav1(MarkBranchContext& context);
bool nirav2(MarkBranchContext& context);
bool nirav1And2(MarkBranchContext& context);
bool q19Boewe1(MarkBranchContext& context);
bool dorneLunvar1(MarkBranchContext& context);
bool kernMM2500Beltra(MarkBranchContext& context);
bool francotypDalvemo(MarkBranchContext& context);
bool neopostDS80Beltra(MarkBranchContext& context);
bool fendrelTomvar1(MarkBranchContext& context);
bool kern686VansoF(MarkBranchContext& context);
bool kern686VansoB(MarkBranchContext& context);
} // namespace mark_branches
