/*
 * Cuts RDI input lines into named fields by column tables and turns them into statements, then
 * corrects the names and values of finished statement lists. Header, index and archive lines share
 * one path: a table drives the cutting, and the same table names the globals. A data record is
 * first recognised as long or short, then parsed, cleaned and copied into a statement whose
 * qualifier and parameters carry the window and element. The naming step reads those two later, so
 * it must run after the statements are built. The switches in GlRDI and GlCommonSettings decide
 * which corrections apply.
 */
#include "app/STXRDI.h"

#include <cwctype>
#include <string_view>
#include <vector>

#include "app/RDI_InterfaceC.h"
#include "config/CommonSettings.h"
#include "core/CharClasses.h"
#include "core/EventLogC.h"
#include "statements/JFStatement.h"
#include "statements/JFStatementList.h"
#include "statements/PositionsType.h"

namespace {

// Positions count from zero, and position 0 is not covered by the tables. In each table a column
// starts where the one before it ends, so a changed width moves all the columns after it.
struct Column
{
    int start;
    int width;
    const char16_t* name;
};

// The order is part of the interface: formName() reads fields[4], which is TDFORM here. A new
// column put in front of it would make formName() return another field.
constexpr Column kHeaderColumns[STXRDIH::kFields] = {
    {1, 6, u"RDIVERSION"},    {7, 3, u"MANDT"},         {10, 10, u"DOCNUM"},      {20, 1, u"TDSPRAS"},
    {21, 16, u"TDFORM"},      {37, 8, u"TDDEVICE"},     {45, 64, u"HOST"},        {109, 1, u"BATCH"},
    {110, 60, u"TDPAGESLCT"}, {170, 3, u"TDCOPIES"},    {173, 4, u"TDDEST"},      {177, 8, u"TDPRINTER"},
    {185, 1, u"TDPREVIEW"},   {186, 1, u"TDNOPREV"},    {187, 1, u"TDNOPRINT"},   {188, 1, u"TDNEWID"},
    {189, 6, u"TDDATASET"},   {195, 4, u"TDSUFFIX1"},   {199, 12, u"TDSUFFIX2"},  {211, 1, u"TDIMMED"},
    {212, 1, u"TDDELETE"},    {213, 1, u"TDLIFETIME"},  {214, 3, u"TDSCHEDULE"},  {217, 8, u"TDSENDDATE"},
    {225, 6, u"TDSENDTIME"},  {231, 3, u"TDTELELAND"},  {234, 30, u"TDTELENUM"},  {264, 50, u"TDTITLE"},
    {314, 1, u"TDTEST"},      {315, 40, u"TDPROGRAM"},  {355, 15, u"TDSCRNPOS"},  {370, 1, u"TDCOVER"},
    {371, 68, u"TDCOVTITLE"}, {439, 12, u"TDRECEIVER"}, {451, 12, u"TDDIVISION"}, {463, 12, u"TDAUTORITY"},
    {475, 1, u"TDARMOD"},     {476, 1, u"TDIEXIT"},     {477, 1, u"TDGETOTF"},    {478, 12, u"TDFAXUSER"},
};

constexpr Column kIndexColumns[STXRDII::kFields] = {
    {1, 4, u"FUNCTION"},    {5, 3, u"MANDANT"},     {8, 8, u"DEL_DATE"},  {16, 10, u"SAP_OBJECT"},
    {26, 10, u"AR_OBJECT"}, {36, 50, u"OBJECT_ID"}, {86, 40, u"FORM_ID"}, {126, 2, u"FORMARCHIV"},
    {128, 27, u"RESERVE"},  {155, 256, u"NOTIZ"},
};

constexpr Column kArchiveColumns[STXRDIP::kFields] = {
    {1, 10, u"SAP_OBJECT"}, {11, 10, u"AR_OBJECT"},   {21, 2, u"ARCHIV_ID"},   {23, 20, u"DOC_TYPE"},
    {43, 32, u"RPC_HOST"},  {75, 32, u"RPC_SERVICE"}, {107, 14, u"INTERFACE"}, {121, 3, u"MANDANT"},
    {124, 40, u"REPORT"},   {164, 3, u"INFO"},        {167, 40, u"ARCTEXT"},   {207, 8, u"DATUM"},
    {215, 12, u"ARCUSER"},  {227, 4, u"PRINTER"},     {231, 16, u"FORMULAR"},  {247, 70, u"ARCHIVPATH"},
    {317, 8, u"PROTOKOLL"}, {325, 4, u"VERSION"},     {329, 10, u"ACHECK"},
};

// The text at the columns; empty from the end of the line on, cut short where the line ends.
StringC columnText(const StringC& line, int start, int width)
{
    StringC text;
    if (start < line.length())
        text.substring(line, start, std::min(width, line.length() - start));
    return text;
}

// N binds the table and the field array to the same size, so entry i of one belongs to entry i of
// the other and a mismatch does not compile.
template <std::size_t N>
void cutTrimmed(const StringC& line, const Column (&columns)[N], std::array<StringC, N>& fields)
{
    for (std::size_t i = 0; i < N; ++i)
        fields[i] = columnText(line, columns[i].start, columns[i].width).trim();
}

// Empty fields give no global, so a form cannot count on each name being there. Prefix and column
// name are joined, as in "STXRDI_TDFORM".
template <std::size_t N>
int addGlobals(JFStatementList& list, const char16_t* prefix, const Column (&columns)[N],
               const std::array<StringC, N>& fields)
{
    for (std::size_t i = 0; i < N; ++i)
        if (fields[i].is_used())
            list.AddVarAsGLOBAL(StringC(prefix) + columns[i].name, fields[i]);
    return 1;
}

bool isFlagColumn(char16_t c)
{
    return c == u'X' || c == u' ';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The length test comes first and keeps the index accesses in range. 175 is also where the value
// starts, so a line of exactly 175 characters still counts as long, with an empty value. One digit
// among the three length positions is enough, which lets "  5" pass.
bool isLongFormat(const StringC& line)
{
    return line.length() >= 175 && isFlagColumn(line[9]) && isFlagColumn(line[10]) &&
           (isDigit(line[172]) || isDigit(line[173]) || isDigit(line[174]));
}

// Trailing blanks and line feeds go; leading blanks only when the text holds no line feed.
void trimControlText(StringC& text)
{
    int end = text.length();
    while (end > 0 && (text[end - 1] == u' ' || text[end - 1] == u'\n'))
        --end;
    text.remove(end, text.length() - end);
    // This looks at the text after the cut, so line feeds at the end no longer count: "  A\n"
    // becomes "A", while "  A\nB" keeps its leading blanks.
    if (!text.contains(u'\n'))
        text.trimLeading();
}

void underscoreBlanksAndDashes(StringC& text)
{
    text.replace_all(u' ', u'_');
    text.replace_all(u'-', u'_');
}

// An empty text counts as blank too, as no other character is found in it.
bool isBlankOnly(const StringC& text)
{
    return text.find_first_not_of(u' ') < 0;
}

bool isMainWindow(const StringC& window)
{
    return window == GlRDI.mainWindow;
}

} // namespace

int STXRDIH::GetFromLine(StringC& line)
{
    cutTrimmed(line, kHeaderColumns, fields);
    return 1;
}

int STXRDIH::BuildFields(JFStatementList& list) const
{
    return addGlobals(list, u"STXRDI_", kHeaderColumns, fields);
}

int STXRDII::GetFromLine(StringC& line)
{
    cutTrimmed(line, kIndexColumns, fields);
    return 1;
}

int STXRDII::BuildFields(JFStatementList& list) const
{
    return addGlobals(list, u"STIRDI_", kIndexColumns, fields);
}

int STXRDIP::GetFromLine(StringC& line)
{
    cutTrimmed(line, kArchiveColumns, fields);
    return 1;
}

int STXRDIP::BuildFields(JFStatementList& list) const
{
    return addGlobals(list, u"STPRDI_", kArchiveColumns, fields);
}

// The record is reset first, so nothing of an earlier line, kindLabel included, survives when an
// object is used again.
int STXRDID::GetFromLine(StringC& line, bool reduceToShort)
{
    *this = STXRDID();
    isShort = !isLongFormat(line);
    if (isShort) {
        // For "DNAME1 Smith" the blank is at 6, so the name is the 5 characters from position 1,
        // "NAME1", and the value starts at 7. Without a blank the whole rest is the name and the
        // value stays empty.
        const int blank = line.find(u' ');
        if (blank < 0) {
            fieldName = columnText(line, 1, line.length());
        } else {
            fieldName = columnText(line, 1, blank - 1);
            value = columnText(line, blank + 1, line.length()).trim();
        }
    } else {
        window = columnText(line, 1, 8);
        column9Flag = columnText(line, 9, 1);
        newLineFlag = columnText(line, 10, 1);
        elementName = columnText(line, 11, 30);
        fieldName = columnText(line, 41, 130);
        continuationFlag = columnText(line, 171, 1);
        valueLength = columnText(line, 172, 3);
        // Trimming works on a copy, so valueLength keeps its text as read. "  5" gives a value of
        // five characters from position 175, or fewer if the line ends sooner. If the length is
        // not a number the value stays empty. Unlike a short record's value, this one keeps its
        // outer blanks.
        StringC digits = valueLength;
        digits.trim();
        if (digits.is_number())
            value = columnText(line, 175, digits.to_int());
    }
    // The columns can go only after the value has been cut, which needs valueLength. isShort still
    // tells the format of the line.
    if (reduceToShort) {
        window.flush();
        column9Flag.flush();
        newLineFlag.flush();
        elementName.flush();
        continuationFlag.flush();
        valueLength.flush();
    }
    // The value is left out on purpose of these calls' effect: its blanks and line feeds are data.
    for (StringC* text : {&window, &column9Flag, &newLineFlag, &elementName, &fieldName, &continuationFlag})
        trimControlText(*text);
    // Only the first character of the setting counts. The replacement comes before the entities
    // are resolved, so a character that an entity yields is not taken for a line break.
    if (GlRDI.eol.is_used())
        value.replace_all(GlRDI.eol[0], u'\n');
    if (GlCommonSettings.resolveEntities)
        value.resolveEntitys();
    if (GlCommonSettings.resolveInlineEntities)
        value.resolveJetformInlineEntitys();
    // This has to follow the trimming, or padding blanks at the end of a column would turn into
    // underscores.
    underscoreBlanksAndDashes(elementName);
    underscoreBlanksAndDashes(fieldName);
    underscoreBlanksAndDashes(window);
    return 1;
}

void STXRDID::BuildField(JFStatement& statement)
{
    // The prefix is written into the record itself, so a second call on the same record would add
    // the window again.
    if (GlRDI.includeWindowName && isMainWindow(window) && elementName.is_used())
        elementName = window + u"_" + elementName;
    statement.type = jfField;
    statement.qualifier = window;
    statement.parameters = elementName;
    statement.name = fieldName;
    underscoreBlanksAndDashes(statement.qualifier);
    underscoreBlanksAndDashes(statement.parameters);
    underscoreBlanksAndDashes(statement.name);
    statement.value = value;
    if (GlRDI.trimAllFields)
        statement.value.trim();
    // Needs the name and value in place, since an "@" in the name decides whether the value is
    // changed.
    CorrectLineBreaks(statement);
}

// Window "Main" with element "item" gives "MAIN_ITEM_1", then "MAIN_ITEM_2". A counter holds the
// next number to hand out, so a new one starts at 2 after "_1" was used. Names are unique only for
// as long as the same counters are kept.
StringC NewWindowElementName(const StringC& window, const StringC& element, NameCounters& counters)
{
    StringC base = window;
    base.to_upper();
    if (element.is_used()) {
        StringC upper = element;
        base += u"_";
        base += upper.to_upper();
    }
    for (int i = 0; i < counters.count(); ++i)
        if (counters[i].name == base)
            return base + u"_" + StringC(counters[i].number++, 10);
    StringListNoC& counter = counters.AddNew();
    counter.name = base;
    counter.number = 2;
    return base + u"_1";
}

void CorrectLineBreaks(JFStatement& statement)
{
    if (!statement.name.contains(u'@'))
        return;
    statement.name.remove_all(u'@');
    // Existing line feeds go first, so that just the "$$NL" codes break lines. The code with a
    // blank is replaced before the bare one, or the blank would open the next line: "a$$NL b$$NLc"
    // becomes three lines without blanks.
    statement.value.remove_all(u'\n');
    statement.value.replace_all(StringC(u"$$NL "), StringC(u"\n"));
    statement.value.replace_all(StringC(u"$$NL"), StringC(u"\n"));
}

namespace {

// Names an unnamed statement after its window and element, or puts the window in front of a name
// when INCLUDEWINDOWNAMEINGLOBALFIELDS says so; whether the statement was renamed.
bool nameStatement(JFStatement& statement, NameCounters& counters)
{
    if (statement.name.is_null()) {
        statement.name = NewWindowElementName(statement.qualifier, statement.parameters, counters);
        return true;
    }
    // The qualifier stays as it is, so naming the same list twice would prefix twice: "INFO_DATE",
    // then "INFO_INFO_DATE".
    if (GlRDI.includeWindowNameInGlobalFields && statement.qualifier.is_used() &&
        !isMainWindow(statement.qualifier)) {
        statement.name = statement.qualifier + u"_" + statement.name;
        return true;
    }
    return false;
}

// A value that makes its statement go once empty statements are removed at all.
bool isEmptyValue(const StringC& value)
{
    return value.is_null() || (GlRDI.killFieldsContainsOnlySpaces && isBlankOnly(value));
}

} // namespace

void SetFieldNameInJFList(JFStatementList& list, NameCounters& counters)
{
    counters.Flush();
    bool renamed = false;
    // The call stands in front of the "||" so that it runs for each statement; the other way
    // round, naming would stop after the first renamed one.
    for (int i = 0; i < list.Size(); ++i)
        renamed = nameStatement(list[i], counters) || renamed;
    if (renamed)
        list.NamesChanged();
}

void SetFieldNameInJFList(PositionsType& positions, NameCounters& counters)
{
    // Each entry empties the counters, so generated numbers start at 1 again in every entry.
    for (int i = 0; i < positions.Size(); ++i)
        SetFieldNameInJFList(positions[i], counters);
}

bool KillsEmptyFields()
{
    return GlRDI.killEmptyFields || GlRDI.killFieldsContainsOnlySpaces;
}

void KillEmptyFieldInJFList(JFStatementList& list)
{
    if (!KillsEmptyFields())
        return;
    // Walking backwards keeps the indexes still to be visited valid after a removal.
    for (int i = list.Size() - 1; i >= 0; --i)
        if (isEmptyValue(list[i].value))
            list.RemoveEntry(i);
}

void CorrectStatementsOfList(JFStatementList& list, NameCounters& counters, bool xmlNames)
{
    counters.Flush();
    const bool killing = KillsEmptyFields();
    std::vector<int> empty;
    for (int i = 0; i < list.Size(); ++i) {
        JFStatement& statement = list[i];
        // Naming comes before the empty test, so empty statements use up numbers too: of three
        // unnamed ones with the second empty, "_1" and "_3" remain.
        nameStatement(statement, counters);
        if (killing && isEmptyValue(statement.value)) {
            empty.push_back(i);
            continue;
        }
        statement.KillControlData();
        if (xmlNames)
            CorrectXMLNames(statement);
    }
    // From the back, so that a list of many empty statements moves none of them more than once.
    for (auto it = empty.rbegin(); it != empty.rend(); ++it)
        list.RemoveEntry(*it);
    list.NamesChanged();
}

void KillEmptyFieldInPositions(PositionsType& positions)
{
    if (!KillsEmptyFields())
        return;
    for (int i = positions.Size() - 1; i >= 0; --i) {
        KillEmptyFieldInJFList(positions[i]);
        // An entry that held no statements to begin with goes as well. The setting has no effect
        // unless empty fields are being removed.
        if (GlRDI.killEmptyPositions && positions[i].Size() == 0)
            positions.RemoveEntry(i);
    }
}

// "1A.B" becomes "_1A_B". Different names can end up the same, as "A.B" and "A:B" do.
void CorrectXMLNames(StringC& name)
{
    if (name.is_null())
        return;
    bool changed = false;
    if (isDigit(name[0])) {
        name.prepend(u'_');
        changed = true;
    }
    for (int i = 0; i < name.length(); ++i) {
        const char16_t c = name[i];
        if (c != u'-' && c != u'_' && !isAlnum(c)) {
            name[i] = u'_';
            changed = true;
        }
    }
    if (changed)
        SysLog.Warn2NotRepeat(StringC(u"RDI names are not in compliance to XML has been corrected"),
                              StringC(u"RDI-Namen die nicht XML-konform sind wurden korrigierte"), StringC(),
                              StringC(), StringC(), StringC());
}

void CorrectXMLNames(JFStatement& statement)
{
    CorrectXMLNames(statement.name);
}

// Calls itself through the entries' overload, down to lists that have no entries.
void CorrectXMLNames(JFStatementList& list)
{
    CorrectXMLNames(list.name);
    for (int i = 0; i < list.Size(); ++i)
        CorrectXMLNames(list[i]);
    list.NamesChanged();
    CorrectXMLNames(list.positions);
}

void CorrectXMLNames(PositionsType& positions)
{
    CorrectXMLNames(positions.name);
    for (int i = 0; i < positions.Size(); ++i)
        CorrectXMLNames(positions[i]);
    positions.NamesChanged();
}

void CorrectXMLNamesOfList(PositionsType& positions)
{
    CorrectXMLNames(positions.name);
    positions.NamesChanged();
}
