// RECORD objects: the record body with its block and one-line field definitions, the field blocks,
// and the checks of fields and records.
#include "config/CONF_RecordC.h"

#include <memory>
#include <string_view>
#include <vector>

#include "config/ConfigFailures.h"
#include "config/KeywordTable.h"
#include "core/EventLogC.h"
#include "core/LineReaderC.h"

// Read_Record is what adds to this list here, and it looks a name up first, so a name occurs at
// most once.
CONV_RecordFormatC GlRecordFormat;

namespace {

constexpr int kRedefinitionExitCode = -312;
// Shared by the field checks and the record checks, so only the message text tells which of them
// failed.
constexpr int kInvalidRecordExitCode = -107;
// The report level of the TCI messages.
constexpr unsigned kTciReportLevel = 1;

// One line of a RECORD body or a field block.
struct RecordLine
{
    StringC keyword;   // first word, upper-cased
    StringC rest;      // after the keyword and one separator, trimmed
    StringC firstWord; // of the rest, upper-cased
    StringC remainder; // the rest after its first word and one separator, trimmed
    StringC position;  // the reader's position text at this line
};

// `text` split at its first blank: the part before it, and the part after it trimmed.
void splitAtBlank(StringC const& text, StringC& head, StringC& tail)
{
    // `text` must be a different object from `head`, because the tail is still cut from it after
    // `head` has been written.
    int const blank = text.find(u' ');
    if (blank < 0) {
        head = text;
        tail.flush();
        return;
    }
    head = StringC(text.view().substr(0, static_cast<size_t>(blank)));
    // When the blank is the last character, blank + 1 equals the length; substr allows that and
    // yields an empty tail.
    tail = StringC(text.view().substr(static_cast<size_t>(blank) + 1));
    tail.trim();
}

// Only the keyword and the first word are upper-cased; rest and remainder keep their case because
// default texts are taken from rest. "Fields Kopf {" gives keyword FIELDS, rest "Kopf {",
// firstWord KOPF and remainder "{".
RecordLine cutLine(StringC const& text, StringC const& position)
{
    RecordLine line;
    line.position = position;
    splitAtBlank(text, line.keyword, line.rest);
    line.keyword.to_upper();
    splitAtBlank(line.rest, line.firstWord, line.remainder);
    line.firstWord.to_upper();
    return line;
}

// The switch words of records and fields, without regard to case.
bool isYes(StringC word)
{
    word.trim();
    word.to_upper();
    // Any other word, an empty one included, counts as no. TRUE is not in this list, although the
    // CSV object accepts it.
    return word == u"1" || word == u"JA" || word == u"X" || word == u"YES";
}

StringC upperTrimmed(StringC text)
{
    text.trim();
    text.to_upper();
    return text;
}

// `text` with "%1%" and "%2%" replaced in one pass, so that an inserted value is never read again.
StringC withArguments(std::u16string_view text, StringC const& a1, StringC const& a2)
{
    StringC result;
    for (size_t at = 0; at < text.size(); ++at) {
        // The bound on at + 2 comes before the look ahead, so a lone "%" near the end of the text
        // is copied as an ordinary character.
        bool const placeholder = text[at] == u'%' && at + 2 < text.size() && text[at + 2] == u'%' &&
                                 (text[at + 1] == u'1' || text[at + 1] == u'2');
        if (!placeholder) {
            result.append(text[at]);
            continue;
        }
        result.append(text[at + 1] == u'1' ? a1 : a2);
        // Two characters are skipped here and the third by the loop's own step, which passes the
        // whole placeholder.
        at += 2;
    }
    return result;
}

// An invalid restart control value is an error, but reading goes on with the setting unchanged.
void reportInvalidControl(char16_t const* english, char16_t const* german, RecordLine const& line)
{
    StringC const message =
        withArguments(SysLog.isLanguageGER() ? german : english, line.firstWord, line.position);
    // The message already has its language and its values, so both language texts are just the
    // placeholder for the fourth argument, where the finished message goes.
    StringC const whole(u"%4%");
    SysLog.Error2(kTciReportLevel, whole, whole, StringC(), StringC(), StringC(), message);
}

struct ControlRow
{
    // Written in upper case, as cutLine delivers the first word that is looked up.
    std::u16string_view keyword;
    int32_t value;
};
constexpr ControlRow kPositionControls[] = {
    {u"ADD_TO_GLOBAL", CONF_RecordC::kAddToGlobal},
    {u"ADD_TO_PREVIOUS", CONF_RecordC::kAddToPrevious},
    {u"RESTART", CONF_RecordC::kRestart},
    {u"RESTART_WITH_CHANGING_FIELD", CONF_RecordC::kRestartWithChangingField},
};
// Document restarts cannot add to the global fields.
constexpr ControlRow kDocumentControls[] = {
    {u"ADD_TO_PREVIOUS", CONF_RecordC::kAddToPrevious},
    {u"RESTART", CONF_RecordC::kRestart},
    {u"RESTART_WITH_CHANGING_FIELD", CONF_RecordC::kRestartWithChangingField},
};

// A block field, read into a fresh field so that nothing of an earlier block carries over.
void readFieldBlock(CONF_RecordC& record, StringC const& name, LineReaderC& reader)
{
    CONF_RecordFieldC field;
    Read_RecordField(reader, name, field);
    // The check comes before Add because it may also raise negative start columns to 0, and the
    // list has to receive the corrected field.
    field.isOK(/*report=*/true);
    record.fields.Add(field);
}

// The pieces of one item of a one-line field list, in their order.
enum Piece { kName, kLength, kStartPos, kSizeLength, kSizeStartPos, kDefault, kTrim, kPieces };

// "NAME:LENGTH:STARTPOS:SIZELENGTH:SIZESTARTPOS:DEFAULT:TRIM"; empty or missing pieces keep the
// defaults.
void appendListedField(CONF_RecordC& record, StringC const& item, StringC const& position)
{
    std::vector<StringC> pieces = item.split(StringC(u':'));
    // Afterwards each index of Piece is valid: short items are filled up with empty pieces, and
    // pieces beyond the seventh are dropped. "amount:10:5" gives name AMOUNT, length 10 and start
    // column 5, with four empty pieces behind them.
    pieces.resize(kPieces);
    for (StringC& piece : pieces)
        piece.trim();
    // The field is in the list before it is filled, and the reference is used only until the next
    // field is added.
    CONF_RecordFieldC& field = record.fields.AddNew();
    // Set before isOK runs, since its messages name this position.
    field.position = position;
    field.name = upperTrimmed(pieces[kName]);
    // The order must follow Piece from kLength to kSizeStartPos, because the loop below indexes
    // with piece - kLength. Length comes before the start column, so kLength picks entry 0 and
    // kStartPos entry 1.
    int32_t CONF_RecordFieldC::*const numbers[] = {&CONF_RecordFieldC::length, &CONF_RecordFieldC::startPos,
                                                   &CONF_RecordFieldC::sizeLength,
                                                   &CONF_RecordFieldC::sizeStartPos};
    for (int piece = kLength; piece <= kSizeStartPos; ++piece) {
        if (pieces[piece].is_used())
            field.*numbers[piece - kLength] = pieces[piece].to_int();
    }
    // The list is cut from the whole rest of the line, so a default given here may hold blanks
    // inside, unlike one in a field block. It keeps its case, but it cannot contain a colon, which
    // would end the piece.
    if (pieces[kDefault].is_used())
        field.defaultValue = pieces[kDefault];
    // Without this test a missing piece would read as no and switch off trimming, which is on by
    // default.
    if (pieces[kTrim].is_used())
        field.trim = isYes(pieces[kTrim]);
    field.isOK(/*report=*/true);
}

void appendFieldList(CONF_RecordC& record, StringC const& list, StringC const& position)
{
    ListT<StringC> items;
    // Empty items are skipped, so a separator at the end of the list does not produce a nameless
    // field, for which isOK would end the run.
    list.tokenizer(u",;", items, /*skipEmpty=*/true);
    for (int i = 0; i < items.count(); ++i)
        appendListedField(record, items[i], position);
}

// Tells three forms apart. "FIELDS {" opens a block without a name, which must then contain a NAME
// line to pass isOK; "FIELDS AMOUNT {" opens a block named AMOUNT; anything else is read as a
// one-line list. Each form appends, so a record may have several FIELDS lines.
void readFields(CONF_RecordC& record, RecordLine const& line, LineReaderC& reader)
{
    if (line.firstWord == u"{")
        return readFieldBlock(record, StringC(), reader);
    if (line.remainder == u"{")
        return readFieldBlock(record, line.firstWord, reader);
    appendFieldList(record, line.rest, line.position);
}

// A null row means the word was not in the table; the setting then keeps its default or the value
// of an earlier line.
void setControl(int32_t& setting, ControlRow const* row)
{
    if (row != nullptr)
        setting = row->value;
}

// Applies one body line directly to the record. When a keyword with a single value is repeated,
// the later line wins, whereas FIELDS lines add up. The reader is needed only for field blocks,
// which consume further lines.
void readRecordLine(CONF_RecordC& record, RecordLine const& line, LineReaderC& reader)
{
    StringC const& keyword = line.keyword;
    if (keyword == u"FIELDS") {
        readFields(record, line, reader);
    } else if (keyword == u"STARTPOS") {
        record.startPos = line.firstWord.to_int();
    } else if (keyword == u"LENGTH") {
        record.length = line.firstWord.to_int();
    } else if (keyword == u"POSITIONRESTARTFIELD") {
        record.positionRestartField = upperTrimmed(line.firstWord);
    } else if (keyword == u"DOCUMENTRESTARTFIELD") {
        record.documentRestartField = upperTrimmed(line.firstWord);
    } else if (keyword == u"POSITIONRESTARTCONTROL") {
        ControlRow const* row = findKeywordRow(kPositionControls, line.firstWord);
        if (row == nullptr)
            reportInvalidControl(
                u"The value '%1%' is invalid for the keyword PositionRestartControl on line %2%",
                u"Der Wert '%1%' ist fuer das Schluesslwort PositionRestartControl ungueltig "
                u"auf Zeile %2%",
                line);
        setControl(record.positionRestartControl, row);
    } else if (keyword == u"DOCUMENTRESTARTCONTROL") {
        // Looked up in the shorter table, so ADD_TO_GLOBAL is reported as invalid here although
        // POSITIONRESTARTCONTROL accepts it.
        ControlRow const* row = findKeywordRow(kDocumentControls, line.firstWord);
        if (row == nullptr)
            reportInvalidControl(
                u"The value '%1%' is invalid for the keyword DocumentRestartControl on line %2%",
                u"Der Wert '%1%' ist fuer das Schluesslwort DocumentRestartControl ungueltig "
                u"auf Zeile %2%",
                line);
        setControl(record.documentRestartControl, row);
    } else if (keyword == u"KILLEMPTYFIELDS") {
        record.killEmptyFields = isYes(line.firstWord);
    } else {
        // The placeholders go by number, not by their order in the text: 1 is the keyword, 2 the
        // line position, 3 the record name.
        endConfigRun(kUnexpectedKeywordExitCode,
                     u"unexpected key word '%1%' in Record object '%3%' at line %2%",
                     u"Unerwartetes Schluesselwort '%1%' im Record-Objekt '%3%' auf Zeile %2%", keyword,
                     line.position, record.name);
    }
}

// A NAME line replaces the name taken from the FIELDS line. Messages still show `blockName`, the
// name the block was opened with.
void readFieldLine(CONF_RecordFieldC& field, RecordLine const& line, StringC const& blockName)
{
    StringC const& keyword = line.keyword;
    // The value is one word: a DEFAULT given in a block holds no blanks.
    StringC value = line.rest;
    StringC ignored;
    // The word is cut from rest again instead of using firstWord, because firstWord is upper-cased
    // and a DEFAULT must keep its case.
    splitAtBlank(line.rest, value, ignored);
    value.trim();
    if (keyword == u"NAME")
        field.name = upperTrimmed(value);
    else if (keyword == u"STARTPOS")
        field.startPos = value.to_int();
    else if (keyword == u"LENGTH")
        field.length = value.to_int();
    else if (keyword == u"SIZESTARTPOS")
        field.sizeStartPos = value.to_int();
    else if (keyword == u"SIZELENGTH")
        field.sizeLength = value.to_int();
    else if (keyword == u"DEFAULT")
        field.defaultValue = value;
    else if (keyword == u"TRIM")
        field.trim = isYes(value);
    else
        endConfigRun(kUnexpectedKeywordExitCode,
                     u"unexpected key word '%1%' in RecordField object '%3%' at line %2%",
                     u"Unerwartetes Schluesselwort '%1%' im RecordField-Objekt '%3%' auf Zeile %2%", keyword,
                     line.position, blockName);
}

} // namespace

void CONF_RecordFieldC::flush()
{
    name.flush();
    position.flush();
    startPos = 0;
    length = 0;
    sizeStartPos = 0;
    sizeLength = 0;
    trim = true;
}

// The tests form one chain, so only the first failure is reported. Both texts stay null when the
// field is valid, which makes `english` the sign of failure further down.
bool CONF_RecordFieldC::isOK(bool report)
{
    char16_t const* english = nullptr;
    char16_t const* german = nullptr;
    if (name.is_null()) {
        english = u"Name of RecordField must not be empty at line %1%";
        german = u"Name des RecordField darf nicht leer sein auf Zeile %1%";
    } else if (length < 0) {
        english = u"Length of RecordField can not be less than 0 at line %1%";
        german = u"Length des RecordField darf nicht kleiner als 0 sein auf Zeile %1%";
    } else if (sizeLength < 0) {
        english = u"SizeLength of RecordField can not be less than 0 at line %1%";
        german = u"SizeLength des RecordField darf nicht kleiner als 0 sein auf Zeile %1%";
    } else if (length == 0 && sizeLength == 0) {
        english = u"Either Length or SizeLength must be greater than 0 at line %1%";
        german = u"Entweder Length oder SizeLength muss groesser als 0 sein auf Zeile %1%";
    }
    if (english != nullptr) {
        if (report)
            endConfigRun(kInvalidRecordExitCode, english, german, position);
        return false;
    }
    // Reached only after the checks have passed, so a rejected field keeps its numbers as they
    // were read.
    if (startPos < 0)
        startPos = 0;
    if (sizeStartPos < 0)
        sizeStartPos = 0;
    return true;
}

CONF_RecordC::CONF_RecordC(StringC const& recordName)
{
    // Has to come before the name is set, because it empties the name as well.
    init();
    name = recordName;
}

void CONF_RecordC::flush()
{
    fields.Flush();
    name.flush();
    startPos = 0;
    length = 0;
    // The two defaults differ: each record opens a new position entry but stays in the current
    // document. They repeat the initial values in the class and must be changed together with
    // them.
    positionRestartControl = kRestart;
    documentRestartControl = kAddToPrevious;
    positionRestartField.flush();
    documentRestartField.flush();
    position.flush();
    killEmptyFields = true;
}

// The name is the only reason to fail. Negative numbers are corrected instead, to 0, which stands
// for column 1 in the start column and for the name's length in the length.
bool CONF_RecordC::isOK(bool report)
{
    if (name.is_null()) {
        if (report)
            endConfigRun(kInvalidRecordExitCode, u"Name of Record must not be empty at line %1%",
                         u"Name des Record darf nicht leer sein auf Zeile %1%", position);
        return false;
    }
    if (startPos < 0)
        startPos = 0;
    if (length < 0)
        length = 0;
    return true;
}

void Read_RecordField(LineReaderC& reader, StringC const& name, CONF_RecordFieldC& field)
{
    // Must come first, since it also clears the position and the name set next.
    field.flush();
    // Taken before the first read, so it refers to the line that opened the block rather than to a
    // line inside it.
    field.position = reader.getPosition();
    field.name = upperTrimmed(name);
    while (!reader.eof()) {
        StringC const& text = reader.read_line();
        // The empty line has to be passed over before its first character is looked at.
        if (text.is_null())
            continue;
        // Only the first character counts; whatever follows the brace on this line is ignored. The
        // caller still has to run isOK on the field.
        if (text[0] == u'}')
            return;
        readFieldLine(field, cutLine(text, reader.getPosition()), name);
    }
    endConfigRun(kUnexpectedEndExitCode, u"unexpected end of RecordField object '%2%' at line %1%",
                 u"Unerwartetes Ende des RecordField-Objektes '%2%' auf Zeile %1%", reader.getPosition(),
                 name);
}

void Read_Record(LineReaderC& reader, StringC const& name)
{
    // Unlike most named objects a record type cannot be redefined even by a later file: the record
    // input would otherwise cut lines by whichever definition it met first.
    if (GlRecordFormat.Find(name) != nullptr)
        endConfigRun(kRedefinitionExitCode, u"TCI file: tryed to redefine Record '%1%'",
                     u"Doppelte Definition des Record '%1%' beim Laden der TCI", name);
    auto created = std::make_unique<CONF_RecordC>(name);
    // The reader has not moved past the header line yet, so this is the position the messages
    // about the record should name.
    created->position = reader.getPosition();
    // Taken before the pointer is handed over, because `created` is empty after the move while the
    // record itself stays at its address.
    CONF_RecordC& record = *created;
    // The record is listed before its body is read, so a further header of the same name finds it,
    // and each body line changes the listed object.
    GlRecordFormat.AddAsPointer(std::move(created));
    while (!reader.eof()) {
        // A copy: field blocks move the reader on.
        StringC const text = reader.read_line();
        if (text.is_null())
            continue;
        if (text[0] == u'}')
            return;
        // A field block reads up to its own closing brace in here, so a brace seen by this loop is
        // the one that closes the record.
        readRecordLine(record, cutLine(text, reader.getPosition()), reader);
    }
    // With reporting on, an empty name ends the run here with its own message, before the one
    // about the unexpected end.
    record.isOK(/*report=*/true);
    endConfigRun(kUnexpectedEndExitCode, u"unexpected end of Record object '%2%' at line %1%",
                 u"Unerwartetes Ende des Record-Objektes '%2%' auf Zeile %1%", reader.getPosition(), name);
}
