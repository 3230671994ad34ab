/*
 * Connects the page breaking to the global contribution and resource file lists through the
 * TransPromoSourceI interface. White space goes from a design to its contribution form, through
 * wrappers that gather the chosen resources, and ends as blocks in the caller's contribution.
 * Supplements are taken from a contribution file named directly. The adapter holds no fields, so
 * what lasts between calls lives in the global lists or in the objects the caller passes in.
 */
#include "app/TransPromoSourceAdapter.h"

#include "core/DateTimeC.h"
#include "document/TransPromoSource.h"
#include "transpromo/TP_ContributionFileListC.h"
#include "transpromo/TP_ResourceFileListC.h"
#include "transpromo/TP_ResourceResultC.h"
#include "transpromo/TP_WhiteSpaceWrappersC.h"
#include "xfa/template/XDesign_FormFileList.h"
#include "xfa/template/XDesign_TransPromoLinks.h"

namespace {

// The contribution form of a loaded design: the form of its root sub-form in the design's
// contribution file; null when the design has no contribution.
TP_FormC* contributionFormOf(const StringC& design)
{
    // The lookup gets a local copy, so the caller's design name stays as it is. The error text is
    // dropped: a design that can't be found counts as one without a contribution.
    StringC name = design;
    StringC error;
    const int index = GlXDesign_FormFileList.FindAndLoadFile(name, error);
    if (index < 0)
        return nullptr;
    const XDesign_FormFile& file = GlXDesign_FormFileList[index];
    // transpromoFile is an index into the contribution file list; a negative value or one past the
    // end means there is no contribution to look in.
    if (file.transpromoFile < 0 || file.transpromoFile >= GlTP_ContributionFileList.count())
        return nullptr;
    return GlTP_ContributionFileList[file.transpromoFile].getForm(file.transpromoRootName);
}

// Appends one block to the contribution with a single row, built from a chosen white-space
// sub-form. Every row gets the same fixed name, so rows are told apart by resource index and
// content, not by name.
void addBlock(const TP_WhiteSpaceSubformWrapperC& chosen, TPWhiteSpaceContributionC& contribution)
{
    TPWhiteSpaceBlockC& block = contribution.blocks.AddNew();
    block.pageLocation = chosen.pageLocation;
    block.location = chosen.location;
    block.row.name = DUMMYTRANSPROMOSUBFORMNAMEs;
    block.row.height = chosen.height;
    block.row.width = chosen.width;
    block.row.resourceIndex = chosen.resourceIndex;
    block.row.tpResourceName = chosen.contentText;
    // The composed page shows the row as the picture of this file in the row's box.
    block.row.transPromoContent = chosen.contentText;
}

class TransPromoSourceAdapter final : public TransPromoSourceI
{
  public:
    void chooseWhiteSpace(StringC const& design, StringC const& workItemName, StringC const& resourceFile,
                          JFStatementListReferenceList& scopes, DateTimeC const& start,
                          TP_ResourceHitsC& hits, TPWhiteSpaceContributionC& contribution) override
    {
        // Without a form the contribution is left untouched, so hasForm keeps the value the caller
        // gave it.
        TP_FormC* form = contributionFormOf(design);
        if (form == nullptr)
            return;
        contribution.hasForm = true;
        contribution.overflow = form->whiteSpaceSet.overflow;
        contribution.maxSpace = form->whiteSpaceSet.maxSpace;

        // The start date is const for the caller; both rounds below work on this one copy.
        DateTimeC startPoint = start;
        TP_WhiteSpaceWrappersC wrappers;
        // The wrappers carry the state from step to step: the first round is settled by
        // setResources, the second by setContentResources, and blocks.set then takes the wrappers
        // as both rounds left them. The two result sets are not read here, so the steps must stay
        // in this order for the blocks to see the outcome.
        wrappers.collectByName(form->whiteSpaceSet, workItemName);
        TP_ResourceResultSetC chosen;
        wrappers.addToTranspromoResults(chosen, resourceFile, scopes, StringC(), startPoint, workItemName,
                                        hits);
        wrappers.setResources();
        TP_ResourceResultSetC content;
        wrappers.addContentToTranspromoResults(content, resourceFile, scopes, StringC(), startPoint, hits);
        wrappers.setContentResources();
        TP_WhiteSpaceSubformsWrapperC blocks;
        blocks.set(wrappers);
        for (int i = 0; i < blocks.count(); ++i)
            addBlock(blocks[i], contribution);
    }

    void addToTranspromoResults(XDesign_PageSubform& subform, ListT<TP_ResourceResultC>& results,
                                StringC const& resourceFile, JFStatementListReferenceList& scopes,
                                DateTimeC const& start, TP_ResourceHitsC& hits) override
    {
        DateTimeC startPoint = start;
        addTransPromoResults(subform, results, resourceFile, scopes, startPoint, hits);
    }

    bool chooseSupplements(StringC const& contributionFile, StringC const& resourceFile,
                           JFStatementListReferenceList& scopes, DateTimeC const& start,
                           TP_ResourceHitsC& hits, bool physical, bool optional,
                           TPSupplementChoiceC& choice) override
    {
        StringC error;
        const int index = GlTP_ContributionFileList.findAndLoadFile(contributionFile, error);
        // False means that the file could not be loaded or holds no form, and choice is then
        // unchanged. A form for which nothing is chosen still returns true, with no supplements
        // added.
        if (index < 0)
            return false;
        ListT<TP_FormC>& forms = GlTP_ContributionFileList[index].formSet.forms;
        if (forms.count() == 0)
            return false;
        // Only the first form of the contribution file supplies supplements.
        const TP_SupplementSetC& set = forms[0].supplementSet;
        choice.optionalSupplementsCanIncreasePostage = set.optionalSupplementsCanIncreasePostage;
        DateTimeC startPoint = start;
        TP_ResourceResultSetC results;
        set.addToTranspromoResults(results, resourceFile, scopes, StringC(), startPoint, hits, physical,
                                   optional);
        for (int i = 0; i < results.count(); ++i) {
            TPSupplementC& chosen = choice.supplements.AddNew();
            chosen.resourceIndex = results[i].resourceIndex;
            // ownerIndex points back to the supplement in the set that produced this result. When
            // it lies outside the set, transactionPaperOnly keeps its default.
            const int owner = results[i].ownerIndex;
            if (owner >= 0 && owner < set.supplements.count())
                chosen.transactionPaperOnly = set.supplements[owner].transactionFormPaperOnly;
        }
        return true;
    }

    TP_ResourceC const& resource(int32_t index) override { return GlTP_ResourceFileList.getResource(index); }
};

} // namespace

TransPromoSourceI& XTransPromoSource()
{
    // Built on the first call and shared by all callers; the reference stays valid until static
    // objects are destroyed.
    static TransPromoSourceAdapter source;
    return source;
}
