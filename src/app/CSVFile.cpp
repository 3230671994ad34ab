/*
 * Turns a CSV file into documents and passes them on for processing. ProcessCSVDataFile drives it:
 * the constructor copies the settings, the separator is found if none is set, the names are read
 * if asked for, and then documents are filled until the file ends. Depending on IsLineAPosition, a
 * line becomes a document of its own or one position of a single document. Values are split, freed
 * of quotes, resolved and matched by index with ColumnNames, which can grow while reading. Lines
 * are read through the converter in CSVInput, which is shared by the whole program.
 */
#include "app/CSVFile.h"

#include <memory>
#include <string>

#include "app/InputDispatch.h"
#include "config/CSVC.h"
#include "core/EventLogC.h"
#include "core/MalformedText.h"
#include "document/Document.h"
#include "statements/JFStatementList.h"

CSVInputC CSVInput;

namespace {

constexpr int kInputFileExitCode = -4;

// The separators FindSeparator tries, in the order in which a tie is decided.
constexpr char16_t kSeparatorCandidates[] = {u',', u';', u'\t', u':', u'#', u'|', u'~'};

bool isQuote(char16_t c)
{
    return c == u'"' || c == u'\'';
}

// Both lists are tested because one mode puts the values into the document itself and the other
// into its positions.
bool holdsData(const Document& document)
{
    return document.Size() > 0 || document.positions.Size() > 0;
}

StringC decimal(int value)
{
    return StringC(std::to_string(value));
}

} // namespace

// A failed open is not reported here; the caller has to test is_open() before reading.
CSVFile::CSVFile(const StringC& fileName) : name_(fileName)
{
    open(fileName.to_local().c_str(), std::ios::in | std::ios::binary);
    ReadVarNamesFromFirstLine = GlCSV.readVarNamesFromFirstLine;
    IsLineAPosition = GlCSV.isLineAPosition;
    ResolveEntities = GlCSV.resolveEntities;
    ResolveJetformInlineEntities = GlCSV.resolveJetFormInlineEntities;
    InsertColumnNames = GlCSV.insertColumnNames;
    Separator = GlCSV.delimiter;
    ColumnNames = GlCSV.varNames;
    // Comes after the entity switches are set, because cleaning the names calls resolve, which
    // reads them.
    CorrectCSVNames(ColumnNames);
}

// Returns false with an empty line at the end of the file or when the read fails; LineCounter
// counts only lines that were read, the first being 1.
bool CSVFile::readLine(StringC& line)
{
    line = StringC();
    if (atEnd())
        return false;
    BytestringC& bytes = CSVInput.CharConverterICSV;
    bytes.read_line(*this);
    if (fail())
        return false;
    ++LineCounter;
    bool replaced = false;
    line.from_Bytestring(bytes, replaced);
    if (replaced)
        ReportMalformedUtf8(malformedReported_, name_, LineCounter);
    // Tabs must survive because a tab can be the separator.
    line.killControlCharWithoutTab();
    return true;
}

// Takes the candidate found most often in the first line. For "a;b;c,d" the comma counts 1 and the
// semicolon 2, so the semicolon wins; for "a,b;c" both count 1 and the comma stays, being tried
// first. If none occurs, Separator is left as it was.
void CSVFile::FindSeparator()
{
    StringC line;
    readLine(line);
    // The line is read again as names or data.
    clear();
    // seekg does nothing on a stream in a failed state, hence the clear() before it.
    seekg(0);
    LineCounter = 0;
    int best = 0;
    for (char16_t candidate : kSeparatorCandidates) {
        const int count = findNoCharInLine(line, candidate);
        if (count > best) {
            best = count;
            Separator = candidate;
        }
    }
}

// With a semicolon as separator, "a\;b;c" gives "a\;b" and "c".
void CSVFile::split(const StringC& line, ListT<StringC>& values) const
{
    values.Flush();
    std::u16string value;
    const std::u16string_view text = line.view();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\\') {
            // The backslash stays and the next unit belongs to the value, a separator included.
            value += c;
            if (i + 1 < text.size())
                value += text[++i];
            continue;
        }
        // A separator of 0 means none is known, and the whole line is one value.
        if (Separator != 0 && c == Separator) {
            values.Add(StringC(value));
            value.clear();
            continue;
        }
        value += c;
    }
    // Empty values between separators are kept so that later ones stay in their columns, but an
    // empty last one is dropped: "a;;b;" gives "a", "" and "b". An empty line gives no values.
    if (!value.empty())
        values.Add(StringC(value));
}

void CSVFile::resolve(StringC& text) const
{
    if (ResolveJetformInlineEntities)
        text.resolveJetformInlineEntitys();
    if (ResolveEntities)
        text.resolveEntitys();
}

void CSVFile::GetVarsContentFromLine(const StringC& line, ListT<StringC>& values)
{
    split(line, values);
    for (int i = 0; i < values.count(); ++i) {
        // Quotes go before entities are resolved, so a quote mark that an entity yields is not
        // taken for an enclosing one.
        if (values[i].is_used())
            CorrectCSVValue(values[i]);
        resolve(values[i]);
    }
}

// Uses up one line of the file and appends its names behind those already in ColumnNames.
void CSVFile::GetVarsNamesFromLine()
{
    StringC line;
    readLine(line);
    ListT<StringC> names;
    split(line, names);
    CorrectCSVNames(names);
    for (int i = 0; i < names.count(); ++i)
        ColumnNames.Add(names[i]);
}

void CSVFile::CorrectCSVName(StringC& name)
{
    if (name.is_used())
        CorrectCSVValue(name);
    name.killControlChar();
    resolve(name);
    // Repeated because resolving entities can bring in new control characters.
    name.killControlChar();
    std::u16string kept;
    for (char16_t c : name.view())
        if (c != u'\n' && c != u' ' && c != u'\u00A0')
            kept += c;
    name = StringC(kept);
    name.trim();
    // A name must not start with a digit: "2 nd" becomes "2nd" above and "_2nd" here.
    if (name.is_used() && name[0] >= u'0' && name[0] <= u'9')
        name = StringC(u"_") + name;
}

void CSVFile::CorrectCSVNames(ListT<StringC>& names)
{
    for (int i = 0; i < names.count(); ++i)
        CorrectCSVName(names[i]);
}

// Numbers the columns from 1: the names "id" and "city" give COLUMN1 = "ID" and COLUMN2 = "CITY".
void CSVFile::addColumnGlobals(Document& document) const
{
    if (!InsertColumnNames)
        return;
    for (int i = 0; i < ColumnNames.count(); ++i) {
        StringC name = ColumnNames[i];
        name.to_upper();
        document.AddVarAsGLOBAL(StringC(u"COLUMN") + decimal(i + 1), name);
    }
}

// With two names and four values, VAR3 and VAR4 are added. With fewer values than names, the
// remaining columns get no variable, and a column with an empty name is left out.
void CSVFile::addValues(const ListT<StringC>& values, JFStatementList& list)
{
    // Columns beyond the names get VAR names, which stay for the rest of the file.
    for (int n = ColumnNames.count() + 1; n <= values.count(); ++n)
        ColumnNames.Add(StringC(u"VAR") + decimal(n));
    for (int j = 0; j < values.count(); ++j) {
        StringC name = ColumnNames[j];
        name.to_upper();
        if (name.is_used())
            list.AddVarAsGLOBAL(name, values[j]);
    }
}

// Reads one line as one record; false tells the caller that the document is not to be processed.
bool CSVFile::GetNextDocumentSingleLine(Document& document)
{
    StringC line;
    readLine(line);
    ListT<StringC> values;
    GetVarsContentFromLine(line, values);
    // A line without values is no record, whatever column names the document would carry.
    if (values.count() == 0)
        return false;
    addColumnGlobals(document);
    addValues(values, document);
    return holdsData(document);
}

// Reads to the end of the file, so all remaining lines go into this one document.
bool CSVFile::GetNextDocumentAllLines(Document& document)
{
    addColumnGlobals(document);
    StringC line;
    ListT<StringC> values;
    while (readLine(line)) {
        // Only a copy is trimmed for the blank test; the line itself is split unchanged.
        StringC trimmed = line;
        if (trimmed.trim().is_null())
            continue;
        GetVarsContentFromLine(line, values);
        addValues(values, document.positions.AddNew(StringC(u"POS")));
    }
    return holdsData(document);
}

// Strips enclosing quotes and the blanks around them: " 'abc' " becomes "abc". A value that does
// not start with a quote keeps its blanks.
void CorrectCSVValue(StringC& value)
{
    const std::u16string_view text = value.view();
    const std::size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos || !isQuote(text[first]))
        return;
    value.trim();
    const char16_t mark = value[0];
    // The length test keeps a lone quote mark from being taken as its own closing mark; it ends up
    // as an empty value.
    if (value.length() > 1 && value[value.length() - 1] == mark)
        value = StringC(value.view().substr(0, static_cast<std::size_t>(value.length() - 1)));
    value = StringC(value.view().substr(1));
}

// Counts c outside quotes and skips any character after a backslash: for a comma, the line
// a,"b,c",d gives 2.
int findNoCharInLine(const StringC& line, char16_t c)
{
    int count = 0;
    bool quoted = false;
    const std::u16string_view text = line.view();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\') {
            ++i;
            continue;
        }
        if (isQuote(text[i]))
            quoted = !quoted;
        else if (text[i] == c && !quoted)
            ++count;
    }
    return count;
}

void setCSVCodePage(const StringC& name)
{
    CSVInput.CharConverterICSV.setCodePage(name);
}

void ProcessCSVDataFile(StringC& fileName)
{
    CSVFile file(fileName);
    if (!file.is_open())
        SysLog.Exit2(kInputFileExitCode, StringC(u"error opening input file '%1%'"),
                     StringC(u"Datei-Fehler beim Oeffnen der Input-Datei '%1%'"), fileName, StringC(), StringC(),
                     StringC());
    // Has to come before the names are read: it goes back to the start of the file, and splitting
    // the names needs the separator.
    if (file.Separator == 0)
        file.FindSeparator();
    if (file.ReadVarNamesFromFirstLine)
        file.GetVarsNamesFromLine();
    auto document = std::make_unique<Document>();
    while (!file.atEnd()) {
        const bool filled = file.IsLineAPosition ? file.GetNextDocumentAllLines(*document)
                                                 : file.GetNextDocumentSingleLine(*document);
        // The unfilled document is used again for the next line.
        if (!filled)
            continue;
        ProcessInputDocument(*document);
        // Each record starts with a fresh document, so no variable of the one before carries over.
        document = std::make_unique<Document>();
    }
}
