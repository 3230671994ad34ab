/*
 * Splits a table setting at its colon and looks the second part up in a fixed word list, leaving
 * the kind at None on every path without a match.
 */
#include "document/TableCommand.h"

#include <array>

#include "core/EventLogC.h"

namespace {

struct CommandWord
{
    char16_t const* word;
    TableCommand::Kind kind;
};

// Words are upper case because the constructor upper-cases its input before comparing. The array
// size must equal the number of rows, since missing rows would hold null words.
constexpr std::array<CommandWord, 9> kCommandWords{{
    {u"ON", TableCommand::On},
    {u"OFF", TableCommand::Off},
    {u"OFFBEFORE", TableCommand::OffBefore},
    {u"RESTART", TableCommand::Restart},
    {u"RESTARTAFTERCHANGE", TableCommand::RestartAfterChange},
    {u"RESET", TableCommand::Reset},
    {u"RESETBEFORE", TableCommand::ResetBefore},
    {u"ONOFF", TableCommand::OnOff},
    {u"RESTARTOFF", TableCommand::RestartOff},
}};

void logError(char16_t const* english, char16_t const* german, StringC const& text)
{
    SysLog.Error2(StringC(english), StringC(german), text, StringC(), StringC(), StringC());
}

} // namespace

TableCommand::TableCommand(StringC const& text)
{
    if (!text.contains(u':')) {
        tableName = text;
        // An empty setting means no table command at all.
        if (text.is_used())
            logError(u"syntax error in table command '%1%'", u"Syntax-Fehlerim TableCommand '%1%'", text);
        return;
    }
    ListT<StringC> parts;
    text.tokenizer(u':', parts, false);
    StringC word;
    // With fewer than two parts the word stays empty, matches no row and ends in the error below.
    // "items:on:x" gives ITEMS and On; the third part is ignored.
    if (parts.count() >= 2) {
        tableName = parts[0];
        word = parts[1];
    }
    tableName.to_upper().trim();
    word.to_upper().trim();
    for (CommandWord const& row : kCommandWords) {
        if (word == row.word) {
            commandKind = row.kind;
            return;
        }
    }
    logError(u"unknown table command '%1%'", u"unbekanntes TableCommand '%1%'", text);
}
