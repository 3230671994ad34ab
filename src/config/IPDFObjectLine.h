#pragma once
// The common frame of the IPDFRECOGNITION, IPDFDOC and IPDFPAGE bodies: one keyword per line, read
// up to and including the object's closing line, and each line cut into the parts the keywords use.
#include <functional>
#include <string_view>

#include "core/StringC.h"

class LineReaderC;
class RecognitionC;

// One line of an IPDF object's body.
struct IPDFObjectLine
{
    // Cuts a line: the keyword is its first blank-separated word, the rest what follows it, trimmed.
    static IPDFObjectLine of(StringC const& line);

    StringC line;           // the whole line as read
    StringC keyword;        // upper-cased
    StringC rest;           // as written
    StringC name;           // the first word of the rest, upper-cased
    StringC brace;          // the second word of the rest, upper-cased
    int conditionStart = 0; // where a one-line condition begins: one character after the keyword

    // The text of a one-line condition: the line without its keyword and the one character after it.
    StringC conditionText() const;
};

// Hands each non-empty line of the body to `handle` until a line that begins with '}', which ends the
// body. Returns false when the file ended first; the caller ends the run with its own message.
bool readIPDFObjectBody(LineReaderC& reader, std::function<void(IPDFObjectLine const&)> const& handle);

// One keyword of an object's body and how its line is taken; the handler answers false for a line it
// cannot take (a nested definition without its "{"), which the object reports as an unexpected
// keyword.
template <class Object> struct IPDFKeywordRow
{
    std::u16string_view keyword;
    bool (*handle)(Object& object, IPDFObjectLine const& line, LineReaderC& reader);
};

// A REC or RECOGNITION line: "{" opens a block of conditions, any other text is a one-line condition.
void readIPDFConditions(RecognitionC& recognition, IPDFObjectLine const& line, LineReaderC& reader);
