/*
 * Builds the text of a chart table from a list of named values. A statement's name is split into a
 * column part and a row part, and each part becomes a position: read as a number, read as letters,
 * or looked up among the names met so far. The value is stored there in a ChartTableC. Generated
 * and fixed names go in after the cells, because the number of columns and rows is known only
 * then, and mirroring comes last. An unknown source keyword falls back to letters for columns and
 * numbers for rows, which fits names like B3.
 */
#include "xfa/charts/BuildChartTable.h"

#include <climits>
#include <string>
#include <unordered_map>

#include "core/EventLogC.h"
#include "core/ListT.h"
#include "statements/CalcCall.h"
#include "statements/CalcFunctionTable.h"
#include "statements/CalcLookupFunctions.h"
#include "statements/JFStatementList.h"
#include "statements/JFStatementListReferenceList.h"
#include "xfa/charts/ChartTableC.h"

namespace {

constexpr int kSameTypeExit = -24;
constexpr int kAlphabet = 26;

const StringC kSameTypeOccEN(
    u"error in Calc Command BUILDCHARTTABLE: ColumnSource and RowSource has the same type OCCNAME");
const StringC
    kSameTypeOccDE(u"Im Calc-Befehl BUILDCHARTTABLE hat ColumnSource und RowSource den selben Typ OCCNAME");
const StringC
    kSameTypeEN(u"error in Calc Command BUILDCHARTTABLE: ColumnSource and RowSource has the same type and "
                u"there is no Separator defined");
const StringC
    kSameTypeDE(u"Im Calc-Befehl BUILDCHARTTABLE hat ColumnSource und RowSource den selben Typ und es ist "
                u"kein Separator definiert");
const StringC kBeyondBoundEN(u"chart table cell '%1%' beyond 10000 rows or columns ignored");
const StringC
    kBeyondBoundDE(u"Diagrammtabellen-Zelle '%1%' jenseits von 10000 Zeilen oder Spalten ignoriert");

// Shared by all calls, so after the first warning later tables drop such cells silently until
// resetChartTableWarning clears it.
bool beyondBoundWarned = false;

enum class SourceKind { FieldName, FieldNumber, FieldLetters, FieldOccurrence, Node, NodeOccurrence };

// Takes its text by value because upper-casing changes it in place. Of the two occurrence forms
// only the prefix is tested; what follows the colon is not kept.
SourceKind sourceKind(StringC text, SourceKind otherwise)
{
    text.to_upper();
    if (text == u"FIELDNAME")
        return SourceKind::FieldName;
    if (text == u"FIELDNUMBER")
        return SourceKind::FieldNumber;
    if (text == u"FIELDALPHANUMBER")
        return SourceKind::FieldLetters;
    if (text.startsWith(u"FIELDOCCURNAME:"))
        return SourceKind::FieldOccurrence;
    if (text == u"NODENAME" || text == u"NODENUMBER" || text == u"NODEALPHANUMBER")
        return SourceKind::Node;
    if (text.startsWith(u"NODEOCCURNAME:"))
        return SourceKind::NodeOccurrence;
    return otherwise;
}

bool isNodeKind(SourceKind kind)
{
    return kind == SourceKind::Node || kind == SourceKind::NodeOccurrence;
}

// Names takes the names from the source, FirstEntry lets the first data column or row serve as
// names, and Fix uses a list given in the text.
enum class NameMode { Names, FirstEntry, Fix };

struct NameSetting
{
    NameMode mode = NameMode::Names;
    ListT<StringC> fixed;
};

// FIX:Jan#Feb gives the names Jan and Feb. The keyword is tested on an upper-cased copy, but the
// list is cut from the original text after the four-character prefix, so the names keep their
// case. Text that is neither keyword, the empty one included, leaves the mode at Names.
NameSetting nameSetting(StringC const& text)
{
    NameSetting setting;
    StringC upper(text);
    upper.to_upper();
    if (upper == u"FIRSTENTRY") {
        setting.mode = NameMode::FirstEntry;
    } else if (upper.startsWith(u"FIX:")) {
        setting.mode = NameMode::Fix;
        StringC list(text.view().substr(4));
        list.tokenizer(u'#', setting.fixed, false);
    }
    return setting;
}

struct Options
{
    bool mirror = false;
    StringC separator;
};

// Words are parted at blanks, so a separator cannot contain one; if several are given, the last
// wins. MIRROR SEPARATOR=_ turns mirroring on and, with the ten characters of the keyword cut off,
// leaves _ as separator.
Options readOptions(StringC text)
{
    Options options;
    ListT<StringC> words;
    text.to_upper().tokenizer(u' ', words, true);
    for (int i = 0; i < words.count(); ++i) {
        if (words[i] == u"MIRROR")
            options.mirror = true;
        else if (words[i].startsWith(u"SEPARATOR="))
            options.separator = StringC(words[i].view().substr(10));
    }
    return options;
}

// Names in order of first appearance, found by hash: a table may have thousands of them.
class NameList
{
  public:
    // The 1-based position of the name, or 0.
    int find(StringC const& name) const
    {
        const auto found = positions_.find(std::u16string(name.view()));
        return found == positions_.end() ? 0 : found->second;
    }
    // Call only after find has returned 0. A repeated name would get a second entry in the list
    // while the map kept its old position. The count is taken after adding, so the first name has
    // position 1 and 0 stays free for "not found".
    int append(StringC const& name)
    {
        names_.Add(name);
        positions_.emplace(std::u16string(name.view()), names_.count());
        return names_.count();
    }
    ListT<StringC> const& names() const { return names_; }

  private:
    ListT<StringC> names_;
    std::unordered_map<std::u16string, int> positions_;
};

// The index a number or letters source reads from its part.
int directIndex(SourceKind kind, StringC const& part)
{
    // Reached only for number and letters sources: locate handles names itself, and
    // BuildChartTable places no cells for the other kinds.
    return kind == SourceKind::FieldNumber ? part.to_int() : decodeALPHANo(part);
}

// Places the cells and collects the names of name sources.
class CellPlacer
{
  public:
    CellPlacer(SourceKind columnKind, SourceKind rowKind, StringC const& separator)
        : columnKind_(columnKind), rowKind_(rowKind), separator_(separator)
    {
    }

    void place(JFStatement const& statement, ChartTableC& table, bool columnCountsNames, bool rowCountsNames)
    {
        StringC columnPart, rowPart;
        SplitRowAndColumn(statement.name, separator_, columnPart, rowPart);
        int column = 0, row = 0;
        locate(columnPart, rowPart, column, row);
        // Zero means a part gave no index, for instance letters expected but a digit found, so the
        // field is not a table cell and is passed over without a warning.
        if (column <= 0 || row <= 0)
            return;
        // Must come before setElement, which grows the table to whatever position it is given. A
        // field ZZZZ1 with letters as columns would ask for column 456976.
        if (column > kMaxChartTableIndex || row > kMaxChartTableIndex) {
            if (!beyondBoundWarned)
                SysLog.Warn2(kBeyondBoundEN, kBeyondBoundDE, statement.name, StringC(), StringC(), StringC());
            beyondBoundWarned = true;
            return;
        }
        table.setElement(column, row, statement.value, columnCountsNames, rowCountsNames);
    }

    NameList columnNames;
    NameList rowNames;

  private:
    void locate(StringC const& columnPart, StringC const& rowPart, int& column, int& row)
    {
        const bool columnByName = columnKind_ == SourceKind::FieldName;
        const bool rowByName = rowKind_ == SourceKind::FieldName;
        if (!columnByName && !rowByName) {
            column = directIndex(columnKind_, columnPart);
            row = directIndex(rowKind_, rowPart);
        } else if (!columnByName) {
            // The direct index is worked out first, so that a field whose column reads as 0 does
            // not add its row part to the names and leave a row without data.
            column = directIndex(columnKind_, columnPart);
            row = rowNames.find(rowPart);
            if (row == 0 && column != 0)
                row = rowNames.append(rowPart);
        } else if (!rowByName) {
            row = directIndex(rowKind_, rowPart);
            column = columnNames.find(columnPart);
            if (column == 0 && row != 0)
                column = columnNames.append(columnPart);
        } else {
            // With names on both sides a new name is added only if both parts have text. An empty
            // part is therefore never in the lists, finds 0, and makes place drop the cell.
            column = columnNames.find(columnPart);
            row = rowNames.find(rowPart);
            if (columnPart.is_used() && rowPart.is_used()) {
                if (column == 0)
                    column = columnNames.append(columnPart);
                if (row == 0)
                    row = rowNames.append(rowPart);
            }
        }
    }

    SourceKind columnKind_;
    SourceKind rowKind_;
    StringC separator_;
};

// The names a source gives to n columns or rows of the table.
ListT<StringC> madeNames(SourceKind kind, ListT<StringC> const& collected, int n)
{
    // Collected names already stand in position order, so n is not needed; the other sources count
    // up to n, giving A, B, C for three columns, gaps in the data included.
    if (kind == SourceKind::FieldName)
        return collected;
    ListT<StringC> names;
    for (int i = 1; i <= n; ++i)
        names.Add(kind == SourceKind::FieldNumber ? StringC(i, 10) : codeALPHANo(i));
    return names;
}

// Row 1 with rowCountsNames set is index 0, the name row, while i + 1 leaves column 0 to the row
// names. A list longer than the data widens the table.
void placeColumnNames(ChartTableC& table, ListT<StringC> const& names)
{
    for (int i = 0; i < names.count(); ++i)
        table.setElement(i + 1, 1, names[i], false, true);
}

void placeRowNames(ChartTableC& table, ListT<StringC> const& names)
{
    for (int i = 0; i < names.count(); ++i)
        table.setElement(1, i + 1, names[i], true, false);
}

// The statements the function reads: the first scope of the current data.
JFStatementList const* dataScope(JFStatementListReferenceList const& scopes)
{
    for (int i = 0; i < scopes.Size(); ++i) {
        StringC const& prefix = scopes[i].prefix;
        if (prefix == u"LOCAL" || prefix == u"$record" || prefix.is_null())
            return scopes[i].list;
    }
    return nullptr;
}

void evalBuildChartTable(CalcCall& call)
{
    using calc_lookup::stripBlanks;
    StringC columnSource, rowSource;
    // With fewer than two arguments both sources stay empty, so the default letters and numbers
    // apply.
    if (call.count() >= 2) {
        columnSource = stripBlanks(call.arg(0));
        rowSource = stripBlanks(call.arg(1));
    }
    StringC& options = stripBlanks(call.arg(2));
    StringC& columnNames = stripBlanks(call.arg(3));
    StringC& rowNames = stripBlanks(call.arg(4));
    JFStatementList const* statements = dataScope(call.scopes());
    // Without a matching scope the call's result is left untouched.
    if (!statements)
        return;
    call.result() = BuildChartTable(columnSource, rowSource, options, columnNames, rowNames, *statements);
}

} // namespace

void SplitRowAndColumn(StringC const& name, StringC const& separator, StringC& first, StringC& second)
{
    if (name.is_null())
        return;
    first.flush();
    second.flush();
    // Only the first two pieces count; further ones are ignored.
    if (separator.is_used()) {
        ListT<StringC> pieces;
        name.tokenizer(separator, pieces, true);
        if (pieces.count() > 0)
            first = pieces[0];
        if (pieces.count() > 1)
            second = pieces[1];
        return;
    }
    auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    const bool leadingDigits = isDigit(name[0]);
    // The first character decides which kind of run comes first, so B3 gives B and 3, and 12AB
    // gives 12 and AB. The split is at the first change only: B3C gives B and 3C.
    int end = 1;
    while (end < name.length() && isDigit(name[end]) == leadingDigits)
        ++end;
    first = StringC(name.view().substr(0, static_cast<std::size_t>(end)));
    second = StringC(name.view().substr(static_cast<std::size_t>(end)));
}

// Base 26 with A as digit 0, plus 1 at the end: BA is 1 * 26 + 0 + 1 = 27. The loop goes on after
// the value is too large, so a later non-letter still gives 0.
int decodeALPHANo(StringC const& letters)
{
    long long number = 0;
    for (int i = 0; i < letters.length(); ++i) {
        const char16_t c = letters[i];
        int digit;
        if (c >= u'A' && c <= u'Z')
            digit = c - u'A';
        else if (c >= u'a' && c <= u'z')
            digit = c - u'a';
        else
            return 0;
        // Past 32 bits the value only needs to stay too large for any table.
        if (number < INT_MAX)
            number = number * kAlphabet + digit;
    }
    return number >= INT_MAX ? INT_MAX : static_cast<int>(number + 1);
}

// The inverse of decodeALPHANo, built from the last letter forwards: 27 starts as 26, gives A with
// 1 left over, then B in front, so BA.
StringC codeALPHANo(int n)
{
    StringC letters;
    if (n < 1)
        return letters;
    for (int rest = n - 1;; rest /= kAlphabet) {
        letters.prepend(static_cast<char16_t>(u'A' + rest % kAlphabet));
        if (rest < kAlphabet)
            break;
    }
    return letters;
}

StringC BuildChartTable(StringC const& columnSource, StringC const& rowSource, StringC const& optionText,
                        StringC const& columnNameText, StringC const& rowNameText,
                        JFStatementList const& statements)
{
    const SourceKind columnKind = sourceKind(columnSource, SourceKind::FieldLetters);
    const SourceKind rowKind = sourceKind(rowSource, SourceKind::FieldNumber);
    const Options options = readOptions(optionText);
    const NameSetting columnNames = nameSetting(columnNameText);
    const NameSetting rowNames = nameSetting(rowNameText);
    ChartTableC table;
    if (!isNodeKind(columnKind) && !isNodeKind(rowKind)) {
        if (columnKind == SourceKind::FieldOccurrence && rowKind == SourceKind::FieldOccurrence)
            SysLog.Exit2(kSameTypeExit, kSameTypeOccEN, kSameTypeOccDE, StringC(), StringC(), StringC(),
                         StringC());
        // Two parts of the same kind, such as two numbers, cannot be told apart by where digits
        // meet non-digits, so a separator is required.
        if (columnKind == rowKind && options.separator.is_null())
            SysLog.Exit2(kSameTypeExit, kSameTypeEN, kSameTypeDE, StringC(), StringC(), StringC(), StringC());
        // Occurrence names select nothing yet: such a table has only its fixed names.
        if (columnKind != SourceKind::FieldOccurrence && rowKind != SourceKind::FieldOccurrence) {
            CellPlacer placer(columnKind, rowKind, options.separator);
            // The settings cross over: row names stand in a column, so taking them from the first
            // entry makes column 1 the name column, and column names likewise claim row 1.
            for (int i = 0; i < statements.Size(); ++i)
                placer.place(statements[i], table, rowNames.mode == NameMode::FirstEntry,
                             columnNames.mode == NameMode::FirstEntry);
            // A single field B3 holding 7 yields rows 1 to 3 and columns A and B, although only
            // one cell has data.
            if (rowNames.mode == NameMode::Names)
                placeRowNames(table, madeNames(rowKind, placer.rowNames.names(), table.getNoRows()));
            if (columnNames.mode == NameMode::Names)
                placeColumnNames(table,
                                 madeNames(columnKind, placer.columnNames.names(), table.getNoColumns()));
        }
    }
    if (columnNames.mode == NameMode::Fix)
        placeColumnNames(table, columnNames.fixed);
    if (rowNames.mode == NameMode::Fix)
        placeRowNames(table, rowNames.fixed);
    // Mirroring after the names are set carries them along: column names become row names and the
    // reverse.
    if (options.mirror)
        table.mirror();
    return table.asString();
}

void registerCalcChartTableFunction()
{
    CalcFunctionTable::Register({PN_BUILDCHARTTABLE, 0, 5, u"", &evalBuildChartTable});
}

void resetChartTableWarning()
{
    beyondBoundWarned = false;
}
