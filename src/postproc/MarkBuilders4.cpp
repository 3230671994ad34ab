// The mark builders of the lines that read one code per sheet (NIRAV, the Boewe 30-digit code,
// DORNE_LUNVAR1, FENDRELTOMVAR1) and of the Kern MM2500, Francotyp, Neopost and Kern 686 inserters
// that read stroke marks. The codes are assembled from items of fixed width.
#include "core/EventLogC.h"
#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptor.h"
#include "postproc/MarkBuilders.h"
#include "postproc/MarkPrimitives.h"

namespace {

// NIRAV2 writes OMR_BARCODE2 while the other code builders here write OMR_BARCODE, so nirav1And2
// can put both codes on one page without one taking the field of the other.
const StringC kBarcodeField(u"OMR_BARCODE");
const StringC kBarcode2Field(u"OMR_BARCODE2");
const StringC kTextField(u"OMR_TEXT");
const StringC kDateTemplate(u"$YY$$MM$$DD$");
const StringC kHeaderDocument(u"Header");
const StringC kTrailerDocument(u"Trailer");

// Pages of channel 1 are built with layout 1. Of the branches here only q19Boewe1 passes 2,
// because the others leave the pages of any other channel unmarked.
constexpr int kMainLayout = 1;
constexpr int kOtherChannelLayout = 2;
// Q19_BOEWE1 shows its descriptor in two blocks, the first of this many digits.
constexpr int kDescriptorFirstBlock = 7;
// DORNE_LUNVAR1 diverts an envelope of more sheets than this.
constexpr int kDorneMostSheets = 8;
// The largest number that fits the seven digits of the running number in the DORNE_LUNVAR1 code,
// so no letter number of that width exceeds it.
constexpr int kTrailerRunningNumber = 9999999;
// Must agree with the number of stations fendrelTomvar1 hands to checkInsertions; each station
// takes one position of the code.
constexpr int kFendrelTrays = 7;

// "1" for a set flag, "0" otherwise.
StringC digitOf(bool set)
{
    return StringC(set ? u'1' : u'0');
}

// The codes have no separators, so an item is found by its position alone. One item of a different
// length would shift all the items after it.
StringC leftCut(const StringC& text, int width)
{
    return fixedWidth(text, width, CutAt::End);
}

// The number is written in decimal first and then fitted like a text, so numbers and texts in the
// NIRAV sheet text follow the same cutting rule, not that of EnvFillUp.
StringC leftCut(int number, int width)
{
    return fixedWidth(StringC(number, 10), width, CutAt::End);
}

// The 30-digit code of a Boewe sheet: the digits of the descriptor, sheet, stations and counter.
struct Q19Items
{
    // Printed with 15 digits, which is more than a 32-bit int can hold.
    long long descriptor = 0;
    int sheetNumber = 0;
    int sheetCount = 0;
    // Sum of 1 (do not moisten) and 2 (divert), so 0 to 3. It stays 0 except on the last sheet of
    // channel 1.
    int letterFlags = 0;
    int counter = 0;
    // Sum of 1, 2 and 4 for stations 1, 2 and 3, so 0 to 7 and still one digit.
    int stations = 0;
    // Sum of 1 (last sheet), 2 (a binding group ends before the last sheet) and 4 (the letter has
    // sheets in channel 2). Since 2 excludes the last sheet and 4 requires it, the values that
    // occur are 0, 1, 2 and 5.
    int sheetFlags = 0;
};

// The order of the add calls is the layout of the code. The items up to the sheet flags take 7 + 8
// + 4 + 4 + 1 + 2 + 1 + 1 = 28 digits, and the two constants at the end complete the 30.
InserterCode q19Code(const Q19Items& items)
{
    InserterCode code;
    const StringC descriptor = EnvFillUp(items.descriptor, 15);
    StringC block;
    code.add(block.substring(descriptor, 0, kDescriptorFirstBlock));
    // Takes whatever follows the first seven digits, which is 8 digits for a descriptor of 15.
    code.add(block.substring(descriptor, kDescriptorFirstBlock, descriptor.length() - kDescriptorFirstBlock));
    code.add(items.sheetNumber, 4);
    code.add(items.sheetCount, 4);
    code.addDigit(items.letterFlags);
    code.add(items.counter, 2);
    code.addDigit(items.stations);
    code.addDigit(items.sheetFlags);
    code.add(StringC(ENVELOPESORTSYSTEM_NULLs).append(ENVELOPESORTSYSTEM_NULLs));
    return code;
}

// The stroke marks of the Francotyp and Neopost lines: stations, a 3-bit counter and even parity.
void appendStationMarks(BVDocPage& page, int lastSheet, int frontPage, int& counter, int divert,
                        const EnvelopeInfo& info, std::initializer_list<const char16_t*> stations)
{
    BVFieldList& fields = page.Fields;
    // A back page gets the same marks in the same order, but blank. It returns before the counter
    // moves, so the numbers run over front pages without gaps.
    if (frontPage == 0) {
        appendBlankMarks(fields, {u"OMR_SZ", u"OMR_KUV", u"OMR_AUS", u"OMR_MS"});
        appendBlankMarks(fields, stations);
        appendBlankMarks(fields, {u"OMR_BF1", u"OMR_BF2", u"OMR_BF4", u"OMR_PCB", u"OMR_SI"});
        return;
    }
    // The counter belongs to the caller and carries on from sheet to sheet and letter to letter.
    // Strokes and parity below must both use this one printed value; a second call would move the
    // counter again.
    const int printed = advanceCounter(counter, counter_rules::kZeroTo7);
    appendSetMark(fields, u"OMR_SZ");
    appendStroke(fields, u"OMR_KUV", lastSheet);
    appendStroke(fields, u"OMR_AUS", divert);
    // End of job, divert and stations are taken from the letter as they are, so each front page
    // gets them. OMR_KUV is the one mark here that depends on the place of the sheet in the
    // letter.
    appendStroke(fields, u"OMR_MS", info.EndOfJob);
    // A station counts for the parity when it holds one piece.
    int stationsCounted = 0;
    // Raised before use, so the first name in the list belongs to station 1. The order of the
    // names passed in therefore decides which station each mark shows.
    int tray = 0;
    for (const char16_t* station : stations) {
        const int quantity = trayQuantity(info, ++tray);
        appendStroke(fields, station, quantity);
        stationsCounted += asFlag(quantity == 1);
    }
    // A printed 5 sets OMR_BF1 and OMR_BF4. These two bits also count for the parity: with one
    // station holding one piece, on the last sheet, without divert or end of job, the count is 2 +
    // 1 + 1 = 4, which is even, so OMR_PCB stays without a stroke.
    appendBitStrokes(fields, printed, {u"OMR_BF1", u"OMR_BF2", u"OMR_BF4"});
    // Only whether the count of the stations is odd matters to the parity.
    appendStroke(
        fields, u"OMR_PCB",
        parityMark(StrokeWhen::OddCount, {bitsOf(printed, 3), whenSet(stationsCounted % 2),
                                          whenSet(lastSheet), whenSet(divert), whenSet(info.EndOfJob)}));
    // Set on each front page like OMR_SZ, so neither of the two is counted in the parity.
    appendSetMark(fields, u"OMR_SI");
}

} // namespace

// The code is two parts: B on the last sheet or A on any other, then the letter that follows from
// the counter. The NIRAV branches do not preset the counter for a new file, so it goes on from the
// value the file descriptor holds.
void BuildEnvelopSorterMarksNIRAV1(BVDocPage& page, bool /*firstSheet*/, bool lastSheet, int frontPage,
                                   int& counter)
{
    if (frontPage == 0) {
        // The field is added to back pages as well, with the fixed NIX text, and the counter is
        // left alone.
        page.Fields.Add(BVField(kBarcodeField, ENVELOPESORTSYSTEM_NIXs));
        return;
    }
    StringC letters(lastSheet ? u'B' : u'A');
    // The counter is not wrapped here, so it is up to sequenceLetter to find a letter for a number
    // of any size.
    letters.append(sequenceLetter(advanceCounter(counter, counter_rules::kUnbounded)));
    page.Fields.Add(BVField(kBarcodeField, letters));
}

// Builds one long text without separators. Its fixed items take 1 + 6 + 9 + 8 + 8 + 4 + 4 + 1 + 2
// + 6 + 1 + 4 = 54 characters, and the date stands before the last four. No counter is moved, so
// running this builder next to the letters of NIRAV1 does not disturb their sequence.
void BuildEnvelopSorterMarksNIRAV2(BVDocPage& page, bool /*firstSheet*/, bool lastSheet, int frontPage,
                                   EnvelopeInfo& info, FileDescriptor& file, int sheetNumber, int sheetCount,
                                   const StringC& date, const StringC& documentName)
{
    if (frontPage == 0) {
        page.Fields.Add(BVField(kBarcode2Field, ENVELOPESORTSYSTEM_NIXs));
        return;
    }
    StringC code(u'1');
    code.append(leftCut(info.Descriptor, 6));
    code.append(leftCut(info.JobID, 9));
    code.append(leftCut(documentName, 8));
    // NoDocs is one behind the letter being marked, hence the added 1. dorneRunningNumber counts
    // in the same way.
    code.append(leftCut(file.NoDocs + 1, 8));
    code.append(leftCut(sheetNumber, 4));
    code.append(leftCut(sheetCount, 4));
    code.append(digitOf(lastSheet));
    code.append(u"00");
    // Station 6 comes first and station 1 last. Pieces in stations 1 and 3 give 000101. A digit
    // tells only whether the station is used, not how many pieces it holds.
    for (int tray = 6; tray >= 1; --tray)
        code.append(digitOf(trayQuantity(info, tray) != 0));
    code.append(digitOf(info.Aussteuern != 0));
    code.append(date);
    code.append(u"0000");
    page.Fields.Add(BVField(kBarcode2Field, code));
}

// Whether the page is a front page is read from the page itself, not from an argument. The caller
// may therefore pass back pages with any sheet values: they get the NIX text in both fields and do
// not move the counter.
void BuildEnvelopSorterMarksQ19_1(BVDocPage& page, int layout, int lastFrontPage, int& counter,
                                  int sheetNumber, int sheetCount, EnvelopeInfo& info, int groupEnd,
                                  int /*unused*/, int /*unused*/)
{
    if (page.FrontPage == 0) {
        page.Fields.Add(BVField(kBarcodeField, ENVELOPESORTSYSTEM_NIXs));
        page.Fields.Add(BVField(kTextField, ENVELOPESORTSYSTEM_NIXs));
        return;
    }
    const bool last = lastFrontPage != 0;
    // The letter's stations and flags go to the last sheet of the first channel only.
    const bool closing = last && layout == kMainLayout;
    // The items start at zero, so on a sheet that does not close the letter the flags and stations
    // set below simply keep their 0.
    Q19Items items;
    items.descriptor = info.Descriptor.to_longlong();
    items.sheetNumber = sheetNumber;
    items.sheetCount = sheetCount;
    if (closing) {
        // A letter that is neither to be moistened nor kept in the normal run gives 1 + 2 = 3.
        items.letterFlags = asFlag(info.NichtBefeuchten != 0) + 2 * asFlag(info.Aussteuern != 0);
        // Pieces in stations 1 and 3 give 1 + 4 = 5, whatever their quantity.
        items.stations = asFlag(trayQuantity(info, 1) != 0) + 2 * asFlag(trayQuantity(info, 2) != 0) +
                         4 * asFlag(trayQuantity(info, 3) != 0);
    }
    // Moved once for each front page of either layout; two digits are enough for the range 1 to
    // 99.
    items.counter = advanceCounter(counter, counter_rules::kPrint1To99);
    // The 1 for the last sheet is set in both layouts, while 2 and 4 belong to the main layout. A
    // last sheet in channel 1 of a letter that also has sheets in channel 2 gives 1 + 4 = 5.
    items.sheetFlags = asFlag(last) + (layout == kMainLayout && !last && groupEnd != 0 ? 2 : 0) +
                       (closing && info.Channel2Sheets > 0 ? 4 : 0);
    const InserterCode code = q19Code(items);
    page.Fields.Add(BVField(kBarcodeField, code.code()));
    page.Fields.Add(BVField(kTextField, code.text()));
}

// Packs the sheet counter and the flags of the letter into one number and puts it at the head of a
// 30-digit code. Flags are added on the last sheet only; on the others the number is just the
// counter part.
void BuildDorne_Lunvar_1(BVDocPage& page, int /*layout*/, int frontPage, int lastFrontPage,
                         EnvelopeInfo& info, int& counter, int /*documentsInFile*/, int sheetCount,
                         bool postcodeChange, DPDVInfo& /*postage*/, int runningNumber, int /*unused*/)
{
    if (frontPage == 0) {
        page.Fields.Add(BVField(kBarcodeField, ENVELOPESORTSYSTEM_NIXs));
        return;
    }
    // Multiplying by 256 keeps the low eight bits free. The flags below add up to 221 at most, so
    // they cannot run into the counter.
    const int sheetCode = advanceCounter(counter, counter_rules::kOneTo15) * 256;
    int value = sheetCode;
    if (lastFrontPage != 0) {
        // A letter of 9 sheets is diverted even if it does not ask for it, one of 8 is not. The
        // whole letter's sheet count is needed here, not the number of the current sheet.
        const bool divert = info.Aussteuern != 0 || sheetCount > kDorneMostSheets;
        // Counter 3 on a last sheet with a piece in station 1 and no other flag gives 3 * 256 + 8
        // + 1 = 777, printed as 0000777. The final 1 marks the last sheet itself.
        value += 128 * asFlag(postcodeChange) + 64 * asFlag(divert) +
                 16 * asFlag(trayQuantity(info, 2) != 0) + 8 * asFlag(trayQuantity(info, 1) != 0) +
                 4 * asFlag(info.EndOfJob != 0) + 1;
    }
    // The widths add up to 7 + 1 + 3 + 2 + 1 + 5 + 2 + 1 + 1 + 7 = 30. The zero items hold their
    // places: without them Feature4 would leave digit 14 and the running number digits 24 to 30.
    InserterCode code;
    code.add(value, 7);
    code.add(0, 1);
    code.add(0, 3);
    code.add(0, 2);
    code.add(info.Feature4, 1);
    code.add(0, 5);
    code.add(0, 2);
    code.add(0, 1);
    code.add(0, 1);
    code.add(runningNumber, 7);
    page.Fields.Add(BVField(kBarcodeField, code.code()));
}

// Stroke marks for the same sheets that get the code of BuildDorne_Lunvar_1. They run on a counter
// of their own, from 0 to 7, so neither builder may be given the other's counter.
void BuildEnvelopSorterMarksDORNE(BVDocPage& page, int frontPage, int lastFrontPage, EnvelopeInfo& info,
                                  int& counter)
{
    BVFieldList& fields = page.Fields;
    if (frontPage == 0) {
        appendBlankMarks(fields, {u"OMR_SZ", u"OMR_KUV", u"OMR_BF1", u"OMR_BF2", u"OMR_BF4", u"OMR_SB1",
                                  u"OMR_SB2", u"OMR_SB3"});
        return;
    }
    const int printed = advanceCounter(counter, counter_rules::kZeroTo7);
    const bool last = lastFrontPage != 0;
    appendSetMark(fields, u"OMR_SZ");
    appendStroke(fields, u"OMR_KUV", lastFrontPage);
    appendBitStrokes(fields, printed, {u"OMR_BF1", u"OMR_BF2", u"OMR_BF4"});
    // Sheets before the last get 0 instead of the quantity, so the mark keeps its place in the row
    // while the stations are not called too early.
    appendStroke(fields, u"OMR_SB1", last ? trayQuantity(info, 1) : 0);
    appendStroke(fields, u"OMR_SB2", last ? trayQuantity(info, 2) : 0);
    appendStroke(fields, u"OMR_SB3", last ? trayQuantity(info, 3) : 0);
}

// The caller decides which sheet counts as closing; kernMM2500Beltra sets it on the first sheet of
// the letter. The letter's data is not used, so no station or divert can appear in these marks.
void BuildEnvelopSorterKernMM2500BELTRA(BVDocPage& page, int /*unused*/, int close, int frontPage,
                                        int& counter, EnvelopeInfo& /*info*/)
{
    BVFieldList& fields = page.Fields;
    if (frontPage == 0) {
        appendBlankMarks(fields, {u"OMR_SYN", u"OMR_EMP", u"OMR_LK", u"OMR_KUV", u"OMR_ZUF", u"OMR_BS1",
                                  u"OMR_BS2", u"OMR_BS4"});
        return;
    }
    const int printed = advanceCounter(counter, counter_rules::kUpTo7);
    appendSetMark(fields, u"OMR_SYN");
    // Blank on front pages too: the position is kept so that the marks after it stay where they
    // belong.
    appendBlankMarks(fields, {u"OMR_EMP"});
    appendSetMark(fields, u"OMR_LK");
    appendStroke(fields, u"OMR_KUV", close);
    // The complement of OMR_KUV, so each front page has exactly one of the two strokes.
    appendStroke(fields, u"OMR_ZUF", asFlag(close == 0));
    appendBitStrokes(fields, printed, {u"OMR_BS1", u"OMR_BS2", u"OMR_BS4"});
}

// Three stations. The parameters must match the function pointer that markFrankotypStations takes,
// which is why info is not const although it is only read.
void BuildEnvelopSorterMarksFrankotypDalvemo(BVDocPage& page, int lastSheet, int frontPage, int& counter,
                                             int divert, EnvelopeInfo& info)
{
    appendStationMarks(page, lastSheet, frontPage, counter, divert, info,
                       {u"OMR_ZS1", u"OMR_ZS2", u"OMR_ZS3"});
}

// Same marks and parity as the Francotyp line, but with six stations. The number of names has to
// agree with the 6 that neopostDS80Beltra passes to checkInsertions.
void BuildEnvelopSorterMarksNeoPostDS80BELTRA(BVDocPage& page, int lastSheet, int frontPage, int& counter,
                                              int divert, EnvelopeInfo& info)
{
    appendStationMarks(page, lastSheet, frontPage, counter, divert, info,
                       {u"OMR_ZS1", u"OMR_ZS2", u"OMR_ZS3", u"OMR_ZS4", u"OMR_ZS5", u"OMR_ZS6"});
}

// The code has 1 + 7 + 1 + 1 + 2 + 10 = 22 positions: first sheet, stations, two bins, counter and
// descriptor. Later sheets have zeros in the first ten, so counter and descriptor stand at the
// same place on each sheet.
void BuildTomvarFendrel(BVDocPage& page, int /*layout*/, int firstSheet, EnvelopeInfo& info, int& counter)
{
    if (page.FrontPage == 0) {
        page.Fields.Add(BVField(kBarcodeField, ENVELOPESORTSYSTEM_NIXs));
        return;
    }
    // The stations and bins go to the first sheet only.
    const bool first = firstSheet != 0;
    StringC code = digitOf(first);
    // Station 1 comes first here, the reverse of the order in the NIRAV sheet text. Stations 1 and
    // 3 in use give 1010000.
    for (int tray = 1; tray <= kFendrelTrays; ++tray)
        code.append(digitOf(first && trayQuantity(info, tray) != 0));
    code.append(digitOf(first && info.AussteuernFach1 != 0));
    code.append(digitOf(first && info.AussteuernFach2 != 0));
    // The counter runs downwards from 98 and is shown one higher, so 98 appears as 99.
    code.append(EnvFillUp(advanceCounter(counter, counter_rules::kDownFrom98) + 1, 2));
    // Trimming is done on a copy, so the descriptor of the letter stays as it is for the pages
    // that follow.
    StringC descriptor = info.Descriptor;
    code.append(leftCut(descriptor.trim(), 10));
    page.Fields.Add(BVField(kBarcodeField, code));
}

void BuildEnvelopSorterMarksKern686vanso(BVDocPage& page, int specialSheet, int frontPage, int& counter,
                                         int tray1, int tray2, int tray3, int noMoisten, bool countUpwards)
{
    BVFieldList& fields = page.Fields;
    if (frontPage == 0) {
        appendBlankMarks(fields,
                         {u"OMR_SZ", u"OMR_LK", u"OMR_PK", u"OMR_DGR", u"OMR_DZ", u"OMR_BF1", u"OMR_BF2",
                          u"OMR_BF4", u"OMR_BF8", u"OMR_ZS1", u"OMR_ZS2", u"OMR_ZS3", u"OMR_VU"});
        return;
    }
    // The stations and the sealing act on the special sheet only.
    if (specialSheet == 0)
        tray1 = tray2 = tray3 = noMoisten = 0;
    // By now the stations and the sealing flag are zero on ordinary sheets, so strokes and parity
    // agree. Clearing them after the parity had been worked out would make the two contradict each
    // other.
    const int printed =
        advanceCounter(counter, countUpwards ? counter_rules::kOneTo15 : counter_rules::kDownOneTo15);
    appendSetMark(fields, u"OMR_SZ");
    appendSetMark(fields, u"OMR_LK");
    // Counter 6 has two bits set; with a piece in station 1 the count is 3, which is odd, so
    // OMR_PK gets a stroke. OMR_DGR and OMR_DZ are left out: exactly one of them is set on any
    // front page, so they would tell nothing new.
    appendStroke(fields, u"OMR_PK",
                 parityMark(StrokeWhen::OddCount, {bitsOf(printed, 4), whenSet(tray1), whenSet(tray2),
                                                   whenSet(tray3), whenSet(noMoisten)}));
    appendStroke(fields, u"OMR_DGR", specialSheet);
    appendStroke(fields, u"OMR_DZ", asFlag(specialSheet == 0));
    appendBitStrokes(fields, printed, {u"OMR_BF1", u"OMR_BF2", u"OMR_BF4", u"OMR_BF8"});
    appendStroke(fields, u"OMR_ZS1", tray1);
    appendStroke(fields, u"OMR_ZS2", tray2);
    appendStroke(fields, u"OMR_ZS3", tray3);
    appendStroke(fields, u"OMR_VU", noMoisten);
}

namespace mark_branches {

namespace {

// The envelope's sheets: the sheet number of each page (a back page has that of its front page)
// and the number of sheets.
struct SheetNumbers
{
    explicit SheetNumbers(const EnvelopePages& pages) : count(pages.frontCount()) {}
    // Moves on to page i and returns its sheet number.
    int at(const EnvelopePages& pages, int page)
    {
        // Must be called once for each page in ascending order, since a second call for a front
        // page would count its sheet twice. For pages front, back, front it returns 1, 1, 2.
        current += asFlag(pages.isFront(page));
        return current;
    }
    int count;
    int current = 0;
};

// The NIRAV lines: the sequence letters, the sheet text, or both on every page.
void markNirav(MarkBranchContext& context, bool letters, bool sheetText)
{
    // The date is taken once for the envelope, so all its pages show the same day even if midnight
    // passes during the loop. It is left empty when no sheet text is wanted.
    const StringC date = sheetText ? EventLogC::currentTime().GetAsString(kDateTemplate) : StringC();
    const EnvelopePages pages(context.envelope);
    SheetNumbers sheets(pages);
    for (int i = 0; i < pages.count(); ++i) {
        BVDocPage& page = context.envelope[i];
        const bool first = EnvelopePages::isFirstSheet(i);
        const bool last = pages.isLastSheet(i);
        const int front = asFlag(pages.isFront(i));
        const int sheet = sheets.at(pages, i);
        // Only this builder moves the counter, so a run with the sheet text alone leaves the
        // sequence where it was.
        if (letters)
            BuildEnvelopSorterMarksNIRAV1(page, first, last, front, context.file.EnvelopeSortCounter);
        if (sheetText)
            BuildEnvelopSorterMarksNIRAV2(page, first, last, front, context.info, context.file, sheet,
                                          sheets.count, date, context.document.DocRef);
    }
}

// The running number of the letter in its file; the header and trailer documents have their own.
int dorneRunningNumber(const BVDocument& document, const FileDescriptor& file)
{
    // Header gets 0 and trailer the highest number, so they enclose the letters, which start at 1.
    // The names must match exactly.
    if (document.DocRef == kHeaderDocument)
        return 0;
    if (document.DocRef == kTrailerDocument)
        return kTrailerRunningNumber;
    return file.NoDocs + 1;
}

void markFrankotypStations(MarkBranchContext& context,
                           void (*build)(BVDocPage&, int, int, int&, int, EnvelopeInfo&))
{
    FileDescriptor& file = context.file;
    // The first sheet of a new output file shows 0.
    if (file.NoPages == 0)
        file.EnvelopeSortCounter = -1;
    // The preset above is -1 because the counter is moved before it is printed: the first step
    // gives 0.
    EnvelopeInfo& info = context.info;
    const EnvelopePages pages(context.envelope);
    for (int i = 0; i < pages.count(); ++i) {
        const bool front = pages.isFront(i);
        // The last-sheet flag is tied to the front page. On a back page both flags are 0 and the
        // builder writes blank marks.
        build(context.envelope[i], asFlag(front && pages.isLastSheet(i)), asFlag(front),
              file.EnvelopeSortCounter, info.Aussteuern, info);
    }
}

// Checking the insertions and presetting the counter come before the channel test, so they also
// happen when the first envelope of a file belongs to another channel. Such an envelope gets no
// marks, but the result is still true.
bool kern686Vanso(MarkBranchContext& context, bool specialLastSheet)
{
    checkInsertions(context, 3, false);
    FileDescriptor& file = context.file;
    // A new output file starts its sheets at 1.
    if (file.NoSheets == 0)
        file.EnvelopeSortCounter = 15;
    if (context.envelope.Channel != 1)
        return true;
    EnvelopeInfo& info = context.info;
    const int trays[3] = {trayQuantity(info, 1), trayQuantity(info, 2), trayQuantity(info, 3)};
    const EnvelopePages pages(context.envelope);
    for (int i = 0; i < pages.count(); ++i) {
        // Selects the sheet that carries stations and sealing. The builder clears them on all
        // others, so they can be passed with each page.
        const bool special = specialLastSheet ? pages.isLastSheet(i) : EnvelopePages::isFirstSheet(i);
        BuildEnvelopSorterMarksKern686vanso(context.envelope[i], asFlag(special), asFlag(pages.isFront(i)),
                                            file.EnvelopeSortCounter, trays[0], trays[1], trays[2],
                                            info.NichtBefeuchten, true);
    }
    return true;
}

} // namespace

bool nirav1(MarkBranchContext& context)
{
    // The letters code has no place for stations, hence 0.
    checkInsertions(context, 0, false);
    if (context.envelope.Channel != 1)
        return true;
    markNirav(context, true, false);
    return true;
}

bool nirav2(MarkBranchContext& context)
{
    // Six stations, one for each station digit of the sheet text.
    checkInsertions(context, 6, false);
    if (context.envelope.Channel != 1)
        return true;
    markNirav(context, false, true);
    return true;
}

bool nirav1And2(MarkBranchContext& context)
{
    checkInsertions(context, 6, false);
    if (context.envelope.Channel != 1)
        return true;
    // Both builders run in one pass over the pages and write to different fields.
    markNirav(context, true, true);
    return true;
}

// All channels of a letter draw from the same counter in the file descriptor, so the order in
// which envelopes are processed decides the numbers.
bool q19Boewe1(MarkBranchContext& context)
{
    checkInsertions(context, 3, false);
    FileDescriptor& file = context.file;
    if (file.NoPages == 0) {
        file.EnvelopeSortCounter = 1;
        file.EnvelopeSortState = 99;
    }
    EnvelopeInfo& info = context.info;
    int& counter = file.EnvelopeSortCounter;
    const EnvelopePages pages(context.envelope);
    SheetNumbers sheets(pages);
    // Other channels get sheet numbers and the last-sheet flag, but never a group end: 0 is passed
    // for it. Back pages can go through the same call, because the builder recognises them itself.
    if (context.envelope.Channel != 1) {
        for (int i = 0; i < pages.count(); ++i) {
            const int sheet = sheets.at(pages, i);
            BuildEnvelopSorterMarksQ19_1(context.envelope[i], kOtherChannelLayout,
                                         asFlag(sheet == sheets.count), counter, sheet, sheets.count, info, 0,
                                         0, 0);
        }
        return true;
    }
    // One flag per page, indexed like the pages of the envelope and not by sheet number.
    const std::vector<uint8_t> groupEnds =
        bindingGroupFlags(context.envelope, {.sheetsPerGroup = info.AnzahlSeitenProFalz});
    for (int i = 0; i < pages.count(); ++i) {
        const int sheet = sheets.at(pages, i);
        if (pages.isFront(i))
            BuildEnvelopSorterMarksQ19_1(context.envelope[i], kMainLayout, asFlag(sheet == sheets.count),
                                         counter, sheet, sheets.count, info,
                                         groupEnds[static_cast<size_t>(i)], 0, 0);
        else
            BuildEnvelopSorterMarksQ19_1(context.envelope[i], kMainLayout, 0, counter, 0, 0, info, 0, 0, 0);
    }
    return true;
}

bool dorneLunvar1(MarkBranchContext& context)
{
    checkInsertions(context, 3, false);
    FileDescriptor& file = context.file;
    BVDocument& document = context.document;
    // Compared as a number, so the state in the file descriptor can hold it as an int.
    const int postcode = document.DPDVInfo.PLZ.to_int();
    if (file.NoPages == 0) {
        file.EnvelopeSortCounter = 0;
        // Starting at 7 makes the first step wrap to 0, so the strokes of a new file begin with 0,
        // while the barcode counter begins with 1.
        file.EnvelopeSortCounter2 = 7;
        // The first letter of a file shows no postcode change.
        file.EnvelopeSortState = postcode;
    }
    if (context.envelope.Channel != 1)
        return true;
    // Compare first, then store: the other way round no change would ever be seen. Letters with
    // postcodes 10115, 10115 and 10117 show a change on the third one only.
    const bool postcodeChange = postcode != file.EnvelopeSortState;
    file.EnvelopeSortState = postcode;
    const int runningNumber = dorneRunningNumber(document, file);
    EnvelopeInfo& info = context.info;
    const EnvelopePages pages(context.envelope);
    SheetNumbers sheets(pages);
    for (int i = 0; i < pages.count(); ++i) {
        BVDocPage& page = context.envelope[i];
        const int sheet = sheets.at(pages, i);
        // Each sheet gets both the code and the strokes, and each builder moves its own counter
        // once. Back pages pass through both as well, so that the fields exist there without
        // moving either counter.
        if (pages.isFront(i)) {
            const int last = asFlag(sheet == sheets.count);
            BuildDorne_Lunvar_1(page, kMainLayout, 1, last, info, file.EnvelopeSortCounter, file.NoDocs,
                                sheets.count, postcodeChange, document.DPDVInfo, runningNumber, 0);
            BuildEnvelopSorterMarksDORNE(page, 1, last, info, file.EnvelopeSortCounter2);
        } else {
            BuildDorne_Lunvar_1(page, kMainLayout, 0, 0, info, file.EnvelopeSortCounter, 0, 0, false,
                                document.DPDVInfo, 0, 0);
            BuildEnvelopSorterMarksDORNE(page, 0, 0, info, file.EnvelopeSortCounter2);
        }
    }
    return true;
}

bool kernMM2500Beltra(MarkBranchContext& context)
{
    checkInsertions(context, 0, false);
    if (context.envelope.Channel != 1)
        return true;
    const EnvelopePages pages(context.envelope);
    for (int i = 0; i < pages.count(); ++i) {
        const bool front = pages.isFront(i);
        // The first sheet, not the last, is given as the closing one.
        BuildEnvelopSorterKernMM2500BELTRA(context.envelope[i], 1,
                                           asFlag(front && EnvelopePages::isFirstSheet(i)), asFlag(front),
                                           context.file.EnvelopeSortCounter, context.info);
    }
    return true;
}

// Three stations, matching the three marks named in the builder.
bool francotypDalvemo(MarkBranchContext& context)
{
    checkInsertions(context, 3, false);
    if (context.envelope.Channel != 1)
        return true;
    markFrankotypStations(context, &BuildEnvelopSorterMarksFrankotypDalvemo);
    return true;
}

bool neopostDS80Beltra(MarkBranchContext& context)
{
    checkInsertions(context, 6, false);
    if (context.envelope.Channel != 1)
        return true;
    markFrankotypStations(context, &BuildEnvelopSorterMarksNeoPostDS80BELTRA);
    return true;
}

bool fendrelTomvar1(MarkBranchContext& context)
{
    checkInsertions(context, 7, false);
    FileDescriptor& file = context.file;
    // A new output file starts its sheets at 99.
    if (file.NoPages == 0)
        file.EnvelopeSortCounter = -1;
    if (context.envelope.Channel != 1)
        return true;
    const EnvelopePages pages(context.envelope);
    // Stations and bins go out with page 0 if that is a front page; the other pages are passed
    // with 0.
    for (int i = 0; i < pages.count(); ++i)
        BuildTomvarFendrel(context.envelope[i], kMainLayout, asFlag(i == 0 && pages.isFront(0)), context.info,
                           file.EnvelopeSortCounter);
    return true;
}

bool kern686VansoF(MarkBranchContext& context)
{
    // The last sheet carries the stations and the sealing.
    return kern686Vanso(context, true);
}

bool kern686VansoB(MarkBranchContext& context)
{
    // The first sheet carries the stations and the sealing.
    return kern686Vanso(context, false);
}

} // namespace mark_branches
