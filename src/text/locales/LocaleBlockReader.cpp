/*
 * Turns the lines of one ini block into keyword and values, one line per call of next, until the
 * closing line. Both classes of error end the run through SysLog with the block's name in the
 * text. The reader is shared by reference, so a nested block continues where the outer one
 * stopped.
 */
#include "text/locales/LocaleBlockReader.h"

#include "core/EventLogC.h"
#include "core/ILineReader.h"
#include "core/ListT.h"

namespace {

constexpr int kUnexpectedKeywordExit = -104;
constexpr int kUnexpectedEndExit = -105;

} // namespace

bool LocaleBlockReaderC::next(LocaleBlockLineC& line)
{
    for (;;) {
        if (reader_.eof()) {
            const StringC name(object_);
            SysLog.Exit2(kUnexpectedEndExit, StringC(u"unexpected end of ") + name + u" object at line %1%",
                         StringC(u"Unerwartetes Ende des ") + name + u"-Objektes auf Zeile %1%",
                         reader_.getPosition(), StringC(), StringC(), StringC());
        }
        // Trimming comes first: a line of blanks counts as empty, an indented '}' still closes the
        // block, and words[0] exists below.
        StringC text = reader_.read_line();
        text.trim();
        if (text.is_null())
            continue;
        if (text[0] == u'}')
            return false;
        ListT<StringC> words;
        text.tokenizer(u' ', words, true);
        line.keyword = words[0];
        line.keyword.to_upper();
        line.second = words.count() > 1 ? words[1] : StringC();
        line.third = words.count() > 2 ? words[2] : StringC();
        // Cut from the line itself, not joined from the words, so blanks inside the value survive.
        const int blank = text.find(u' ');
        line.rest = blank < 0 ? StringC() : StringC(text.view().substr(static_cast<std::size_t>(blank)));
        line.rest.trim();
        return true;
    }
}

void LocaleBlockReaderC::unexpected(const LocaleBlockLineC& line)
{
    const StringC name(object_);
    SysLog.Exit2(kUnexpectedKeywordExit,
                 StringC(u"unexpected key word '%1%' in ") + name + u" object at line %2%",
                 StringC(u"Unerwartetes Schluesselwort '%1%' im ") + name + u"-Objekt auf Zeile %2%",
                 line.keyword, reader_.getPosition(), StringC(), StringC());
}
