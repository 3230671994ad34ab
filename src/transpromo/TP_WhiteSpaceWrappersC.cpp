/*
 * Narrows the white-space definitions of a form down to blocks that have both a box and a content.
 * The calls build on each other: collectByName, addToTranspromoResults, setResources,
 * addContentToTranspromoResults, setContentResources, and then set of the block list. Between the
 * steps the choices lie in a flat result list, whose ownerIndex and entryIndex lead back to the
 * wrapper and its entry. Since these are positions, wrappers and entries must not shift between
 * writing and reading them. Wrappers left without entries are dropped along the way.
 */
#include "transpromo/TP_WhiteSpaceWrappersC.h"

#include "core/EventLogC.h"
#include "transpromo/TP_ResourceChoice.h"
#include "transpromo/TP_ResourceFileListC.h"
#include "transpromo/TP_ResourceRuleVarC.h"
#include "transpromo/TP_WhiteSpaceSetC.h"

const StringC DUMMYTRANSPROMOSUBFORMNAMEs(u"_TPSF");

namespace {

// Boxes of this size or less leave nothing to show.
constexpr double kSmallestWhiteSpace = 0.001;

// The type is part of the test because the number in a result can name a resource of another kind,
// whose box would mean nothing here.
bool isUsableWhiteSpace(const TP_ResourceC& resource)
{
    const TP_DimensionC& box = resource.whitespaceContent.layoutArea.dimension;
    return resource.resType == TP_ResourceC::WHITESPACE && resource.id.is_used() &&
           static_cast<double>(box.w) > kSmallestWhiteSpace &&
           static_cast<double>(box.h) > kSmallestWhiteSpace;
}

// The codes of a definition's pageLocation and location pass as they are; others become 0.
int knownCode(int code, int highest)
{
    return code >= 0 && code <= highest ? code : 0;
}

} // namespace

void TP_ResultsWrapperC::Add(const TP_ResourceResultC& result)
{
    AddNew().result = result;
}

int TP_ResultsWrapperC::setResources()
{
    // Runs backwards because RemoveEntry moves the later entries down; going forwards would skip
    // the one behind each removed entry.
    for (int j = count() - 1; j >= 0; --j) {
        TP_ResultWrapperC& entry = (*this)[j];
        // A negative number stands for no resource and must not reach the registry.
        TP_ResourceC* resource = entry.result.resourceIndex >= 0
                                     ? &GlTP_ResourceFileList.getResource(entry.result.resourceIndex)
                                     : nullptr;
        if (resource != nullptr && isUsableWhiteSpace(*resource))
            entry.resource = resource;
        else
            RemoveEntry(j);
    }
    return count();
}

int TP_ResultsWrapperC::setContentResources()
{
    for (int j = count() - 1; j >= 0; --j) {
        TP_ResultWrapperC& entry = (*this)[j];
        // Still -1 where the box chose nothing or lost its content as a duplicate, so such an
        // entry is removed below.
        const int number = entry.contentResult.resourceIndex;
        TP_ResourceC* resource = number >= 0 ? &GlTP_ResourceFileList.getResource(number) : nullptr;
        if (resource != nullptr && resource->resType == TP_ResourceC::BINARY)
            entry.contentResource = resource;
        else
            RemoveEntry(j);
    }
    return count();
}

void TP_WhiteSpaceWrappersC::collectByName(const TP_WhiteSpaceSetC& set, const StringC& partName)
{
    Flush();
    // The wrappers point into the set, so it must outlive them and keep its definitions unchanged
    // meanwhile.
    for (int i = 0; i < set.whiteSpaces.count(); ++i)
        if (transpromo::nameServes(set.whiteSpaces[i].partName, partName))
            AddNew().whiteSpace = &set.whiteSpaces[i];
}

void TP_WhiteSpaceWrappersC::addToTranspromoResults(TP_ResourceResultSetC& results,
                                                    const StringC& resourceFileName,
                                                    const JFStatementListReferenceList& scopes,
                                                    const StringC& placeName, DateTimeC& startPoint,
                                                    const StringC& partName, TP_ResourceHitsC& /*hits*/)
{
    // Without variables nothing is chosen and the wrappers stay without entries; setResources then
    // removes them.
    TP_ResourceRuleVarC* variables = transpromo::ruleVariablesOf(resourceFileName);
    if (variables == nullptr)
        return;
    for (int i = 0; i < count(); ++i) {
        const TP_WhiteSpaceC& definition = *(*this)[i].whiteSpace;
        // The name is checked first, so the condition is evaluated only for definitions that serve
        // this work item.
        if (!transpromo::nameServes(definition.partName, partName) ||
            !transpromo::conditionHolds(definition.condition, *variables, scopes, startPoint))
            continue;
        const ListT<TP_ResourceLinkC>& links = definition.resourceSet.links;
        // Each link is judged on its own, so one definition can yield several entries, in the
        // order of its links.
        for (int j = 0; j < links.count(); ++j) {
            StringC value;
            variables->calculateVar(links[j].content, value, scopes, startPoint);
            int number = 0;
            // Fills `number` for the registry lookup below; a link whose value names no resource
            // is passed over without a warning.
            if (!transpromo::namesResource(value, number))
                continue;
            if (GlTP_ResourceFileList.getResource(number).resType != TP_ResourceC::WHITESPACE) {
                SysLog.Warn2NotRepeat(
                    StringC(u"type mismatch betwen type of transpromo whitespace and type of resource"),
                    StringC(
                        u"TransPromo-Typ des WhiteSpace stimmt nicht mit dem Typ der gewaehlten Ressource "
                        u"ueberein"),
                    StringC(), StringC(), StringC(), StringC());
                continue;
            }
            TP_ResourceResultC& result = results.AddNew();
            result = TP_ResourceResultC(number, placeName);
            result.ownerIndex = i;
        }
    }
    // Goes through the whole list, not just what was added above, so `results` must not come in
    // with results that carry an ownerIndex from elsewhere. The copying has to precede
    // removeEmptyWrappers, which would shift the positions.
    for (int i = 0; i < count(); ++i)
        for (int r = 0; r < results.count(); ++r)
            if (results[r].ownerIndex == i)
                (*this)[i].results.Add(results[r]);
    removeEmptyWrappers();
}

int TP_WhiteSpaceWrappersC::setResources()
{
    int left = 0;
    for (int i = 0; i < count(); ++i)
        left += (*this)[i].results.setResources();
    removeEmptyWrappers();
    return left;
}

// Needs setResources to have run, because each entry's resource is used here without a check.
void TP_WhiteSpaceWrappersC::addContentToTranspromoResults(TP_ResourceResultSetC& results,
                                                           const StringC& resourceFileName,
                                                           const JFStatementListReferenceList& scopes,
                                                           const StringC& placeName, DateTimeC& startPoint,
                                                           TP_ResourceHitsC& hits)
{
    for (int i = 0; i < count(); ++i) {
        TP_ResultsWrapperC& entries = (*this)[i].results;
        for (int j = 0; j < entries.count(); ++j) {
            TP_ResourceResultSetC chosen;
            entries[j].resource->whitespaceContent.layoutArea.addToTranspromoResults(
                chosen, resourceFileName, scopes, placeName, startPoint, hits);
            if (chosen.count() == 0)
                continue;
            TP_ResourceResultC& result = results.AddNew();
            // Only the first choice for a box counts; further ones are ignored.
            result = chosen[0];
            result.ownerIndex = i;
            result.entryIndex = j;
        }
    }
    transpromo::removeDuplicateResources(results);
    // After setResources no wrapper is empty, so nothing is removed here and ownerIndex still fits
    // the positions used below.
    removeEmptyWrappers();
    // Results dropped as duplicates find no match here, so their entries keep the contentResult of
    // -1 and fall away in setContentResources.
    for (int i = 0; i < count(); ++i) {
        TP_ResultsWrapperC& entries = (*this)[i].results;
        for (int j = 0; j < entries.count(); ++j)
            for (int r = 0; r < results.count(); ++r)
                if (results[r].ownerIndex == i && results[r].entryIndex == j) {
                    entries[j].contentResult = results[r];
                    break;
                }
    }
}

int TP_WhiteSpaceWrappersC::setContentResources()
{
    int left = 0;
    for (int i = 0; i < count(); ++i)
        left += (*this)[i].results.setContentResources();
    removeEmptyWrappers();
    return left;
}

void TP_WhiteSpaceWrappersC::removeEmptyWrappers()
{
    for (int i = count() - 1; i >= 0; --i)
        if ((*this)[i].results.count() == 0)
            RemoveEntry(i);
}

void TP_WhiteSpaceSubformsWrapperC::set(const TP_WhiteSpaceWrappersC& wrappers)
{
    // Appends without clearing, so a second call with the same wrappers would double the blocks.
    for (int i = 0; i < wrappers.count(); ++i) {
        const TP_WhiteSpaceWrapperC& wrapper = wrappers[i];
        for (int j = 0; j < wrapper.results.count(); ++j) {
            const TP_ResultWrapperC& entry = wrapper.results[j];
            if (entry.resource == nullptr || entry.contentResource == nullptr)
                continue;
            const TP_DimensionC& box = entry.resource->whitespaceContent.layoutArea.dimension;
            TP_WhiteSpaceSubformWrapperC& block = AddNew();
            block.width = box.w;
            block.height = box.h;
            // The block points at the entry inside `wrappers`, which must therefore outlive the
            // blocks and not be changed any more.
            block.resultWrapper = &entry;
            block.contentText = entry.contentResource->binaryContent.href;
            block.resourceIndex = entry.contentResult.resourceIndex;
            // Works because both classes number their places alike. With Any = 2 as the highest
            // code, 2 stays 2 and 3 becomes 0, First; for the location the highest is Top = 1, so
            // 2 becomes 0, Bottom.
            block.pageLocation =
                knownCode(wrapper.whiteSpace->pageLocation, TP_WhiteSpaceSubformWrapperC::Any);
            block.location = knownCode(wrapper.whiteSpace->location, TP_WhiteSpaceSubformWrapperC::Top);
        }
    }
}
