// Positioning and grouping of a document's statements.
#include "document/DocumentPositioning.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "config/GroupingC.h"
#include "config/PositioningC.h"
#include "core/EventLogC.h"
#include "document/Document.h"
#include "document/OutSelection.h"
#include "statements/JFStatementList.h"
#include "statements/PositionsType.h"
#include "xfa/template/XDesign_FieldOccurrence.h"
#include "xfa/template/XDesign_FormFileList.h"
#include "xfa/template/XDesign_PageSubform.h"
#include "xfa/template/XDesign_PageSubformLink.h"

namespace {

constexpr int kAutoPositioningDesignExitCode = -3304;

// Where the positioning puts each statement: -1 keeps it in the document, else the index of the new
// entry that takes it.
struct PositioningPlan
{
    // Holds one element per statement of the document, at the statement's index; it stays empty
    // when neither way of positioning applies.
    std::vector<int> target;
    std::vector<StringC> entryNames;
};

// Walks the statements once. A statement whose name is the start field of a pair opens a new entry
// with that pair's position name, and the statements after it follow into that entry until the
// next start field. With one pair A to P, the statements X A B A C get the targets -1 0 0 1 1 and
// the entry names P, P.
PositioningPlan manualPlan(Document const& document, PositioningC const& block)
{
    PositioningPlan plan;
    plan.target.assign(static_cast<size_t>(document.Size()), -1);
    for (int i = 0; i < document.Size(); ++i) {
        StringC const& name = document[i].name;
        int pair = 0;
        // The first pair with the name wins; later pairs with the same start field are not
        // reached.
        while (pair < block.pairs.count() && !(block.pairs[pair].startField == name))
            ++pair;
        if (pair < block.pairs.count())
            plan.entryNames.push_back(block.pairs[pair].position);
        // Until the first start field there is no entry, so those statements keep -1 and stay in
        // the document.
        if (!plan.entryNames.empty())
            plan.target[static_cast<size_t>(i)] = static_cast<int>(plan.entryNames.size()) - 1;
    }
    return plan;
}

bool occursIn(XDesign_PageSubform const* subform, StringC const& field)
{
    // A null subform holds no field. That covers a design without pages and a subform without a
    // link.
    return subform != nullptr && subform->fieldOccurrences.Find(field) != nullptr;
}

// Cuts the statements by the design's subforms. A field of the running subform stays in the
// running entry, a field of the first page stays in the document, and another field selects the
// subform it is mapped to. If S holds X and Y, the statements X Y X give two entries named S with
// the targets 0 0 1.
PositioningPlan automaticPlan(Document const& document)
{
    StringC designName = document.formFileName;
    StringC error;
    int const index = GlXDesign_FormFileList.FindAndLoadFile(designName, error);
    // The exit call does not return, so the index below is not negative.
    if (index < 0)
        SysLog.Exit2(kAutoPositioningDesignExitCode, StringC(u"error loading design file for auto positioning: %1%"),
                     StringC(u"Fehler beim Ausfuehrung des AutoPositioning: %1%"), error, StringC(), StringC(),
                     StringC());
    XDesign_FormFile& design = GlXDesign_FormFileList[index];
    design.generateFieldSubformList();
    XDesign_PageSubform const* firstPage = design.pageLinks.count() > 0 ? design.pageLinks[0].get() : nullptr;

    PositioningPlan plan;
    plan.target.assign(static_cast<size_t>(document.Size()), -1);
    StringC currentName;
    XDesign_PageSubform const* current = nullptr;
    bool haveCurrent = false;
    // Names already placed in the last entry; a second occurrence shows that the subform is
    // repeated.
    std::unordered_set<std::u16string> namesInLastEntry;
    auto startEntry = [&](StringC const& entryName) {
        plan.entryNames.push_back(entryName);
        namesInLastEntry.clear();
    };

    for (int i = 0; i < document.Size(); ++i) {
        StringC const& name = document[i].name;
        // The running subform is asked before the first page, so a name that occurs on both stays
        // with the running entry.
        if (haveCurrent && occursIn(current, name)) {
            if (namesInLastEntry.count(name.toStdUtf16String()) > 0)
                startEntry(currentName);
        } else if (occursIn(firstPage, name)) {
            // The running subform is left as it is: after a field of the first page, the next
            // field of that subform still joins the same entry.
            continue;
        } else {
            XDesign_FieldSubForm const* mapped = design.fieldSubforms.Find(name);
            if (mapped == nullptr)
                continue;
            // A field mapped to the subform already running opens no new entry; it joins the last
            // one.
            if (!haveCurrent || !(mapped->subformName == currentName))
                startEntry(mapped->subformName);
            currentName = mapped->subformName;
            XDesign_PageSubformLink const* link = design.subformLinks.Find(currentName);
            // Without a link the subform's fields are unknown here, so the following statements
            // are looked up through the map again.
            current = link != nullptr ? link->get() : nullptr;
            haveCurrent = true;
        }
        plan.target[static_cast<size_t>(i)] = static_cast<int>(plan.entryNames.size()) - 1;
        namesInLastEntry.insert(name.toStdUtf16String());
    }
    return plan;
}

} // namespace

void Document::Positioning(PositioningC const& block)
{
    PositioningPlan plan;
    // Automatic positioning has precedence: when it is switched on, the pairs of the block are not
    // looked at.
    if (autoPositioning != 0)
        plan = automaticPlan(*this);
    else if (block.pairs.count() > 0)
        plan = manualPlan(*this, block);
    // This return also covers the case where no plan was made. The target vector is empty then and
    // must not be indexed below.
    if (plan.entryNames.empty())
        return;

    PositionsType entries;
    for (StringC const& entryName : plan.entryNames)
        entries.AddNew(entryName);
    // Every statement is taken from the end of a list and appended to another, so that nothing shifts
    // whatever the document's size: all of them out, reversed, then handed out from the end of the
    // reversed list, which gives them in their order.
    JFStatementList taken;
    taken.AddListAsPointer(*this);
    JFStatementList reversed;
    while (taken.Size() > 0)
        reversed.MoveTo(taken, taken.Size() - 1, -1);
    // The last element of the reversed list is the earliest statement left, so i is its original
    // index and matches the plan's targets.
    for (size_t i = 0; reversed.Size() > 0; ++i) {
        int const target = plan.target[i];
        JFStatementList& into = target < 0 ? static_cast<JFStatementList&>(*this) : entries[target];
        JFStatement* moved = into.MoveTo(reversed, reversed.Size() - 1, -1);
        // Only statements that go into an entry become fields; those that stay in the document
        // keep their type.
        if (target >= 0 && moved != nullptr)
            moved->type = jfField;
    }
    // The new entries go in front of the positions the document had; the list keeps its name.
    entries.AddListAsPointer(positions);
    positions.AddListAsPointer(entries);
}

// Groups are tried in configured order and the first match wins. The start conditions of one group
// are alternatives: a single one that holds is enough.
int GetAGroupNoForThisPosition(JFStatementList const& position, GroupingC const& grouping)
{
    for (int g = 0; g < grouping.groups.count(); ++g) {
        ListT<PosCheck> const& checks = grouping.groups[g].startConditions;
        for (int c = 0; c < checks.count(); ++c) {
            PosCheck const& check = checks[c];
            if (!(check.positionName == u"*") && check.positionName.compareIgnoreCases(position.name) != 0)
                continue;
            // A condition without a field name is met by the position name alone; otherwise the
            // entry's field must also have the given value.
            if (check.fieldName.is_null() || position.FindField(check.fieldName) == check.value)
                return g;
        }
    }
    return -1;
}

namespace {

bool namedIn(ListT<PosCheck> const& checks, StringC const& positionName)
{
    for (int c = 0; c < checks.count(); ++c)
        if (checks[c].positionName == u"*" || checks[c].positionName.compareIgnoreCases(positionName) == 0)
            return true;
    return false;
}

} // namespace

int LastPosOfGroup(JFStatementList const& position, GroupC const& group)
{
    // Stopping before is tested first, so a name listed in both conditions is not taken into the
    // group.
    if (namedIn(group.stopBeforeConditions, position.name))
        return -1;
    if (namedIn(group.stopAfterConditions, position.name))
        return 1;
    return 0;
}

void Document::Grouping(GroupingC const& block)
{
    if (block.groups.count() == 0)
        return;
    bool const tree = block.target == GroupingC::kTreeForm;

    // The groups as runs of entries: which entries a group takes depends only on them and the entries
    // after them, so the runs are found first and the entries moved once afterwards.
    struct Run
    {
        // Indexes into positions as it was before any entry is moved.
        int first;
        int end; // one past the last entry
        int groupNo;
    };
    std::vector<Run> runs;
    int const count = positions.Size();
    for (int i = 0; i < count;) {
        int const groupNo = GetAGroupNoForThisPosition(positions[i], block);
        if (groupNo < 0) {
            ++i;
            continue;
        }
        GroupC const& group = block.groups[groupNo];
        // The starting entry belongs to the group without being tested against the stop
        // conditions, so a run has at least one entry and the scan moves on.
        int end = i + 1;
        while (end < count) {
            int const last = LastPosOfGroup(positions[end], group);
            if (last < 0)
                break;
            ++end;
            if (last > 0)
                break;
        }
        runs.push_back({i, end, groupNo});
        // An entry that stopped the group before it is looked at again here and may start the next
        // group, even one of the same number.
        i = end;
    }
    if (runs.empty())
        return;

    // Every entry is taken from the end of a list and appended to another: all of them out, reversed,
    // then handed out from the end of the reversed list in their order.
    StringC const listName = positions.name;
    PositionsType taken;
    taken.AddListAsPointer(positions);
    PositionsType reversed;
    while (taken.Size() > 0)
        reversed.MoveTo(taken, taken.Size() - 1, -1);
    positions.name = listName;

    PositionsType groupNodes;
    size_t run = 0;
    PositionsType* into = nullptr;
    // Index k is the entry's original index, as in the runs. With five entries and one run from 1
    // to 3, entries 1 and 2 go to the group and 0, 3 and 4 return to positions.
    for (int k = 0; k < count; ++k) {
        if (run < runs.size() && k == runs[run].first) {
            StringC const& groupName = block.groups[runs[run].groupNo].name;
            if (tree) {
                into = &groupNodes.AddNew(groupName).positions;
            } else {
                into = &groups.AddNew();
                into->name = groupName;
            }
        }
        // The pointer is used only inside a run, and the run's first entry has set it just before.
        bool const grouped = run < runs.size() && k >= runs[run].first && k < runs[run].end;
        (grouped ? *into : positions).MoveTo(reversed, reversed.Size() - 1, -1);
        // Runs are ascending and do not overlap, so one cursor is enough. It advances after the
        // run's last entry, in time for a run that starts right behind it.
        if (run < runs.size() && k + 1 == runs[run].end)
            ++run;
    }

    // In the other form the work is done: groups has received the new groups and positions holds
    // the entries outside them.
    if (!tree)
        return;
    // The ungrouped entries are set aside under their node first, so that the grouped ones can be
    // put in before them.
    PositionsType ungrouped;
    bool const withUngroupedNode = block.ungroupedNode.is_used() && positions.Size() > 0;
    if (withUngroupedNode) {
        ungrouped.AddNew(block.ungroupedNode).positions.AddListAsPointer(positions);
        positions.name = listName;
    }
    if (groupNodes.Size() > 0) {
        if (block.groupedNode.is_used()) {
            JFStatementList& node = positions.AddNew(block.groupedNode);
            node.positions.AddListAsPointer(groupNodes);
            node.positions.name.flush();
        } else {
            // Without a node for the groups, they are appended directly, behind any ungrouped
            // entries that have no node of their own.
            positions.AddListAsPointer(groupNodes);
            positions.name = listName;
        }
    }
    // The ungrouped node comes last, after the groups or the node that holds them.
    if (withUngroupedNode)
        positions.MoveTo(ungrouped, 0, -1);
}

int Document::TotalPageNo() const
{
    return outSelections.count();
}

void DocumentPositioningStep(Document& document, PositioningC const& block)
{
    document.Positioning(block);
}

void DocumentGroupingStep(Document& document, GroupingC const& block)
{
    document.Grouping(block);
}
