// One doc container of an input ticket turned into a document of input pages: every page element
// names a page of a PDF or TIFF file (opened through the run's input file list) and carries the
// print properties it inherits; sheets give their pages one shared size and their sides.
#include <memory>
#include <string>

#include "app/XTFJob.h"
#include "app/xStream_Document.h"
#include "app/xStream_File.h"
#include "app/xStream_Page.h"
#include "core/EventLogC.h"
#include "document/RunGlobals.h"
#include "inserter/MaterialC.h"
#include "outfiles/XTF_ContainerC.h"
#include "outfiles/XTF_FileC.h"
#include "outfiles/XTF_FilePageCountersC.h"
#include "statements/JFStatementList.h"

namespace {

// Input page sizes travel in points; the readers give millimetres.
// A page narrower or lower than this (points) has no size.
constexpr float kNoSize = 0.0001F;

constexpr int kNoFileNameExitCode = -28001;
constexpr int kNoPageNumberExitCode = -28002;
constexpr int kNoSuchPageExitCode = -28003;
constexpr int kNoDimensionExitCode = -28004;

constexpr const char16_t* PAGE_LABELs = u"PAGE_LABEL";
// PAGE_LABEL starts with this prefix too, so it has to be taken out before the variables are
// filtered by prefix.
constexpr const char* kPagePrefix = "PAGE_";

StringC decimal(int value)
{
    return StringC(std::to_string(value));
}

// Callers go on as if the page existed, so SysLog.Exit2 has to end the run; returning from a
// noreturn function is undefined behaviour.
[[noreturn]] void endNoSuchPage(const StringC& href, int page)
{
    SysLog.Exit2(kNoSuchPageExitCode, StringC(u"referenced page '%2%' in file '%1%' does not exist"),
                 StringC(u"Die referenzierte Seite '%2%' in der Datei '%1%' existiert nicht"), href, decimal(page),
                 StringC(), StringC());
}

[[noreturn]] void endNoDimension(const StringC& href, int page)
{
    SysLog.Exit2(kNoDimensionExitCode, StringC(u"referenced page '%2%' in file '%1%' has nor dimension"),
                 StringC(u"Die referenzierte Seite '%2%' in der Datei '%1%' hat keine Dimension"), href,
                 decimal(page), StringC(), StringC());
}

// The same counters object is handed by reference through the whole walk, so the order of these
// calls can matter: a container is deduced before its children, and no more than once.
XTF_ContainerC deduced(const XTF_ContainerC& element, XTF_FilePageCountersC& counters)
{
    XTF_ContainerC result;
    element.getDeductedContainer(result, counters, /*withVariables=*/true, /*withName=*/true);
    return result;
}

// How a material text of the ticket is used: each use completes it for its kind and adjusts it.
enum class MaterialUse { Sheet, Insertion, Envelope };

MaterialTypeE kindOf(MaterialUse use)
{
    switch (use) {
    case MaterialUse::Sheet:
        return SHEET;
    case MaterialUse::Insertion:
        return INSERTION;
    case MaterialUse::Envelope:
        return ENVELOPE;
    }
    return SHEET;
}

void adjustForUse(MaterialC& material, MaterialUse use)
{
    switch (use) {
    case MaterialUse::Sheet:
        // A sheet has No 1 whatever its text says, while an insertion keeps the number it came
        // with.
        material.No = 1;
        break;
    case MaterialUse::Insertion:
        break;
    case MaterialUse::Envelope:
        // One envelope per letter, unfolded.
        if (material.No > 1)
            material.No = 1;
        material.FoldType = MaterialC::DONOTFOLD;
        material.FoldLayers = 1;
        break;
    }
}

// The material text a use of `text` yields: a description is applied over the ticket's material of
// its id, a plain name is that material. Empty when an insertion or envelope has no material; a
// page then keeps its text.
StringC buildMaterial(XTF_FileC& file, const StringC& text, MaterialUse use)
{
    const MaterialTypeE kind = kindOf(use);
    // The result when the text leads to no material: a sheet keeps its text as it stands, the
    // other uses give an empty string, which takeDocumentMaterials leaves out of the insertions.
    const StringC unresolved = use == MaterialUse::Sheet ? text : StringC();
    if (text.contains(u':')) {
        MaterialC material;
        material.set(text);
        if (material.MaterialID.is_null())
            return unresolved;
        // Working on a copy keeps the ticket's definition unchanged, and setting the text after
        // copying lets the description win over the definition. A sheet description with an
        // unknown id is not completed.
        if (const MaterialC* defined = file.materials.Find(material.MaterialID)) {
            MaterialC copy = *defined;
            copy.set(text);
            copy.complete(kind);
            material = copy;
        } else if (use != MaterialUse::Sheet) {
            material.complete(kind);
        }
        adjustForUse(material, use);
        return material.toString();
    }
    // A plain name works on the ticket's own material instead of a copy, so the completion and
    // adjustments made here are still there when the same id is looked up again.
    MaterialC* defined = file.materials.Find(text);
    if (defined == nullptr)
        return unresolved;
    defined->complete(kind);
    adjustForUse(*defined, use);
    if (use == MaterialUse::Sheet)
        defined->FoldLayers = 1;
    return defined->toString();
}

// Reads the size of the referenced page (points) into the sheet's size.
void readSheetSize(xStream_File& input, const StringC& href, int page, float& width, float& height)
{
    // A page that cannot be opened ends the run, so closeDocPage below has an open page to close.
    // Whatever width and height held before is overwritten.
    if (!input.openDocPage(page))
        endNoSuchPage(href, page);
    width = static_cast<float>(input.getDocPageWidthPoints());
    height = static_cast<float>(input.getDocPageHeightPoints());
    input.closeDocPage();
}

int duplexOf(int ticketDuplex, const xStream_Page& page)
{
    // XTF_DuplexOn leaves the edge open, so the page's shape picks it: 595 by 842 gives 1 as for
    // the long edge, 842 by 595 or a square page gives 2. W and H must be set before the call.
    switch (ticketDuplex) {
    case XTF_DuplexOff:
        return -1;
    case XTF_DuplexLong:
        return 1;
    case XTF_DuplexShort:
        return 2;
    case XTF_DuplexOn:
        return page.H > page.W ? 1 : 2;
    default:
        return 0;
    }
}

void takePrintProperties(XTF_FileC& file, const XTF_ContainerC& ticketPage, xStream_Page& page)
{
    // Reached only for pages at sheet position 0 or 1; a page further back keeps the values it was
    // constructed with.
    const XTF_SheetPageAttributesC& attributes = ticketPage.attributes;
    page.PaperType = attributes.paperType.value;
    page.Intray = attributes.trayIn.value;
    page.Outtray = attributes.trayOut.value;
    page.Finishing = attributes.finishing.value;
    if (attributes.material.value.is_used())
        page.Material = buildMaterial(file, attributes.material.value, MaterialUse::Sheet);
}

// The page's own variables; those that only repeat the document's value are dropped, PAGE_ ones
// always stay, and PAGE_LABEL becomes the page's label.
void takePageVariables(const XTF_ContainerC& ticketPage, const JFStatementList& documentVars, xStream_Page& page)
{
    JFStatementList& variables = page.Variables;
    for (int s = 0; s < ticketPage.varSets.count(); ++s) {
        const XTF_VarsC& set = ticketPage.varSets[s];
        for (int v = 0; v < set.count(); ++v)
            setPageVar(variables, set[v].name, set[v].value, true);
    }
    // Only the first PAGE_LABEL is taken, and the loop stops there because the removal has shifted
    // the entries behind it. This must precede the next pass, which keeps names starting with
    // PAGE_.
    for (int i = 0; i < variables.Size(); ++i) {
        if (variables[i].name == PAGE_LABELs) {
            page.Label = variables[i].value;
            variables.RemoveEntry(i);
            break;
        }
    }
    // Runs backwards so that a removal shifts only entries already checked.
    for (int i = variables.Size() - 1; i >= 0; --i) {
        const JFStatement& variable = variables[i];
        if (variable.name.startsWith(kPagePrefix))
            continue;
        // A variable the document lacks is compared with an empty string. With LANG=de in the
        // document, a page's LANG=de is dropped, as is an unknown variable without a value, while
        // LANG=en stays.
        const JFStatement* known = documentVars.FindData(variable.name, 0);
        if (variable.value == (known != nullptr ? known->value : StringC()))
            variables.RemoveEntry(i);
    }
}

// Insertions and envelope belong to the whole document but are kept on its first page, so the
// caller must have made sure there is one.
void takeDocumentMaterials(XTF_FileC& file, const XTF_ContainerC& ticketDoc, xStream_Page& first)
{
    for (int i = 0; i < ticketDoc.insertions.count(); ++i) {
        const StringC insertion = buildMaterial(file, ticketDoc.insertions[i], MaterialUse::Insertion);
        if (insertion.is_used())
            first.Insertions.push_back(insertion);
    }
    if (ticketDoc.envelope.value.is_used())
        first.Envelope = buildMaterial(file, ticketDoc.envelope.value, MaterialUse::Envelope);
}

void removeFirstPageVariable(JFStatementList& documentVars)
{
    // Removes at most one entry; further ones with the prefix stay in the list.
    for (int i = 0; i < documentVars.Size(); ++i) {
        if (documentVars[i].name.startsWith(kPagePrefix)) {
            documentVars.RemoveEntry(i);
            return;
        }
    }
}

} // namespace

void ProcessBrevantisFileAsXTFDoc(XTF_FileC& file, XTF_ContainerC& doc, XTF_FilePageCountersC& counters)
{
    // The doc must have been read with its whole subtree. Its deduced copy supplies the name,
    // variables and materials, while the walk goes over the containers of doc itself. documentVars
    // has to be filled before that walk, because the pages compare their own variables with it.
    doc.checkSemanticRules();
    const XTF_ContainerC ticketDoc = deduced(doc, counters);
    const StringC docID = ticketDoc.name.value;
    JFStatementList documentVars;
    for (int s = 0; s < ticketDoc.varSets.count(); ++s)
        for (int v = 0; v < ticketDoc.varSets[s].count(); ++v)
            setPageVar(documentVars, ticketDoc.varSets[s][v].name, ticketDoc.varSets[s][v].value, true);
    xStream_Document document;
    for (int i = 0; i < doc.containers.count(); ++i)
        ProcessXTFChannel(file, document, doc.containers[i], counters, documentVars);
    removeFirstPageVariable(documentVars);
    // A doc without pages is dropped without a message; the accesses to the first and last page
    // below rely on this exit.
    if (document.Pages.count() == 0)
        return;
    // No page is added after this point, so the reference stays valid. The id marks the first and
    // the last page, which are the same one in a document of one page.
    xStream_Page& first = document.Pages[0];
    first.DocID = docID;
    document.Pages[document.Pages.count() - 1].DocID = docID;
    document.DocID = docID;
    takeDocumentMaterials(file, ticketDoc, first);
    // Comes last, when the pages already carry their ids and materials.
    document.process(JFStatementList(), documentVars);
}

void ProcessXTFChannel(XTF_FileC& file, xStream_Document& document, XTF_ContainerC& element,
                       XTF_FilePageCountersC& counters, JFStatementList& documentVars)
{
    // Other container types are only passed through, so pages are found at any depth. A sheet or
    // page met outside a channel gets channel -1, and a page outside a sheet gets position 0.
    switch (element.type) {
    case XTF_ContainerC::channel: {
        // The channel's number is its name read as an integer.
        const int channel = deduced(element, counters).name.value.to_int();
        for (int i = 0; i < element.containers.count(); ++i)
            ProcessXTFSheet(file, document, element.containers[i], counters, documentVars, channel);
        return;
    }
    case XTF_ContainerC::sheet:
        ProcessXTFSheet(file, document, element, counters, documentVars, -1);
        return;
    case XTF_ContainerC::page: {
        // Zero stands for a size not yet known, which makes a page outside a sheet read its own.
        float width = 0;
        float height = 0;
        ProcessXTFPage(file, document, element, counters, -1, 0, documentVars, width, height);
        return;
    }
    default:
        for (int i = 0; i < element.containers.count(); ++i)
            ProcessXTFChannel(file, document, element.containers[i], counters, documentVars);
        return;
    }
}

void ProcessXTFSheet(XTF_FileC& file, xStream_Document& document, XTF_ContainerC& element,
                     XTF_FilePageCountersC& counters, JFStatementList& documentVars, int channel)
{
    // Handed on by reference, so the pages of one sheet see the size read by an earlier one; a new
    // call starts again without a size.
    float width = 0;
    float height = 0;
    switch (element.type) {
    case XTF_ContainerC::sheet:
        // The result is not needed here, but the call also receives counters by reference, so it
        // stays in its place before the pages.
        deduced(element, counters);
        // Positions count the sheet's children from 1: of two pages the first becomes side 1 and
        // the second side 2.
        for (int i = 0; i < element.containers.count(); ++i)
            ProcessXTFPage(file, document, element.containers[i], counters, channel, i + 1, documentVars, width,
                           height);
        return;
    case XTF_ContainerC::page:
        ProcessXTFPage(file, document, element, counters, channel, 0, documentVars, width, height);
        return;
    default:
        for (int i = 0; i < element.containers.count(); ++i)
            ProcessXTFSheet(file, document, element.containers[i], counters, documentVars, channel);
        return;
    }
}

void ProcessXTFPage(XTF_FileC& file, xStream_Document& document, XTF_ContainerC& element,
                    XTF_FilePageCountersC& counters, int channel, int sheetPosition, JFStatementList& documentVars,
                    float& width, float& height)
{
    // Pages below an intermediate container take over its position: two pages inside a sheet's
    // first child both count as position 1, and the second reuses the size read for the first.
    if (element.type != XTF_ContainerC::page) {
        for (int i = 0; i < element.containers.count(); ++i)
            ProcessXTFPage(file, document, element.containers[i], counters, channel, sheetPosition, documentVars,
                           width, height);
        return;
    }
    const XTF_ContainerC ticketPage = deduced(element, counters);
    const StringC& fixedHref = RunSettings.FixDebugHRef;
    const StringC href = fixedHref.is_used() ? fixedHref : ticketPage.href;
    if (href.is_null())
        SysLog.Exit2(kNoFileNameExitCode, StringC(u"XTF-Error: page has no file name"),
                     StringC(u"XTF-Error: Seite hat keinen Filenamen"), StringC(), StringC(), StringC(), StringC());
    xStream_File& input = xStream_FileList.open(href);
    // The pin has to be a named object: it then lives until the function returns and spans the
    // uses of input below, whereas a temporary would be gone at the end of this line.
    const xStream_FilePin pin(input);
    int pageNo = ticketPage.from;
    if (pageNo < 1)
        SysLog.Exit2(kNoPageNumberExitCode, StringC(u"XTF-Error: page has no valid page name"),
                     StringC(u"XTF-Error: Seite hat keine gueltige Seitenbezeichnung"), StringC(), StringC(),
                     StringC(), StringC());
    // With a fixed file the ticket's page numbers were meant for other files, so page 7 of a file
    // with 3 pages falls back to page 1; without one it ends the run.
    if (pageNo > input.PageCount) {
        if (fixedHref.is_null())
            endNoSuchPage(href, pageNo);
        pageNo = 1;
    }
    auto page = std::make_unique<xStream_Page>(input.pageFileName(), pageNo);
    page->Channel = channel;
    // From the second position on a page is a back side: it reads its size every time, replacing
    // the sheet's, and takes neither print properties nor Duplex from the ticket. The other pages
    // read a size only while none is known.
    if (sheetPosition >= 2) {
        page->Side = 2;
        readSheetSize(input, href, pageNo, width, height);
    } else {
        page->Side = sheetPosition == 1 ? 1 : 0;
        takePrintProperties(file, ticketPage, *page);
        if (width < kNoSize || height < kNoSize)
            readSheetSize(input, href, pageNo, width, height);
    }
    // Set before duplexOf, which compares the two.
    page->W = width;
    page->H = height;
    if (width < kNoSize || height < kNoSize)
        endNoDimension(href, pageNo);
    if (sheetPosition < 2)
        page->Duplex = duplexOf(ticketPage.attributes.duplex, *page);
    takePageVariables(ticketPage, documentVars, *page);
    // Ownership passes to the document here, so page must not be used afterwards.
    document.Pages.add(std::move(page));
}
