// The codes of the inserting lines that bind the sheets of a letter in groups: one numeric code per
// page (29 digits, or 32 with a check digit) with a readable text, or stroke marks, telling the
// line the sheet number, where a binding group ends and how it is bound, and on the controlling
// sheet the stations, divert and features of the letter.
#include <algorithm>

#include "core/EventLogC.h"
#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptor.h"
#include "postproc/MarkBuilders.h"
#include "postproc/MarkPrimitives.h"

namespace {

const StringC kBarcodeField(u"OMR_BARCODE");
const StringC kTextField(u"OMR_TEXT");
// Searched for inside RabbetType, underscores included. One type can contain several of these
// names, and each sets its own mark.
const StringC kStaple(u"_STAPLE_");
const StringC kEyelet(u"_EYELET_");
const StringC kDrawn(u"_DRAWN_");

// In the main layout the control digits carry the whole of the letter's data. In the other layout
// they are cut down to the controlling flag and the end of job.
constexpr int kMainLayout = 1;
constexpr int kOtherChannelLayout = 2;

// The code and its readable text, built item by item.
class InserterCode
{
  public:
    // An item of the code; the text gets it followed by a blank unless it runs into the next item.
    void add(const StringC& digits, bool blankAfter = true)
    {
        // Code and text always grow together. The code has no blanks, so positions can be counted
        // in it and a check digit worked out from it; the blanks go to the text alone.
        code_.append(digits);
        text_.append(digits);
        if (blankAfter)
            text_.append(ENVELOPESORTSYSTEM_SPACEs);
    }
    void add(long long number, int width, bool blankAfter = true)
    {
        // Filled up to the width, so that a small number does not pull the following items
        // forward.
        add(EnvFillUp(number, width), blankAfter);
    }
    // Expects 0 to 9. A larger value would give the character that follows 9 in the character set,
    // not two digits.
    void addDigit(int digit) { add(StringC(static_cast<char16_t>(u'0' + digit)), true); }

    const StringC& code() const { return code_; }
    const StringC& text() const { return text_; }

  private:
    StringC code_;
    StringC text_;
};

// Both fields go to the page's field list and, as field statements, to its variable list.
void appendCodeFields(BVDocPage& page, const StringC& code, const StringC& text)
{
    // The field list and the variable list must receive the same pair, so all builders of codes go
    // through here, for empty pairs too.
    page.Fields.Add(BVField(kBarcodeField, code));
    page.Fields.Add(BVField(kTextField, text));
    page.PageVars.AddVarAsFIELD(kBarcodeField, code);
    page.PageVars.AddVarAsFIELD(kTextField, text);
}

int descriptorNumber(const EnvelopeInfo& info)
{
    // Letters without a descriptor are identified by their job ID instead, so the item is filled
    // in both cases.
    return (info.Descriptor.is_used() ? info.Descriptor : info.JobID).to_int();
}

int limitToDigit(int quantity)
{
    // One position is all the code has for the quantity: 12 pieces are shown as 9, and a negative
    // value as 0.
    return std::clamp(quantity, 0, 9);
}

// The staple, eyelet and drawn marks of a sheet that ends (or begins) a binding group.
struct Binding
{
    // The numbers are 0 or 1, as the builders expect them. The drawn mark is used by the stroke
    // marks of TIVOR3; the numeric codes take staple and eyelet only.
    int group = 0;
    int staple = 0;
    int eyelet = 0;
    int drawn = 0;
};

Binding bindingOf(const BVDocPage& page, uint8_t groupFlag)
{
    // A sheet without the flag gives zeros whatever its RabbetType says, so the kind of binding
    // shows up only where a group begins or ends.
    if (groupFlag == 0)
        return {};
    const StringC& type = page.RabbetType;
    return {1, asFlag(type.contains(kStaple)), asFlag(type.contains(kEyelet)), asFlag(type.contains(kDrawn))};
}

using CodeBuilder = void (*)(BVDocPage&, bool, int, int, int&, int, int, EnvelopeInfo&, int, int, int);

// A new output file starts its codes with counter 1 and its state at 8.
void presetNewFile(FileDescriptor& file)
{
    if (file.NoPages != 0)
        return;
    // Has to run before the first code of a file is built, and the branches call it before they
    // look at the channel. The file may begin with an envelope of any channel.
    file.EnvelopeSortCounter = 1;
    file.EnvelopeSortState = 8;
}

// Any channel but the first: every page gets its code by its position among the front pages, the
// controlling page being the last front page (or page 0 where the first sheet controls).
void markOtherChannel(MarkBranchContext& context, CodeBuilder build, bool firstPageControls)
{
    // Group and binding are passed as 0 throughout, since sheets of these channels are not bound
    // in groups here.
    const EnvelopePages pages(context.envelope);
    const int sheets = pages.frontCount();
    int frontsSoFar = 0;
    for (int i = 0; i < pages.count(); ++i) {
        const bool front = pages.isFront(i);
        // The page itself is counted first, so sheet numbers start at 1 and a back page has the
        // number of its front page.
        frontsSoFar += asFlag(front);
        // By this rule the back page of the last sheet is controlling as well. That has no effect,
        // because the builder writes the empty pair for a page that is not a front page.
        const bool controlling = firstPageControls ? i == 0 : frontsSoFar == sheets;
        build(context.envelope[i], front, kOtherChannelLayout, asFlag(controlling),
              context.file.EnvelopeSortCounter, frontsSoFar, sheets, context.info, 0, 0, 0);
    }
}

// The first channel with binding groups: a code per front page, the empty pair on back pages. Each
// call goes to the page `target` names for it (the page itself, except where the line reads the
// code from the back of the sheet).
template <class Target>
void markMainChannel(MarkBranchContext& context, CodeBuilder build, GroupFlagOn groups,
                     bool firstPageControls, Target target)
{
    // The flags follow the pages of the envelope, so the vector is read with the page index i,
    // also where the code itself goes to a different page.
    EnvelopeInfo& info = context.info;
    const std::vector<uint8_t> groupFlags =
        bindingGroupFlags(context.envelope, {.flagOn = groups, .sheetsPerGroup = info.AnzahlSeitenProFalz});
    const EnvelopePages pages(context.envelope);
    const int sheets = pages.frontCount();
    // A reference, so the number reached here is where the next letter of the file goes on.
    int& counter = context.file.EnvelopeSortCounter;
    int sheet = 0;
    for (int i = 0; i < pages.count(); ++i) {
        // The index from target must lie inside the envelope; it is not checked here. A target
        // that moves codes also has to move the empty pairs, or a page would get two pairs and
        // another none.
        BVDocPage& page = context.envelope[target(i, pages.isFront(i))];
        if (!pages.isFront(i)) {
            // The counter is handed over but not moved, as the builder returns before using it.
            build(page, false, kMainLayout, 0, counter, 0, 0, info, 0, 0, 0);
            continue;
        }
        ++sheet;
        const bool controlling = firstPageControls ? i == 0 : sheet == sheets;
        // Flag and binding type are read from page i, the sheet's own front page, even if the code
        // is written to another page.
        const Binding binding = bindingOf(context.envelope[i], groupFlags[static_cast<size_t>(i)]);
        build(page, true, kMainLayout, asFlag(controlling), counter, sheet, sheets, info, binding.group,
              binding.staple, binding.eyelet);
    }
}

int samePage(int page, bool)
{
    // For lines that read the code from the page it describes.
    return page;
}

bool markCodesWithGroups(MarkBranchContext& context, CodeBuilder mainBuilder, CodeBuilder otherBuilder,
                         GroupFlagOn groups, bool firstPageControls)
{
    // The two builders may differ: the main channel can have a longer code than the others, as
    // orvantTivor5 shows.
    if (context.envelope.Channel != 1) {
        markOtherChannel(context, otherBuilder, firstPageControls);
        return true;
    }
    markMainChannel(context, mainBuilder, groups, firstPageControls, samePage);
    return true;
}

} // namespace

void BuildEnvelopSorterMarksOrvantTIVOR1(BVDocPage& page, bool codeFlag, int layout, int controlling,
                                         int& counter, int sheetNumber, int sheetCount, EnvelopeInfo& info,
                                         int groupFlag, int staple, int eyelet)
{
    // The controlling sheet never reports a group end. Its staple and eyelet are still shown,
    // because the fifth control digit accepts either the controlling sheet or a group flag.
    if (controlling != 0)
        groupFlag = 0;
    if (!codeFlag) {
        appendCodeFields(page, ENVELOPESORTSYSTEM_NIXs, ENVELOPESORTSYSTEM_NIXs);
        return;
    }
    const bool control = controlling != 0;
    // The letter's stations, divert and features need both the controlling sheet and the main
    // layout. On any other sheet ifFull gives 0 for them.
    const bool full = control && layout == kMainLayout;
    const bool groupEnd = groupFlag != 0 && layout == kMainLayout;
    const auto ifFull = [full](int value, int weight) { return full && value != 0 ? weight : 0; };
    // Each control digit adds up weights 1, 2 and 4, so it stays between 0 and 7. A controlling
    // sheet in the main layout with pieces in stations 1 and 2 gives 1 + 2 + 4 = 7; in the other
    // layout it gives just 1.
    const int c1 = control ? 1 + ifFull(trayQuantity(info, 1), 2) + ifFull(trayQuantity(info, 2), 4) : 0;
    const int c2 = ifFull(asFlag(info.Channel2Sheets > 0), 1) + ifFull(trayQuantity(info, 3), 2) +
                   ifFull(trayQuantity(info, 4), 4);
    // The 4 for a group end never meets the other two weights, since those need the controlling
    // sheet and the group flag was cleared there.
    const int c3 = ifFull(trayQuantity(info, 5), 1) + ifFull(info.Aussteuern, 2) + (groupEnd ? 4 : 0);
    // End of job asks only for the controlling sheet, so unlike the features it is shown in the
    // other layout too.
    const int c4 =
        (info.EndOfJob != 0 && control ? 1 : 0) + ifFull(info.Feature1, 2) + ifFull(info.Feature2, 4);
    // A stapled controlling sheet that is not to be moistened gives 1 + 4 = 5 for the fifth digit;
    // a group end with an eyelet gives 2.
    const bool bound = layout == kMainLayout && (control || groupFlag != 0);
    const int c5 =
        (bound ? asFlag(staple != 0) + 2 * asFlag(eyelet != 0) : 0) + ifFull(info.NichtBefeuchten, 4);

    // The widths are 2 + 8 + 2 + 1 + 7 + 2 + 2 + 5 = 29 digits. Changing one of them moves all the
    // items behind it.
    InserterCode code;
    code.add(info.Mandant.to_int(), 2);
    code.add(descriptorNumber(info), 8);
    code.add(StringC(u"01"));
    // No blank follows, so in the readable text the counter digit and the reference value stand
    // together as one block of eight.
    code.add(advanceCounter(counter, counter_rules::kCodeDigit), 1, false);
    code.add(info.RefFieldValue, 7);
    code.add(sheetNumber, 2);
    code.add(sheetCount, 2);
    StringC control5;
    // The order of the list is the order in the code, c1 first.
    for (int digit : {c1, c2, c3, c4, c5})
        control5.append(static_cast<char16_t>(u'0' + digit));
    code.add(control5);
    appendCodeFields(page, code.code(), code.text());
}

// The longer code: seven control digits instead of five, a digit for the layout and a check digit.
// The weights are spread differently from TIVOR1, so a control digit of one code must not be read
// by the rules of the other.
void BuildEnvelopSorterMarksOrvantTIVOR5(BVDocPage& page, bool codeFlag, int layout, int controlling,
                                         int& counter, int sheetNumber, int sheetCount, EnvelopeInfo& info,
                                         int groupFlag, int staple, int eyelet)
{
    if (controlling != 0)
        groupFlag = 0;
    if (!codeFlag) {
        appendCodeFields(page, ENVELOPESORTSYSTEM_NIXs, ENVELOPESORTSYSTEM_NIXs);
        return;
    }
    const bool control = controlling != 0;
    const bool full = control && layout == kMainLayout;
    const bool groupEnd = groupFlag != 0 && layout == kMainLayout;
    const auto ifFull = [full](int value, int weight) { return full && value != 0 ? weight : 0; };
    // Weights 2 and 4 leave the 1 free for station 1, which shares the fourth control digit.
    const int binding = 2 * asFlag(staple != 0) + 4 * asFlag(eyelet != 0);
    // A controlling sheet at the end of the job gives 1 + 4 = 5 and a group end before it gives 2.
    // The group weight cannot occur together with the other two.
    const int c1 = asFlag(control) + (groupEnd ? 2 : 0) + (info.EndOfJob != 0 && control ? 4 : 0);
    const int c2 = ifFull(asFlag(info.Channel2Sheets > 0), 1) + ifFull(info.AussteuernFach2, 2) +
                   ifFull(info.AussteuernFach1, 4);
    const int c3 = ifFull(info.NichtBefeuchten, 1) + ifFull(info.Feature1, 2) + ifFull(info.Feature2, 4);
    // Three cases: the controlling sheet adds station 1 to its binding, a group end shows the
    // binding alone, any other sheet shows 0. Station 1 in use and a staple give 1 + 2 = 3 on the
    // controlling sheet.
    const int c4 = full ? ifFull(trayQuantity(info, 1), 1) + binding : groupEnd ? binding : 0;
    const int c5 = ifFull(trayQuantity(info, 2), 1) + ifFull(trayQuantity(info, 3), 2) +
                   ifFull(trayQuantity(info, 4), 4);
    // Stations 5 and 6 are given as quantities and not as flags, hence the limit to one digit.
    const int c6 = full ? limitToDigit(trayQuantity(info, 5)) : 0;
    const int c7 = full ? limitToDigit(trayQuantity(info, 6)) : 0;

    InserterCode code;
    code.add(info.Mandant.to_int(), 3);
    code.add(descriptorNumber(info), 8);
    // The remainder keeps this a single digit for any layout number that is not negative.
    code.addDigit(layout % 10);
    code.add(advanceCounter(counter, counter_rules::kCodeDigit), 1, false);
    code.add(info.RefFieldValue, 5);
    code.add(sheetNumber, 3);
    code.add(sheetCount, 3);
    StringC control7;
    for (int digit : {c1, c2, c3, c4, c5, c6, c7})
        control7.append(static_cast<char16_t>(u'0' + digit));
    code.add(control7);
    // Worked out over the 31 digits collected so far (3 + 8 + 1 + 1 + 5 + 3 + 3 + 7), so it must
    // be the last item. An item added after it would not be covered by the check.
    code.add(Modulo10e(code.code()), false);
    appendCodeFields(page, code.code(), code.text());
}

void BuildEnvelopSorterMarksOrvantTIVOR3(BVDocPage& page, int /*unused*/, int controlling, int& counter,
                                         int documentCode, EnvelopeInfo& info, int groupFlag, int staple,
                                         int drawn)
{
    BVFieldList& fields = page.Fields;
    // All twenty marks are written blank in the order of the front page, and the counter stays as
    // it is.
    if (page.FrontPage == 0) {
        appendBlankMarks(fields, {u"OMR_START", u"OMR_EOC", u"OMR_FBL", u"OMR_AUS", u"OMR_DRW",
                                  u"OMR_NBF",   u"OMR_GM1", u"OMR_GM2", u"OMR_GM4", u"OMR_BF1",
                                  u"OMR_BF2",   u"OMR_BF4", u"OMR_SB1", u"OMR_SB2", u"OMR_SB3",
                                  u"OMR_SB4",   u"OMR_TGE", u"OMR_STP", u"OMR_PCB", u"OMR_STOP"});
        return;
    }
    const int printed = advanceCounter(counter, counter_rules::kOneTo7);
    // Copies, because they are cleared below for sheets that do not control; the letter's own data
    // must survive for its controlling sheet.
    int trays[4] = {trayQuantity(info, 1), trayQuantity(info, 2), trayQuantity(info, 3),
                    trayQuantity(info, 4)};
    int noMoisten = info.NichtBefeuchten;
    int divert = info.Aussteuern;
    // The controlling sheet keeps stations, divert and binding but drops the group mark. A group
    // end keeps the group mark and its binding. A sheet that is neither keeps nothing of these.
    // The clearing has to come before the strokes and the parity, which both use the results.
    if (controlling != 0) {
        groupFlag = 0;
    } else {
        trays[0] = trays[1] = trays[2] = trays[3] = noMoisten = divert = 0;
        if (groupFlag == 0)
            staple = drawn = 0;
    }
    appendSetMark(fields, u"OMR_START");
    appendStroke(fields, u"OMR_EOC", controlling);
    // The complement of OMR_EOC: one of the two is set on each front page, so both can stay out of
    // the parity.
    appendStroke(fields, u"OMR_FBL", asFlag(controlling == 0));
    appendStroke(fields, u"OMR_AUS", divert);
    appendStroke(fields, u"OMR_DRW", drawn);
    appendStroke(fields, u"OMR_NBF", noMoisten);
    // Three strokes hold a document code up to 7; orvantTivor3 brings the counter back into that
    // range beforehand.
    appendBitStrokes(fields, documentCode, {u"OMR_GM1", u"OMR_GM2", u"OMR_GM4"});
    appendBitStrokes(fields, printed, {u"OMR_BF1", u"OMR_BF2", u"OMR_BF4"});
    appendStroke(fields, u"OMR_SB1", trays[0]);
    appendStroke(fields, u"OMR_SB2", trays[1]);
    appendStroke(fields, u"OMR_SB3", trays[2]);
    appendStroke(fields, u"OMR_SB4", trays[3]);
    appendStroke(fields, u"OMR_TGE", groupFlag);
    appendStroke(fields, u"OMR_STP", staple);
    // Document code 3 has two bits and counter 4 has one. A controlling sheet with a staple and
    // one piece in station 1 adds two more, giving 5, which is odd, so OMR_PCB gets a stroke.
    appendStroke(fields, u"OMR_PCB",
                 parityMark(StrokeWhen::OddCount,
                            {bitsOf(documentCode, 3), bitsOf(printed, 3), whenOne(trays[0]),
                             whenOne(trays[1]), whenOne(trays[2]), whenOne(trays[3]), whenOne(divert),
                             whenOne(noMoisten), whenOne(groupFlag), whenOne(staple), whenOne(drawn)}));
    appendSetMark(fields, u"OMR_STOP");
}

namespace mark_branches {

bool orvantTivor1(MarkBranchContext& context)
{
    // Five stations, as many as the control digits of this code have room for.
    checkInsertions(context, 5, false);
    presetNewFile(context.file);
    return markCodesWithGroups(context, &BuildEnvelopSorterMarksOrvantTIVOR1,
                               &BuildEnvelopSorterMarksOrvantTIVOR1, GroupFlagOn::LastSheet, false);
}

bool orvantTivor2(MarkBranchContext& context)
{
    checkInsertions(context, 5, false);
    presetNewFile(context.file);
    // Same code as orvantTivor1, but the first sheet controls, and the group flag stands on the
    // sheet that begins a group instead of the one that ends it.
    return markCodesWithGroups(context, &BuildEnvelopSorterMarksOrvantTIVOR1,
                               &BuildEnvelopSorterMarksOrvantTIVOR1, GroupFlagOn::FirstSheet, true);
}

bool orvantTivor5(MarkBranchContext& context)
{
    checkInsertions(context, 6, true);
    presetNewFile(context.file);
    // The main channel gets the code with the check digit, the other channels the 29-digit one.
    // Both draw on the same counter.
    return markCodesWithGroups(context, &BuildEnvelopSorterMarksOrvantTIVOR5,
                               &BuildEnvelopSorterMarksOrvantTIVOR1, GroupFlagOn::LastSheet, false);
}

bool orvantTivor3(MarkBranchContext& context)
{
    checkInsertions(context, 4, false);
    FileDescriptor& file = context.file;
    // From 0 the first step leads to 1, the lowest number of the 1 to 7 range. This happens before
    // the channel test, so it is not missed if a file begins with another channel.
    if (file.NoPages == 0)
        file.EnvelopeSortCounter = 0;
    if (context.envelope.Channel != 1)
        return true;
    // The document code has three bits: the letters of a file run through 1 to 7.
    if (file.DocumentIDCounter > 7)
        file.DocumentIDCounter = 1;
    // The document code has been settled before the loop, so all sheets of a letter carry the same
    // one.
    EnvelopeInfo& info = context.info;
    const std::vector<uint8_t> groupFlags =
        bindingGroupFlags(context.envelope, {.sheetsPerGroup = info.AnzahlSeitenProFalz});
    const EnvelopePages pages(context.envelope);
    int sheet = 0;
    for (int i = 0; i < pages.count(); ++i) {
        BVDocPage& page = context.envelope[i];
        if (!pages.isFront(i)) {
            // The builder sees from the page that this is a back page; the zeros are placeholders
            // it does not use.
            BuildEnvelopSorterMarksOrvantTIVOR3(page, 1, 0, file.EnvelopeSortCounter, 0, info, 0, 0, 0);
            continue;
        }
        ++sheet;
        const Binding binding = bindingOf(page, groupFlags[static_cast<size_t>(i)]);
        // The drawn mark takes the place that the eyelet has in the numeric codes.
        BuildEnvelopSorterMarksOrvantTIVOR3(page, 1, asFlag(sheet == pages.frontCount()),
                                            file.EnvelopeSortCounter, file.DocumentIDCounter, info,
                                            binding.group, binding.staple, binding.drawn);
    }
    return true;
}

bool orvantTivor4(MarkBranchContext& context)
{
    checkInsertions(context, 5, false);
    presetNewFile(context.file);
    if (context.envelope.Channel != 1) {
        markOtherChannel(context, &BuildEnvelopSorterMarksOrvantTIVOR1, false);
        return true;
    }
    const EnvelopePages pages(context.envelope);
    const int n = pages.count();
    // Each front page needs a back page to carry its code, so unequal numbers end the branch with
    // false before any mark is written.
    if (pages.frontCount() != n - pages.frontCount())
        return false;
    // Every sheet's code moves to its back page: a selection that begins with a back page or ends
    // with a front page has a code or an empty pair without a page to carry it.
    if (n > 0 && (!pages.isFront(0) || pages.isFront(n - 1))) {
        // The document is named by its reference or, without one, by its number in decimal. The
        // choice may produce a temporary string, which the const reference keeps alive until the
        // message has been written.
        const StringC& name = context.document.DocRef.is_used() ? context.document.DocRef
                                                                : StringC(context.info.DocumentID, 10);
        SysLog.Error2NotRepeat(StringC(u"envelope sort system '%1%' needs alternating front and back pages; "
                                       u"document '%2%' gets no marks"),
                               StringC(u"EnvelopeSortSystem '%1%' benoetigt abwechselnd Vorder- und "
                                       u"Rueckseiten; Dokument '%2%' erhaelt "
                                       u"keine Marken"),
                               context.keyword, name, StringC(), StringC());
        return false;
    }
    // Code and empty pair change places within a sheet: for pages front, back, front, back the
    // code of page 0 goes to page 1 and the empty pair of page 1 to page 0. The test on the first
    // and last page keeps both results inside the envelope.
    markMainChannel(context, &BuildEnvelopSorterMarksOrvantTIVOR1, GroupFlagOn::LastSheet, false,
                    [](int page, bool front) { return front ? page + 1 : page - 1; });
    return true;
}

bool orvantTivor7(MarkBranchContext& context)
{
    checkInsertions(context, 6, true);
    presetNewFile(context.file);
    if (context.envelope.Channel != 1) {
        markOtherChannel(context, &BuildEnvelopSorterMarksOrvantTIVOR5, false);
        return true;
    }
    // Pages are counted here, not sheets: the last page gets the code whether it is a front or a
    // back page.
    const int n = context.envelope.count();
    int& counter = context.file.EnvelopeSortCounter;
    // Each page before the last gets the empty pair, and the counter does not move.
    for (int i = 0; i < n - 1; ++i)
        BuildEnvelopSorterMarksOrvantTIVOR5(context.envelope[i], false, kMainLayout, 0, counter, 0, 0,
                                            context.info, 0, 0, 0);
    // The whole letter counts as sheet 1 of 1 and as controlling, so the counter advances once per
    // letter. Without the test an empty envelope would be read at index -1. No binding is passed,
    // so the fourth control digit can show station 1 only.
    if (n > 0)
        BuildEnvelopSorterMarksOrvantTIVOR5(context.envelope[n - 1], true, kMainLayout, 1, counter, 1, 1,
                                            context.info, 0, 0, 0);
    return true;
}

} // namespace mark_branches
