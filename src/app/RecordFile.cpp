/*
 * Turns a file of records with fixed or data-given columns into documents. ProcessRecordDataFile
 * opens the file, and RecordStream takes line after line from it, finds the record definition
 * whose name stands in the line, cuts the line into fields and places them in the document being
 * built. The definition decides whether a record first closes that document or opens a new
 * position; a closed document goes to ProcessInputDocument, as does the last one at the end of the
 * file. The definitions in GlRecordFormat and the converter in RecordInput are shared by all files
 * and have to be set up before lines are read.
 */
#include "app/RecordFile.h"

#include <algorithm>
#include <memory>
#include <string>

#include "app/InputDispatch.h"
#include "config/CONF_RecordC.h"
#include "core/EventLogC.h"
#include "core/MalformedText.h"
#include "document/Document.h"
#include "statements/JFStatementList.h"

RecordInputC RecordInput;

namespace {

constexpr int kInputFileExitCode = -4;
constexpr int kNoRecordExitCode = -19001;

bool isBlank(const StringC& line)
{
    StringC trimmed = line;
    return trimmed.trim().is_null();
}

// Keeps empty documents from being processed, for instance when the very first record already asks
// for a restart.
bool holdsData(const Document& document)
{
    return document.Size() > 0 || document.positions.Size() > 0;
}

// The text of the line from `start` (from 1) of at most `length` units, without padding: a length
// that the data itself gives may claim far more than the line holds.
StringC cutWithoutPadding(const StringC& line, std::int64_t start, std::int64_t length)
{
    const std::u16string_view text = line.view();
    const auto from = static_cast<std::size_t>(std::max<std::int64_t>(start - 1, 0));
    // A start beyond the end would make substr throw, so it gives an empty text here.
    if (from >= text.size())
        return StringC();
    // substr shortens the count to what is left: "ABCDE" from 4 with length 99 gives "DE". A
    // negative length would become a huge count, so the caller has to rule it out.
    return StringC(text.substr(from, static_cast<std::size_t>(length)));
}

// Without a configured field the value is always empty. It then equals the initial last value, and
// no restart comes from it.
StringC restartValue(const JFStatementList& fields, const StringC& field)
{
    return field.is_used() ? fields.FindField(field) : StringC();
}

void removeEmptyFields(JFStatementList& fields)
{
    // Runs from the end because each removal moves the later entries down. Defaults were filled in
    // before this, so a blank field with a default value stays.
    for (int i = fields.Size() - 1; i >= 0; --i)
        if (fields[i].value.is_null() || fields[i].name.is_null())
            fields.RemoveEntry(i);
}

// The state of one record file while its lines are read.
class RecordStream
{
  public:
    // Keeps only a reference to the file, which therefore has to outlive this object.
    explicit RecordStream(RecordFile& file, const StringC& fileName)
        : file_(file), fileName_(fileName), document_(std::make_unique<Document>())
    {
    }

    void read()
    {
        while (true) {
            // This refers to the file's own line buffer and holds only until the next call of
            // getNextLine.
            const StringC& line = file_.getNextLine();
            if (!isBlank(line))
                handleLine(line);
            // Tested after the line is handled, since the last line can be returned with the
            // stream already at its end.
            if (file_.atEnd())
                break;
        }
        // No restart follows the last document, so it has to be processed here.
        if (holdsData(*document_))
            ProcessInputDocument(*document_);
    }

  private:
    void handleLine(const StringC& line)
    {
        CONF_RecordC* record = FindRecord(line);
        if (record == nullptr)
            SysLog.Exit2(kNoRecordExitCode,
                         StringC(u"No Record Definition could be found in Record Interface for the current line "
                                 u"'%1%' of file '%2%'"),
                         StringC(u"Fuer die aktuelle Zeile '%1%' des Files '%2%' konnte in Record Interface keine "
                                 u"Record Definition gefunden werden"),
                         StringC(std::to_string(file_.LineCounter)), fileName_, StringC(), StringC());
        JFStatementList fields;
        getFieldsFromLine(line, *record, fields);
        if (record->killEmptyFields)
            removeEmptyFields(fields);
        // Has to run after the fields are cut, as their new value may trigger the restart, and
        // before placeFields, or the first record of the new document would land in the old one.
        restartDocument(*record, fields);
        // Taken before the fields move into the document.
        if (record->documentRestartControl == CONF_RecordC::kRestartWithChangingField)
            lastDocumentValue_ = restartValue(fields, record->documentRestartField);
        placeFields(*record, fields);
    }

    // With a changing field, the values 10, 10, 11 close the document before the third record. The
    // first 10 also differs from the empty start value, but a document that holds nothing yet is
    // not closed.
    void restartDocument(const CONF_RecordC& record, const JFStatementList& fields)
    {
        bool restart = record.documentRestartControl == CONF_RecordC::kRestart;
        if (record.documentRestartControl == CONF_RecordC::kRestartWithChangingField)
            restart = restartValue(fields, record.documentRestartField) != lastDocumentValue_;
        if (!restart || !holdsData(*document_))
            return;
        ProcessInputDocument(*document_);
        document_ = std::make_unique<Document>();
    }

    void placeFields(const CONF_RecordC& record, JFStatementList& fields)
    {
        PositionsType& entries = document_->positions;
        switch (record.positionRestartControl) {
        case CONF_RecordC::kAddToGlobal:
            document_->AddListAsPointer(fields);
            return;
        case CONF_RecordC::kRestart:
            entries.AddNew(record.name).AddListAsPointer(fields);
            return;
        // The values A, A, B open an entry, add to it and open another. The last value outlives a
        // document change: if the first such record of a new document repeats it, the code below
        // opens the missing entry.
        case CONF_RecordC::kRestartWithChangingField: {
            const StringC value = restartValue(fields, record.positionRestartField);
            const bool changed = value != lastPositionValue_;
            lastPositionValue_ = value;
            if (changed) {
                entries.AddNew(record.name).AddListAsPointer(fields);
                return;
            }
            break;
        }
        default:
            break;
        }
        // Added to the entry before, or to a first entry of the record's name.
        JFStatementList& entry = entries.Size() > 0 ? entries.Last() : entries.AddNew(record.name);
        entry.AddListAsPointer(fields);
    }

    RecordFile& file_;
    StringC fileName_;
    std::unique_ptr<Document> document_;
    StringC lastDocumentValue_;
    StringC lastPositionValue_;
};

} // namespace

RecordFile::RecordFile(const StringC& fileName) : name_(fileName)
{
    // Binary mode passes the bytes on as they stand in the file; text mode could translate
    // line-end bytes before the code page is applied. Whether opening worked is left to the caller
    // to check.
    open(fileName.to_local().c_str(), std::ios::in | std::ios::binary);
}

// Skips blank lines but counts them, so that LineCounter matches the line in the file. A blank
// last line is still returned, which is why read tests for blank lines again.
StringC& RecordFile::getNextLine()
{
    BytestringC& bytes = RecordInput.CharConverterIRecord;
    do {
        // Emptied first, so that a failed read returns an empty line and not the one before.
        Line = StringC();
        if (atEnd())
            break;
        bytes.read_line(*this);
        if (fail())
            break;
        ++LineCounter;
        bool replaced = false;
        Line.from_Bytestring(bytes, replaced);
        if (replaced)
            ReportMalformedUtf8(malformedReported_, name_, LineCounter);
        // Done before the blank test and before any columns are cut, so the positions of a record
        // definition refer to the cleaned text.
        Line.killControlCharWithoutTab();
    } while (isBlank(Line) && !atEnd());
    return Line;
}

bool isLineARecord(const StringC& line)
{
    return FindRecord(line) != nullptr;
}

// The first match in list order wins: with the names A and AB at the same position, a line
// starting with AB goes to whichever is defined first. Without a length, the length of the name is
// compared.
CONF_RecordC* FindRecord(const StringC& line)
{
    for (int i = 0; i < GlRecordFormat.count(); ++i) {
        CONF_RecordC& record = GlRecordFormat[i];
        const int length = record.length > 0 ? record.length : record.name.length();
        if (getContentFromLine(line, record.startPos, length) == record.name)
            return &record;
    }
    return nullptr;
}

// The result has exactly the length asked for, filled up with blanks: "ABC" from 3 with length 4
// gives "C" and three blanks. A position or length below 1 counts as 1.
StringC getContentFromLine(const StringC& line, int position, int length)
{
    const auto from = static_cast<std::size_t>(position > 0 ? position - 1 : 0);
    const auto count = static_cast<std::size_t>(length > 0 ? length : 1);
    std::u16string text(line.view());
    if (text.size() < from + count)
        text.resize(from + count, u' ');
    return StringC(std::u16string_view(text).substr(from, count));
}

void getFieldsFromLine(const StringC& line, const CONF_RecordC& record, JFStatementList& fields)
{
    // Wide enough that adding a length read from the data does not overflow.
    std::int64_t column = 0; // the end of the part cut last
    for (int i = 0; i < record.fields.count(); ++i) {
        const CONF_RecordFieldC& field = record.fields[i];
        std::int64_t length = field.length;
        const bool lengthFromData = field.sizeLength > 0;
        if (lengthFromData) {
            // With two-digit length prefixes, "05HELLO03ABC" is cut like this: 05 ends at column
            // 2, HELLO at 7, 03 at 9 and ABC at 12. A start position given in the definition
            // overrides this running column.
            const std::int64_t prefix = field.sizeStartPos > 0 ? field.sizeStartPos : column + 1;
            length = getContentFromLine(line, static_cast<int>(prefix), field.sizeLength).to_int();
            column = prefix - 1 + field.sizeLength;
        }
        StringC value;
        // Needed because getContentFromLine would cut one character for length 0. The value stays
        // empty, and the next field without a start of its own follows directly behind the prefix.
        if (length > 0) {
            const std::int64_t start = field.startPos > 0 ? field.startPos : column + 1;
            if (lengthFromData) {
                value = cutWithoutPadding(line, start, length);
                // Moves on by what was really cut, while a fixed field below moves on by its full
                // length even where the line was too short.
                column = start - 1 + value.length();
            } else {
                value = getContentFromLine(line, static_cast<int>(start), static_cast<int>(length));
                column = start - 1 + length;
            }
        }
        if (field.trim)
            value.trim();
        // A value of blanks gives way to the default even when trimming is off. The column was set
        // before, so neither step shifts the next field.
        if (isBlank(value))
            value = field.defaultValue;
        fields.AddVarAsGLOBAL(field.name, value);
    }
}

// The converter belongs to no single file, so the choice holds for lines read from now on, in
// later files too.
void setRecordCodePage(const StringC& name)
{
    RecordInput.CharConverterIRecord.setCodePage(name);
}

void ProcessRecordDataFile(StringC& fileName)
{
    RecordFile file(fileName);
    // Has to come before reading, because the constructor does not report a failed open.
    if (!file.is_open())
        SysLog.Exit2(kInputFileExitCode, StringC(u"error opening input file '%1%'"),
                     StringC(u"Datei-Fehler beim Oeffnen der Input-Datei '%1%'"), fileName, StringC(), StringC(),
                     StringC());
    RecordStream(file, fileName).read();
}
