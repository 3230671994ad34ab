// Document PDF output: the pages of a document's first output selection go through the output
// file's PDF writer, each side with the ticket fields its profile asks for, inside PDF/VT document
// parts for the document, each sheet and each side, with bookmarks of the document in debug and
// material-report mode. Each page is destroyed as soon as it is printed, so a long document never
// holds all its printed pages.
#include <initializer_list>
#include <memory>
#include <vector>

#include "config/CommonSettings.h"
#include "config/PDFProfileC.h"
#include "config/PDFSettingsC.h"
#include "config/WorkItem.h"
#include "core/ProfilerC.h"
#include "inserter/MaterialC.h"
#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptor.h"
#include "pdfout/PDFDesignPages.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "pdfout/PageSchemaDescriptions.h"
#include "pdfout/RDFElementC.h"
#include "postproc/ArchiveOutput.h"
#include "postproc/PostageRecordFields.h"
#include "statements/JFStatementLocation.h"

namespace {

// The attachments of every side but a document's first front side.
BVFiles EmptyBVFiles;

// Reserved for page parts only. ToPDF adds "descriptor" to a page part from the page itself, so a
// page variable of that name would give the part a second one. A ticket calls that value
// "pagedescriptor", so ticket data may use "descriptor".
constexpr const char16_t* kPageReserved[] = {u"name", u"descriptor"};

// The name must already be in lower case, because the comparisons here are exact: "Descriptor"
// would pass. The prefix test holds back each name that begins with "insertion", not just the
// numbered ones, so "insertiondate" is reserved as well.
bool isReserved(const StringC& lowerName, bool pageSet)
{
    if (lowerName.startsWith(u"insertion") || IsPageTicketName(lowerName))
        return true;
    if (pageSet)
        for (const char16_t* name : kPageReserved)
            if (lowerName == name)
                return true;
    return false;
}

// Takes its argument by value because to_lower changes the string in place and the callers still
// need the name as given.
StringC lowered(StringC name)
{
    name.to_lower();
    return name;
}

// A data name that is reserved but for the case of ASCII letters is the program's, which the ticket
// writes from the page itself. One that only case mapping beyond ASCII makes reserved ("TRAYİN" with
// a capital I with dot lower-cases to "trayin") is data: the page packets write it under a free name.
bool isTicketsOwn(const StringC& name)
{
    StringC lower(name);
    // to_lower is avoided on purpose, as it may map characters beyond ASCII. Here "TrayIn" becomes
    // "trayin", while a character outside A to Z stays as it is and keeps the name from matching.
    for (int i = 0; i < lower.length(); ++i)
        if (lower[i] >= u'A' && lower[i] <= u'Z')
            lower[i] = static_cast<char16_t>(lower[i] - u'A' + u'a');
    // pageSet is false because this test serves tickets, where the names reserved for page parts
    // alone are free for data.
    return isReserved(lower, false);
}

// A value that is not used leaves the field out altogether, so a reader of the ticket or part
// finds no entry rather than an empty one. Fields that must appear on every such side, such as
// "frontpage", are therefore added directly.
void addField(RDFFieldList& fields, const char16_t* name, const StringC& value)
{
    if (value.is_used())
        fields.AddAsPointer(new RDFField(name, value));
}

// A ticket holds the work-item fields its document has values for. The work items are known before
// any page, so the names of all their fields (the last name of each path) are given their property
// names at once, as one list: each keeps its own in every page packet of the file, whichever of them
// a page holds, and in every print file of the run.
void nameWorkItemFields(PDFFileC& pdf)
{
    std::vector<StringC> names;
    for (int i = 0; i < GlWorkItemList.count(); ++i) {
        const ListT<StringC>& fields = GlWorkItemList[i].workItemFields;
        for (int f = 0; f < fields.count(); ++f)
            if (StringC name = JFStatementLocationList(fields[f]).GetLastName(); !isTicketsOwn(name))
                names.push_back(name);
    }
    // Names the ticket would hold back are left out above by the same test that addFiltered uses
    // with `asGiven`, so both must change together. A field that occurs in several work items is
    // passed once for each occurrence. The callback returns references into `names`, which has to
    // stay unchanged during the call.
    pdf.page_schemas.pageNames().giveAll(static_cast<int>(names.size()),
                                         [&names](int n) -> const StringC& { return names[n]; });
}

// The statements of `list` whose names pass the filter; the statements keep their names in lower
// case. The fields take the lower-case names, or with `asGiven` the names as the data gives them:
// the page packets write them in lower case themselves, and give names that only lower-casing makes
// alike ("KX" and "KX" of the Kelvin sign) a property each, so only names reserved as they stand
// are held back.
void addFiltered(RDFFieldList& fields, JFStatementList& list, bool pageSet, bool asGiven = false)
{
    bool renamed = false;
    for (int i = 0; i < list.Size(); ++i) {
        JFStatement& statement = list[i];
        // Copied before the statement is renamed below, since `asGiven` needs the original
        // spelling. "KundenNr" goes into the ticket as "KundenNr", while the list holds "kundennr"
        // from then on. A second pass over the same list can only find the lower-case name.
        const StringC given = statement.name;
        const StringC lower = lowered(given);
        if (!(lower == statement.name)) {
            statement.name = lower;
            renamed = true;
        }
        // With `asGiven` the `pageSet` argument has no effect. The statement has been renamed by
        // now, so names that are held back and statements without a value end up in lower case
        // too.
        if (asGiven ? isTicketsOwn(given) : isReserved(statement.name, pageSet))
            continue;
        if (statement.value.is_used())
            fields.AddAsPointer(new RDFField(asGiven ? given : statement.name, statement.value));
    }
    // The names were changed through references to the statements, so the list has to be told;
    // once after the loop is enough.
    if (renamed)
        list.NamesChanged();
}

// Every value other than 1, 2 and -1 reads "on", including 0.
StringC duplexText(int duplex)
{
    switch (duplex) {
    case 1:
        return StringC(u"long");
    case 2:
        return StringC(u"short");
    case -1:
        return StringC(u"off");
    default:
        return StringC(u"on");
    }
}

// The number is the position in the list, counted from 1, and a material without text leaves a
// gap: if the second of three has none, the fields are "insertion1" and "insertion3". The list
// must therefore be in its final order before this is called, which ToPDF ensures by sorting it
// first.
void addInsertionFields(RDFFieldList& fields, const MaterialsC& insertions)
{
    for (int k = 0; k < insertions.count(); ++k) {
        const StringC value = insertions[k].toString();
        if (value.is_used())
            fields.AddAsPointer(new RDFField(StringC(u"insertion") + StringC(k + 1, 10), value));
    }
}

// Opens a document part with the metadata container of `handle`, deleting the container afterwards.
void beginPart(PDFlibAdapter& kit, int handle)
{
    // A negative handle means there is no metadata. The part is opened all the same, because the
    // caller ends each part it began without knowing whether it had any.
    if (handle < 0) {
        kit.begin_dpart(u"");
        return;
    }
    // Handle 7 gives the option list "dpm=7". The container may be deleted only after begin_dpart
    // has read it, and "recursive" takes the containers nested in it along.
    const StringC options = StringC(u"dpm=") + StringC(handle, 10);
    kit.begin_dpart(options.view());
    kit.poca_delete(handle, u"recursive=true");
}

// Stops the profiler section however the output ends.
class ProfilerSection
{
  public:
    explicit ProfilerSection(const char16_t* name) : index_(Profiler.start(StringC(name))) {}
    ~ProfilerSection() { Profiler.stop(index_); }
    // A copy would stop the same section a second time when it is destroyed.
    ProfilerSection(const ProfilerSection&) = delete;
    ProfilerSection& operator=(const ProfilerSection&) = delete;

  private:
    int index_;
};

// Holds the writer and the target page, so that all bookmarks of one document lead to the same
// page. `add` returns the handle that serves as `parent` for the entries below it; parent 0 puts
// an entry at the top level.
class Bookmarks
{
  public:
    Bookmarks(PDFFileC& pdf, int page) : pdf_(pdf), page_(page) {}

    int add(const char16_t* title, const StringC& value, int parent)
    {
        return bookmark(pdf_, StringC(title), value, parent, page_);
    }
    int add(const StringC& title, const StringC& value, int parent)
    {
        return bookmark(pdf_, title, value, parent, page_);
    }
    // Returns no handle, as there may be no bookmark, so it suits only entries without children.
    void addUsed(const char16_t* title, const StringC& value, int parent)
    {
        if (value.is_used())
            add(title, value, parent);
    }

    // Description, tray and id when used, and the count when above 1.
    void materialSummary(const MaterialC& material, int parent)
    {
        addUsed(u"Description", material.Description, parent);
        addUsed(u"Tray", material.Tray, parent);
        addUsed(u"MaterialID", material.MaterialID, parent);
        if (material.No > 1)
            add(u"No", StringC(material.No, 10), parent);
    }

    // Unlike materialDetails this shows neither count nor folding. The dimension is written even
    // when all the other values are missing.
    void envelopeMaterial(const MaterialC& envelope, int parent)
    {
        addUsed(u"Description", envelope.Description, parent);
        addUsed(u"Tray", envelope.Tray, parent);
        addUsed(u"MaterialID", envelope.MaterialID, parent);
        addUsed(u"Format", envelope.Format, parent);
        add(u"Dimension", envelope.GetDimension(), parent);
    }

    void materialDetails(const MaterialC& material, int parent)
    {
        materialSummary(material, parent);
        addUsed(u"Format", material.Format, parent);
        add(u"Dimension", material.GetDimension(), parent);
        // A fold type outside these three gets no entry, but the number of layers below is written
        // in any case.
        switch (material.FoldType) {
        case MaterialC::ISFOLDED:
            add(u"FoldType", StringC(u"isFolded"), parent);
            break;
        case MaterialC::ISFOLDABLE:
            add(u"FoldType", StringC(u"isFoldable"), parent);
            break;
        case MaterialC::DONOTFOLD:
            add(u"FoldType", StringC(u"doNotFold"), parent);
            break;
        default:
            break;
        }
        add(u"FoldLayers", StringC(material.FoldLayers, 10), parent);
    }

  private:
    PDFFileC& pdf_;
    int page_;
};

// Shows one postage record in two forms: under German field names for "DPAG", under English titles
// for other providers. The fields behind the titles are shared: CalulatePostalServiceProvider puts
// the provider's shipping id into VersandplanID, its item number into SendungsNr and its postage
// into Entgelt, and the second form reads them back from there.
void postageBookmarks(Bookmarks& marks, DPDVInfo& info, int parent)
{
    using namespace postage_fields;
    if (info.PSP == u"DPAG") {
        const int node = marks.add(u"Deutsche Post DV-Freimachung", StringC(), parent);
        marks.addUsed(u"FensterText", FensterText(info), node);
        marks.addUsed(u"Mandant", info.Mandant, node);
        marks.addUsed(u"Sendungsart", info.Sendungsart, node);
        marks.addUsed(u"Produkt", Produkt(info), node);
        // Postcode and country code use `add`, so they appear even when empty, which makes a
        // missing one visible.
        marks.add(u"PLZ", info.PLZ, node);
        marks.add(u"LKZ", info.LKZ, node);
        marks.addUsed(u"DVBearbeitungstag", info.DVBearbeitungstag, node);
        marks.addUsed(u"Einlieferungstag", info.Einlieferungstag, node);
        marks.addUsed(u"Aktion", info.Aktion, node);
        marks.addUsed(u"EntgeltabrechnungsNr", EntgeltabrechnungsNr(info), node);
        marks.addUsed(u"MehrzweckFeld", MehrzweckFeld(info), node);
        marks.addUsed(u"SendungsNr", SendungsNr(info), node);
        marks.addUsed(u"Entgelt", Entgelt(info), node);
        marks.addUsed(u"Inland", Inland(info), node);
        marks.addUsed(u"DialogPost", DialogPost(info), node);
        marks.addUsed(u"InfoPost", InfoPost(info), node);
        marks.addUsed(u"VersandplanID", VersandplanID(info), node);
        marks.addUsed(u"InfoText", InfoText(info), node);
        marks.addUsed(u"ErrorText", ErrorText(info), node);
        // Only for letters abroad, and one entry at most: the narrowest region wins. With EU "1"
        // and Europa "1" only EU is shown, with EU "0" and Europa "1" it is Europa, and with both
        // "0" the transport way.
        if (Inland(info) == u"0" && Europa(info).is_used()) {
            if (EU(info) == u"1")
                marks.add(u"EU", EU(info), node);
            else if (Europa(info) == u"1")
                marks.add(u"Europa", Europa(info), node);
            else
                marks.add(u"TransportWeg", TransportWeg(info), node);
        }
        return;
    }
    // CalulatePostalServiceProvider clears PSP when no provider accepts the letter but leaves the
    // record enabled. Such a letter gets this node too, with an empty value.
    const int node = marks.add(u"Postal Service Provider", info.PSP, parent);
    marks.addUsed(u"WindowText", FensterText(info), node);
    marks.addUsed(u"Mandant", info.Mandant, node);
    marks.addUsed(u"Class", info.Sendungsart, node);
    marks.addUsed(u"Product", Produkt(info), node);
    marks.add(u"ZIP Code", info.PLZ, node);
    marks.add(u"Country Code", info.LKZ, node);
    marks.addUsed(u"Action", info.Aktion, node);
    marks.addUsed(u"ShippingID", VersandplanID(info), node);
    marks.addUsed(u"ItemNo", SendungsNr(info), node);
    marks.addUsed(u"Postage", Entgelt(info), node);
    marks.addUsed(u"National", Inland(info), node);
    marks.addUsed(u"InfoText", InfoText(info), node);
    marks.addUsed(u"ErrorText", ErrorText(info), node);
}

void debugBookmarks(Bookmarks& marks, BVDocument& document, PDFFileC& pdf)
{
    const int root = marks.add(u"Document", document.DocRef, 0);
    // The writer keeps the root of the document written last; the next document with bookmarks
    // replaces it.
    pdf.document_bookmark = root;
    if (document.SortKey.is_used())
        marks.add(u"SortKey", document.SortKey, root);
    if (document.JoinKey.is_used())
        marks.add(u"JoinKey", document.JoinKey, root);
    if (document.Qualifier.is_used())
        marks.add(u"Qualifier", document.Qualifier, root);
    if (document.EnvelopeInfo.RunName.is_used())
        marks.add(u"RunName", document.EnvelopeInfo.RunName, root);
    if (document.ArchivInfo.count() > 0) {
        const int node = marks.add(u"ArchiveIndex", StringC(), root);
        for (int i = 0; i < document.ArchivInfo.count(); ++i)
            marks.add(document.ArchivInfo[i].Name, document.ArchivInfo[i].Value, node);
    }

    const MaterialTypsC& materials = document.EnvelopeInfo.materials;
    // Without sheets the tree ends here: insertions, envelope, weights and postage are not shown
    // either, even if the document has them.
    if (materials.sheets.GetTotalNo() == 0)
        return;
    const int materialsNode = marks.add(u"Materials", StringC(), root);
    if (materials.envelope.MaterialID.is_used())
        marks.envelopeMaterial(materials.envelope, marks.add(u"EnvelopeMaterial", StringC(), materialsNode));
    if (materials.sheets.count() > 0) {
        const int node = marks.add(u"SheetMaterials", StringC(), materialsNode);
        for (int i = 0; i < materials.sheets.count(); ++i)
            marks.materialDetails(materials.sheets[i], marks.add(u"Material", StringC(), node));
    }
    if (materials.insertions.count() > 0) {
        const int node = marks.add(u"InsertionMaterials", StringC(), materialsNode);
        for (int i = 0; i < materials.insertions.count(); ++i)
            marks.materialDetails(materials.insertions[i], marks.add(u"Insertion", StringC(), node));
    }

    const int envelopeNode = marks.add(u"Envelope", StringC(), root);
    marks.add(u"Sheets", StringC(materials.sheets.GetTotalNo(), 10), envelopeNode);
    marks.add(u"AdditionalSheets", StringC(materials.insertions.GetTotalNo(), 10), envelopeNode);
    const double weight = materials.GetTotalWeight();
    // The small threshold treats a rounding remainder as no weight. Below it the weight of the
    // pages is left out along with the total.
    if (weight > 0.0001) {
        marks.add(u"Weight", StringC(weight), envelopeNode);
        marks.add(u"PagesWeight", StringC(materials.sheets.GetTotalWeight()), envelopeNode);
        const double insertionsWeight = materials.insertions.GetTotalWeight();
        if (insertionsWeight > 0.0001)
            marks.add(u"InsertionsWeight", StringC(insertionsWeight), envelopeNode);
    }
    if (materials.envelope.MaterialID.is_used())
        marks.envelopeMaterial(materials.envelope, marks.add(u"Material", StringC(), envelopeNode));
    if (document.DPDVInfo.Enabled)
        postageBookmarks(marks, document.DPDVInfo, envelopeNode);
}

// A flat list for the material report: sheets and insertions hang directly below the document,
// with no group nodes, formats or folding.
void materialReportBookmarks(Bookmarks& marks, BVDocument& document, PDFFileC& pdf)
{
    const int root = marks.add(u"Document", document.DocRef, 0);
    pdf.document_bookmark = root;
    const MaterialTypsC& materials = document.EnvelopeInfo.materials;
    if (materials.sheets.GetTotalNo() == 0)
        return;
    for (int i = 0; i < materials.sheets.count(); ++i)
        marks.materialSummary(materials.sheets[i], marks.add(u"Material", StringC(), root));
    for (int i = 0; i < materials.insertions.count(); ++i)
        marks.materialSummary(materials.insertions[i], marks.add(u"Insertion", StringC(), root));
}

// These documents belong to the job rather than to a recipient's letter, and ToPDF gives them no
// material report. The names must match exactly, including case. Debug bookmarks are written for
// them nonetheless.
bool isJobDocument(const StringC& name)
{
    return name == u"Header" || name == u"Trailer" || name == u"IndicantJob";
}

} // namespace

// Uses up the first selection: its pages are moved out one by one, so it is empty afterwards.
// Whatever else reads these pages, such as ToPDFSinglePages, has to run before. The material lists
// are reordered and statement names put in lower case on the way.
void BVDocument::ToPDF(bool archive, bool withFiles, bool singleDocument, FileDescriptor& file, bool insertAtFront)
{
    ProfilerSection section(u"ToPDF");
    if (OutSelections.count() == 0)
        return;
    BVOutSelection& selection = OutSelections[0];

    // The writer stays in `file` between calls, so several documents can go into one PDF. Only the
    // call that finds it closed opens it, with its own document's DocPDFData, and hands out the
    // property names.
    if (!file.PDFFile)
        file.PDFFile = makeOpaque(std::make_unique<PDFFileC>());
    PDFFileC& pdf = *file.PDFFile;
    const bool opening = !pdf.isOpen();
    if (opening) {
        int index = file.PDFProfileIndex;
        if (index == -1)
            index = file.FindPDFProfile(archive);
        const StringC path = file.Directory + file.FileName + file.Extension;
        pdf.OpenPDFFile(path, GlPDFSettings.profiles[index], selection.DocPDFData, archive);
    }
    // Taken from the open writer, because a document that joins an already open file has looked up
    // no profile of its own.
    const PDFProfileC& profile = *pdf.profile;
    const bool tickets = profile.needTickets();
    const bool parts = profile.needDParts();
    PDFlibAdapter& kit = pdf.getAdapter();
    if (opening && tickets)
        nameWorkItemFields(pdf);
    if (opening)
        archive_output::GiveArchiveIndexNames(pdf.page_schemas.archiveNames());

    // Sorting and condensing must come before the bookmarks, parts and tickets, which all read
    // these lists; the "insertion" numbers follow the sorted order. The upper bound for the sort
    // is the last index, count - 1.
    MaterialTypsC& materials = EnvelopeInfo.materials;
    if (materials.insertions.count() > 1)
        materials.insertions.quickAsc(0, materials.insertions.count() - 1, true);
    materials.sheets.condenseMaterials();

    // Done in a pass of its own, because the printing loop always takes the page at index 0 and
    // because the first side printed must already know whether any page of the document is to be
    // archived.
    bool someArchive = false;
    for (int i = 0; i < selection.count(); ++i) {
        selection[i].SequenceNo = i + 1;
        someArchive = someArchive || selection[i].DoArchive;
    }

    // Either 0 for all sides or a running number from 1. Two pages with back sides get 1, 2, 3 and
    // 4 in the order printed, so inserted sides keep their sequence. At 0, `step` changes nothing.
    int position = insertAtFront && !PDFOutputRun.debugPDF ? 1 : 0;
    const auto step = [&position] {
        if (position != 0)
            ++position;
    };

    // The page does not exist yet: if the file has 10 pages, the bookmarks lead to page 11, where
    // an appended document begins.
    Bookmarks marks(pdf, pdf.page_count + 1);
    // Debug bookmarks take precedence, so a document never gets both trees.
    if (PDFOutputRun.debugPDF)
        debugBookmarks(marks, *this, pdf);
    else if (profile.materialReport && !isJobDocument(DocRef))
        materialReportBookmarks(marks, *this, pdf);

    // The ticket's work-item fields are taken before the document part's fields lower-case their names.
    RDFFieldList workItemTicket;
    if (tickets)
        addFiltered(workItemTicket, selection.WorkItemData, false, true);
    const MaterialC& envelope = materials.envelope;
    if (parts) {
        RDFFieldList fields;
        addField(fields, u"docref", DocRef);
        addInsertionFields(fields, materials.insertions);
        if (envelope.No > 0)
            addField(fields, u"envelope", envelope.toString());
        addFiltered(fields, selection.WorkItemData, false);
        // This part encloses all sheets of the document and is ended after the page loop.
        beginPart(kit, pdf.getDPMDocument(fields));
    }

    const bool archiveBackSides = GlCommonSettings.archiveBackPages != 0 || GlCommonSettings.archiveDuplexFillUp != 0;
    RDFFieldList ticket;
    RDFFieldList sheetFields;
    RDFFieldList pageFields;
    // Fixed before the loop, since the selection shrinks with each page taken out and its own
    // count could not tell which page is the last.
    const int pages = selection.count();
    for (int i = 0; i < pages; ++i) {
        // Owned by this one pass of the loop, so the page is freed at its end, after both sides
        // are printed.
        const std::unique_ptr<BVDocPage> page = selection.MoveAsPointer(0);
        // Must follow the move: index 0 is now the page after the current one. It is only looked
        // at to decide whether the sheet ends, and is null on the last page.
        const BVDocPage* next = selection.count() > 0 ? &selection[0] : nullptr;
        const bool front = page->FrontPage != 0;

        // The references are indexes into PageGlobals; one outside the list is skipped. The fields
        // are added before printing so that the page's design can use them like its own.
        for (const int32_t reference : page->GDDP) {
            if (reference < 0 || reference >= PageGlobals.count())
                continue;
            const BVFieldList& shared = PageGlobals[reference];
            for (int f = 0; f < shared.count(); ++f)
                page->Fields.Add(shared[f]);
        }
        // Attachments go out once per document, with its first page, and only if that is a front
        // side.
        BVFiles& attachments = withFiles && front && i == 0 ? selection.Files : EmptyBVFiles;

        ticket.Flush();
        if (tickets) {
            if (front) {
                ticket.AddAsPointer(new RDFField(u"duplex", duplexText(page->Duplex)));
                page->Fields.Add(BVField(StringC(u"FRONTPAGE"), StringC(u"1")));
                ticket.AddAsPointer(new RDFField(u"frontpage", u"1"));
                addField(ticket, u"trayin", page->Intray);
                addField(ticket, u"trayout", page->Outtray);
                addField(ticket, u"finishing", page->Finishing);
                addField(ticket, u"papertype", page->PaperType);
                addField(ticket, u"page_label", page->Label);
                addField(ticket, u"material", page->Material.toString());
                addField(ticket, u"pagedescriptor", page->PageDescriptor);
                // The ticket must read PageVars before the page part below does, because that call
                // would leave only lower-case names to copy.
                addFiltered(ticket, page->PageVars, false, true);
                if (selection.Channel != 0)
                    ticket.AddAsPointer(new RDFField(u"channel", StringC(selection.Channel, 10)));
                // Details of the whole document stand only in the ticket of its first page, and
                // only if that page is a front side.
                if (i == 0) {
                    addField(ticket, u"docstart", DocRef);
                    addInsertionFields(ticket, materials.insertions);
                    // Stricter than the document part, which accepts any count above 0: the ticket
                    // names an envelope only if it has a material id and is exactly one.
                    if (envelope.MaterialID.is_used() && envelope.No == 1)
                        addField(ticket, u"envelope", envelope.toString());
                    for (int f = 0; f < workItemTicket.Size(); ++f)
                        ticket.AddAsPointer(new RDFField(workItemTicket[f].Name, workItemTicket[f].Value));
                }
            } else {
                ticket.AddAsPointer(new RDFField(u"frontpage", u"0"));
            }
        }
        const bool lastSide = i == pages - 1;
        // "docstop" marks the last side. If the last page has a back side, the front goes without
        // it, and outside archive output the back side's ticket carries it instead.
        if (lastSide && page->BackPage.is_null() && tickets)
            addField(ticket, u"docstop", DocRef);

        // A sheet part starts only at a front page and stays open across the following pages that
        // are not fronts, so its fields describe the whole sheet.
        if (front && parts) {
            sheetFields.Flush();
            sheetFields.AddAsPointer(new RDFField(u"duplex", duplexText(page->Duplex)));
            addField(sheetFields, u"trayin", page->Intray);
            addField(sheetFields, u"trayout", page->Outtray);
            addField(sheetFields, u"finishing", page->Finishing);
            addField(sheetFields, u"papertype", page->PaperType);
            addField(sheetFields, u"material", page->Material.toString());
            beginPart(kit, pdf.getDPMSheet(sheetFields));
        }
        if (parts) {
            pageFields.Flush();
            addField(pageFields, u"page_label", page->Label);
            addField(pageFields, u"descriptor", page->PageDescriptor);
            addFiltered(pageFields, page->PageVars, true);
            beginPart(kit, pdf.getDPMPage(pageFields));
        }

        // The first side is also told whether any page of the document is archived, even if it is
        // not archived itself; the page's own DoArchive is passed separately.
        pdf.PrintPage(ticket, *page, page->PageName, page->Design, false, attachments, i == 0 && someArchive,
                      page->DoArchive, -1, singleDocument, position);
        // Ends the part of this side only; the sheet stays open for the back side or the next
        // page.
        if (parts)
            kit.end_dpart(u"");
        step();

        // Archive output prints back sides only if one of the two archive settings asks for them;
        // other output prints each one that is used. In archive output the back side's ticket
        // stays empty.
        if ((!archive || archiveBackSides) && page->BackPage.is_used()) {
            RDFFieldList back;
            if (!archive && tickets) {
                back.AddAsPointer(new RDFField(u"frontpage", u"0"));
                if (lastSide)
                    addField(back, u"docstop", DocRef);
            }
            if (parts)
                kit.begin_dpart(u"");
            // If back sides are not archived, the flag is false even when the page itself is
            // marked for the archive.
            pdf.PrintPage(back, *page, page->BackPage, page->BackPageDesign, true, EmptyBVFiles, false,
                          archiveBackSides ? page->DoArchive : false, -1, singleDocument, position);
            if (parts)
                kit.end_dpart(u"");
            step();
        }

        // The sheet ends with the last page or when the next page has FrontPage 1. For FrontPage
        // values 1, 0, 1 the first sheet holds pages one and two, and the second holds page three.
        if (parts && !(next != nullptr && next->FrontPage != 1))
            kit.end_dpart(u"");
    }
    // Ends the document part opened before the loop; by now the parts of all sides and sheets have
    // to be closed, as parts are nested.
    if (parts)
        kit.end_dpart(u"");
}
