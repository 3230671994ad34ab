/*
 * Reads the supplements of a form from XML and turns those that apply to a document into resource
 * results. A supplement must have the wanted kind and optional flag, and its condition must hold.
 * Each of its resource links is then evaluated as a rule variable whose value has to name a
 * resource of the matching kind. Results are appended to the caller's list, which is cleared of
 * duplicates at the end.
 */
#include "transpromo/TP_SupplementSetC.h"

#include "core/EventLogC.h"
#include "core/XML_Bit.h"
#include "transpromo/TP_ResourceChoice.h"
#include "transpromo/TP_ResourceFileListC.h"
#include "transpromo/TP_ResourceResultC.h"
#include "transpromo/TP_ResourceRuleVarC.h"
#include "transpromo/TP_XmlReading.h"

using transpromo::ReportUnknown;

namespace {

// The type keywords compare exactly: "Logical" is no keyword and leaves a physical supplement.
int supplementTypeOf(const StringC& text)
{
    if (text == u"logical-supplement" || text == u"logical" || text == u"logicalSupplement")
        return TP_SupplementC::Logical;
    return TP_SupplementC::Physical;
}

} // namespace

bool TP_SupplementC::takesPart(TP_ResourceRuleVarC& variables, const JFStatementListReferenceList& scopes,
                               DateTimeC& startPoint) const
{
    return transpromo::conditionHolds(condition, variables, scopes, startPoint);
}

void TP_SupplementSetC::addToTranspromoResults(ListT<TP_ResourceResultC>& results,
                                               const StringC& resourceFileName,
                                               const JFStatementListReferenceList& scopes,
                                               const StringC& placeName, DateTimeC& startPoint,
                                               TP_ResourceHitsC& /*hits*/, bool physical, bool optional) const
{
    TP_ResourceRuleVarC* variables = transpromo::ruleVariablesOf(resourceFileName);
    // Conditions and links are both evaluated through these variables, so without them the results
    // stay untouched, and the duplicate pass is left out too.
    if (variables == nullptr)
        return;
    // Supplements and resources have separate type enumerations, so the one flag is translated for
    // each: physical asks for Physical supplements and for PHYSICAL_SUPPLEMENT resources.
    const int wantedType = physical ? TP_SupplementC::Physical : TP_SupplementC::Logical;
    const TP_ResourceC::TypeE fittingResource =
        physical ? TP_ResourceC::PHYSICAL_SUPPLEMENT : TP_ResourceC::LOGICAL_SUPPLEMENT;
    for (int i = 0; i < supplements.count(); ++i) {
        const TP_SupplementC& supplement = supplements[i];
        // The plain comparisons stand first, so a condition is evaluated only for supplements of
        // the wanted kind and flag. One call covers one of the four combinations of the two flags.
        if (supplement.type != wantedType || supplement.optional != optional ||
            !supplement.takesPart(*variables, scopes, startPoint))
            continue;
        const ListT<TP_ResourceLinkC>& links = supplement.resourceSet.links;
        for (int j = 0; j < links.count(); ++j) {
            StringC value;
            variables->calculateVar(links[j].content, value, scopes, startPoint);
            int number = 0;
            // A link whose value names no resource is passed over without a message; the number is
            // used only after namesResource has accepted the value.
            if (!transpromo::namesResource(value, number))
                continue;
            // A resource of the wrong kind is reported and dropped, but the remaining links of the
            // same supplement are still evaluated.
            if (GlTP_ResourceFileList.getResource(number).resType != fittingResource) {
                SysLog.Warn2NotRepeat(
                    StringC(u"type mismatch betwen type of transpromo insertion and type of resource"),
                    StringC(u"TransPromo-Typ der Beilage stimmt nicht mit dem Typ der gewaehlten Ressource "
                            u"ueberein"),
                    StringC(), StringC(), StringC(), StringC());
                continue;
            }
            TP_ResourceResultC& result =
                *results.AddAsPointer(std::make_unique<TP_ResourceResultC>(number, placeName));
            // This is the supplement's position, not the link's: a supplement at index 2 with
            // three usable links gives three results with ownerIndex 2.
            result.ownerIndex = i;
        }
    }
    // The pass also covers results the caller brought along: if resource 7 was already in the
    // list, a 7 found here is removed and the earlier entry with its ownerIndex stays.
    transpromo::removeDuplicateResources(results);
}

void TP_SupplementC::init()
{
    // These values repeat the member initialisers of the class, so a changed default has to be
    // changed in both places.
    type = Physical;
    optional = false;
    transactionFormPaperOnly = true;
    extension.flush();
    condition.flush();
    resourceSet.init();
}

void TP_SupplementC::set(XML_Bit& element)
{
    init();
    transpromo::tidy(element);
    type = supplementTypeOf(transpromo::attribute(element, u"type"));
    // The two flags lean opposite ways: optional needs the text "true" to be set, while
    // transactionFormPaperOnly stays set unless the text is "false".
    optional = transpromo::attribute(element, u"optional") == u"true";
    transactionFormPaperOnly = transpromo::attribute(element, u"transactionFormPaperOnly") != u"false";
    extension = transpromo::attribute(element, u"extension");
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        if (child.name == u"condition") {
            // A further condition element replaces the earlier one; conditions are not combined.
            condition = child.text;
            condition.trim();
        } else if (child.name == u"resourceSet") {
            resourceSet.set(child);
        } else {
            transpromo::warnUnknownChild(child, element, ReportUnknown::InDebugOnly);
        }
    });
}

void TP_SupplementSetC::init()
{
    supplements.Flush();
    optionalSupplementsCanIncreasePostage = false;
}

void TP_SupplementSetC::set(XML_Bit& element)
{
    init();
    transpromo::tidy(element);
    optionalSupplementsCanIncreasePostage =
        transpromo::attribute(element, u"optionalSupplementsCanIncreasePostage") == u"true";
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        if (child.name == u"supplement")
            supplements.AddNew().set(child);
        else
            transpromo::warnUnknownChild(child, element, ReportUnknown::InDebugOnly);
    });
}
