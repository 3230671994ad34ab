// A generic envelope sort system writes, for every sheet of an envelope, a list of sheet
// variables (page and material values, closing flags, counters, match codes, insertions, divert
// bins), lets the type's Calc blocks work on them and hands the chosen result fields to the page
// that carries the OMR design.
#include "postproc/GenericEnvelopeMarks.h"

#include <algorithm>

#include "config/EnvelopeSortSystemTypeDef.h"
#include "config/JobData.h"
#include "core/EventLogC.h"
#include "document/RunGlobals.h"
#include "inserter/EnvelopeSortSystemTypeC.h"
#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptor.h"
#include "postproc/EnvelopeMatchCodes.h"
#include "postproc/MarkPrimitives.h"
#include "postproc/PostageRecordFields.h"
#include "statements/DocumentScopes.h"
#include "statements/JFStatementListReferenceList.h"
#include "statements/ScopeDocument.h"

namespace {

// Matches the number of AussteuernFach values that addTraysAndBins puts into its array and caps
// the bin loop there, so constant and array must change together.
constexpr int kMaxDivertBins = 3;

// The names of the sheet variables, made once: every sheet of every envelope names them.
namespace sheet_fields {
const StringC kChannel(u"CHANNEL");
const StringC kClose(u"CLOSE");
const StringC kCollect(u"COLLECT");
const StringC kDivert(u"DIVERT");
const StringC kDocref(u"DOCREF");
const StringC kDonotclose(u"DONOTCLOSE");
const StringC kEndofjob(u"ENDOFJOB");
const StringC kEnvelopesortsystemname(u"ENVELOPESORTSYSTEMNAME");
const StringC kFeature1(u"FEATURE1");
const StringC kFeature2(u"FEATURE2");
const StringC kFeature3(u"FEATURE3");
const StringC kFeature4(u"FEATURE4");
const StringC kFinishing(u"FINISHING");
const StringC kInchannelcounter(u"INCHANNELCOUNTER");
const StringC kIndoccounter(u"INDOCCOUNTER");
const StringC kIntray(u"INTRAY");
const StringC kIsfirstsheet(u"ISFIRSTSHEET");
const StringC kIslastsheet(u"ISLASTSHEET");
const StringC kJobdescriptor(u"JOBDESCRIPTOR");
const StringC kLabel(u"LABEL");
const StringC kMatchcode16(u"MATCHCODE16");
const StringC kMatchcode32(u"MATCHCODE32");
const StringC kMatchcode64(u"MATCHCODE64");
const StringC kMatchcode8(u"MATCHCODE8");
const StringC kMaterialdescription(u"MATERIALDESCRIPTION");
const StringC kMaterialid(u"MATERIALID");
const StringC kOuttray(u"OUTTRAY");
const StringC kPagename(u"PAGENAME");
const StringC kPapertype(u"PAPERTYPE");
const StringC kRabbettype(u"RABBETTYPE");
const StringC kSheetNa(u"SHEET_NA");
const StringC kSheetNo(u"SHEET_NO");
} // namespace sheet_fields

StringC decimal(int value)
{
    return StringC(value, 10);
}

StringC numbered(const char16_t* prefix, int n, const char16_t* suffix = u"")
{
    // Joins the parts without separators: INSERTION, 2 and MATERIALID give INSERTION2MATERIALID,
    // the name a Calc block or result field must use.
    StringC name(prefix);
    return name.append(decimal(n)).append(suffix);
}

bool isFront(const BVDocPage& page)
{
    return page.FrontPage != 0;
}

int frontPages(const BVOutSelection& envelope)
{
    int fronts = 0;
    for (int i = 0; i < envelope.count(); ++i)
        fronts += isFront(envelope[i]) ? 1 : 0;
    return fronts;
}

bool isSelected(OMRSheetSelection sheets, int sheet, int sheetCount)
{
    // Sheets are numbered from 1. In an envelope of one sheet both FirstSheet and LastSheet select
    // it; a setting other than the three named here selects nothing.
    return sheets == OMRSheetSelection::AllSheets ||
           (sheets == OMRSheetSelection::FirstSheet && sheet == 1) ||
           (sheets == OMRSheetSelection::LastSheet && sheet == sheetCount);
}

// A counter range S-E steps towards E and starts at S again past it.
int nextCount(const EnvelopeSortSystemCounterC& counter, int value)
{
    // The direction follows from the range itself: 1-4 runs 3, 4, 1 and 4-1 runs 2, 1, 4. The
    // starting value -1 relies on the wrap: it gives 1 for 1-4, since 0 lies outside, and 7 for
    // 7-0, since -2 does.
    const int next = counter.start < counter.end ? value + 1 : value - 1;
    const bool outside =
        next < std::min(counter.start, counter.end) || next > std::max(counter.start, counter.end);
    return outside ? counter.start : next;
}

// The value before `sheets` sheets and one more, counted back from S: counting forward over a
// header's sheets then ends just before S, where the file's first document began.
int woundBack(const EnvelopeSortSystemCounterC& counter, int sheets)
{
    // Takes sheets + 1 steps against the counting direction, wrapping from S to E. For 1-4 and 2
    // sheets the value goes 1, 4, 3, 2; nextCount then gives the header's sheets 3 and 4, and the
    // first document's 1 follows.
    int value = counter.start;
    for (int step = 0; step <= sheets; ++step) {
        value = counter.start < counter.end ? value - 1 : value + 1;
        if (value < std::min(counter.start, counter.end) || value > std::max(counter.start, counter.end))
            value = counter.end;
    }
    return value;
}

void addIfUsed(JFStatementList& list, const StringC& name, const StringC& value)
{
    if (value.is_used())
        list.AddVarAsFIELD(name, value);
}

void addIfUsed(JFStatementList& list, const char16_t* name, const StringC& value)
{
    addIfUsed(list, StringC(name), value);
}

void addDocumentFields(BVDocument& document, JFStatementList& envelopeVars)
{
    DPDVInfo& postage = document.DPDVInfo;
    envelopeVars.AddVarAsFIELD(StringC(u"DOCREF"), document.DocRef);
    addIfUsed(envelopeVars, u"PSP_POSTALSERVICEPROVIDER", postage.PSP);
    addIfUsed(envelopeVars, u"PSP_SENDUNGSART", postage.Sendungsart);
    addIfUsed(envelopeVars, u"PSP_PRODUKT", postage_fields::Produkt(postage));
    addIfUsed(envelopeVars, u"PSP_MANDANT", postage.Mandant);
    addIfUsed(envelopeVars, u"PSP_PLZ", postage.PLZ);
    addIfUsed(envelopeVars, u"PSP_LR", postage_fields::RoutingRegion(postage));
    addIfUsed(envelopeVars, u"PSP_LKZ", postage.LKZ);
    addIfUsed(envelopeVars, u"PSP_AKTION", postage.Aktion);
    addIfUsed(envelopeVars, u"PSP_ENTGELTABRECHNUNGSNR", postage_fields::EntgeltabrechnungsNr(postage));
    addIfUsed(envelopeVars, u"PSP_EINLIEFERUNGSTAG", postage.Einlieferungstag);
    addIfUsed(envelopeVars, u"PSP_SENDUNGSNR", postage_fields::SendungsNr(postage));
    addIfUsed(envelopeVars, u"PSP_INLAND", postage_fields::Inland(postage));
    addIfUsed(envelopeVars, u"PSP_INFOPOST", postage_fields::InfoPost(postage));
    addIfUsed(envelopeVars, u"PSP_VERSANDPLANID", postage_fields::VersandplanID(postage));
    addIfUsed(envelopeVars, u"PSP_EAID", postage_fields::EAID(postage));
    // The plan as the franking left it for the shipment-list builders.
    addIfUsed(envelopeVars, u"PSP_VPID", postage.VersandplanID);
    addIfUsed(envelopeVars, u"PSP_PREMIUMADRESSID", postage.PremiumAdressID);
    addIfUsed(envelopeVars, u"PSP_KONSOLIDIERERID", postage_fields::ConsolidatorID(postage));
}

// The Calc blocks of envelope sort systems see no document of their own; one empty document
// serves them all.
ScopeDocument& scopeDocument()
{
    // Created at the first call and kept to the end of the run, because each marker's scope list
    // is given its address.
    static ScopeDocument document;
    return document;
}

// Marks one envelope in one call of mark. Variables live on two levels: envelopeVars_ holds what
// applies to the whole envelope and is filled before the pages are walked, sheetVars_ holds one
// list per sheet. Calc blocks see the first as globals and the list they work on as locals.
// Counting that must outlast the envelope is kept in file_.
class GenericEnvelopeMarker
{
  public:
    GenericEnvelopeMarker(BVDocument& document, BVOutSelection& envelope, FileDescriptor& file,
                          const EnvelopeSortSystemTypeC& type)
        : document_(document), envelope_(envelope), file_(file), type_(type),
          sheetCount_(frontPages(envelope))
    {
        // Both global names lead to the same list, handed over by address while still empty, so
        // what mark adds later is visible to the blocks. A copied marker would go on referring to
        // the first one's list.
        scopes_.AddAsRefernce(StringC(xGLOBALs), &envelopeVars_, true);
        scopes_.AddAsRefernce(StringC(DGLOBALDOTs), &envelopeVars_, true);
        scopes_.AddAsRefernce(StringC(DJOBs), &JobData, false);
    }

    void mark(bool header)
    {
        const EnvelopeInfo& info = document_.EnvelopeInfo;
        TestForInsertionMistakes(info.materials.insertions, type_.noTrays, type_.useMultiFeed, type_.name);
        // Back pages carry the marks here, so 3 front pages need 6 pages in all; with 5 the
        // envelope gets neither marks nor design. The return comes before the counters are
        // touched, so a skipped envelope uses up no counter values.
        if (type_.isOMRDesignOnBackPage && sheetCount_ * 2 != envelope_.count()) {
            SysLog.Warn2NotRepeat(
                StringC(
                    u"It isn't possible to generate OMR for document '%2%', doe to restriction based on "
                    u"switch "
                    u"isOMRDesignOnBackPage in EnvelopeSortSystem '%1%'. The number of front and back pages "
                    u"must be equal"),
                StringC(u"Fuer das Dokument '%2%' kann keine OMR-Steurung erzeugt werden, da "
                        u"isOMRDesignOnBackPage im "
                        u"EnvelopeSortSystem '%1%' angeschaltet ist und damit fuer jede Vorderseite eine "
                        u"Rueckseite "
                        u"benoetigt"),
                type_.name, document_.DocRef, StringC(), StringC());
            return;
        }
        envelopeVars_.AddList(envelope_.EnvelopeSortData);
        envelopeVars_.AddList(envelope_.DocPDFData);
        addDocumentFields(document_, envelopeVars_);
        // Runs once the envelope, PDF and document variables are all in the list, and before
        // walkPages, so that the sheet blocks can use its results through the global names.
        runCalc(type_.definition != nullptr ? &type_.definition->channelCalc : nullptr, envelopeVars_);

        // A file without sheets starts its counters afresh: for a range of non-negative numbers,
        // the first nextCount from -1 gives S. In later envelopes the counters go on from where
        // they stand.
        if (file_.NoSheets == 0) {
            file_.EnvelopeSortCounter = -1;
            file_.EnvelopeSortCounter2 = -1;
        }
        // A header is marked after the documents it precedes, so its count is set back to lead up
        // to theirs. This must follow the reset above, which would otherwise overwrite the value.
        if (header && !type_.inChannelCounter.isOff())
            file_.EnvelopeSortCounter = woundBack(type_.inChannelCounter, sheetCount_);
        walkPages();
        placeOMRDesign(document_, envelope_, type_.omrDesignOnSheets, type_.isOMRDesignOnBackPage);
    }

  private:
    void runCalc(const FLDCalcListType* calc, JFStatementList& local)
    {
        if (calc == nullptr)
            return;
        // Works on a copy, so that the local list added for this run does not stay in scopes_ and
        // pile up from sheet to sheet.
        JFStatementListReferenceList scopes = scopes_;
        scopes.AddAsRefernce(StringC(xLOCALs), &local, false);
        scopes.AddAsRefernce(StringC(DRECORDDOTs), &local, false);
        calc->Process(scopes);
    }

    void walkPages()
    {
        // Sheet numbers come from the front pages alone. The front is remembered because a mark on
        // the back still describes its sheet by the front: pages front, back, front, back give
        // sheet 1 from pages 0 and 1, sheet 2 from pages 2 and 3.
        int sheet = 0;
        const BVDocPage* front = nullptr;
        for (int i = 0; i < envelope_.count(); ++i) {
            BVDocPage& page = envelope_[i];
            if (isFront(page)) {
                ++sheet;
                front = &page;
                if (!type_.isOMRDesignOnBackPage)
                    markSheet(sheet, *front, page);
            } else if (type_.isOMRDesignOnBackPage && front != nullptr) {
                // A back page before the first front page belongs to no sheet.
                markSheet(sheet, *front, page);
            }
        }
    }

    void markSheet(int sheet, const BVDocPage& front, BVDocPage& page)
    {
        // A sheet marked on two of its back pages goes on with the list it has.
        while (sheetVars_.count() < sheet)
            sheetVars_.AddNew();
        JFStatementList& sheetVars = sheetVars_[sheet - 1];
        addSheetFields(sheetVars, sheet, front);
        runCalc(type_.definition != nullptr ? &type_.definition->sheetCalc : nullptr, sheetVars);
        // Unselected sheets have run through the fields and the Calc block too, because that
        // advances the counters: with LastSheet and 3 sheets only sheet 3 hands over results, yet
        // its count includes sheets 1 and 2.
        if (isSelected(type_.omrDesignOnSheets, sheet, sheetCount_))
            transferResults(sheetVars, page);
    }

    // One sheet closes the envelope: of 3 sheets, number 3 with closeAtLastSheet and number 1
    // without it. The OnlyOnClose settings refer to this sheet.
    bool isClosing(int sheet) const { return type_.closeAtLastSheet ? sheet == sheetCount_ : sheet == 1; }

    void addSheetFields(JFStatementList& vars, int sheet, const BVDocPage& front)
    {
        const EnvelopeInfo& info = document_.EnvelopeInfo;
        const bool closing = isClosing(sheet);
        addIfUsed(vars, sheet_fields::kPagename, front.PageName);
        addIfUsed(vars, sheet_fields::kLabel, front.Label);
        addIfUsed(vars, sheet_fields::kPapertype, front.PaperType);
        addIfUsed(vars, sheet_fields::kIntray, front.Intray);
        addIfUsed(vars, sheet_fields::kOuttray, front.Outtray);
        addIfUsed(vars, sheet_fields::kFinishing, front.Finishing);
        addIfUsed(vars, sheet_fields::kRabbettype, front.RabbetType);
        addIfUsed(vars, sheet_fields::kMaterialid, front.Material.MaterialID);
        addIfUsed(vars, sheet_fields::kMaterialdescription, front.Material.Description);
        vars.AddVarAsFIELD(sheet_fields::kEnvelopesortsystemname, type_.name);
        vars.AddVarAsFIELD(sheet_fields::kClose, decimal(closing ? 1 : 0));
        vars.AddVarAsFIELD(sheet_fields::kCollect, decimal(closing ? 0 : 1));
        vars.AddVarAsFIELD(sheet_fields::kIsfirstsheet, decimal(sheet == 1 ? 1 : 0));
        vars.AddVarAsFIELD(sheet_fields::kIslastsheet, decimal(sheet == sheetCount_ ? 1 : 0));
        vars.AddVarAsFIELD(sheet_fields::kSheetNo, decimal(sheet));
        vars.AddVarAsFIELD(sheet_fields::kSheetNa, decimal(sheetCount_));
        vars.AddVarAsFIELD(sheet_fields::kChannel, decimal(envelope_.Channel));
        if (!type_.inDocCounter.isOff()) {
            // Starts from -1 in each new marker: a range 1-3 numbers five sheets 1, 2, 3, 1, 2,
            // and the next envelope begins at 1 again.
            inDocCount_ = nextCount(type_.inDocCounter, inDocCount_);
            vars.AddVarAsFIELD(sheet_fields::kIndoccounter, decimal(inDocCount_));
        }
        if (!type_.inChannelCounter.isOff()) {
            // The count lives in the file record, so it runs on across envelopes: with 0-7 an
            // envelope of 3 sheets takes 0, 1, 2 and the next one starts at 3.
            file_.EnvelopeSortCounter = nextCount(type_.inChannelCounter, file_.EnvelopeSortCounter);
            vars.AddVarAsFIELD(sheet_fields::kInchannelcounter, decimal(file_.EnvelopeSortCounter));
        }
        // With a single channel the match code variables are not added at all, and under
        // matchCodesOnlyOnClose they are added for the closing sheet alone.
        if (type_.noChannels > 1 && (!type_.matchCodesOnlyOnClose || closing)) {
            EnvelopeInfo& codes = document_.EnvelopeInfo;
            vars.AddVarAsFIELD(sheet_fields::kMatchcode8, decimal(codes.MatchCode8));
            vars.AddVarAsFIELD(sheet_fields::kMatchcode16, decimal(codes.MatchCode16));
            vars.AddVarAsFIELD(sheet_fields::kMatchcode32, decimal(envelope_fields::MatchCode32(codes)));
            vars.AddVarAsFIELD(sheet_fields::kMatchcode64, decimal(envelope_fields::MatchCode64(codes)));
        }
        if (!type_.featuresOnlyOnClose || closing) {
            vars.AddVarAsFIELD(sheet_fields::kFeature1, decimal(info.Feature1));
            vars.AddVarAsFIELD(sheet_fields::kFeature2, decimal(info.Feature2));
            vars.AddVarAsFIELD(sheet_fields::kFeature3, decimal(info.Feature3));
            vars.AddVarAsFIELD(sheet_fields::kFeature4, decimal(info.Feature4));
        }
        if (!type_.traysAndBinsOnlyOnClose || closing)
            addTraysAndBins(vars);
        vars.AddVarAsFIELD(sheet_fields::kJobdescriptor, info.Descriptor);
        vars.AddVarAsFIELD(sheet_fields::kDocref, info.DocRef);
    }

    void addTraysAndBins(JFStatementList& vars)
    {
        const EnvelopeInfo& info = document_.EnvelopeInfo;
        const MaterialsC& insertions = info.materials.insertions;
        for (int tray = 1; tray <= type_.noTrays; ++tray) {
            const int pieces = insertions.GetNoForInsertionTray(tray);
            // Without multi-feed the count only says whether the tray feeds: 3 pieces become 1,
            // and 0 stays 0. With multi-feed the 3 goes through unchanged.
            const StringC count = decimal(type_.useMultiFeed || pieces < 1 ? pieces : 1);
            vars.AddVarAsFIELD(numbered(u"INSERTION", tray), count);
            vars.AddVarAsFIELD(numbered(u"ENCLOSURE", tray), count);
            // Where several materials share a tray, the first in the list describes it; a tray
            // without material gets its count but no description variables.
            const MaterialC* first = firstInTray(insertions, decimal(tray));
            if (first != nullptr) {
                addIfUsed(vars, numbered(u"INSERTION", tray, u"MATERIALID"), first->MaterialID);
                addIfUsed(vars, numbered(u"INSERTION", tray, u"DESCRIPTION"), first->Description);
            }
        }
        const int32_t bins[kMaxDivertBins] = {info.AussteuernFach1, info.AussteuernFach2,
                                              info.AussteuernFach3};
        // DIVERT can be 1 through Aussteuern alone, without a bin. Beyond that only bins the type
        // has count: with noDivertBins at 1, a set AussteuernFach2 yields neither DIVERTBIN2 nor a
        // DIVERT of 1.
        bool divert = info.Aussteuern != 0;
        for (int bin = 1; bin <= std::min(type_.noDivertBins, kMaxDivertBins); ++bin) {
            const bool set = bins[bin - 1] != 0;
            divert = divert || set;
            vars.AddVarAsFIELD(numbered(u"DIVERTBIN", bin), decimal(set ? 1 : 0));
        }
        vars.AddVarAsFIELD(sheet_fields::kDivert, decimal(divert ? 1 : 0));
        // Unlike the flags above, this value and the next pass the record's numbers on as they
        // are, not reduced to 0 or 1.
        vars.AddVarAsFIELD(sheet_fields::kDonotclose, decimal(info.NichtBefeuchten));
        vars.AddVarAsFIELD(sheet_fields::kEndofjob, decimal(info.EndOfJob));
    }

    static const MaterialC* firstInTray(const MaterialsC& insertions, const StringC& tray)
    {
        for (int i = 0; i < insertions.count(); ++i)
            if (insertions[i].Tray == tray)
                return &insertions[i];
        return nullptr;
    }

    void transferResults(const JFStatementList& sheetVars, BVDocPage& page)
    {
        // Must follow the sheet's Calc block, which may set these fields. They go to the page
        // variables in debug runs as well; the resultFields below do not get their own pass there.
        for (int i = 0; i < type_.wiResultFields.count(); ++i)
            page.PageVars.AddVarAsFIELD(type_.wiResultFields[i],
                                        sheetVars.FindField(type_.wiResultFields[i]));
        if (RunSettings.DebugPDF != 0) {
            // The debug view shows every sheet variable on the page.
            for (int i = 0; i < sheetVars.Size(); ++i)
                page.Fields.Add(BVField(sheetVars[i].name, sheetVars[i].value));
            return;
        }
        for (int i = 0; i < type_.resultFields.count(); ++i)
            page.Fields.Add(BVField(type_.resultFields[i], sheetVars.FindField(type_.resultFields[i])));
    }

    BVDocument& document_;
    BVOutSelection& envelope_;
    FileDescriptor& file_;
    const EnvelopeSortSystemTypeC& type_;
    const int sheetCount_;
    // The in-document counter starts afresh with every envelope.
    int inDocCount_ = -1;
    JFStatementList envelopeVars_;
    ListT<JFStatementList> sheetVars_; // entry k - 1 for sheet k
    JFStatementListReferenceList scopes_{&scopeDocument()};
};

} // namespace

void markGenericEnvelope(BVDocument& document, BVOutSelection& envelope, FileDescriptor& file, bool header,
                         const EnvelopeSortSystemTypeC& type)
{
    GenericEnvelopeMarker(document, envelope, file, type).mark(header);
}

void placeOMRDesign(const BVDocument& document, BVOutSelection& envelope, OMRSheetSelection sheets,
                    bool onBackPage)
{
    const EnvelopeInfo& info = document.EnvelopeInfo;
    // A channel other than 1 or 2 has no design, and its pages then stay as they are.
    const StringC* design = envelope.Channel == 1   ? &info.OMRDesign1
                            : envelope.Channel == 2 ? &info.OMRDesign2
                                                    : nullptr;
    if (design == nullptr || !design->is_used() || envelope.count() == 0)
        return;
    const int sheetCount = frontPages(envelope);
    int sheet = 0;
    for (int i = 0; i < envelope.count(); ++i) {
        BVDocPage& page = envelope[i];
        if (isFront(page))
            ++sheet;
        // True for a front page when fronts are wanted and for a back page when backs are. The
        // test for sheet 0 leaves out back pages before the first front.
        const bool rightSide = isFront(page) != onBackPage;
        if (!rightSide || sheet == 0 || !isSelected(sheets, sheet, sheetCount))
            continue;
        // Designs are joined by a semicolon: A and B give A;B. A design that brings its own
        // leading semicolon gets no second one, so ;B also gives A;B.
        if (page.Design.is_used() && (*design)[0] != u';')
            page.Design.append(u';');
        page.Design.append(*design);
    }
}
