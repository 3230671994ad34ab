#pragma once
// How the values of the postage configuration file are read: yes values, integers, decimals with a
// decimal comma, percentage rates, and the blank-separated words of a line. Every reader of the file
// reads its values through these, so that "0,85", "19%" and "ja" mean the same in every object.
#include "core/DecimalFloat.h"
#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;

namespace postage {

// True for "1", "JA", "X" and "YES", compared upper-cased and without surrounding blanks; every
// other value, the empty one included, is no.
bool isYesValue(const StringC& value);

// The leading decimal number of the text after every "," has become "."; 0 when there is none.
// Never throws: a value that is no number reads as 0, as every other reader of the file does.
DecimalFloat readDecimal(const StringC& value);
// The same, as a binary number, for weights and lengths.
double readDouble(const StringC& value);

// A rate of the global settings: with "%" the number divided by 100, without it the fraction itself
// ("19%", "19,0%" and "0.19" all give 0.19).
DecimalFloat readRate(const StringC& value);

// The text with every control character (line feeds included) turned into a blank: values kept as
// written reach fixed-width reports, log lines and the accounting store line by line.
StringC withoutControlCharacters(const StringC& text);

// Whether the text may become part of a file name: no path separator, no "..", no control character.
bool isSafeInFileName(const StringC& text);

// StringC::to_int: the leading decimal integer, its low 32 bits. The plain digits of nearly every
// number in the store are read directly; anything else goes through to_int itself.
int readInt(const StringC& text);

// StringC::to_upper, skipped for a text it would leave as it is (nothing but ASCII, no a-z): the
// keywords and numbers of nearly every line.
void upperCase(StringC& text);

// The first `count` blank-separated words of the line; missing words are empty.
struct LineWords
{
    StringC first;
    StringC second;
    StringC third;
};
LineWords wordsOf(const StringC& line);

// The keyword (first word, upper-cased) and the rest of the line after it, trimmed.
struct KeywordAndRest
{
    StringC keyword;
    StringC rest;
};
KeywordAndRest keywordAndRest(const StringC& line);
// The same into an entry kept across the lines of a block, whose texts keep their buffers.
void keywordAndRest(const StringC& line, KeywordAndRest& entry);

// Whether the line closes the object being read: its first character is "}".
bool closesObject(const StringC& line);

// Reads the next non-empty line of the object into `line`; false at the object's closing line or at
// the end of the file, which ends an object too.
bool nextObjectLine(LineReaderC& reader, StringC& line);

// A German-only message of the postage configuration that ends the run; %1% and %2% are filled.
[[noreturn]] void endRun(int code, const StringC& message, const StringC& p1 = StringC(),
                         const StringC& p2 = StringC());

// The message of an unknown keyword in an object, ending the run with the keyword and the position.
[[noreturn]] void endRunUnknownKeyword(int code, const char16_t* message, const StringC& keyword,
                                       LineReaderC& reader);

} // namespace postage
