/*
 * Turns a caret-command text into one JFStatement per call. GetNextJFCommand takes a line, from
 * the stream or from the one held in pending_, looks its first word up in the command table and
 * lets the row's kind decide how the rest is read. A value has no end mark of its own, so
 * readValue reads until the next caret line and leaves that line in pending_ for the following
 * call. Code page switches act on the lines read after them, since the current line is already
 * decoded.
 */
#include "statements/JFFile.h"

#include <array>
#include <string_view>

#include "core/BytestringC.h"
#include "core/MalformedText.h"

namespace {

// The command words and the kinds they give (the group words as read without the compatibility
// switch). Words not listed give kind 0.
struct CommandRow
{
    std::u16string_view word;
    JFStatementTypeE kind;
    bool named; // the second token is the name, upper-cased, and the rest of the line the parameters
};

// Words are compared whole, so the bare "^" row matches only when a blank or the line's end
// follows the caret.
constexpr std::array kCommands = {
    CommandRow{.word = u"^FIELD", .kind = jfField, .named = false},
    CommandRow{.word = u"^GLOBAL", .kind = jfGlobal, .named = false},
    CommandRow{.word = u"^JOB", .kind = jfJob, .named = false},
    CommandRow{.word = u"^", .kind = jfCaretCommand, .named = true},
    CommandRow{.word = u"^ITEM", .kind = jfPositionStart, .named = true},
    CommandRow{.word = u"^POSITION", .kind = jfPositionStart, .named = true},
    CommandRow{.word = u"^ENDITEM", .kind = jfPositionEnd, .named = false},
    CommandRow{.word = u"^ENDPOSITION", .kind = jfPositionEnd, .named = false},
    CommandRow{.word = u"^GROUP", .kind = jfGroupStart, .named = true},
    CommandRow{.word = u"^ENDGROUP", .kind = jfGroupEnd, .named = false},
    CommandRow{.word = u"^SUBPOSITION", .kind = jfSubPositionStart, .named = true},
    CommandRow{.word = u"^ENDSUBPOSITION", .kind = jfSubPositionEnd, .named = false},
    CommandRow{.word = u"^SYMBOLSET", .kind = jfNone, .named = false},
};

CommandRow const* findCommand(StringC const& word)
{
    for (CommandRow const& row : kCommands)
        if (word.view() == row.word)
            return &row;
    return nullptr;
}

// Blank-separated tokens of a line, read one after the other; `rest()` is what follows the last one.
class LineTokens
{
  public:
    // Only a view is kept, so the line must outlive the tokens and stay unchanged meanwhile.
    explicit LineTokens(StringC const& line) : rest_(line.view()) {}
    StringC next()
    {
        skipBlanks();
        // Without a further blank, find gives npos and substr takes all that is left; at the end
        // of the line the token is empty, which callers use as the stop sign.
        size_t end = rest_.find(u' ');
        std::u16string_view token = rest_.substr(0, end);
        rest_.remove_prefix(token.size());
        return StringC(token);
    }
    // The rest of the line after the tokens taken, up to the next caret, blanks trimmed.
    StringC restUpToCaret()
    {
        // For "^ITEM A x y ^z", after two tokens this gives "x y".
        StringC rest(rest_.substr(0, rest_.find(u'^')));
        return rest.trim();
    }

  private:
    void skipBlanks()
    {
        while (!rest_.empty() && rest_.front() == u' ')
            rest_.remove_prefix(1);
    }
    std::u16string_view rest_;
};

bool onlyBlanksAndLineFeeds(StringC const& text)
{
    for (char16_t c : text.view())
        if (c != u' ' && c != u'\n')
            return false;
    return true;
}

} // namespace

JFFile::JFFile(StringC const& fileName) : JFFile(fileName, Settings{}) {}

JFFile::JFFile(StringC const& fileName, Settings settings) : settings_(settings), name_(fileName)
{
    BytestringC name = fileName.to_local();
    open(name.c_str(), std::ios::in | std::ios::binary);
}

bool JFFile::readLine(BytestringC& bytes, StringC& line)
{
    bytes.read_line(*this);
    if (fail())
        return false;
    // Counted before decoding, so that a malformed line is reported under its own number, starting
    // at 1.
    ++lines_read_;
    bool replaced = false;
    line.from_Bytestring(bytes, replaced);
    if (replaced)
        ReportMalformedUtf8(malformed_reported_, name_, lines_read_);
    line.killControlCharWithoutTab();
    return true;
}

JFStatement JFFile::GetNextJFCommand(BytestringC& bytes)
{
    JFStatement command;
    StringC line;
    // The held line comes before the stream is tested, because the last command of a file may be
    // pending when the stream has already ended.
    if (pending_.is_used()) {
        line = pending_;
        pending_.flush();
    } else if (!good() || !readLine(bytes, line)) {
        return command;
    }
    // Lines outside commands are skipped.
    while (!line.startsWith(u"^")) {
        if (!good() || !readLine(bytes, line))
            return command;
    }

    LineTokens tokens(line);
    StringC word = tokens.next().trim().to_upper();
    CommandRow const* row = findCommand(word);
    // Only the unknown command's own line is used up; value lines below it are skipped by the loop
    // above on the next call.
    if (row == nullptr)
        return command;

    switch (row->kind) {
    case jfField:
    case jfGlobal:
        command.type = row->kind;
        command.name = tokens.next().to_upper();
        readValue(bytes, command);
        break;
    case jfJob:
        command.type = jfJob;
        command.name = tokens.next();
        command.name.remove_all(u'"');
        // Options are read only after a name, so a nameless job switches no code page.
        if (command.name.is_used())
            readJobOptions(bytes, tokens.restUpToCaret(), command);
        break;
    case jfNone: // "^symbolset": switches the code page, carries nothing
        switchCodePage(bytes, tokens.next());
        break;
    default:
        command.type = row->kind;
        // Only the reported kind changes; the name is still read according to the group's table
        // row.
        if (settings_.groupsAsPositions && row->kind == jfGroupStart)
            command.type = jfPositionStart;
        if (settings_.groupsAsPositions && row->kind == jfGroupEnd)
            command.type = jfPositionEnd;
        if (!row->named)
            break;
        command.name = tokens.next();
        // A caret command keeps its name's case: "^ Foo bar" gives name "Foo" and parameters
        // "bar".
        if (row->kind == jfCaretCommand)
            command.qualifier = StringC(u"^");
        else
            command.name.to_upper();
        if (command.name.is_used())
            command.parameters = tokens.restUpToCaret();
        break;
    }
    return command;
}

void JFFile::readValue(BytestringC& bytes, JFStatement& command)
{
    StringC line;
    bool first = true;
    // Stays true when the input runs out and turns false when another command closes the value.
    bool ended = true;
    while (good() && readLine(bytes, line)) {
        if (line.startsWith(u"^")) {
            pending_ = line;
            ended = false;
            break;
        }
        // Line feeds go between lines only: "a" and "b" give "a\nb", with none at the end.
        if (!first)
            command.value += u'\n';
        command.value += line;
        first = false;
    }
    // Two empty lines give "\n", which is kept before another command but dropped at the end of
    // the file, where it is merely trailing space. A dropped command keeps its name and has kind
    // jfNone.
    if (command.value.is_null() || (ended && onlyBlanksAndLineFeeds(command.value))) {
        command.type = jfNone;
        return;
    }
    // Entities are resolved after the blank test, so a value that becomes blank only by resolving
    // is still kept.
    if (settings_.resolveEntities)
        command.value.resolveEntitys();
    if (settings_.resolveInlineEntities)
        command.value.resolveJetformInlineEntitys();
}

void JFFile::switchCodePage(BytestringC& bytes, StringC const& name) const
{
    if (settings_.switchCodePage != nullptr)
        settings_.switchCodePage(name);
    else
        bytes.setCodePage(name);
}

void JFFile::readJobOptions(BytestringC& bytes, StringC const& options, JFStatement& command)
{
    LineTokens tokens(options);
    for (StringC option = tokens.next(); option.is_used(); option = tokens.next()) {
        if (option.startsWithIgnoreCases("-ASS")) {
            // The code page name is attached to the option: the text after the four characters of
            // "-ASS".
            switchCodePage(bytes, StringC(option.wc_str() + 4));
        } else if (option.startsWithIgnoreCases("-Z")) {
            // A later "-Z" replaces an earlier one.
            command.qualifier = StringC(option.wc_str() + 2);
        } else {
            // Other options are joined again by single blanks, whatever spacing they had.
            if (command.parameters.is_used())
                command.parameters += u' ';
            command.parameters += option;
        }
    }
}
