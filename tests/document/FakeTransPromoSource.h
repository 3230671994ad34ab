/*
 * Puts itself in place as the TransPromo source for as long as it lives: construction registers
 * the object and destruction clears the registration. A test fills the public members first and
 * then runs the page breaking, which calls back through the overrides. These copy the matching
 * offers into the caller's output objects and note what was asked in chosen, asked and
 * evaluations, where the test reads it afterwards. Because the registration is a plain pointer to
 * this object, two instances must not overlap.
 */
#pragma once
// A TransPromo source for the page-breaking tests: the contribution a test offers (form, overflow,
// maxSpace and blocks) for every design, and one result per evaluation of a design sub-form, whose
// resource index the test chooses by the sub-form's name; the supplements a test offers per
// contribution file, with the resources they name.
#include <map>
#include <string>
#include <vector>

#include "document/TransPromoSource.h"
#include "transpromo/TP_ResourceC.h"
#include "transpromo/TP_ResourceHitC.h"
#include "transpromo/TP_ResourceResultC.h"
#include "xfa/template/XDesign_DrawField.h"
#include "xfa/template/XDesign_PageSubform.h"

class FakeTransPromoSource : public TransPromoSourceI
{
  public:
    FakeTransPromoSource() { SetTransPromoSource(this); }
    ~FakeTransPromoSource() override { SetTransPromoSource(nullptr); }
    // A copy would not be registered, yet its destructor would clear the registration of the
    // original.
    FakeTransPromoSource(FakeTransPromoSource const&) = delete;
    FakeTransPromoSource& operator=(FakeTransPromoSource const&) = delete;

    struct Block
    {
        int32_t pageLocation;
        bool bottom;
        double height;
        int32_t resource;
    };

    void chooseWhiteSpace(StringC const& design, StringC const& workItemName, StringC const& resourceFile,
                          JFStatementListReferenceList&, DateTimeC const&, TP_ResourceHitsC&,
                          TPWhiteSpaceContributionC& contribution) override
    {
        // Noted before the form check, so a request that yields nothing is still recorded.
        chosen.push_back(design.toStdUtf8String() + " " + workItemName.toStdUtf8String() + " " +
                         resourceFile.toStdUtf8String());
        contribution.hasForm = hasForm;
        // Without a form the overflow, space and blocks of the contribution stay as the caller
        // passed them.
        if (!hasForm)
            return;
        contribution.overflow = overflow;
        contribution.maxSpace = StringC::fromUtf8String(maxSpace);
        for (Block const& offered : blocks) {
            TPWhiteSpaceBlockC& block = contribution.blocks.AddNew();
            block.pageLocation = offered.pageLocation;
            block.location = offered.bottom ? TPWhiteSpaceBlockC::Bottom : TPWhiteSpaceBlockC::Top;
            // Blocks differ in place, height and resource, while name and width are fixed. An
            // offer with resource 7 gets resource index 7 and the name "R7".
            block.row.name = u"_TPSF";
            block.row.height = offered.height;
            block.row.width = 100;
            block.row.resourceIndex = offered.resource;
            block.row.tpResourceName = StringC::fromUtf8String("R" + std::to_string(offered.resource));
        }
    }
    void addToTranspromoResults(XDesign_PageSubform& subform, ListT<TP_ResourceResultC>& results,
                                StringC const&, JFStatementListReferenceList&, DateTimeC const&,
                                TP_ResourceHitsC&) override
    {
        // Counted before the look-up: at() throws for a sub-form that defineAreas never
        // registered.
        ++evaluations;
        results.AddNew().resourceIndex = resourceOf.at(subform.name.toStdUtf8String());
    }

    struct Supplement
    {
        int32_t resource;
        bool physical;
        bool optional;
        bool transactionPaperOnly = true;
    };
    struct Contribution
    {
        std::vector<Supplement> supplements;
        bool canIncreasePostage = false;
    };

    bool chooseSupplements(StringC const& contributionFile, StringC const& resourceFile,
                           JFStatementListReferenceList&, DateTimeC const&, TP_ResourceHitsC&, bool physical,
                           bool optional, TPSupplementChoiceC& choice) override
    {
        asked.push_back(contributionFile.toStdUtf8String() + " " + resourceFile.toStdUtf8String() +
                        (physical ? " physical" : " logical") + (optional ? " optional" : " mandatory"));
        // The request is already in asked, so files without a contribution can be checked too; for
        // them the choice stays untouched.
        auto found = contributions.find(contributionFile.toStdUtf8String());
        if (found == contributions.end())
            return false;
        choice.optionalSupplementsCanIncreasePostage = found->second.canIncreasePostage;
        for (Supplement const& offered : found->second.supplements)
            if (offered.physical == physical && offered.optional == optional) {
                TPSupplementC& chosen = choice.supplements.AddNew();
                chosen.resourceIndex = offered.resource;
                chosen.transactionPaperOnly = offered.transactionPaperOnly;
            }
        // True even when no supplement matched the two flags, which tells a known contribution
        // with nothing to offer from an unknown one.
        return true;
    }
    // Returns a reference into the map; an index without an entry throws.
    TP_ResourceC const& resource(int32_t index) override { return resources.at(index); }

    // Gives the design sub-form a TransPromo area, so that its results are asked for.
    void defineAreas(XDesign_PageSubform& subform, int32_t resource)
    {
        // The result is keyed by the sub-form's name, so the name must be set before this call. A
        // second call for the same name replaces the index but adds another area.
        auto* area = new XDesign_DrawField();
        area->kind = XDesign_KindTransPromoArea;
        subform.children.AddNew().setAsPointer(area);
        resourceOf[subform.name.toStdUtf8String()] = resource;
    }

    bool hasForm = true;
    TPOverflowE overflow = TPOverflowNotAllowed;
    std::string maxSpace = "100%";
    std::vector<Block> blocks;
    std::vector<std::string> chosen;
    std::map<std::string, int32_t> resourceOf;
    int evaluations = 0;
    std::map<std::string, Contribution> contributions;
    std::map<int32_t, TP_ResourceC> resources;
    std::vector<std::string> asked;
};

// The hits as "resource:type" texts.
inline std::vector<std::string> describeHits(TP_ResourceHitsC const& hits)
{
    std::vector<std::string> out;
    // Keeps the order of the hits: resource 3 with type 1 becomes "3:1".
    for (int i = 0; i < hits.count(); ++i)
        out.push_back(std::to_string(hits[i].resourceIndex) + ":" + std::to_string(hits[i].type));
    return out;
}
