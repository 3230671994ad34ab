/*
 * Evaluates decision tables: the first row whose conditions all hold supplies the result. Loading
 * turns each cell's text into an operator with its operands and pads the columns to equal length,
 * so that one row index fits them all. Evaluation expands the column values once, walks the rows
 * from the top and compares by each column's data type. A comparison also tells whether it was
 * possible at all, and the cell's operator decides what an impossible one means.
 */
#include "transpromo/TP_RuleTableC.h"

#include <algorithm>
#include <exception>

#include "core/DateTimeC.h"
#include "transpromo/TP_LiteralText.h"
#include "transpromo/TP_VariablesC.h"

namespace {

// The name that marks a result column.
constexpr const char16_t* kReturnValue = u"__returnValue__";

// The three pieces "a", "...", "b" of a list make a range.
constexpr const char16_t* kRangeEllipsis = u"...";

// Escapes a cell may use for characters that would otherwise read as operators, resolved in this
// order after the quote and the line feed.
constexpr char16_t kEscapable[] = {u'!', u'=', u'<', u'>', u'[', u']'};

// Turns raw cell text into the operand to compare. Trimming comes before the quotes are dropped,
// so blanks inside quotes survive: `" a "` keeps both. The outer quotes go before the escapes are
// resolved, so `"a\""` ends as `a"`. Entities come last, so a character they produce is not taken
// for part of an escape.
StringC operandOf(StringC text)
{
    text.trim();
    if (text.length() > 1) {
        const char16_t first = text[0];
        const char16_t last = text[text.length() - 1];
        if ((first == u'"' && last == u'"') || (first == u'\'' && last == u'\'')) {
            text.remove(text.length() - 1, 1);
            text.remove(0, 1);
        }
    }
    text.replace_all(StringC(u"\\\""), StringC(u"\""));
    text.replace_all(StringC(u"\\n"), StringC(u"\n"));
    for (const char16_t c : kEscapable) {
        const char16_t escaped[] = {u'\\', c, 0};
        text.replace_all(StringC(escaped), StringC(c));
    }
    text.resolveEntitys();
    return text;
}

// `count` must not exceed the length, or substr throws; the callers pass the length of an operator
// they have just found.
StringC restAfter(const StringC& text, int count)
{
    StringC rest(text.view().substr(static_cast<std::size_t>(count)));
    rest.trim();
    return rest;
}

// --- comparing by type: each returns -1, 0 or 1, or nothing when the two cannot be compared ---

int compareOrdered(auto a, auto b)
{
    // Two values count as equal when neither is less. A NaN would thus equal everything, which is
    // why compareAs rejects it beforehand.
    return a < b ? -1 : (b < a ? 1 : 0);
}

struct Comparison
{
    bool valid;
    int order;
};

Comparison compareAs(TPDataTypeE type, const StringC& a, const StringC& b)
{
    switch (type) {
    case TPDataTypeString:
        // Compares UTF-16 code units: case matters, and "10" sorts before "9". Numeric order needs
        // a number or real column.
        return {true, compareOrdered(a.view(), b.view())};
    case TPDataTypeNumber:
        return {true, compareOrdered(a.to_longlong(), b.to_longlong())};
    case TPDataTypeReal: {
        const long double x = a.to_longdouble();
        const long double y = b.to_longdouble();
        if (x != x || y != y) // not a number: every comparison is false
            return {false, 0};
        return {true, compareOrdered(x, y)};
    }
    case TPDataTypeDate: {
        DateTimeC x;
        DateTimeC y;
        if (!x.setDate(a) || !y.setDate(b))
            return {false, 0};
        try {
            return {true, compareOrdered(x, y)};
        } catch (const std::exception&) {
            return {false, 0}; // a date the calendar cannot hold
        }
    }
    case TPDataTypeBoolean:
        return {true, compareOrdered(a.to_bool(), b.to_bool())};
    }
    return {false, 0};
}

// Answers the six plain comparison operators. When no comparison was possible the answer is no,
// except for "!=" on reals, where a NaN differs from everything.
bool singleHit(int kind, TPDataTypeE type, const StringC& value, const StringC& operand)
{
    const Comparison c = compareAs(type, value, operand);
    if (!c.valid)
        return kind == TP_CellC::NotEqual && type == TPDataTypeReal;
    switch (kind) {
    case TP_CellC::Equal:
        return c.order == 0;
    case TP_CellC::Less:
        return c.order < 0;
    case TP_CellC::Greater:
        return c.order > 0;
    case TP_CellC::LessOrEqual:
        return c.order <= 0;
    case TP_CellC::GreaterOrEqual:
        return c.order >= 0;
    case TP_CellC::NotEqual:
        return c.order != 0;
    default:
        return false;
    }
}

// Whether the value equals one of the operands; nothing for a date list that stops at an operand
// that is no date.
struct ListAnswer
{
    // `found` counts only when this is true. Otherwise isHit answers no for the plain list or
    // range and yes for its negation.
    bool decided;
    bool found;
};

ListAnswer inList(TPDataTypeE type, const StringC& value, const ListT<StringC>& operands)
{
    if (type == TPDataTypeBoolean) {
        const bool wanted = value.to_bool();
        // Entries are read as numbers here and any non-zero one stands for true, so "[0,1]"
        // matches both values.
        for (int i = 0; i < operands.count(); ++i)
            if ((operands[i].to_longdouble() != 0) == wanted)
                return {true, true};
        return {true, false};
    }
    if (type == TPDataTypeDate) {
        DateTimeC date;
        if (!date.setDate(value))
            return {false, false};
        // Entries are tried in order, so a match found before an unreadable entry still counts,
        // while one behind it is not reached.
        for (int i = 0; i < operands.count(); ++i) {
            const Comparison c = compareAs(type, value, operands[i]);
            if (!c.valid)
                return {false, false};
            if (c.order == 0)
                return {true, true};
        }
        return {true, false};
    }
    for (int i = 0; i < operands.count(); ++i) {
        const Comparison c = compareAs(type, value, operands[i]);
        // A NaN entry is passed over and the search goes on, unlike in a date list, where an
        // unreadable entry ends it.
        if (c.valid && c.order == 0)
            return {true, true};
    }
    return {true, false};
}

// Whether the value lies within the two operands (swapped when the second sorts first); nothing
// when the range cannot be read.
ListAnswer inRange(TPDataTypeE type, const StringC& value, const ListT<StringC>& operands)
{
    if (operands.count() != 2)
        return {false, false};
    if (type == TPDataTypeBoolean) {
        bool low = operands[0].to_bool();
        bool high = operands[1].to_bool();
        if (high < low)
            std::swap(low, high);
        const bool v = value.to_bool();
        return {true, low <= v && v <= high};
    }
    Comparison ends = compareAs(type, operands[1], operands[0]);
    if (type == TPDataTypeDate && !ends.valid)
        return {false, false};
    // Ends may be written in either order: for "[20,...,10]" in a number column, 10 compared with
    // 20 gives -1, so 10 becomes the low end and 15 lies inside. Both ends belong to the range.
    const StringC& low = ends.valid && ends.order < 0 ? operands[1] : operands[0];
    const StringC& high = ends.valid && ends.order < 0 ? operands[0] : operands[1];
    const Comparison fromLow = compareAs(type, value, low);
    const Comparison toHigh = compareAs(type, value, high);
    // Whichever answer is given here, isHit draws the same conclusion: InRange fails and
    // NotInRange holds.
    if (!fromLow.valid || !toHigh.valid)
        return {type != TPDataTypeDate, false};
    return {true, fromLow.order >= 0 && toHigh.order <= 0};
}

} // namespace

void TP_CellC::init()
{
    kind = Equal;
    values.Flush();
}

// The order of the tests matters. Two-character operators come before their first character alone,
// or "<=5" would be read as Less with the operand "=5". The trailing star is looked for last, so
// "<5*" is Less with the operand "5*".
bool TP_CellC::set(const StringC& text)
{
    init();
    if (text == u"*") {
        kind = Any;
    } else if (text.startsWith(u"!=")) {
        kind = NotEqual;
        values.Add(operandOf(restAfter(text, 2)));
    } else if (text.startsWith(u"<=")) {
        kind = LessOrEqual;
        values.Add(operandOf(restAfter(text, 2)));
    } else if (text.startsWith(u">=")) {
        kind = GreaterOrEqual;
        values.Add(operandOf(restAfter(text, 2)));
    } else if (text.startsWith(u"<")) {
        kind = Less;
        values.Add(operandOf(restAfter(text, 1)));
    } else if (text.startsWith(u">")) {
        kind = Greater;
        values.Add(operandOf(restAfter(text, 1)));
    } else if (text.startsWith(u"[")) {
        setList(restAfter(text, 1), InList, InRange);
    } else if (text.startsWith(u"![")) {
        setList(restAfter(text, 2), NotInList, NotInRange);
    } else if (text.length() >= 2 && text[text.length() - 1] == u'*') {
        kind = Prefix;
        // "AB*" keeps the operand "AB". The star is cut off before the quotes are handled, so a
        // quoted prefix closes its quotes ahead of the star.
        values.Add(operandOf(StringC(text.view().substr(0, static_cast<std::size_t>(text.length() - 1)))));
    } else {
        kind = Equal;
        // An empty cell ends here with one empty operand, so in a string column it matches only an
        // empty value. "*" is the way to accept anything.
        values.Add(operandOf(text));
    }
    return true;
}

void TP_CellC::setList(const StringC& list, int listKind, int rangeKind)
{
    StringC pieces(list);
    // The closing bracket is optional: "[A,B" and "[A,B]" give the same list.
    if (pieces.length() > 0 && pieces[pieces.length() - 1] == u']')
        pieces.remove(pieces.length() - 1, 1);
    ListT<StringC> parts;
    // Empty pieces are kept, so "[A,,B]" has an empty entry that an empty string value matches.
    pieces.tokenizer(u',', parts, /*skipEmpty=*/false);
    // "[1,...,5]" becomes a range with the operands 1 and 5. With more or fewer than three pieces
    // the ellipsis is an ordinary list entry.
    if (parts.count() == 3 && parts[1] == kRangeEllipsis) {
        kind = rangeKind;
        values.Add(operandOf(parts[0]));
        values.Add(operandOf(parts[2]));
        return;
    }
    kind = listKind;
    for (int i = 0; i < parts.count(); ++i)
        values.Add(operandOf(parts[i]));
}

bool TP_CellC::isHit(const StringC& value, TPDataTypeE type, DateTimeC&) const
{
    if (kind == Any)
        return true;
    // Protects the uses of values[0] below. A cell without operands matches nothing, not even when
    // its kind is a negated one.
    if (values.count() == 0)
        return false;
    // A type numbered above Boolean is not compared and the cell matches, so conditions of a type
    // added behind it would hold until it is handled here.
    if (type > TPDataTypeBoolean)
        return true;
    // A date condition needs a date and a first operand that are dates, whatever its kind.
    if (type == TPDataTypeDate && !compareAs(type, value, values[0]).valid)
        return false;
    switch (kind) {
    case InList:
    case NotInList: {
        const ListAnswer answer = inList(type, value, values);
        if (!answer.decided)
            return kind == NotInList;
        return kind == InList ? answer.found : !answer.found;
    }
    case InRange:
    case NotInRange: {
        const ListAnswer answer = inRange(type, value, values);
        if (!answer.decided)
            return kind == NotInRange;
        return kind == InRange ? answer.found : !answer.found;
    }
    case Prefix:
        // Prefixes work on text only: "12*" does not match 123 in a number column.
        return type == TPDataTypeString && value.startsWith(values[0]);
    default:
        return singleHit(kind, type, value, values[0]);
    }
}

void TP_ColumnC::init()
{
    cells.Flush();
    name.flush();
    value.flush();
    isResult = false;
    dataType = TPDataTypeString;
}

void TP_RuleTableC::set(const TP_RuleTableResourceContentC& table)
{
    init();
    for (int i = 0; i < table.columns.count(); ++i) {
        const TP_RuleTableColumnC& definition = table.columns[i];
        TP_ColumnC& column = columns.AddNew();
        if (definition.name == kReturnValue) {
            // The result column takes no name, value or type from its definition, but its cells
            // are still filled below, since they hold the result texts.
            column.isResult = true;
            continue;
        }
        column.name = definition.name;
        column.value = definition.value;
        column.dataType = definition.dataType;
    }
    const int rows = table.rows.count();
    for (int j = 0; j < rows; ++j) {
        const ListT<TP_RuleTableCellC>& cells = table.rows[j].cells;
        // A row may have more cells than the table defines columns. The surplus gets columns
        // without a definition, whose cells take part in the match.
        while (columns.count() < cells.count())
            columns.AddNew();
        for (int k = 0; k < cells.count(); ++k) {
            ListT<TP_CellC>& column = columns[k].cells;
            // Grows the column to the full row count at once, so column[j] exists even when
            // earlier rows were too short to reach this column.
            while (column.count() < rows)
                column.AddNew();
            column[j].set(cells[k].text);
        }
    }
    // A defined column that no row reaches has no cells yet. Padding it to the longest column
    // keeps cells[row] valid during evaluation.
    int most = 0;
    for (int k = 0; k < columns.count(); ++k)
        most = std::max(most, columns[k].cells.count());
    for (int k = 0; k < columns.count(); ++k)
        while (columns[k].cells.count() < most)
            columns[k].cells.AddNew();
}

StringC TP_RuleTableC::calculateVar(TP_VariablesC& vars, const JFStatementListReferenceList& scopes,
                                    DateTimeC& date, ListT<StringC>& stack)
{
    ListT<StringC> values;
    // The result column gets an empty placeholder so that values[k] stays in step with columns[k].
    for (int k = 0; k < columns.count(); ++k)
        values.Add(columns[k].isResult
                       ? StringC()
                       : transpromo::withoutMarks(vars.substitute(columns[k].value, scopes, date, stack)));
    // A condition and a result need two columns. Looking at the first column's cells is enough,
    // because set() leaves all columns equally long.
    if (columns.count() < 2 || columns[0].cells.count() == 0)
        return StringC();
    int resultColumn = -1;
    // The loop runs to the end, so with several result columns the last one supplies the text.
    for (int k = 0; k < columns.count(); ++k)
        if (columns[k].isResult)
            resultColumn = k;
    for (int j = 0; j < columns[0].cells.count(); ++j) {
        if (!rowMatches(j, values, date))
            continue;
        // Result cells were parsed like conditions, so the result is the first operand: "[A,B]"
        // yields A, and "*" has no operand and yields the empty text. A result that begins with an
        // operator needs quotes or an escape, or it loses that operator.
        if (resultColumn >= 0 && columns[resultColumn].cells[j].values.count() > 0)
            return columns[resultColumn].cells[j].values[0];
        // The first matching row ends the search even without a result text; later rows are not
        // consulted.
        return StringC();
    }
    return StringC();
}

bool TP_RuleTableC::rowMatches(int row, const ListT<StringC>& values, DateTimeC& date) const
{
    // Conditions are joined by "and", and result columns are left out, so a table made only of
    // result columns matches at its first row.
    for (int k = 0; k < columns.count(); ++k)
        if (!columns[k].isResult && !columns[k].cells[row].isHit(values[k], columns[k].dataType, date))
            return false;
    return true;
}
