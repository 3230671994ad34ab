/*
 * Cuts the lines of an ini block into keyword, first value word and whole value, and holds the
 * number conversion and the fatal message that object readers share.
 */
#include "config/IniBlock.h"

#include "core/EventLogC.h"
#include "core/LineReaderC.h"

namespace {

constexpr int kUnexpectedKeywordExit = -104;

StringC secondWord(const StringC& rest)
{
    const int blank = rest.find(u' ');
    StringC word;
    return blank < 0 ? rest : word.substring(rest, 0, blank);
}

} // namespace

bool ReadIniBlockLine(LineReaderC& reader, IniLineC& line)
{
    while (!reader.eof()) {
        StringC text = reader.read_line();
        text.trim();
        if (text.is_null())
            continue;
        if (text[0] == u'}')
            return false;
        const int blank = text.find(u' ');
        if (blank < 0) {
            line.keyword = text;
            // Callers reuse one IniLineC for the whole block, so the previous line's value must be
            // cleared.
            line.rest.flush();
        } else {
            line.keyword.substring(text, 0, blank);
            // "Prefix  >>> x" has its first blank at 6, so the 6 characters from 7 on are taken
            // and trimmed to ">>> x"; the word is ">>>".
            line.rest.substring(text, blank + 1, text.length() - blank - 1);
            line.rest.trim();
        }
        line.keyword.to_upper();
        line.word = secondWord(line.rest);
        return true;
    }
    return false;
}

double IniNumber(const StringC& value)
{
    StringC text(value);
    // "12,5" becomes "12.5".
    text.replace_all(u',', u'.');
    return text.to_double();
}

void IniUnexpectedKeyword(LineReaderC& reader, const LogMessage& message, const StringC& keyword)
{
    SysLog.Exit2(kUnexpectedKeywordExit, StringC(message.english), StringC(message.german), keyword,
                 reader.getPosition(), StringC(), StringC());
}
