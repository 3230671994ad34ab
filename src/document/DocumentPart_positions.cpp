// Positions to sub-form rows: the work item's POSITIONS pick the position entries of the document
// (or of its groups) and their order; each entry goes through its POSITION object, whose SUBFORM
// steps make rows, whose SUBPOSITIONS steps convert the entry's own positions and whose CALC steps
// run. A row is filled from its SUBFORM definition and measured through the design, then exploded
// into one row per line of its width-limited fields.
#include "document/DocumentPart.h"

#include <memory>
#include <utility>
#include <vector>

#include "config/CommonSettings.h"
#include "config/FLDSUBFORM.h"
#include "config/JobData.h"
#include "config/PDFSettingsC.h"
#include "config/Position.h"
#include "config/PositionGroup.h"
#include "config/TableSubforms.h"
#include "config/WorkItem.h"
#include "core/EventLogC.h"
#include "document/DesignRegistry.h"
#include "document/Document.h"
#include "document/DocumentDesigns.h"
#include "document/LineWrapExploding.h"
#include "document/PosSort.h"
#include "document/RowSettings.h"
#include "outdoc/BVField.h"
#include "statements/DocumentScopes.h"
#include "statements/JFStatement.h"
#include "statements/JFStatementListReferenceList.h"
#include "xfa/template/XDesign_ContentArea.h"
#include "xfa/template/XDesign_PageSubform.h"

namespace {

constexpr int kSubformNotFoundExitCode = -3300;
constexpr int kSubformNotMeasurableExitCode = -3301;
// A link of this name stands for the position named like the entry.
constexpr char16_t const* kAnyPosition = u"*";
// Sub-form names with this prefix may name the design sub-form without it.
constexpr char16_t const* kGlobalSubformPrefix = u"G_";
// FIELDS names of document globals begin with this.
constexpr char16_t const* kGlobalFieldPrefix = u"GLOBAL.";
// A growable sub-form is measured in the first content area of the first page, made this much
// (points) lower when the area is higher than kHighAreaLimit, so that a row never measures as if
// it had the whole area to itself. Layouts made for this program rely on the rule.
constexpr float kHighAreaLimit = 120;
constexpr float kHighAreaReduction = 60;

// The order in which AddPosition's scopes are made.
enum RowScope : int { kRowScopeGlobal = 0, kRowScopeGlobalDollar, kRowScopeLocal, kRowScopeRecord };
// The number of scopes scopesOfEntry makes (its prefixes all differ).
constexpr int kEntryScopeCount = 7;

enum PrintMode : int { kPrintFields = 0, kPrintAll = 1, kPrintNever = 2, kPrintEmpty = 3 };
// PAGEBREAK values: before the row, after it, both.
constexpr int32_t kBreakBefore = 1;
constexpr int32_t kBreakAfter = 2;
constexpr int32_t kBreakBoth = 3;

bool isLineWhiteSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

void trimLineWhiteSpace(StringC& text, bool leading)
{
    std::u16string_view const units = text.view();
    if (leading) {
        size_t start = 0;
        while (start < units.size() && isLineWhiteSpace(units[start]))
            ++start;
        text.remove(0, static_cast<int>(start));
        return;
    }
    size_t end = units.size();
    while (end > 0 && isLineWhiteSpace(units[end - 1]))
        --end;
    text.remove(static_cast<int>(end), static_cast<int>(units.size() - end));
}

// Takes the first `count` units out of `text`, and `skip` more after them.
StringC takeFront(StringC& text, int count, int skip)
{
    StringC front(text.view().substr(0, static_cast<size_t>(count)));
    text.remove(0, count + skip);
    return front;
}

bool breaksBefore(int32_t pageBreak)
{
    return pageBreak == kBreakBefore || pageBreak == kBreakBoth;
}

bool breaksAfter(int32_t pageBreak)
{
    return pageBreak == kBreakAfter || pageBreak == kBreakBoth;
}

// Whether one field needs breaking at its wrap position; cuts a field that does not.
bool fieldNeedsBreaking(FieldC& field)
{
    int const wrap = field.LineLength;
    // A negative length, which only a faulty FIELDS setting gives, sets no limit.
    if (wrap <= 0)
        return false;
    std::u16string_view const text = field.Value.view();
    size_t const at = static_cast<size_t>(wrap);
    size_t const lineFeed = text.find(u'\n');
    if (lineFeed != std::u16string_view::npos && lineFeed <= at)
        return true;
    for (size_t i = at; i < text.size(); ++i)
        if (text[i] > u' ')
            return true;
    if (at < text.size())
        field.Value.remove(wrap, static_cast<int>(text.size() - at));
    return false;
}

void addScope(JFStatementListReferenceList& scopes, char16_t const* prefix, JFStatementList* list,
              bool global)
{
    scopes.AddAsRefernce(StringC(prefix), list, global);
}

// Exploding a row lays its lines into line rows; the first and the last take over the row's page
// breaks before and after it.
void startLineRow(SubFormC& lineRow, SubFormC const& row)
{
    lineRow.TakeOverBaseValue(row);
    lineRow.pageBreak = 0;
}

void fillLineRow(SubFormC& lineRow, SubFormC& row, bool breaking)
{
    // A row that is not broken is used up by its one line row, which takes its fields as they are
    // when none of them is empty.
    bool everyFieldHasValue = true;
    for (int i = 0; i < row.fields.count(); ++i)
        everyFieldHasValue = everyFieldHasValue && row.fields[i].Value.is_used();
    if (!breaking && everyFieldHasValue && lineRow.fields.count() == 0) {
        lineRow.fields.swap(row.fields);
        return;
    }
    for (int i = 0; i < row.fields.count(); ++i) {
        FieldC& field = row.fields[i];
        if (field.Value.is_null())
            continue;
        FieldC& copy = lineRow.fields.Add(field);
        if (breaking)
            copy.Value = DocumentPart::BreakLine(field.Value, field.LineLength);
    }
}

// Sorted entries are converted in an order that jumps through the document's memory: each entry
// lies where the reader made it, with its statements and their texts behind further pointers.
// Once a document outgrows the processor's caches, every entry would wait for memory once per
// pointer, one after the other, and a large document would cost more per entry than a small one.
// So the entries ahead are fetched one level deeper at each step: the entry itself four ahead, its
// statements three ahead (found through the entry fetched a step before), their texts two ahead.
// Fetching only reads, and only entries still in the list, whatever converting did to it.
class EntriesAhead
{
  public:
    EntriesAhead(PositionsType& positions, std::vector<std::pair<int, Position*>> const& order)
        : positions_(positions), order_(order)
    {
    }

    // Called before the entry at `step` of the order is converted.
    void fetchFor(size_t step)
    {
        if (JFStatementList const* entry = entryAt(step + 4))
            fetch(entry, sizeof(JFStatementList));
        if (JFStatementList const* entry = entryAt(step + 3))
            for (int i = 0; i < entry->Size(); ++i)
                fetch(&(*entry)[i], sizeof(JFStatement));
        if (JFStatementList const* entry = entryAt(step + 2))
            for (int i = 0; i < entry->Size(); ++i) {
                JFStatement const& statement = (*entry)[i];
                fetch(statement.name.wc_str(), sizeof(char16_t));
                fetch(statement.value.wc_str(), sizeof(char16_t));
            }
    }

  private:
    static constexpr size_t kCacheLine = 64;

    JFStatementList const* entryAt(size_t step) const
    {
        if (step >= order_.size() || order_[step].first >= positions_.Size())
            return nullptr;
        return &positions_[order_[step].first];
    }

    static void fetch(void const* start, size_t bytes)
    {
        auto const* first = static_cast<char const*>(start);
        for (size_t offset = 0; offset < bytes; offset += kCacheLine)
            __builtin_prefetch(first + offset);
        __builtin_prefetch(first + bytes - 1);
    }

    PositionsType& positions_;
    std::vector<std::pair<int, Position*>> const& order_;
};

} // namespace

// --- the work item's positions --------------------------------------------------------------------

void DocumentPart::ConvertPositions(WorkItem& item, PositionsType& positions, JFStatementList& doc,
                                    StringC& formName, JFStatementListReferenceList& scopes)
{
    for (int i = 0; i < item.positionGroups.count(); ++i) {
        PositionGroup& spec = item.positionGroups[i];
        if (spec.single != 0 || spec.groupName.is_null()) {
            convertPositionSpec(spec, positions, doc, formName);
            continue;
        }
        if (spec.links.count() > 0)
            convertGroups(spec, doc, formName, scopes);
    }
}

void DocumentPart::ConvertSubPositions(PositionStep& step, PositionsType& positions, JFStatementList& doc,
                                       StringC& formName)
{
    for (int i = 0; i < step.groups.count(); ++i) {
        PositionGroup& spec = step.groups[i];
        // Groups belong to the work item's positions alone.
        if (spec.single == 0 && spec.groupName.is_used())
            continue;
        convertPositionSpec(spec, positions, doc, formName);
    }
}

// A single specification prints its first link's position once without data; any other queues the
// matching entries: those with a match value sorted by it, the others after them in entry order.
void DocumentPart::convertPositionSpec(PositionGroup& spec, PositionsType& positions, JFStatementList& doc,
                                       StringC& formName)
{
    if (spec.single != 0) {
        if (spec.links.count() == 0)
            return;
        JFStatementList noData;
        ConvertPosition(noData, *spec.links[0].GetPos(GlPositionList, formName), doc, formName);
        return;
    }
    ListT<PosSort> sorted(positions.Size() + 1, positions.Size() + 1);
    std::vector<std::pair<int, Position*>> unsorted;
    for (int e = 0; e < positions.Size(); ++e) {
        JFStatementList& entry = positions[e];
        StringC match;
        bool matchRead = false;
        for (int l = 0; l < spec.links.count(); ++l) {
            PositionLink& link = spec.links[l];
            bool const any = link.name == kAnyPosition;
            if (!any && link.dataPositionName != entry.name)
                continue;
            if (!matchRead && spec.sortField.is_used())
                match = entry.FindField(spec.sortField);
            matchRead = true;
            Position* position =
                any ? &positionNamedLikeEntry(entry, formName) : link.GetPos(GlPositionList, formName);
            if (match.is_null()) {
                unsorted.emplace_back(e, position);
                continue;
            }
            PosSort& queued = sorted.AddNew();
            queued.SetMatch(match);
            queued.Index = e;
            queued.Target = position;
            break;
        }
    }
    sorted.quickAsc(0, sorted.count() - 1, spec.ascending != 0);
    std::vector<std::pair<int, Position*>> order;
    order.reserve(static_cast<size_t>(sorted.count()) + unsorted.size());
    for (int i = 0; i < sorted.count(); ++i)
        order.emplace_back(sorted[i].Index, sorted[i].Target);
    order.insert(order.end(), unsorted.begin(), unsorted.end());
    EntriesAhead ahead(positions, order);
    for (size_t i = 0; i < order.size(); ++i) {
        ahead.fetchFor(i);
        ConvertPosition(positions[order[i].first], *order[i].second, doc, formName);
    }
}

// Groups of the document, those with a match value sorted by it and the others after them in
// document order; every entry of a group goes through the links that name it.
void DocumentPart::convertGroups(PositionGroup& spec, JFStatementList& doc, StringC& formName,
                                 JFStatementListReferenceList& scopes)
{
    if (Doc == nullptr)
        return;
    GroupsType& groups = Doc->groups;
    bool const everyGroup = spec.groupName == kAnyPosition;
    ListT<PosSort> sorted;
    std::vector<int> unsorted;
    for (int g = 0; g < groups.count(); ++g) {
        PositionsType const& group = groups[g];
        if (!everyGroup && group.name != spec.groupName)
            continue;
        StringC const match = spec.sortField.is_used() ? group.FindField(spec.sortField, scopes) : StringC();
        if (match.is_null()) {
            unsorted.push_back(g);
            continue;
        }
        PosSort& queued = sorted.AddNew();
        queued.SetMatch(match);
        queued.Index = g;
    }
    sorted.quickAsc(0, sorted.count() - 1, spec.ascending != 0);
    std::vector<int> order;
    for (int i = 0; i < sorted.count(); ++i)
        order.push_back(sorted[i].Index);
    order.insert(order.end(), unsorted.begin(), unsorted.end());

    bool const likeEntry = spec.links[0].name == kAnyPosition;
    for (int g : order) {
        PositionsType& group = groups[g];
        for (int e = 0; e < group.Size(); ++e) {
            JFStatementList& entry = group[e];
            if (likeEntry) {
                ConvertPosition(entry, positionNamedLikeEntry(entry, formName), doc, formName);
                continue;
            }
            for (int l = 0; l < spec.links.count(); ++l)
                if (spec.links[l].dataPositionName == entry.name)
                    ConvertPosition(entry, *spec.links[l].GetPos(GlPositionList, formName), doc, formName);
        }
    }
}

Position& DocumentPart::positionNamedLikeEntry(JFStatementList const& entry, StringC const& formName)
{
    PositionLink link(entry.name, Item != nullptr ? Item->name : StringC());
    return *link.GetPos(GlPositionList, formName);
}

// --- one entry ------------------------------------------------------------------------------------

void DocumentPart::scopesOfEntry(JFStatementList& entry, JFStatementList& doc,
                                 JFStatementListReferenceList& scopes)
{
    JFStatementList* bound = DataBindEntry != nullptr ? DataBindEntry : &doc;
    addScope(scopes, xGLOBALs, &doc, true);
    addScope(scopes, DGLOBALDOTs, &doc, true);
    addScope(scopes, WIDATABINDs, bound, false);
    addScope(scopes, DWIDATABINDs, bound, false);
    addScope(scopes, xLOCALs, &entry, false);
    addScope(scopes, DRECORDDOTs, &entry, false);
    addScope(scopes, DJOBs, &JobData, false);
}

JFStatementListReferenceList& DocumentPart::scopesOfEntryAtDepth(JFStatementList& entry, JFStatementList& doc)
{
    if (entryDepth_ == entryScopes_.size())
        entryScopes_.emplace_back();
    std::unique_ptr<JFStatementListReferenceList>& scopes = entryScopes_[entryDepth_];
    if (scopes == nullptr || scopes->GetDocumentData() != Doc || scopes->Size() != kEntryScopeCount) {
        scopes = std::make_unique<JFStatementListReferenceList>(Doc);
        scopesOfEntry(entry, doc, *scopes);
        return *scopes;
    }
    JFStatementList* bound = DataBindEntry != nullptr ? DataBindEntry : &doc;
    JFStatementList* const lists[kEntryScopeCount] = {&doc, &doc, bound, bound, &entry, &entry, &JobData};
    for (int i = 0; i < kEntryScopeCount; ++i)
        (*scopes)[i].list = lists[i];
    return *scopes;
}

void DocumentPart::ConvertPosition(JFStatementList& entry, Position& position, JFStatementList& doc,
                                   StringC& formName)
{
    JFStatementListReferenceList& scopes = scopesOfEntryAtDepth(entry, doc);
    // The entry's sub-positions convert one depth further down, with scopes of their own.
    struct DepthStep
    {
        size_t& depth;
        explicit DepthStep(size_t& depth) : depth(depth) { ++depth; }
        ~DepthStep() { --depth; }
    } const deeper(entryDepth_);
    if (!position.recognition.process(scopes))
        return;
    for (int i = 0; i < position.steps.count(); ++i) {
        PositionStep& step = position.steps[i];
        switch (step.kind) {
        case PositionStep::kSubform:
            if (step.subforms.count() > 0)
                convertSubform(SubForms, step.subforms[0], entry, doc, formName, scopes);
            break;
        case PositionStep::kSubpositions:
            ConvertSubPositions(step, entry.positions, doc, formName);
            break;
        case PositionStep::kCalc:
            step.assignments.Process(scopes);
            break;
        default:
            break;
        }
    }
}

void DocumentPart::ConvertSubform(SubFormListC& rows, FLDSUBFORM& def, JFStatementList& entry,
                                  JFStatementList& doc, StringC& formName)
{
    JFStatementListReferenceList scopes(Doc);
    scopesOfEntry(entry, doc, scopes);
    convertSubform(rows, def, entry, doc, formName, scopes);
}

void DocumentPart::convertSubform(SubFormListC& rows, FLDSUBFORM& def, JFStatementList& entry,
                                  JFStatementList& doc, StringC& formName,
                                  JFStatementListReferenceList& scopes)
{
    def.calc.Process(scopes);
    int print = def.print.GetInt(scopes);
    int const lineWrap = def.lineWrap.GetInt(scopes);
    if (print == kPrintAll && def.fields.count() > 0)
        print = kPrintFields;
    if (print == kPrintNever)
        return;
    if (!def.recognition.process(scopes))
        return;
    def.conCalc.Process(scopes);

    if (lineWrap == 1) {
        AddPositionsWithLineWrapExploding(*this, rows, def, entry, doc, formName, print);
        return;
    }
    if (print == kPrintAll || print == kPrintEmpty) {
        SubFormC row;
        AddPosition(row, def, entry, doc, formName);
        if (print == kPrintAll)
            for (int i = 0; i < entry.Size(); ++i)
                row.fields.AddField(entry[i], 0);
        ExplodeSubform(rows, row);
        return;
    }
    if (print != kPrintFields || def.fields.count() == 0)
        return;
    if (def.fields[0].name.contains(u'*'))
        convertPrefixFields(rows, def, entry, doc, formName);
    else
        convertNamedFields(rows, def, entry, doc, formName);
}

// FIELDS "PREFIX*": one row per entry statement whose name begins with the prefix (renamed to the
// prefix, as stored TCI files expect), then one per document global under "GLOBAL.PREFIX...".
void DocumentPart::convertPrefixFields(SubFormListC& rows, FLDSUBFORM& def, JFStatementList& entry,
                                       JFStatementList& doc, StringC& formName)
{
    FLDSUBFORMField const& pattern = def.fields[0];
    StringC const prefix(pattern.name.view().substr(0, static_cast<size_t>(pattern.name.find(u'*'))));
    if (prefix.is_null())
        return;
    for (int i = 0; i < entry.Size(); ++i) {
        JFStatement& statement = entry[i];
        if (!statement.name.startsWith(prefix))
            continue;
        statement.name = prefix;
        // The row's settings are evaluated over the entry next: its name index must know the new name.
        entry.NamesChanged();
        AddPositionWithField(rows, 0, statement, def, pattern.number, entry, doc, formName);
    }
    StringC const globalPrefix(kGlobalFieldPrefix);
    for (int i = 0; i < doc.Size(); ++i) {
        JFStatement& statement = doc[i];
        if (!(globalPrefix + statement.name).startsWith(prefix))
            continue;
        statement.active = 0;
        AddPositionWithField(rows, 1, statement, def, pattern.number, entry, doc, formName);
    }
}

// FIELDS "A,B:10": one row with the entry's first statement of each name, or else the document's
// globals named "GLOBAL.NAME"; a row that received nothing is dropped.
void DocumentPart::convertNamedFields(SubFormListC& rows, FLDSUBFORM& def, JFStatementList& entry,
                                      JFStatementList& doc, StringC& formName)
{
    SubFormC row;
    AddPosition(row, def, entry, doc, formName);
    StringC const globalPrefix(kGlobalFieldPrefix);
    for (int f = 0; f < def.fields.count(); ++f) {
        FLDSUBFORMField const& wanted = def.fields[f];
        if (JFStatement* statement = entry.FindData(wanted.name, 0)) {
            row.fields.AddField(*statement, wanted.number);
            continue;
        }
        if (!wanted.name.startsWith(globalPrefix))
            continue;
        std::u16string_view const globalName =
            wanted.name.view().substr(static_cast<size_t>(globalPrefix.length()));
        for (int i = 0; i < doc.Size(); ++i) {
            JFStatement& statement = doc[i];
            if (statement.name.view() != globalName)
                continue;
            statement.active = 0;
            row.fields.AddFieldAsFIELD(statement, wanted.number);
        }
    }
    if (row.fields.count() > 0)
        ExplodeSubform(rows, row);
}

// --- one row --------------------------------------------------------------------------------------

void DocumentPart::AddPosition(SubFormC& row, FLDSUBFORM& def, JFStatementList& entry, JFStatementList& doc,
                               StringC& formName)
{
    if (rowScopes_ == nullptr || rowScopes_->GetDocumentData() != Doc) {
        rowScopes_ = std::make_unique<JFStatementListReferenceList>(Doc);
        addScope(*rowScopes_, xGLOBALs, &doc, true);
        addScope(*rowScopes_, DGLOBALDOTs, &doc, true);
        addScope(*rowScopes_, xLOCALs, &entry, false);
        addScope(*rowScopes_, DRECORDDOTs, &entry, false);
        addScope(*rowScopes_, DJOBs, &JobData, false);
    }
    JFStatementListReferenceList& scopes = *rowScopes_;
    scopes[kRowScopeGlobal].list = &doc;
    scopes[kRowScopeGlobalDollar].list = &doc;
    scopes[kRowScopeLocal].list = &entry;
    scopes[kRowScopeRecord].list = &entry;

    row.FlushAll();
    row.name = def.GetSubformNo(scopes);
    fillRowDesigns(row, def, scopes);
    if (row.name.is_null()) {
        row.height = 0;
        return;
    }
    if (row.tableControl != 0) {
        row.height = 0;
        row.width = 0;
    } else if (def.heightGiven) {
        row.width = 0;
        StringC const height = def.height.Get(scopes);
        if (height.is_used())
            row.height = height.convert2pt(StringC::MeasureCentimetre);
    } else {
        measureRow(row, entry, doc, formName);
        if (row.name.is_null())
            return;
    }

    fillRowReserve(row, def, scopes);
    fillRowSettings(row, def, scopes);
}

// The row's design sub-form, its height (measured when it grows with its content) and, when the
// page breaking estimates widths, its width. An unknown sub-form empties the row's name while
// undefined positions are ignored.
void DocumentPart::measureRow(SubFormC& row, JFStatementList& entry, JFStatementList& doc, StringC& formName)
{
    DesignRegistryI& registry = RequireDesignRegistry(u"looking up design subforms");
    StringC error;
    XDesign_PageSubform* subform = registry.getSubform(formName, row.name, error);
    if (subform == nullptr && row.name.startsWith(kGlobalSubformPrefix)) {
        StringC const shortName(row.name.view().substr(StringC(kGlobalSubformPrefix).view().size()));
        StringC shortError;
        subform = registry.getSubform(formName, shortName, shortError);
        if (subform == nullptr)
            error = shortError;
    }
    if (subform == nullptr) {
        if (GlCommonSettings.ignoreUndefinedPositions != 0) {
            row.name.flush();
            row.height = 0;
            row.width = 0;
            return;
        }
        SysLog.Exit2(kSubformNotFoundExitCode, StringC(u"error determining height of subform '%1%' %2%"),
                     StringC(u"Fehler bei der Bestimmung der Hoehenangabe des SubForms '%1%' %2%"), row.name,
                     error, StringC(), StringC());
    }
    row.pageSubform = subform;
    if (subform->place.isSizeAbleY()) {
        XDesign_PageSubform const* page = FirstPage.DesignPage;
        if (page == nullptr || page->contentAreas.count() == 0)
            SysLog.Exit2(kSubformNotMeasurableExitCode, StringC(u"error determining height of subform '%1%'"),
                         StringC(u"Fehler bei der Bestimmung der Hoehenangabe des SubForms '%1%' %2%"),
                         row.name, StringC(), StringC(), StringC());
        XDesign_Place const& area = page->contentAreas[0].place;
        float const height = area.h > kHighAreaLimit ? area.h - kHighAreaReduction : area.h;
        BVFieldList documentFields;
        BVFieldList entryFields;
        BuildBVFieldList(doc, documentFields);
        BuildBVFieldList(entry, entryFields);
        XDesign_Point const measured =
            RequireDocumentDesigns(u"measuring subforms in the template model")
                .getDimension(*subform, documentFields, entryFields, XDesign_Point(area.w, height),
                              row.transPromoResults);
        row.height = measured.y;
    } else {
        row.height = subform->place.h;
    }
    if (GlPDFSettings.estimateWidthForPageBreak)
        row.width = subform->place.isSizeAbleX() ? subform->place.minW : subform->place.w;
    else
        row.width = 0;
}

void DocumentPart::AddPositionWithField(SubFormListC& rows, int asField, JFStatement& field, FLDSUBFORM& def,
                                        int lineLength, JFStatementList& entry, JFStatementList& doc,
                                        StringC& formName)
{
    SubFormC row;
    AddPosition(row, def, entry, doc, formName);
    if (asField == 1)
        row.fields.AddFieldAsFIELD(field, lineLength);
    else
        row.fields.AddField(field, lineLength);
    ExplodeSubform(rows, row);
}

// --- exploding by lines ---------------------------------------------------------------------------

void DocumentPart::ExplodeSubform(SubFormListC& rows, SubFormC& row)
{
    int32_t protection = row.protect;
    if (row.wrapTable.is_used()) {
        if (TableSubforms const* table = GlTableSubformsList.Find(row.wrapTable))
            protection = table->protect == TableSubforms::kProtectUnset ? GlCommonSettings.autoProtectTables
                                                                        : table->protect;
        else
            SysLog.Error2NotRepeat(StringC(u"warning: can't find table '%1%'"),
                                   StringC(u"Warnung: Konnte das Object TABLE '%1%' nicht finden"),
                                   row.wrapTable, StringC(), StringC(), StringC());
    }
    bool breaking = BreakNessesary(row);

    SubFormListC* target = &rows;
    if ((breaking && protection != 0) || row.wrapTable.is_used()) {
        SubFormC& group = rows.AddNew();
        group.TakeOverBaseValue(row);
        group.protect = protection;
        group.tableName = row.wrapTable;
        target = &group.subForms;
    }

    SubFormC& first = target->AddNew();
    startLineRow(first, row);
    if (!breaking)
        first.pageBreak = row.pageBreak;
    else if (breaksBefore(row.pageBreak))
        first.pageBreak = kBreakBefore;
    fillLineRow(first, row, breaking);
    while (breaking) {
        breaking = BreakNessesary(row);
        SubFormC& next = target->AddNew();
        startLineRow(next, row);
        if (!breaking && breaksAfter(row.pageBreak))
            next.pageBreak = kBreakAfter;
        fillLineRow(next, row, breaking);
    }
}

StringC DocumentPart::BreakLine(StringC& text, int lineLength)
{
    // A negative length, which only a faulty FIELDS setting gives, sets no limit.
    if (lineLength < 0)
        lineLength = 0;
    int const lineFeed = text.find(u'\n');
    if ((lineLength == 0 || lineLength >= text.length()) && lineFeed < 0) {
        StringC whole = text;
        text.flush();
        return whole;
    }
    if (lineFeed >= 0 && lineFeed <= lineLength)
        return takeFront(text, lineFeed, 1);

    trimLineWhiteSpace(text, false);
    // What is left fits the line: the white space cut away held the rest.
    if (lineLength >= text.length()) {
        StringC whole = text;
        text.flush();
        return whole;
    }
    std::u16string_view const units = text.view();
    size_t const at = static_cast<size_t>(lineLength);
    if (units[at] == u' ') {
        StringC line = takeFront(text, lineLength, 1);
        trimLineWhiteSpace(text, true);
        return line;
    }
    size_t blank = units.substr(0, at + 1).rfind(u' ');
    if (blank != std::u16string_view::npos && blank > 0) {
        StringC line = takeFront(text, static_cast<int>(blank), 1);
        trimLineWhiteSpace(text, true);
        return line;
    }
    return takeFront(text, lineLength, 0);
}

int DocumentPart::BuildBVFieldList(JFStatementList& statements, BVFieldList& target)
{
    for (int i = 0; i < statements.Size(); ++i) {
        JFStatement const& statement = statements[i];
        if (statement.type == jfGlobal && statement.active == 0)
            continue;
        target.AddAsPointer(std::make_unique<BVField>(statement.name, statement.value));
    }
    return statements.Size();
}

bool BreakNessesary(SubFormC& row)
{
    bool needed = false;
    for (int i = 0; i < row.fields.count(); ++i) {
        FieldC& field = row.fields[i];
        if (fieldNeedsBreaking(field))
            needed = true;
    }
    return needed;
}
