// The Calc functions on the data of the document being evaluated: fields, position entries and
// groups tested and changed, composed pages and sheets counted, CALCBLOCK objects run, manual sets
// composed and counted, OMR mark texts built and the document written as XML.
//
// None of them owns what it reads: the document, its parts and pages belong to the run, the blocks
// to the TCI file. Missing documents, entries, fields and arguments give the plain results of the
// function table; only an unknown or endlessly recursive CALCBLOCK and an unwritable XML dump end
// the run.
#include "statements/CalcDocumentFunctions.h"

#include <algorithm>
#include <vector>

#include "core/EventLogC.h"
#include "core/XML_File.h"
#include "statements/CalcCall.h"
#include "statements/CalcStrip.h"
#include "statements/FileOccurrenceListC.h"
#include "statements/ICalcBlocks.h"
#include "statements/JFStatementList.h"
#include "statements/JFStatementListReferenceList.h"
#include "statements/PNC.h"
#include "statements/ScopeDocument.h"

// Each evaluator takes its arguments and scopes from a CalcCall and leaves its answer in
// call.result(); the table at the end ties it to a function code and argument limits, and
// calcDocumentFunctionRows hands that table out. Evaluators that return early without an answer
// leave the result as they found it. Two pieces of state outlive a single call: the stack of
// running blocks, through which nested CALCBLOCK calls see each other, and CheckedFiles, which the
// manual-set composition asks whether a file exists. resetCheckedFiles empties the latter, so that
// later questions do not meet earlier answers.
void resetCheckedFiles()
{
    CheckedFiles.Flush();
}

namespace {

// In these English and German pairs the placeholders take the texts handed to Exit2 or Error2 in
// order: for the cycle message %1% is the block's name and %2% the chain of calls.
constexpr char16_t const* kUndefinedBlockEN = u"calling of an undefined CalcBlock '%1%'";
constexpr char16_t const* kUndefinedBlockDE = u"Aufruf eines nicht definierten CalcBlock '%1%'";
constexpr char16_t const* kBlockCycleEN = u"CalcBlock '%1%' calls itself through '%2%'";
constexpr char16_t const* kBlockCycleDE = u"CalcBlock '%1%' ruft sich selbst ueber '%2%' auf";
constexpr char16_t const* kWriteDocAsXmlEN = u"error opening WRITEDOCASXML file '%1%'";
constexpr char16_t const* kWriteDocAsXmlDE = u"Der WRITEDOCASXML-File '%1%' liess sich nicht oeffnen.";
constexpr char16_t const* kNoManualFileEN = u"ComposeManaulSet: there is no existing file for the manual order '%1%'";
constexpr char16_t const* kNoManualFileDE =
    u"ComposeManaulSet: Fuer die Manual-Order '%1%' wurde kein gueltiger File gefunden";

void setTruth(CalcCall& call, bool value)
{
    call.result() = value ? u"1" : u"0";
}

StringC strippedArg(CalcCall& call, int i)
{
    StringC value = call.arg(i);
    stripCalcBlanks(value);
    return value;
}

StringC trimmedArg(CalcCall& call, int i)
{
    StringC value = call.arg(i);
    value.trim();
    return value;
}

// --- fields, positions and groups -------------------------------------------------------------------

template <bool (JFStatementListReferenceList::*Test)(StringC const&) const>
void evalOnPath(CalcCall& call)
{
    // One body serves three rows, the deleting one included. The emptiness check comes first, so a
    // blank path gives "0" without Test being called and nothing is deleted.
    StringC path = trimmedArg(call, 0);
    setTruth(call, path.is_used() && (call.scopes().*Test)(path));
}

// The lowest index wins when several scopes are global. The list still belongs to its scope, and
// the caller must handle nullptr when no scope is global.
JFStatementList* firstGlobalList(JFStatementListReferenceList const& scopes)
{
    for (int i = 0; i < scopes.Size(); ++i)
        if (scopes[i].isGlobal)
            return scopes[i].list;
    return nullptr;
}

void evalPositionExists(CalcCall& call)
{
    // Entry and field names are trimmed and put in upper case before the search, but the value is
    // passed on exactly as given, so its blanks and letter case reach PositionExists.
    StringC entry = trimmedArg(call, 0).to_upper();
    if (entry.is_null()) {
        setTruth(call, false);
        return;
    }
    StringC field = trimmedArg(call, 1).to_upper();
    StringC value = call.arg(2);
    JFStatementList const* list = firstGlobalList(call.scopes());
    setTruth(call, list != nullptr && list->PositionExists(entry, field, value) != 0);
}

void evalPositionEntryValue(CalcCall& call)
{
    // Tries path[0], path[1] and so on, and gives the result field of the first entry whose key
    // field equals the key value. With path "ITEM" and a match in the second entry, the answer is
    // read from "ITEM[1]." followed by the result field. An empty key value is allowed and matches
    // an entry whose key field reads as empty.
    StringC path = strippedArg(call, 0);
    StringC keyField = strippedArg(call, 1);
    StringC keyValue = strippedArg(call, 2);
    StringC resultField = strippedArg(call, 3);
    // The index is appended here, so a path must not bring its own: "ITEM[2]" would turn into
    // "ITEM[2][0]".
    if (path.is_null() || keyField.is_null() || resultField.is_null() || path.endsWith(StringC(u"]"))
        || path.endsWith(StringC(u".")))
        return;
    JFStatementListReferenceList const& scopes = call.scopes();
    for (int i = 0;; ++i) {
        StringC entry = path + u"[" + StringC(i, 10) + u"]";
        // The first missing index is the only end of the loop besides a match. Entries must
        // therefore be numbered without gaps from 0, and without a match the result stays
        // untouched.
        if (!scopes.PositionEntryExists(entry))
            return;
        if (scopes.FindField(entry + u"." + keyField) == keyValue) {
            call.result() = scopes.FindField(entry + u"." + resultField);
            return;
        }
    }
}

// A bare field name names the entry as written; any other argument names it by its value.
StringC entryNameOf(CalcCall& call, int i)
{
    if (i >= call.count())
        return StringC();
    // The node is looked at before anything is evaluated, because evaluating a field would give
    // its content instead of its name.
    if (call.argNode(i).kind == PN_FIELD)
        return call.argNode(i).text;
    return strippedArg(call, i);
}

void mergeEntries(CalcCall& call, bool move)
{
    StringC sourceName = entryNameOf(call, 0);
    StringC targetName = entryNameOf(call, 1);
    JFStatementList* source = call.scopes().GetPositionEntry(sourceName, 0);
    JFStatementList* target = call.scopes().GetPositionEntry(targetName, 0);
    // An entry merged with itself is left alone; on a move, the Flush below would otherwise empty
    // the very entry that was just filled.
    if (source == nullptr || target == nullptr || source == target)
        return;
    target->AddList(*source);
    // Flushing must follow AddList, which still reads the source.
    if (move)
        source->Flush();
}

void evalCopyFields(CalcCall& call)
{
    mergeEntries(call, /*move=*/false);
}

void evalMoveFields(CalcCall& call)
{
    mergeEntries(call, /*move=*/true);
}

void evalGroupExists(CalcCall& call)
{
    StringC name = call.arg(0);
    name.to_upper();
    // HasDocument is asked first, so HasGroup runs only when there is a document. The name is put
    // in upper case but not stripped of blanks.
    setTruth(call, call.scopes().HasDocument() && call.scopes().HasGroup(name));
}

// --- pages and sheets -------------------------------------------------------------------------------

template <int (ScopeDocument::*CountIn)(StringC const&) const>
void evalCountInDocument(CalcCall& call)
{
    JFStatementListReferenceList const& scopes = call.scopes();
    StringC printer = strippedArg(call, 0);
    // GetDocumentData is dereferenced only after HasDocument has agreed; without a document the
    // count is 0. The printer argument is optional and is handed to the counting method as it is,
    // even when empty.
    int total = scopes.HasDocument() ? (scopes.GetDocumentData()->*CountIn)(printer) : 0;
    call.result() = StringC(total, 10);
}

// --- CALCBLOCK --------------------------------------------------------------------------------------

// The blocks running now, outermost first. A block that is asked for while it runs would call
// itself without end; the chain is named in the message that ends the run instead.
std::vector<StringC>& runningBlocks()
{
    static std::vector<StringC> running;
    return running;
}

// Keeps a block on the stack exactly as long as it runs, also when an exception leaves it. The
// destructor removes the last name, whichever it is, so guards must end in reverse order of
// creation; a copy would remove a name twice and is therefore forbidden.
class RunningBlock
{
  public:
    explicit RunningBlock(StringC const& name) { runningBlocks().push_back(name); }
    ~RunningBlock() { runningBlocks().pop_back(); }
    RunningBlock(RunningBlock const&) = delete;
    RunningBlock& operator=(RunningBlock const&) = delete;
};

// Must be called before the name is pushed, or the block would find itself. The chain starts at
// the block's earlier call: with A, B and C running and B asked for again, it reads "B -> C -> B"
// and leaves out A.
void checkNotRunning(StringC const& name)
{
    std::vector<StringC> const& running = runningBlocks();
    auto first = std::find(running.begin(), running.end(), name);
    if (first == running.end())
        return;
    StringC chain;
    for (auto it = first; it != running.end(); ++it)
        chain.append(*it).append(u" -> ");
    chain.append(name);
    SysLog.Exit2(kCalcBlockCycleExitCode, kBlockCycleEN, kBlockCycleDE, name, chain, StringC(), StringC());
}

void evalCalcBlock(CalcCall& call)
{
    // Stays "0" when there are no arguments or all names are blank; one completed block makes it
    // "1".
    call.result() = u"0";
    for (int i = 0; i < call.count(); ++i) {
        StringC name = strippedArg(call, i);
        name.trim().to_upper();
        if (name.is_null())
            continue;
        // Exit2 is relied on to end the run, since pGlCalcBlocks is used below without another
        // check.
        if (pGlCalcBlocks == nullptr || !pGlCalcBlocks->HasCalcBlock(name))
            SysLog.Exit2(kUndefinedCalcBlockExitCode, kUndefinedBlockEN, kUndefinedBlockDE, name, StringC(),
                         StringC(), StringC());
        checkNotRunning(name);
        // The guard ends with each pass of the loop, so naming the same block twice in one call
        // runs it twice and is no cycle.
        RunningBlock running(name);
        pGlCalcBlocks->RunCalcBlock(name, call.scopes());
        call.result() = u"1";
    }
}

// --- manual sets ------------------------------------------------------------------------------------

void evalComposeManualSet(CalcCall& call)
{
    StringC setText = strippedArg(call, 0);
    if (call.count() < 2) {
        call.result() = setText;
        return;
    }
    StringC orderText = strippedArg(call, 1);
    FileOccurrenceListC set(setText);
    FileOccurrenceListC order(orderText);
    // Only the first file of the order that exists is merged into the set; the ones after it are
    // not looked at.
    for (int i = 0; i < order.count(); ++i) {
        FileOccurrenceC occurrence = order[i];
        if (!CheckedFiles.ExistsFile(occurrence))
            continue;
        int known = set.Find(occurrence.fileName);
        // A negative index means the file is not in the set yet. For a known file the larger count
        // wins and the two are not added up: 2 in the set and 3 in the order give 3.
        if (known < 0)
            set.Add(occurrence);
        else
            set[known].count = std::max(set[known].count, occurrence.count);
        call.result() = set.to_String();
        return;
    }
    // Reached when no file of the order exists, also when the order has no entries. The error is
    // logged and the set text is returned unchanged.
    SysLog.Error2(kNoManualFileEN, kNoManualFileDE, orderText, StringC(), StringC(), StringC());
    call.result() = setText;
}

void evalCountManualSet(CalcCall& call)
{
    FileOccurrenceListC set(strippedArg(call, 0));
    // Counts the entries of the list, not their occurrences: two files with counts 2 and 3 give 2.
    call.result() = StringC(set.count(), 10);
}

// --- OMR marks --------------------------------------------------------------------------------------

struct OmrWord
{
    // Must be in upper case, because evalOmr compares it with the element after to_upper.
    char16_t const* word;
    char16_t const* marks;
};

// Elements that stand for one mark each.
constexpr OmrWord kOmrWords[] = {
    {u"1", u"I"}, {u"I", u"I"},   {u"0", u"I0"},  {u" ", u"I0"},
    {u"E", u"E"}, {u"EVEN", u"E"}, {u"O", u"O"}, {u"ODD", u"O"},
};

// "count>FIELD" or "count<FIELD": the field's number over count marks, ">" least significant bit
// first, "<" most significant bit first.
void appendOmrNumber(CalcCall& call, StringC element, StringC& out)
{
    // Without either sign the direction is ">", so "4:NUM" is read like "4>NUM"; if both signs
    // occur, ">" wins.
    char16_t direction = element.contains(u'>') ? u'>' : element.contains(u'<') ? u'<' : u'>';
    element.replace_all(u'<', u':').replace_all(u'>', u':');
    std::vector<StringC> pieces = element.split(StringC(u":"));
    if (pieces.size() < 2)
        return;
    // A count below 1 is raised to 1. If NUM holds 5, "4<NUM" becomes "I4<5": the number is only
    // written out here, not split into bits.
    int count = std::max(1, pieces[0].to_int());
    out.append(u'I').append(StringC(count, 10)).append(direction).append(call.scopes().FindField(pieces[1]));
}

void evalOmr(CalcCall& call)
{
    // Marks are appended in argument order: "1", "E" and "4>NUM" with NUM holding 5 give "IEI4>5".
    // An element that is neither a known word nor has a separator adds nothing.
    StringC& out = call.result();
    for (int i = 0; i < call.count(); ++i) {
        StringC element = call.arg(i);
        element.to_upper().trim();
        // Trimming has removed any blanks, so a blank or empty argument is turned back into the
        // single blank that the table lists; it gives "I0".
        if (element.is_null())
            element = u" ";
        auto word = std::find_if(std::begin(kOmrWords), std::end(kOmrWords),
                                 [&](OmrWord const& row) { return element == row.word; });
        if (word != std::end(kOmrWords))
            out.append(word->marks);
        else
            appendOmrNumber(call, element, out);
    }
}

// --- document output --------------------------------------------------------------------------------

void evalWriteDocAsXml(CalcCall& call)
{
    StringC fileName = strippedArg(call, 0);
    // Without a document there is nothing to dump.
    if (fileName.is_null() || !call.scopes().HasDocument())
        return;
    XML_File file;
    // The whole document is serialized into the XML_File object before the output file is written.
    call.scopes().SerializeDocumentToXMLBit(file);
    if (!file.writeFile(fileName))
        SysLog.Exit2(kWriteDocAsXmlExitCode, kWriteDocAsXmlEN, kWriteDocAsXmlDE, fileName, StringC(), StringC(),
                     StringC());
}

void evalNothing(CalcCall&) {}

constexpr int kAny = CalcFunctionRow::kAnyNumber;

// Designated initializers must keep the order in which CalcFunctionRow declares its members.
// Evaluators whose min_args is 0 have to cope with no arguments themselves.
constexpr CalcFunctionRow kDocumentRows[] = {
    {.code = PN_FIELDENTRYEXISTS, .min_args = 1, .max_args = 1, .short_result = u"0",
     .eval = &evalOnPath<&JFStatementListReferenceList::FieldEntryExists>},
    {.code = PN_POSITIONENTRYEXISTS, .min_args = 1, .max_args = 1, .short_result = u"0",
     .eval = &evalOnPath<&JFStatementListReferenceList::PositionEntryExists>},
    {.code = PN_POSITIONENTRYDELETE, .min_args = 1, .max_args = 1, .short_result = u"0",
     .eval = &evalOnPath<&JFStatementListReferenceList::PositionEntryDelete>},
    {.code = PN_POSITIONEXISTS, .min_args = 1, .max_args = 3, .short_result = u"0", .eval = &evalPositionExists},
    {.code = PN_POSITIONENTRYVALUE, .min_args = 4, .max_args = 4, .eval = &evalPositionEntryValue},
    {.code = PN_COPYFIELDS, .min_args = 0, .max_args = 2, .eval = &evalCopyFields},
    {.code = PN_MOVEFIELDS, .min_args = 0, .max_args = 2, .eval = &evalMoveFields},
    {.code = PN_GROUPEXISTS, .min_args = 1, .max_args = 1, .eval = &evalGroupExists},
    {.code = PN_GETPAGESINDOCUMENT, .min_args = 0, .max_args = 1, .eval = &evalCountInDocument<&ScopeDocument::PagesInDocument>},
    {.code = PN_GETSHEETSINDOCUMENT, .min_args = 0, .max_args = 1, .eval = &evalCountInDocument<&ScopeDocument::SheetsInDocument>},
    {.code = PN_CALCBLOCK, .min_args = 0, .max_args = kAny, .eval = &evalCalcBlock},
    {.code = PN_COMPOSEMANUALSET, .min_args = 1, .max_args = 2, .eval = &evalComposeManualSet},
    {.code = PN_COUNTMANUALSET, .min_args = 1, .max_args = 1, .short_result = u"0", .eval = &evalCountManualSet},
    {.code = PN_OMR, .min_args = 0, .max_args = kAny, .eval = &evalOmr},
    {.code = PN_WRITEDOCASXML, .min_args = 1, .max_args = 1, .eval = &evalWriteDocAsXml},
    {.code = PN_JFPREVIEW, .min_args = 0, .max_args = 0, .eval = &evalNothing},
};

} // namespace

std::span<CalcFunctionRow const> calcDocumentFunctionRows()
{
    // The span points into a constant array with static storage, so it stays valid for the whole
    // run.
    return kDocumentRows;
}
