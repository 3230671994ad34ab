/*
 * Turns the input pages gathered for one business document into a Document and hands it to
 * ProcessInputDocument. process() first merges the variables and settles the document's name, then
 * adds one position and one preprinted page for each input page, both in page order, so that
 * PREPRINTEDPOS, counted from 0, leads from a position to its page. Pages, Variables and DocID
 * stay filled afterwards, so a caller that goes on collecting has to call clear() first.
 */
#include "app/xStream_Document.h"

#include <memory>
#include <string>

#include "app/InputDispatch.h"
#include "config/JobData.h"
#include "core/EventLogC.h"
#include "document/Document.h"
#include "inserter/MaterialC.h"

// Raised before use, so the first document without an ID is named 1. Documents with an ID take no
// number.
int DocRefRecConter = 0;

namespace {

constexpr int kNoDimensionExitCode = -27102;

StringC decimal(int value)
{
    return StringC(std::to_string(value));
}

// Channel 2 with paper type "a4" gives CHANNEL2_A4; a channel outside 0 to 2 gives NOCHANNEL, with
// the paper added in the same way.
StringC positionName(xStream_Page const& page)
{
    StringC name;
    switch (page.Channel) {
    case 0:
    case 1:
    case 2:
        name = StringC(u"CHANNEL") + decimal(page.Channel);
        break;
    default:
        name = StringC(u"NOCHANNEL");
        break;
    }
    if (page.PaperType.is_used()) {
        StringC paper = page.PaperType;
        paper.to_upper();
        name += u"_";
        name += paper;
    }
    return name;
}

// A material text of a page: a description when it holds ':', else the id of a configured material.
void takeMaterial(MaterialC& material, StringC const& text, MaterialTypeE kind)
{
    if (text.contains(u':'))
        material.set(text);
    else
        material.call(text, kind);
    material.complete(kind);
}

} // namespace

void TakeFirstPageMaterials(xStream_Page const& first, MaterialTypsC& materials)
{
    if (first.Envelope.is_used()) {
        MaterialC& envelope = materials.envelope;
        takeMaterial(envelope, first.Envelope, ENVELOPE);
        // Only the upper end is capped: a count of 0 or 1 stays as the text or the configured
        // material set it.
        if (envelope.No > 1)
            envelope.No = 1;
        envelope.FoldType = MaterialC::DONOTFOLD;
        envelope.FoldLayers = 1;
    }
    for (StringC const& insertion : first.Insertions)
        if (insertion.is_used())
            takeMaterial(materials.insertions.AddNew(), insertion, INSERTION);
}

void BuildDocPreprintedPage(xStream_Page const& page, DocPreprintedPage& preprinted)
{
    preprinted.W = page.W;
    preprinted.H = page.H;
    if (page.W == 0 || page.H == 0)
        SysLog.Exit2(kNoDimensionExitCode, StringC(u"try to open a page with no dimension"),
                     StringC(u"Es wurde versucht eine Seite zu eroeffnen, die keine Dimension hat"), StringC(),
                     StringC(), StringC(), StringC());
    preprinted.Variables = page.Variables;
    preprinted.FileName = page.FileName;
    preprinted.PageNo = page.PageNo;
    preprinted.PaperType = page.PaperType;
    preprinted.Intray = page.Intray;
    preprinted.Outtray = page.Outtray;
    preprinted.Finishing = page.Finishing;
    preprinted.Label = page.Label;
    preprinted.MaterialText = page.Material;
    preprinted.Duplex = page.Duplex;
    preprinted.EnvelopeText = page.Envelope;
    // Only side 2 is a back page; any other value counts as a front page.
    preprinted.isFrontPage = page.Side != 2;
}

void xStream_Document::clear()
{
    Pages.flush();
    Variables.FlushAll();
    DocID.flush();
}

void xStream_Document::process(JFStatementList const& globalVars, JFStatementList& documentVars)
{
    // Without pages documentVars is left as it is, so its entries stay for the caller's next
    // document.
    if (Pages.count() == 0)
        return;
    Pages.correctDefinitions(true);
    Variables.AddList(CommandLineVars);
    Variables.AddList(globalVars);
    Variables.AddList(documentVars);
    // Emptied only after its entries are in Variables; the next document handed on with the same
    // list then starts without them.
    documentVars.FlushAll();

    // Both refer into Pages, which must not change before the last use of first below. The check
    // for an empty list above makes the two indexes valid.
    xStream_Page const& first = Pages[0];
    xStream_Page const& last = Pages[Pages.count() - 1];
    StringC inputFile = first.FileName;
    // xStream_File::pageFileName() appends this marker to TIFF names. INPUT_FILE goes without it,
    // while the preprinted pages keep it.
    inputFile.remove_all(StringC(u" (TIFF)"));
    Variables.AddVarAsFIELD(StringC(u"INPUT_FILE"), inputFile);
    Variables.AddVarAsFIELD(StringC(u"INPUT_FROMPAGE"), decimal(first.PageNo));
    Variables.AddVarAsFIELD(StringC(u"INPUT_TOPAGE"), decimal(last.PageNo));
    Variables.AddVarAsFIELD(StringC(u"INPUT_DOC_PAGENO"), decimal(Pages.PageCount));
    Variables.AddVarAsFIELD(StringC(u"INPUT_DOC_SHEETNO"), decimal(Pages.SheetCount));
    if (DocID.is_null())
        DocID = first.DocID;

    auto document = std::make_unique<Document>();
    if (DocID.is_used()) {
        document->docName = DocID;
    } else {
        ++DocRefRecConter;
        document->docName = decimal(DocRefRecConter);
    }
    document->AddList(Variables);
    document->positions.Flush();
    for (int i = 0; i < Pages.count(); ++i) {
        JFStatementList& position = document->positions.AddNew(positionName(Pages[i]));
        position.AddList(Pages[i].Variables);
        position.AddVarAsFIELD(StringC(u"PREPRINTEDPOS"), decimal(i));
    }
    for (int i = 0; i < Pages.count(); ++i) {
        auto preprinted = std::make_unique<DocPreprintedPage>();
        BuildDocPreprintedPage(Pages[i], *preprinted);
        document->preprintedPages.pages.AddAsPointer(std::move(preprinted));
    }
    // The letter's envelope and insertions come from the first page only.
    TakeFirstPageMaterials(first, document->envelopeInfo.materials);
    ProcessInputDocument(*document);
}
