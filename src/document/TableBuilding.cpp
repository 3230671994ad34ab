// Table building. Grouping reads the rows through a queue that takes them from the front in constant
// time (the rows lie reversed in it, the front last), so a part of many rows is grouped in linear
// time; the other steps rebuild lists by moving rows, never by shifting them one at a time.
#include "document/TableBuilding.h"

#include <algorithm>

#include "config/CommonSettings.h"
#include "config/TableSubforms.h"
#include "core/EventLogC.h"
#include "core/ListT.h"
#include "core/StringC.h"
#include "document/DocumentPart.h"
#include "document/RunGlobals.h"
#include "document/SubFormC.h"
#include "document/TableCommand.h"
#include "statements/JFStatementList.h"

namespace {

constexpr char16_t const* kHierarchyField = u"TABLE_HIERARCHY";
constexpr char16_t const* kBottomJoinedGroupPrefix = u"PAGEBOTTOMJOINEDPOSITION_";
constexpr char16_t const* kTopJoinedGroupPrefix = u"PAGETOPJOINEDPOSITION_";
// What a grouping handler answers when the level goes on reading rows.
constexpr int kGoOn = -1;

// Rows taken from the front in constant time.
class RowQueue
{
  public:
    // Takes every row of `rows`, which is left empty.
    explicit RowQueue(SubFormListC& rows)
    {
        while (rows.Size() > 0)
            reversed_.MoveTo(rows, rows.Size() - 1, SubFormListC::kAppend);
    }
    bool empty() const { return reversed_.Size() == 0; }
    SubFormC& front() { return reversed_.Last(); }
    void moveFrontTo(SubFormListC& target)
    {
        target.MoveTo(reversed_, reversed_.Size() - 1, SubFormListC::kAppend);
    }
    void moveAllTo(SubFormListC& target)
    {
        while (!empty())
            moveFrontTo(target);
    }

  private:
    SubFormListC reversed_;
};

// The TABLE object of that name; an unknown non-empty name is warned about once per run.
TableSubforms* findTable(StringC const& name)
{
    if (name.is_null())
        return nullptr;
    TableSubforms* table = GlTableSubformsList.Find(name);
    if (table == nullptr)
        SysLog.Error2NotRepeat(StringC(u"warning: can't find table '%1%'"),
                               StringC(u"Warnung: Konnte das Object TABLE '%1%' nicht finden"), name,
                               StringC(), StringC(), StringC());
    return table;
}

bool contains(ListT<StringC> const& names, StringC const& name)
{
    for (int i = 0; i < names.count(); ++i)
        if (names[i] == name)
            return true;
    return false;
}

// --- grouping ---------------------------------------------------------------------------------------

// One level of grouping: the rows it reads, the list it builds, the names of the tables open around
// it, the table open at this level (empty: none) and the table name of the last row added.
struct Level
{
    RowQueue& rows;
    SubFormListC& out;
    ListT<StringC>& enclosing;
    int depth;
    StringC open;
    StringC previous;
};

int groupRows(RowQueue& rows, SubFormListC& out, ListT<StringC>& enclosing, int depth);

// A new table group at the end of `out` that takes the first row.
StringC& newTable(RowQueue& rows, SubFormListC& out, StringC& name)
{
    SubFormC& group = out.AddNew();
    group.tableName = name;
    rows.moveFrontTo(group.subForms);
    TableSubforms const* table = findTable(name);
    group.protect = table != nullptr ? table->protect : TableSubforms::kProtectUnset;
    if (group.protect == TableSubforms::kProtectUnset)
        group.protect = GlCommonSettings.autoProtectTables;
    return name;
}

// The first row into the open table's group (the last row of `out`), or into `out` when no table is
// open.
StringC& addTablePos(RowQueue& rows, SubFormListC& out, StringC& current, StringC& name)
{
    rows.moveFrontTo(current.is_used() && out.Size() > 0 ? out.Last().subForms : out);
    return name;
}

void addRow(Level& level, TableCommand& command)
{
    level.previous = addTablePos(level.rows, level.out, level.open, command.tableName);
}

void addRowKeepingPrevious(Level& level, TableCommand& command)
{
    addTablePos(level.rows, level.out, level.open, command.tableName);
}

void startTable(Level& level, TableCommand& command)
{
    level.open = newTable(level.rows, level.out, command.tableName);
    level.previous = level.open;
}

// A level for the table that the first row opens inside the open table's group. The enclosing names
// are only ever asked whether they hold a name, so a name already there is not added again: a
// level that opens many inner tables would otherwise grow the list, and every copy of it, by one
// name per inner table.
int nested(Level& level, bool copyEnclosing)
{
    if (!contains(level.enclosing, level.open))
        level.enclosing.Add(level.open);
    SubFormListC& children = level.out.Last().subForms;
    if (!copyEnclosing)
        return groupRows(level.rows, children, level.enclosing, level.depth + 1);
    ListT<StringC> enclosing(level.enclosing);
    return groupRows(level.rows, children, enclosing, level.depth + 1);
}

// One handler per command and state; each answers kGoOn or the level's return value.
using Handler = int (*)(Level&, TableCommand&);

int add(Level& level, TableCommand& command)
{
    addRow(level, command);
    return kGoOn;
}

int start(Level& level, TableCommand& command)
{
    startTable(level, command);
    return kGoOn;
}

int onInOther(Level& level, TableCommand&)
{
    if (nested(level, true) == 1) {
        if (level.depth > 0)
            return 1;
        level.open.flush();
    }
    return kGoOn;
}

// OFF or OFFBEFORE while no table is open: an enclosing (or no) table ends this level.
int offWithoutTable(Level& level, TableCommand& command)
{
    if ((command.tableName.is_null() || contains(level.enclosing, command.tableName)) && level.depth > 0)
        return 0;
    addRow(level, command);
    return kGoOn;
}

int offInNamed(Level& level, TableCommand& command)
{
    addRow(level, command);
    if (level.depth > 0)
        return 0;
    level.open.flush();
    return kGoOn;
}

// An OFF of an enclosing table leaves the row to that table's level.
int offInOther(Level& level, TableCommand& command)
{
    if (contains(level.enclosing, command.tableName))
        return 0;
    addRow(level, command);
    return kGoOn;
}

int offBeforeInNamed(Level& level, TableCommand& command)
{
    if (level.depth > 0) {
        // The level above adds it as a plain row.
        level.rows.front().tableCommand.flush();
        return 0;
    }
    level.open.flush();
    addRow(level, command);
    level.previous.flush();
    return kGoOn;
}

int restartAfterChange(Level& level, TableCommand& command)
{
    if (level.open != level.previous)
        startTable(level, command);
    else
        addRow(level, command);
    return kGoOn;
}

int reset(Level& level, TableCommand& command)
{
    addRowKeepingPrevious(level, command);
    return level.depth > 0 ? 1 : kGoOn;
}

int resetBefore(Level& level, TableCommand& command)
{
    if (level.depth > 0)
        return 1;
    level.open.flush();
    addRowKeepingPrevious(level, command);
    return kGoOn;
}

int oneRowTable(Level& level, TableCommand& command)
{
    newTable(level.rows, level.out, command.tableName);
    return kGoOn;
}

int onOffInOther(Level& level, TableCommand&)
{
    nested(level, false);
    return kGoOn;
}

enum State : int { kNoTable = 0, kNamedTable = 1, kOtherTable = 2 };

// Rows: the command (TableCommand::Kind); columns: no table open, the named table open, another
// table open.
constexpr Handler kHandlers[10][3] = {
    /* none               */ {add, add, add},
    /* ON                 */ {start, add, onInOther},
    /* OFF                */ {offWithoutTable, offInNamed, offInOther},
    /* OFFBEFORE          */ {offWithoutTable, offBeforeInNamed, offInOther},
    /* RESTART            */ {start, start, start},
    /* RESTARTAFTERCHANGE */ {start, restartAfterChange, restartAfterChange},
    /* RESET              */ {reset, reset, reset},
    /* RESETBEFORE        */ {resetBefore, resetBefore, resetBefore},
    /* ONOFF              */ {oneRowTable, add, onOffInOther},
    /* RESTARTOFF         */ {oneRowTable, oneRowTable, oneRowTable},
};

int groupRows(RowQueue& rows, SubFormListC& out, ListT<StringC>& enclosing, int depth)
{
    Level level{rows, out, enclosing, depth, StringC(), StringC()};
    while (!rows.empty()) {
        TableCommand command(rows.front().tableCommand);
        int const kind = command.commandKind;
        // An OFF without a name ends the open table.
        if ((kind == TableCommand::Off || kind == TableCommand::OffBefore) && command.tableName.is_null())
            command.tableName = level.open;
        State const state = level.open.is_null()              ? kNoTable
                            : level.open == command.tableName ? kNamedTable
                                                              : kOtherTable;
        int const result = kHandlers[kind][state](level, command);
        if (result != kGoOn)
            return result;
    }
    return 0;
}

// --- list rebuilding --------------------------------------------------------------------------------

// Keeps the rows `keep` answers true for, in order; the others are deleted.
template <class Keep> void filterRows(SubFormListC& rows, Keep keep)
{
    RowQueue queue(rows);
    SubFormListC dropped;
    while (!queue.empty()) {
        if (keep(queue.front()))
            queue.moveFrontTo(rows);
        else {
            queue.moveFrontTo(dropped);
            dropped.Flush();
        }
    }
}

void copyJoined(SubFormC& target, SubFormC const& source)
{
    target.pageTopTableSubforms = source.pageTopTableSubforms;
    target.pageBottomTableSubforms = source.pageBottomTableSubforms;
    target.pageTopSubformsHeight = source.pageTopSubformsHeight;
    target.pageBottomSubformsHeight = source.pageBottomSubformsHeight;
}

// Every field of the row's last leaf as a statement, TABLE_HIERARCHY left out on request.
void fieldsOfLastLeaf(SubFormC& row, JFStatementList& target, bool withHierarchy)
{
    FieldListC const& fields = row.getLastSubForm().fields;
    for (int i = 0; i < fields.count(); ++i)
        if (withHierarchy || fields[i].Name != kHierarchyField)
            target.AddVarAsFIELD(fields[i].Name, fields[i].Value);
}

// The first row the sub-form definition yields, or none when it yields nothing.
bool convertFirst(DocumentPart& part, FLDSUBFORM& definition, JFStatementList& fields, JFStatementList& data,
                  StringC& design, SubFormListC& made)
{
    part.ConvertSubform(made, definition, fields, data, design);
    return made.Size() > 0;
}

void logStructure(char16_t const* opening, SubFormListC const& rows)
{
    if (RunSettings.DebugPDF == 0 || rows.Size() == 0)
        return;
    StringC text(opening);
    text.append(u'\n')
        .append(rows.getTableDebugText(0))
        .append(u'\n')
        .append(u"Stop SubformList")
        .append(u'\n');
    // The dump spans lines on purpose, so it is the message itself, not a value the log would put
    // on one line; each placeholder stands for itself, so that a "%1%" in a design's name stays.
    SysLog.Log(text, StringC(u"%1%"), StringC(u"%2%"), StringC(u"%3%"), StringC(u"%4%"));
}

} // namespace

int BuildPosTables(SubFormListC& rows, SubFormListC& out, ListT<StringC>& enclosing, int depth)
{
    RowQueue queue(rows);
    int const result = groupRows(queue, out, enclosing, depth);
    queue.moveAllTo(rows);
    return result;
}

void RemoveTableControlSubForms(SubFormListC& rows)
{
    filterRows(rows, [](SubFormC& row) {
        if (row.tableControl == 1)
            return false;
        if (row.isLeaf())
            return true;
        RemoveTableControlSubForms(row.subForms);
        return !(GlCommonSettings.removeEmptyTables == 1 && row.isLeaf());
    });
}

void BuildTablePageBreakSubformsLinks(DocumentPart& part, SubFormListC& rows, ListT<int>& topInner,
                                      ListT<int>& topLast, ListT<int>& bottomInner, ListT<int>& bottomLast,
                                      JFStatementList& data, StringC& hierarchy, StringC& design)
{
    for (int i = 0; i < rows.Size(); ++i) {
        SubFormC& row = rows[i];
        bool const last = i == rows.Size() - 1;
        if (!row.isLeaf()) {
            StringC inner = hierarchy;
            if (row.tableName.is_used()) {
                if (inner.is_used())
                    inner.append(u':');
                inner.append(row.tableName);
            }
            ListT<int> innerBottom(bottomInner);
            ListT<int> innerTop(topInner);
            ListT<int> lastTop(last ? topLast : topInner);
            ListT<int> lastBottom(last ? bottomLast : bottomInner);
            if (TableSubforms* table = findTable(row.tableName)) {
                int const index = GlTableSubformsList.FindIndex(row.tableName);
                if (table->pageBottomSubform.IsSubformNoSet())
                    innerBottom.AddAtAsPointer(std::make_unique<int>(index), 0);
                if (table->pageTopSubform.IsSubformNoSet())
                    innerTop.Add(index);
            }
            BuildTablePageBreakSubformsLinks(part, row.subForms, innerTop, lastTop, innerBottom, lastBottom,
                                             data, inner, design);
        } else if (hierarchy.is_used()) {
            row.fields.AddField(StringC(kHierarchyField), hierarchy, 0);
        }
        BuildTablePageBreakSubforms(part, row, last ? bottomLast : bottomInner, last ? topLast : topInner,
                                    data, design);
        for (int k = 0; k < row.pageBottomTableSubforms.count(); ++k)
            row.pageBottomSubformsHeight += part.PendingSubForms[row.pageBottomTableSubforms[k]].height;
        for (int k = 0; k < row.pageTopTableSubforms.count(); ++k)
            row.pageTopSubformsHeight += part.PendingSubForms[row.pageTopTableSubforms[k]].height;
    }
}

void BuildTablePageBreakSubforms(DocumentPart& part, SubFormC& row, ListT<int>& bottom, ListT<int>& top,
                                 JFStatementList& data, StringC& design)
{
    if (bottom.count() == 0 && top.count() == 0)
        return;
    JFStatementList fields;
    fieldsOfLastLeaf(row, fields, true);
    SubFormListC made;
    auto convert = [&](ListT<int>& tables, bool pageBottom, ListT<int>& indexes) {
        for (int k = 0; k < tables.count(); ++k) {
            TableSubforms& table = GlTableSubformsList[tables[k]];
            made.Flush();
            if (!convertFirst(part, pageBottom ? table.pageBottomSubform : table.pageTopSubform, fields, data,
                              design, made))
                continue;
            part.PendingSubForms.MoveTo(made, 0, SubFormListC::kAppend);
            indexes.Add(part.PendingSubForms.Size() - 1);
        }
    };
    convert(bottom, true, row.pageBottomTableSubforms);
    convert(top, false, row.pageTopTableSubforms);
}

void BuildTableHeaderTrailerSubforms(DocumentPart& part, SubFormListC& rows, JFStatementList& data,
                                     StringC& design)
{
    for (int i = 0; i < rows.Size(); ++i)
        if (!rows[i].isLeaf())
            BuildTableHeaderTrailerSubforms(part, rows[i].subForms, data, design);
    for (int i = 0; i < rows.Size(); ++i) {
        SubFormC& group = rows[i];
        if (group.isLeaf() || group.tableName.is_null())
            continue;
        TableSubforms* table = findTable(group.tableName);
        if (table == nullptr)
            continue;
        JFStatementList fields;
        fieldsOfLastLeaf(group, fields, false);
        int const count = group.subForms.Size();

        int const header = table->headerSubform.IsSubformNoSet() ? 1 : 0;
        if (header != 0) {
            SubFormListC made;
            if (convertFirst(part, table->headerSubform, fields, data, design, made)) {
                copyJoined(made[0], group);
                group.subForms.MoveTo(made, 0, 0);
            }
        }
        int const trailer = table->trailerSubform.IsSubformNoSet() ? 1 : 0;
        if (trailer != 0) {
            SubFormListC made;
            if (convertFirst(part, table->trailerSubform, fields, data, design, made)) {
                copyJoined(made[0], group);
                group.subForms.MoveTo(made, 0, SubFormListC::kAppend);
            }
        }

        int const top = table->pageTopJoinedPositions;
        int const bottom = table->pageBottomJoinedPositions;
        if (std::max(top, bottom) >= count || count < top + bottom) {
            group.protect = 1;
            continue;
        }
        int const firstRows = header + bottom > 1 ? header + bottom : 0;
        int const lastRows = trailer + top > 1 ? trailer + top : 0;
        if (firstRows == 0 && lastRows == 0)
            continue;
        int remaining = group.subForms.Size();
        RowQueue children(group.subForms);
        if (firstRows > 0) {
            SubFormC& joined = group.subForms.AddNew();
            joined.name = StringC(kBottomJoinedGroupPrefix).append(group.tableName);
            joined.protect = 1;
            for (int k = 0; k < firstRows && !children.empty(); ++k, --remaining)
                children.moveFrontTo(joined.subForms);
            copyJoined(joined, joined.subForms.Last());
        }
        for (; remaining > lastRows; --remaining)
            children.moveFrontTo(group.subForms);
        if (lastRows > 0 && !children.empty()) {
            SubFormC& joined = group.subForms.AddNew();
            joined.name = StringC(kTopJoinedGroupPrefix).append(group.tableName);
            joined.protect = 1;
            children.moveAllTo(joined.subForms);
            copyJoined(joined, joined.subForms.Last());
        }
    }
}

void ExplodeNonProtectetTables(SubFormListC& rows)
{
    for (int i = 0; i < rows.Size(); ++i)
        if (!rows[i].isLeaf())
            ExplodeNonProtectetTables(rows[i].subForms);
    RowQueue queue(rows);
    while (!queue.empty()) {
        SubFormC& row = queue.front();
        if (row.isLeaf() || row.protect != 0) {
            queue.moveFrontTo(rows);
            continue;
        }
        SubFormListC gone;
        queue.moveFrontTo(gone);
        rows.AddListAsPointer(gone[0].subForms);
    }
}

void BuildTables(DocumentPart& part, JFStatementList& document, StringC& form)
{
    if (!part.SubForms.usesTables())
        return;
    logStructure(u"Start SubformList before Table-Building", part.SubForms);
    SubFormListC newRows;
    ListT<StringC> enclosing;
    RowQueue queue(part.SubForms);
    groupRows(queue, newRows, enclosing, 0);
    RemoveTableControlSubForms(newRows);
    ListT<int> topInner, topLast, bottomInner, bottomLast;
    StringC hierarchy;
    BuildTablePageBreakSubformsLinks(part, newRows, topInner, topLast, bottomInner, bottomLast, document,
                                     hierarchy, form);
    BuildTableHeaderTrailerSubforms(part, newRows, document, form);
    queue.moveAllTo(newRows);
    part.SubForms.AddListAsPointer(newRows);
    logStructure(u"Start SubformList after Table-Building", part.SubForms);
    part.SubForms.PropagateTableStructure();
    ExplodeNonProtectetTables(part.SubForms);
}
