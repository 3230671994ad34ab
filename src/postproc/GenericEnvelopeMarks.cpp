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

constexpr int kMaxDivertBins = 3;

StringC decimal(int value)
{
    return StringC(value, 10);
}

StringC numbered(const char16_t* prefix, int n, const char16_t* suffix = u"")
{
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
    return sheets == OMRSheetSelection::AllSheets ||
           (sheets == OMRSheetSelection::FirstSheet && sheet == 1) ||
           (sheets == OMRSheetSelection::LastSheet && sheet == sheetCount);
}

// A counter range S-E steps towards E and starts at S again past it.
int nextCount(const EnvelopeSortSystemCounterC& counter, int value)
{
    const int next = counter.start < counter.end ? value + 1 : value - 1;
    const bool outside =
        next < std::min(counter.start, counter.end) || next > std::max(counter.start, counter.end);
    return outside ? counter.start : next;
}

// The value before `sheets` sheets and one more, counted back from S: counting forward over a
// header's sheets then ends just before S, where the file's first document began.
int woundBack(const EnvelopeSortSystemCounterC& counter, int sheets)
{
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
    addIfUsed(envelopeVars, u"PSP_LKZ", postage.LKZ);
    addIfUsed(envelopeVars, u"PSP_AKTION", postage.Aktion);
    addIfUsed(envelopeVars, u"PSP_ENTGELTABRECHNUNGSNR", postage_fields::EntgeltabrechnungsNr(postage));
    addIfUsed(envelopeVars, u"PSP_EINLIEFERUNGSTAG", postage.Einlieferungstag);
    addIfUsed(envelopeVars, u"PSP_SENDUNGSNR", postage_fields::SendungsNr(postage));
    addIfUsed(envelopeVars, u"PSP_INLAND", postage_fields::Inland(postage));
    addIfUsed(envelopeVars, u"PSP_INFOPOST", postage_fields::InfoPost(postage));
    addIfUsed(envelopeVars, u"PSP_VERSANDPLANID", postage_fields::VersandplanID(postage));
    addIfUsed(envelopeVars, u"PSP_PREMIUMADRESSID", postage.PremiumAdressID);
    addIfUsed(envelopeVars, u"PSP_KONSOLIDIERERID", postage_fields::ConsolidatorID(postage));
}

// The Calc blocks of envelope sort systems see no document of their own; one empty document
// serves them all.
ScopeDocument& scopeDocument()
{
    static ScopeDocument document;
    return document;
}

class GenericEnvelopeMarker
{
  public:
    GenericEnvelopeMarker(BVDocument& document, BVOutSelection& envelope, FileDescriptor& file,
                          const EnvelopeSortSystemTypeC& type)
        : document_(document), envelope_(envelope), file_(file), type_(type),
          sheetCount_(frontPages(envelope))
    {
        scopes_.AddAsRefernce(StringC(xGLOBALs), &envelopeVars_, true);
        scopes_.AddAsRefernce(StringC(DGLOBALDOTs), &envelopeVars_, true);
        scopes_.AddAsRefernce(StringC(DJOBs), &JobData, false);
    }

    void mark(bool header)
    {
        const EnvelopeInfo& info = document_.EnvelopeInfo;
        TestForInsertionMistakes(info.materials.insertions, type_.noTrays, type_.useMultiFeed, type_.name);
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
        runCalc(type_.definition != nullptr ? &type_.definition->channelCalc : nullptr, envelopeVars_);

        if (file_.NoSheets == 0) {
            file_.EnvelopeSortCounter = -1;
            file_.EnvelopeSortCounter2 = -1;
        }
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
        JFStatementListReferenceList scopes = scopes_;
        scopes.AddAsRefernce(StringC(xLOCALs), &local, false);
        scopes.AddAsRefernce(StringC(DRECORDDOTs), &local, false);
        calc->Process(scopes);
    }

    void walkPages()
    {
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
        if (isSelected(type_.omrDesignOnSheets, sheet, sheetCount_))
            transferResults(sheetVars, page);
    }

    bool isClosing(int sheet) const { return type_.closeAtLastSheet ? sheet == sheetCount_ : sheet == 1; }

    void addSheetFields(JFStatementList& vars, int sheet, const BVDocPage& front)
    {
        const EnvelopeInfo& info = document_.EnvelopeInfo;
        const bool closing = isClosing(sheet);
        addIfUsed(vars, u"PAGENAME", front.PageName);
        addIfUsed(vars, u"LABEL", front.Label);
        addIfUsed(vars, u"PAPERTYPE", front.PaperType);
        addIfUsed(vars, u"INTRAY", front.Intray);
        addIfUsed(vars, u"OUTTRAY", front.Outtray);
        addIfUsed(vars, u"FINISHING", front.Finishing);
        addIfUsed(vars, u"RABBETTYPE", front.RabbetType);
        addIfUsed(vars, u"MATERIALID", front.Material.MaterialID);
        addIfUsed(vars, u"MATERIALDESCRIPTION", front.Material.Description);
        vars.AddVarAsFIELD(StringC(u"ENVELOPESORTSYSTEMNAME"), type_.name);
        vars.AddVarAsFIELD(StringC(u"CLOSE"), decimal(closing ? 1 : 0));
        vars.AddVarAsFIELD(StringC(u"COLLECT"), decimal(closing ? 0 : 1));
        vars.AddVarAsFIELD(StringC(u"ISFIRSTSHEET"), decimal(sheet == 1 ? 1 : 0));
        vars.AddVarAsFIELD(StringC(u"ISLASTSHEET"), decimal(sheet == sheetCount_ ? 1 : 0));
        vars.AddVarAsFIELD(StringC(u"SHEET_NO"), decimal(sheet));
        vars.AddVarAsFIELD(StringC(u"SHEET_NA"), decimal(sheetCount_));
        vars.AddVarAsFIELD(StringC(u"CHANNEL"), decimal(envelope_.Channel));
        if (!type_.inDocCounter.isOff()) {
            inDocCount_ = nextCount(type_.inDocCounter, inDocCount_);
            vars.AddVarAsFIELD(StringC(u"INDOCCOUNTER"), decimal(inDocCount_));
        }
        if (!type_.inChannelCounter.isOff()) {
            file_.EnvelopeSortCounter = nextCount(type_.inChannelCounter, file_.EnvelopeSortCounter);
            vars.AddVarAsFIELD(StringC(u"INCHANNELCOUNTER"), decimal(file_.EnvelopeSortCounter));
        }
        if (type_.noChannels > 1 && (!type_.matchCodesOnlyOnClose || closing)) {
            EnvelopeInfo& codes = document_.EnvelopeInfo;
            vars.AddVarAsFIELD(StringC(u"MATCHCODE8"), decimal(codes.MatchCode8));
            vars.AddVarAsFIELD(StringC(u"MATCHCODE16"), decimal(codes.MatchCode16));
            vars.AddVarAsFIELD(StringC(u"MATCHCODE32"), decimal(envelope_fields::MatchCode32(codes)));
            vars.AddVarAsFIELD(StringC(u"MATCHCODE64"), decimal(envelope_fields::MatchCode64(codes)));
        }
        if (!type_.featuresOnlyOnClose || closing) {
            vars.AddVarAsFIELD(StringC(u"FEATURE1"), decimal(info.Feature1));
            vars.AddVarAsFIELD(StringC(u"FEATURE2"), decimal(info.Feature2));
            vars.AddVarAsFIELD(StringC(u"FEATURE3"), decimal(info.Feature3));
            vars.AddVarAsFIELD(StringC(u"FEATURE4"), decimal(info.Feature4));
        }
        if (!type_.traysAndBinsOnlyOnClose || closing)
            addTraysAndBins(vars);
        vars.AddVarAsFIELD(StringC(u"JOBDESCRIPTOR"), info.Descriptor);
        vars.AddVarAsFIELD(StringC(u"DOCREF"), info.DocRef);
    }

    void addTraysAndBins(JFStatementList& vars)
    {
        const EnvelopeInfo& info = document_.EnvelopeInfo;
        const MaterialsC& insertions = info.materials.insertions;
        for (int tray = 1; tray <= type_.noTrays; ++tray) {
            const int pieces = insertions.GetNoForInsertionTray(tray);
            const StringC count = decimal(type_.useMultiFeed || pieces < 1 ? pieces : 1);
            vars.AddVarAsFIELD(numbered(u"INSERTION", tray), count);
            vars.AddVarAsFIELD(numbered(u"ENCLOSURE", tray), count);
            const MaterialC* first = firstInTray(insertions, decimal(tray));
            if (first != nullptr) {
                addIfUsed(vars, numbered(u"INSERTION", tray, u"MATERIALID"), first->MaterialID);
                addIfUsed(vars, numbered(u"INSERTION", tray, u"DESCRIPTION"), first->Description);
            }
        }
        const int32_t bins[kMaxDivertBins] = {info.AussteuernFach1, info.AussteuernFach2,
                                              info.AussteuernFach3};
        bool divert = info.Aussteuern != 0;
        for (int bin = 1; bin <= std::min(type_.noDivertBins, kMaxDivertBins); ++bin) {
            const bool set = bins[bin - 1] != 0;
            divert = divert || set;
            vars.AddVarAsFIELD(numbered(u"DIVERTBIN", bin), decimal(set ? 1 : 0));
        }
        vars.AddVarAsFIELD(StringC(u"DIVERT"), decimal(divert ? 1 : 0));
        vars.AddVarAsFIELD(StringC(u"DONOTCLOSE"), decimal(info.NichtBefeuchten));
        vars.AddVarAsFIELD(StringC(u"ENDOFJOB"), decimal(info.EndOfJob));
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
        const bool rightSide = isFront(page) != onBackPage;
        if (!rightSide || sheet == 0 || !isSelected(sheets, sheet, sheetCount))
            continue;
        if (page.Design.is_used() && (*design)[0] != u';')
            page.Design.append(u';');
        page.Design.append(*design);
    }
}
