// DOCDEF objects: their defaults, the keyword table of their bodies and how each value is stored.
//
// A line's value is its second word, unless that word begins with "@": then it is an expression and
// the whole rest of the line, so that an expression may hold blanks.
#include "config/DocumentVal.h"

#include <memory>
#include <string_view>

#include "config/ConfigFailures.h"
#include "config/KeywordTable.h"
#include "core/EventLogC.h"
#include "core/LineReaderC.h"

HashListT<StringC, DocumentVal> GlDocumentList;

namespace {

// The report level of the TCI messages.
constexpr unsigned kTciReportLevel = 1;

// One line of a DOCDEF body.
struct DocDefLine
{
    StringC text;     // the whole line, as written
    StringC keyword;  // first word, upper-cased
    StringC rest;     // the text after the keyword, as written
    StringC value;    // the first word of the rest, or the trimmed rest when that word begins with "@"
    StringC position; // the reader's position text at this line
};

enum class Store {
    Recognition,   // block or short form
    Setting,       // a setting, replaced by a later line
    Text,          // the value as text
    WorkItem,      // a setting appended to the work items
    Number,        // the value's integer
    Positioning,   // a POSITIONING block
    Grouping,      // a GROUPING block
    Calc,          // a Calc block appended to one of the lists
    DocRefFields,  // names appended
    EmbeddedFiles, // the whole rest as a setting appended
    Obsolete,      // reported once per run and ignored
};

using D = DocumentVal;

struct KeywordRow
{
    std::u16string_view keyword;
    Store store;
    FieldOrValue D::*setting = nullptr;
    StringC D::*text = nullptr;
    int32_t D::*number = nullptr;
    FLDCalcListType D::*calc = nullptr;
};

// In the order in which the keywords are tested.
constexpr KeywordRow kKeywords[] = {
    {.keyword = u"REC", .store = Store::Recognition},
    {.keyword = u"RECOGNITION", .store = Store::Recognition},
    {.keyword = u"MDFFILENAME", .store = Store::Setting, .setting = &D::designFile},
    {.keyword = u"FORMFILENAME", .store = Store::Setting, .setting = &D::designFile},
    {.keyword = u"WORKLISTVARIANT", .store = Store::Text, .text = &D::workListVariant},
    {.keyword = u"WORKLIST", .store = Store::WorkItem},
    {.keyword = u"WORKITEMS", .store = Store::WorkItem},
    {.keyword = u"TASKPRINT", .store = Store::Number, .number = &D::taskPrint},
    {.keyword = u"TASKAREP", .store = Store::Number, .number = &D::taskARep},
    {.keyword = u"TASKIREP", .store = Store::Number, .number = &D::taskIRep},
    {.keyword = u"TASKARCHIVE", .store = Store::Number, .number = &D::taskArchive},
    {.keyword = u"COPY", .store = Store::Setting, .setting = &D::copies},
    {.keyword = u"PRINTER", .store = Store::Setting, .setting = &D::printer},
    {.keyword = u"PRINTER2", .store = Store::Setting, .setting = &D::printer2},
    {.keyword = u"COUNTRY", .store = Store::Setting, .setting = &D::country},
    {.keyword = u"CURRENCY", .store = Store::Setting, .setting = &D::currency},
    {.keyword = u"FORM", .store = Store::Setting, .setting = &D::form},
    {.keyword = u"COMPANY", .store = Store::Setting, .setting = &D::company},
    {.keyword = u"ARCHIVE", .store = Store::Setting, .setting = &D::archive},
    {.keyword = u"PRINT", .store = Store::Setting, .setting = &D::print},
    {.keyword = u"DOCREF", .store = Store::Setting, .setting = &D::documentReference},
    {.keyword = u"SOURCECOPY", .store = Store::Setting, .setting = &D::sourceCopy},
    {.keyword = u"QUALIFIER", .store = Store::Setting, .setting = &D::qualifier},
    {.keyword = u"AUTOPOSITIONING", .store = Store::Setting, .setting = &D::autoPositioning},
    {.keyword = u"SORTKEY", .store = Store::Setting, .setting = &D::sortKey},
    {.keyword = u"JOINKEY", .store = Store::Setting, .setting = &D::joinKey},
    {.keyword = u"MATERIALEXCHANGESET", .store = Store::Setting, .setting = &D::materialExchangeSet},
    {.keyword = u"SUPPLEMENTWORKITEM", .store = Store::Setting, .setting = &D::supplementWorkItem},
    {.keyword = u"XMLOUTPUT", .store = Store::Setting, .setting = &D::xmlOutput},
    {.keyword = u"POSITIONING", .store = Store::Positioning},
    {.keyword = u"GROUPING", .store = Store::Grouping},
    {.keyword = u"USERFIELD", .store = Store::Text, .text = &D::userField},
    {.keyword = u"PROCESS", .store = Store::Text, .text = &D::process},
    {.keyword = u"CALC", .store = Store::Calc, .calc = &D::beforeCalc},
    {.keyword = u"BEFORECALC", .store = Store::Calc, .calc = &D::beforeCalc},
    {.keyword = u"AFTERCALC", .store = Store::Calc, .calc = &D::afterCalc},
    {.keyword = u"DOCREFFIELDS", .store = Store::DocRefFields},
    {.keyword = u"EMBEDDEDFILES", .store = Store::EmbeddedFiles},
    {.keyword = u"ISOLATIONTYPE", .store = Store::Obsolete},
};

DocDefLine cutLine(StringC const& text, StringC const& position)
{
    DocDefLine line{.text = text, .keyword = {}, .rest = {}, .value = {}, .position = position};
    int const blank = text.find(u' ');
    if (blank < 0) {
        line.keyword = text;
    } else {
        line.keyword = StringC(text.view().substr(0, static_cast<size_t>(blank)));
        line.rest = StringC(text.view().substr(static_cast<size_t>(blank)));
    }
    line.keyword.to_upper();
    ListT<StringC> words;
    line.rest.tokenizer(u' ', words, /*skipEmpty=*/true);
    if (words.count() > 0 && words[0][0] == u'@') {
        line.value = line.rest;
        line.value.trim();
    } else if (words.count() > 0) {
        line.value = words[0];
    }
    return line;
}

// The rest of the line after the keyword and the one character that follows it.
StringC restAfterKeyword(DocDefLine const& line)
{
    int const start = line.keyword.length() + 1;
    return start < line.text.length() ? StringC(line.text.view().substr(static_cast<size_t>(start)))
                                      : StringC();
}

[[noreturn]] void unexpectedKeyword(DocDefLine const& line, StringC const& name)
{
    endConfigRun(kUnexpectedKeywordExitCode, u"unexpected key word '%1%' in DocDef object '%3%' at line %2%",
                 u"Unerwartetes Schluesselwort '%1%' im DocDef-Objekt '%3%' auf Zeile %2%", line.keyword,
                 line.position, name);
}

void appendDocRefFields(DocumentVal& definition, StringC names)
{
    names.to_upper();
    ListT<StringC> items;
    names.tokenizer(u',', items, /*skipEmpty=*/true);
    for (int i = 0; i < items.count(); ++i)
        definition.docRefFields.Add(items[i]);
}

void reportIsolationType()
{
    SysLog.Error2NotRepeat(kTciReportLevel, StringC(u"key word ISOLATIONTYPE is no longer supported"),
                           StringC(u"Das Schluesselwort ISOLATIONTYPE wird nicht mehr unterstuetzt"),
                           StringC(), StringC(), StringC(), StringC());
}

void readLine(DocumentVal& definition, DocDefLine const& line, LineReaderC& reader)
{
    KeywordRow const* row = findKeywordRow(kKeywords, line.keyword);
    if (row == nullptr)
        unexpectedKeyword(line, definition.name);
    switch (row->store) {
    case Store::Recognition:
        if (line.value == u"{")
            definition.recognition.set(reader);
        else
            definition.recognition.set(restAfterKeyword(line), reader);
        return;
    case Store::Setting:
        (definition.*row->setting).Set(line.value, line.position);
        return;
    case Store::Text:
        definition.*row->text = line.value;
        return;
    case Store::WorkItem:
        definition.workItems.AddNew().Set(line.value, line.position);
        return;
    case Store::Number:
        definition.*row->number = line.value.to_int();
        return;
    case Store::Positioning:
        if (line.value != u"{")
            unexpectedKeyword(line, definition.name);
        definition.positioning.Read(reader);
        return;
    case Store::Grouping:
        if (line.value != u"{")
            unexpectedKeyword(line, definition.name);
        definition.grouping.Read(reader);
        return;
    case Store::Calc:
        // The rest of the keyword line is ignored; a second block of a kind adds its statements.
        (definition.*row->calc).Read(reader);
        return;
    case Store::DocRefFields:
        appendDocRefFields(definition, line.value);
        return;
    case Store::EmbeddedFiles: {
        StringC files = line.rest;
        files.trim();
        if (files.is_null())
            unexpectedKeyword(line, definition.name);
        definition.embeddedFiles.AddNew().Set(files, line.position);
        return;
    }
    case Store::Obsolete:
        reportIsolationType();
        return;
    }
}

} // namespace

DocumentVal::DocumentVal(StringC const& definitionName) : name(definitionName)
{
    archive.Set(1);
    print.Set(1);
    sourceCopy.Set(0);
    autoPositioning.Set(0);
    materialExchangeSet.Set(u"DEFAULT");
    xmlOutput.Set(0);
}

void Read_DocDef(LineReaderC& reader, StringC const& name)
{
    auto created = std::make_unique<DocumentVal>(name);
    DocumentVal& definition = *created;
    // A repeated name is appended unfiled; the check for double definitions ends the run later.
    GlDocumentList.AddAsPointer(std::move(created));
    definition.copies.Set(1);
    while (!reader.eof()) {
        // A copy: blocks move the reader on.
        StringC const text = reader.read_line();
        if (text.is_null())
            continue;
        if (text[0] == u'}')
            return;
        readLine(definition, cutLine(text, reader.getPosition()), reader);
    }
    endConfigRun(kUnexpectedEndExitCode, u"unexpected end of DocDef object '%2%' at line %1%",
                 u"Unerwartetes Ende des DocDef-Objektes '%2%' auf Zeile %1%", reader.getPosition(), name);
}
