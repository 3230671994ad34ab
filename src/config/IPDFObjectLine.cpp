/*
 * Walks an object's body and cuts each line into the pieces the keyword handlers pick from. The
 * object readers pass a handler to readIPDFObjectBody, which calls it with one cut line at a time;
 * a handler may move the reader past a nested block before the loop goes on.
 */
#include "config/IPDFObjectLine.h"

#include "config/RecognitionC.h"
#include "core/LineReaderC.h"
#include "core/ListT.h"

namespace {

bool isBlank(char16_t c)
{
    // A tab does not count as a blank, so it stays part of the word it touches.
    return c == u' ';
}

// The index of the first character at or after `from` for which `stop` holds; the length when none.
template <class Predicate> int scan(StringC const& text, int from, Predicate stop)
{
    while (from < text.length() && !stop(text[from]))
        ++from;
    return from;
}

} // namespace

IPDFObjectLine IPDFObjectLine::of(StringC const& line)
{
    IPDFObjectLine cut;
    cut.line = line;
    int const keyword_start = scan(line, 0, [](char16_t c) { return !isBlank(c); });
    int const keyword_end = scan(line, keyword_start, isBlank);
    cut.keyword = StringC(line.view().substr(keyword_start, keyword_end - keyword_start));
    cut.keyword.to_upper();
    // In "REC  A" the keyword ends at 3 and the condition starts at 4, so its text is " A" while
    // the rest is "A".
    cut.conditionStart = keyword_end + 1;
    cut.rest = StringC(line.view().substr(keyword_end));
    cut.rest.trim();

    ListT<StringC> words;
    cut.rest.tokenizer(u' ', words, /*skipEmpty=*/true);
    if (words.count() > 0)
        cut.name = words[0];
    if (words.count() > 1)
        cut.brace = words[1];
    cut.name.to_upper();
    cut.brace.to_upper();
    return cut;
}

StringC IPDFObjectLine::conditionText() const
{
    // A bare "REC" has length 3 but conditionStart 4, and substr throws for a start beyond the
    // length.
    return conditionStart < line.length() ? StringC(line.view().substr(conditionStart)) : StringC();
}

bool readIPDFObjectBody(LineReaderC& reader, std::function<void(IPDFObjectLine const&)> const& handle)
{
    while (!reader.eof()) {
        // A copy: a nested object or block moves the reader on.
        StringC const line = reader.read_line();
        if (line.is_null())
            continue;
        if (line[0] == u'}')
            return true;
        handle(IPDFObjectLine::of(line));
    }
    return false;
}

void readIPDFConditions(RecognitionC& recognition, IPDFObjectLine const& line, LineReaderC& reader)
{
    if (line.rest == u"{")
        recognition.set(reader);
    else
        recognition.set(line.conditionText(), reader);
}
