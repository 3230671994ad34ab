// TransPromo supplements of a letter: physical supplements join the envelope as insertions, logical
// supplements become printed pages of a supplement work item. Optional supplements stay only while
// the letter's postage does not rise, unless their supplement set allows it.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "config/FieldOrValue.h"
#include "config/WorkItem.h"
#include "core/DateTimeC.h"
#include "core/EventLogC.h"
#include "document/DocPage.h"
#include "document/Document.h"
#include "document/DocumentOutput.h"
#include "document/DocumentPart.h"
#include "document/OutSelection.h"
#include "document/RunGlobals.h"
#include "document/TransPromoSource.h"
#include "statements/DocumentScopes.h"
#include "statements/JFStatementListReferenceList.h"
#include "transpromo/TP_ContributionFileListC.h"
#include "transpromo/TP_LAContentC.h"
#include "transpromo/TP_ResourceC.h"
#include "transpromo/TP_ResourceResultC.h"

namespace {

constexpr int kWorkItemNotFoundExitCode = -311;
// Doubles as the threshold for width, height and thickness in takeSupplementPaper, where a value
// up to 0.001 counts as not given.
constexpr double kNoWeight = 0.001;  // grams
constexpr double kNoPostage = 0.001; // euros
constexpr float kPointsPerMillimetre = 2.8346457f;
// The largest int32_t, so no part index can exceed it. AddLogicalInsertion marks supplement pages
// with it in PartIndex and PartEnd.
constexpr int32_t kSupplementIndex = std::numeric_limits<int32_t>::max();

// Prices the letter as the given envelope describes it, through a callback that may be unset.
// Without the callback the result is 0, which SupplementWeighing reads as having no reference, so
// supplements then pass unweighed.
double letterPostage(Document& document, EnvelopeInfo& envelope)
{
    if (DocumentOutput.evaluateLetterPostage == nullptr)
        return 0;
    return DocumentOutput.evaluateLetterPostage(document.docName, envelope, document.dpdvInfo);
}

// Blanks would end the material's word in the envelope's material text and ':' would start a value.
StringC insertionDescription(StringC description)
{
    // The three replacements can run in any order, as none produces a character that another looks
    // for: "Info: A5" ends as "Info#", a no-break space and "A5".
    description.replace_all(u' ', u'\u00A0');
    description.replace_all(u'\t', u'\u00A0');
    description.replace_all(u':', u'#');
    return description;
}

// The caller passes the insertions of a trial copy of the envelope, so the new entry reaches the
// letter only when that copy is accepted.
void addPhysicalInsertion(MaterialsC& insertions, TP_MaterialC const& medium, bool optional)
{
    MaterialC& insertion = insertions.AddNew();
    insertion.MaterialID = medium.name;
    insertion.Description = insertionDescription(medium.description);
    insertion.No = 1;
    insertion.Width = static_cast<float>(medium.width);
    insertion.Height = static_cast<float>(medium.height);
    insertion.Thickness = static_cast<float>(medium.thickness);
    insertion.Weight = medium.weight;
    insertion.FoldType = medium.foldType;
    insertion.FoldLayers = medium.foldLayers;
    insertion.Format.flush();
    insertion.Optional = optional;
    insertion.complete(INSERTION);
    // Comes last because insertion refers into the list being condensed and must not be relied on
    // afterwards.
    insertions.condenseInsertions();
}

// A supplement page's sheet is the resource's paper; values the resource leaves at zero keep those of
// the page definition.
void takeSupplementPaper(MaterialC& material, TP_MaterialC const& medium)
{
    material.MaterialID = medium.name;
    material.Description = medium.description;
    // Each measure is judged on its own: a medium of width 210 and height 0 sets the width and
    // keeps the height of the page definition.
    if (medium.width > kNoWeight)
        material.Width = static_cast<float>(medium.width);
    if (medium.height > kNoWeight)
        material.Height = static_cast<float>(medium.height);
    if (medium.thickness > kNoWeight)
        material.Thickness = static_cast<float>(medium.thickness);
    if (medium.weight > kNoWeight)
        material.Weight = medium.weight;
    material.No = 1;
    material.FoldType = MaterialC::ISFOLDABLE;
    material.FoldLayers = 1;
    material.Format.flush();
    material.Grammage = 80.0f;
}

// Orders the two sides by orientation, whichever way round the material states them. A 210 x 297
// mm sheet gives about 595.3 x 841.9 points upright and 841.9 x 595.3 in landscape, and so does
// one stated as 297 x 210.
void sizePageFromMaterial(DocPage& page, bool landscape)
{
    float const width = page.Material.Width * kPointsPerMillimetre;
    float const height = page.Material.Height * kPointsPerMillimetre;
    page.DimW = landscape ? std::max(width, height) : std::min(width, height);
    page.DimH = landscape ? std::min(width, height) : std::max(width, height);
}

// Adds to the finishing the page already has instead of replacing it: "a" followed by "b" becomes
// "a:b", and an unused text adds no separator.
void appendFinishing(DocPage& page, StringC const& finishing)
{
    if (!finishing.is_used())
        return;
    if (page.Finishing.is_used())
        page.Finishing += u':';
    page.Finishing += finishing;
}

// Evaluates each layout area of the page against the letter's scopes and stores the resulting
// texts in TPContents. Every entry carries the refIndex of its area, which ties the text to its
// place; an area without results adds nothing.
void addLayoutAreaContents(DocPage& page, TP_PageC const& tpPage, StringC const& resourceFile,
                           JFStatementListReferenceList& scopes, TP_ResourceHitsC& hits)
{
    ListT<TP_LayoutAreaC> const& areas = tpPage.layoutAreaSet.layoutAreas;
    for (int a = 0; a < areas.count(); ++a) {
        // A fresh copy for each area, so no change to it can carry over to the next one.
        DateTimeC start = SysLog.statistic.startTime;
        TP_ResourceResultSetC results;
        areas[a].addToTranspromoResults(results, resourceFile, scopes, StringC(), start, hits);
        for (int r = 0; r < results.count(); ++r)
            page.TPContents.AddAsPointer(std::make_unique<TP_LAContentC>(
                areas[a].refIndex, results[r].resourceIndex, results[r].contentText));
    }
}

// Finds the selection the supplement prints into. Only printer and channel decide, and the first
// match wins with its own job names and duplex settings unchanged; the part's settings count only
// when a new selection has to be made. part.Item must not be null, which AddLogicalInsertion
// checks beforehand.
OutSelection& targetSelection(OutSelectionListType& selections, DocumentPart& part)
{
    WorkItem& item = *part.Item;
    int const channel = item.envelopeSortSystem.channel;
    for (int s = 0; s < selections.count(); ++s)
        if (selections[s].Printer == part.Printer && selections[s].Channel == channel)
            return selections[s];
    OutSelection* made = selections.AddAsPointer(std::make_unique<OutSelection>(
        part.Printer, channel, part.CentralJobName, part.DecentralJobName, part.JobParameters,
        part.CompelledDuplexFill, part.DuplexFillPage, part.PageReverser, part.SuppressEnvelopeMarks,
        part.Central, item.headerWorkItem, item.trailerWorkItem, item.indicantWorkItem, part.HeaderData,
        part.TrailerData, part.IndicantData, part.VolumeData, part.PDFData, part.AliasName, part.WorkItemData,
        part.ESSData));
    made->SetPDFProfile(part.GetPDFProfile());
    made->ArcPDFProfile = part.ArcPDFProfile;
    // Unlike a part's own pages, the supplement keeps its channel in a decentral selection too.
    made->Channel = channel;
    return *made;
}

// Compares addresses, not contents, because two selections may have equal settings. The position
// is needed since the envelope refers to its channel selections by index; -1 means the selection
// is not in the list.
int indexOf(OutSelectionListType const& selections, OutSelection const& selection)
{
    for (int s = 0; s < selections.count(); ++s)
        if (&selections[s] == &selection)
            return s;
    return -1;
}

// The weighing of one supplement: the letter as it would be with it, and the postage it is held to.
class SupplementWeighing
{
  public:
    // The reference postage is held by reference, so an increase accepted for one supplement set
    // also applies to the sets weighed after it.
    SupplementWeighing(Document& document, double& referencePostage, bool canIncreasePostage)
        : document_(document), reference_(referencePostage), canIncrease_(canIncreasePostage)
    {
    }

    // Decides whether the trial envelope may replace the present letter. Mandatory supplements
    // pass without being priced, and so do optional ones when the reference is at most 0.001, as
    // there is nothing to compare with.
    bool accepts(EnvelopeInfo& withSupplement, bool optional, StringC const& resourceName)
    {
        if (!optional || reference_ <= kNoPostage)
            return true;
        // With a reference of 0.95, a postage of 0.95 passes and 1.10 does not. A result below
        // 0.001 is no usable price and does not pass here either.
        double const postage = letterPostage(document_, withSupplement);
        if (postage >= kNoPostage && postage <= reference_)
            return true;
        // Raises the limit to the accepted price: after 1.10 against 0.95, later supplements are
        // held to 1.10. The maximum keeps an unusable price of 0 from lowering the reference.
        if (canIncrease_) {
            reference_ = std::max(reference_, postage);
            return true;
        }
        if (RunSettings.DebugPDF != 0)
            SysLog.Log2(StringC(u"transpromo resource '%1%' would increase the postage and was omitted"),
                        StringC(u"TransPromo Ressource '%1%' haette das Porto erhoeht und wurde weggelassen"),
                        resourceName, StringC(), StringC(), StringC());
        return false;
    }

  private:
    Document& document_;
    double& reference_;
    bool canIncrease_;
};

} // namespace

void DocumentTransPromoInsertionStep(Document& document, TP_ResourceHitsC& hits, bool physical, bool optional)
{
    document.BuildTransPromoInsertions(hits, physical, optional);
}

// Handles one kind of supplement per call: physical or logical, mandatory or optional. It collects
// the file pairs named by the parts on the output pages, lets the source choose supplements for
// each pair, and tries each choice on a copy of the envelope before the letter takes it.
void Document::BuildTransPromoInsertions(TP_ResourceHitsC& hits, bool physical, bool optional)
{
    // Gathered from the pages in the output selections, so a part without pages there contributes
    // no link. A pair shared by many pages is looked up through findOrCreate and handled once.
    TP_FileLinksC links;
    for (int s = 0; s < outSelections.count(); ++s)
        for (int p = 0; p < outSelections[s].count(); ++p) {
            DocumentPart const* part = outSelections[s][p].Part;
            if (part != nullptr && part->TPContributionFileName.is_used() &&
                part->TPResourceFileName.is_used())
                links.findOrCreate(part->TPContributionFileName, part->TPResourceFileName);
        }
    TransPromoSourceI* source = GetTransPromoSource();
    if (links.count() == 0 || source == nullptr)
        return;

    JFStatementListReferenceList scopes(this);
    BuildDocumentScopes(*this, scopes);
    // Taken once per call, before anything is added, and shared by all links. Supplements accepted
    // in an earlier call are already part of this price.
    double postage = letterPostage(*this, envelopeInfo);

    for (int l = 0; l < links.count(); ++l) {
        StringC const& resourceFile = links[l].resourceName;
        TPSupplementChoiceC choice;
        if (!source->chooseSupplements(links[l].contributionName, resourceFile, scopes,
                                       SysLog.statistic.startTime, hits, physical, optional, choice))
            continue;
        SupplementWeighing weighing(*this, postage, choice.optionalSupplementsCanIncreasePostage);
        for (int c = 0; c < choice.supplements.count(); ++c) {
            TPSupplementC const& chosen = choice.supplements[c];
            TP_ResourceC const& resource = source->resource(chosen.resourceIndex);
            TP_MaterialC const& medium = resource.supplementContent.medium;
            // Copied anew for each supplement, so it includes those accepted before, while a
            // rejected one leaves no trace in envelopeInfo.
            EnvelopeInfo letter = envelopeInfo;
            if (physical) {
                // A negative index means the letter has no channel 1 selection, so there is
                // nothing for the insertion to travel with.
                if (envelopeInfo.Channel1Sel < 0) {
                    SysLog.Warn2NotRepeat(
                        StringC(
                            u"physical transpromo insertion '%1%' don't find a channel 1 in an envelope sort "
                            u"system and will be omitted"),
                        StringC(u"physikalische TransPromo-Beilage '%1%' kann keinem Kanal 1 einer "
                                u"Kuvertiermaschine zugeordent werden und wird untersdrueckt"),
                        medium.name, StringC(), StringC(), StringC());
                    continue;
                }
                if (!medium.name.is_used())
                    continue;
                addPhysicalInsertion(letter.materials.insertions, medium, optional);
                if (weighing.accepts(letter, optional, resource.id))
                    envelopeInfo = letter;
                continue;
            }
            TP_PageSetC const& pages = resource.supplementContent.pageSet;
            if (pages.pages.count() == 0)
                continue;
            if (!supplementWorkItem.is_used()) {
                SysLog.Warn2NotRepeat(StringC(u"logical transpromo insertion '%1%' don't find "
                                              u"SupplementWorkItem in DocDef and will "
                                              u"be omitted"),
                                      StringC(u"logische TransPromo-Beilage '%1%' findet kein "
                                              u"SupplementWorkItem im DocDef und wird "
                                              u"untersdrueckt"),
                                      resource.id, StringC(), StringC(), StringC());
                continue;
            }
            // Owned locally until the weight is known; a part that yields no weight is dropped
            // here with its pages.
            auto part = std::make_unique<DocumentPart>();
            double const weight =
                CalculateLogicalInsertion(supplementWorkItem, pages, medium, *part, resourceFile,
                                          letter.materials.insertions, chosen.transactionPaperOnly, hits);
            if (weight <= kNoWeight)
                continue;
            // The document must own the part before its pages enter a selection, because those
            // pages keep referring to it. From here on only added may be used, as part has been
            // moved from.
            DocumentPart& added = *parts.AddAsPointer(std::move(part));
            // A rejected supplement's part stays, without pages in the output.
            if (weighing.accepts(letter, optional, resource.id))
                AddLogicalInsertion(added);
        }
    }
}

// Fills the part with one page per supplement page and adds its sheets to insertions, the list of
// the trial envelope. The result is the total weight of that whole list, including insertions that
// were there before. Nothing is put into the output selections yet.
double Document::CalculateLogicalInsertion(StringC const& workItemName, TP_PageSetC const& pages,
                                           TP_MaterialC const& material, DocumentPart& part,
                                           StringC const& resourceFile, MaterialsC& insertions,
                                           bool transactionPaperOnly, TP_ResourceHitsC& hits)
{
    WorkItem* item = GlWorkItemList.Find(workItemName);
    // item is dereferenced below, so the run must end here when the name is unknown.
    if (item == nullptr)
        SysLog.Exit2(kWorkItemNotFoundExitCode, StringC(u"workitem '%1%' not found"),
                     StringC(u"Das WorkItem-Objekt '%1%' konnte nicht gefunden werden"), workItemName,
                     StringC(), StringC(), StringC());

    JFStatementListReferenceList scopes(this);
    BuildDocumentScopes(*this, scopes);
    scopes.AddAsRefernce(StringC(WIDATABINDs), this, false);

    part.Name = workItemName;
    part.Doc = this;
    part.DataBindEntry = this;
    // The work item may name its own form, evaluated on the scopes; otherwise the supplement uses
    // the letter's form.
    StringC design = item->formFileName.Get(scopes);
    if (design.is_null())
        design = formFileName;
    // Must precede the printer checks, which work on the part's settings: the part's own printer
    // comes first, then the document's, and with neither the part becomes central.
    part.SetStatus(*item, design, scopes, false);
    if (part.Printer.is_null())
        part.Printer = printer;
    if (part.Printer.is_null() && part.Central != 1) {
        SysLog.Warn2NotRepeat(StringC(u"WorkItem with no printer was converted to central"),
                              StringC(u"WorkItem ohne Printer gefunden, das auf Central umgesetzt wurde"),
                              StringC(), StringC(), StringC(), StringC());
        part.Central = 1;
    }

    for (int i = 0; i < pages.pages.count(); ++i) {
        TP_PageC const& tpPage = pages.pages[i];
        bool const first = i == 0;
        DocPage* page = part.Pages.AddAsPointer(
            std::make_unique<DocPage>(part, first ? &part.FirstPage : &part.NextPage, design, first ? 1 : 0));
        // The supplement's print mode applies only where the page definition leaves Duplex at 0,
        // and only to the first page: 1 for duplex, -1 for simplex, 0 for any other mode.
        if (first && page->Duplex == 0)
            page->Duplex = pages.printMode == TP_PageSetC::Duplex    ? 1
                           : pages.printMode == TP_PageSetC::Simplex ? -1
                                                                     : 0;
        // With transactionPaperOnly the page keeps the paper of its page definition, and the size
        // below then follows that paper.
        if (!transactionPaperOnly)
            takeSupplementPaper(page->Material, material);
        // Has to follow the choice of paper, since it reads the material's width and height.
        sizePageFromMaterial(*page, tpPage.orientation == TP_PageC::Landscape);
        appendFinishing(*page, tpPage.finishing);
        page->MDFFileName.flush();
        page->PageName.flush();
        addLayoutAreaContents(*page, tpPage, resourceFile, scopes, hits);
    }

    // Runs once all pages exist and before the loop below, which relies on FrontPage to tell
    // sheets from back sides.
    part.Pages.DuplexCalculation();
    for (int i = 0; i < part.Pages.count(); ++i) {
        MaterialC& sheet = part.Pages[i].Material;
        // Only front pages count as paper. If pages 1 and 3 of three are fronts, two sheets are
        // added, and page 2 gets No 0 and no material so that its sheet is not counted twice.
        if (part.Pages[i].FrontPage != 0) {
            MaterialC& counted = insertions.AddNew();
            counted = sheet;
            counted.complete(SHEET);
        } else {
            sheet.No = 0;
            sheet.MaterialID.flush();
        }
    }
    return insertions.GetTotalWeight();
}

// Moves an accepted supplement into the output: picks the selection, marks the pages, appends
// them, renumbers the sheets and brings the envelope's counts and materials up to date. Expects a
// part filled by CalculateLogicalInsertion.
void Document::AddLogicalInsertion(DocumentPart& part)
{
    if (part.Item == nullptr)
        return;
    OutSelection& target = targetSelection(outSelections, part);
    EmbedFiles(target, part.EmbeddedFiles);

    // Read before the pages are moved out of the part, as the counts are still needed for the
    // envelope at the end.
    int32_t const sheets = part.Pages.SheetNo;
    int32_t const sides = part.Pages.PageNo;
    DocPageListType added;
    if (part.Copies == 1) {
        while (part.Pages.count() > 0)
            added.AddAsPointer(part.Pages.MoveAsPointer(0));
    } else {
        for (int p = 0; p < part.Pages.count(); ++p)
            added.AddAsPointer(std::make_unique<DocPage>(part.Pages[p]));
    }

    if (part.Print == 0) {
        target.containsUnprintedPages = true;
        for (int p = 0; p < added.count(); ++p)
            added[p].DoPrint = false;
    }
    if (archive != 0 && part.Archive != 0) {
        // The supplement supplies archive data only when the document's index is empty. Index and
        // text are cleared after use, so this test passes again for the next supplement.
        if (archiveIndex.count() == 0 && part.ArchiveIndex.Size() > 0 && added.count() > 0) {
            added[0].ArchiveInfo = getArchiveIndex(part);
            added[0].ArchiveText = archiveText;
            archiveIndex.Flush();
            archiveText.flush();
        }
        target.containsArchiveDocuments = true;
        for (int p = 0; p < added.count(); ++p)
            added[p].DoArchive = true;
    }
    for (int p = 0; p < added.count(); ++p) {
        added[p].CopyIndex = 1;
        added[p].PartIndex = kSupplementIndex;
    }
    // PartEnd closes the run on its last page, and StartWithNewPage separates it from the letter
    // pages before it. An empty run has neither page to mark.
    if (added.count() > 0) {
        added[added.count() - 1].PartEnd = kSupplementIndex;
        added[0].StartWithNewPage = 1;
    }

    // Taking the front page each time and adding it at the end keeps the page order.
    while (added.count() > 0)
        target.AddAtAsPointer(added.MoveAsPointer(0), target.count());
    // Renumbers the whole selection, not just the new pages: front flags 1, 0, 1 give sheet
    // numbers 1, 1, 2.
    int32_t sheetNo = 0;
    for (int p = 0; p < target.count(); ++p) {
        if (target[p].FrontPage != 0)
            ++sheetNo;
        target[p].SheetNo = sheetNo;
    }

    // The inserter marks and the postage count the letter as it is printed, supplement included.
    int const targetIndex = indexOf(outSelections, target);
    // Unprinted supplements add no sheets to the channel counts. The test for a valid index also
    // keeps -1 from matching a channel selection that is itself negative.
    if (part.Print != 0 && targetIndex >= 0) {
        if (targetIndex == envelopeInfo.Channel1Sel) {
            envelopeInfo.Channel1Sheets += sheets;
            envelopeInfo.Channel1Pages += sides;
        } else if (targetIndex == envelopeInfo.Channel2Sel) {
            envelopeInfo.Channel2Sheets += sheets;
            envelopeInfo.Channel2Pages += sides;
        }
    }
    // Follows the count updates and works on envelopeInfo itself; the trial copy that was weighed
    // is not carried over for logical supplements.
    buildEnvelopeMaterials(envelopeInfo);
}
