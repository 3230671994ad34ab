#pragma once
// How the blocks of the postage accounting store are read and written: the line conventions every
// block shares (comments, control characters, trimming, upper-casing, "}" closing the block, the end
// of the file ending it silently), the refusal of a line, the strict reading of counter values and
// the number form of prices and weights.
#include <iosfwd>
#include <string>
#include <string_view>

#include "core/DecimalFloat.h"
#include "core/StringC.h"

class LineReaderC;

namespace postage {

struct KeywordAndRest;

// The exit code of a store line that its block does not accept.
inline constexpr int kStoreLineExitCode = -380;

// The next content line of the block, upper-cased, into `line`; false at the block's closing line
// or at the end of the file. The line reader has already dropped comments and empty lines, blanked
// control characters and trimmed.
bool nextStoreLine(LineReaderC& reader, StringC& line);

// The same, split into `entry`: the keyword and the rest of the next content line, both upper-cased.
// Split where the reader holds the line, without a copy of it.
bool nextStoreEntry(LineReaderC& reader, KeywordAndRest& entry);

// Ends the run with "Unerlaubte Zeile im <object>-Objekt gefunden.".
[[noreturn]] void refuseStoreLine(const char16_t* objectName);

// The whole 32-bit number the text holds (an optional sign, then digits only); false for anything
// else. Counters are read through this: a damaged counter must not restart a numbering.
bool readWholeNumber(const StringC& text, int& value);

// The shortest general form with six significant digits, as the store keeps prices, weights and
// percentages (20 as "20", 0.85 as "0.85").
StringC storeNumber(double value);
// The same for an exact amount, rounded half away from zero in decimal, so that a price read from
// the store is written back with the same digits.
StringC storeNumber(const DecimalFloat& value);

// Writes indent, text and a line feed, in UTF-8, every control character of the text a blank.
void writeStoreLine(std::ostream& out, const StringC& indent, const StringC& text);
// The same for a fixed text of the block's own, ASCII without control characters ("}").
void writeStoreLine(std::ostream& out, const StringC& indent, std::string_view asciiText);
// The line of a keyword and a whole number, as the line of the keyword, a blank and the number's
// decimal digits.
void writeStoreLine(std::ostream& out, const StringC& indent, std::string_view keyword, long long value);

// The same lines appended to `bytes`, for a block that hands all its lines to the stream at once.
void appendStoreLine(std::string& bytes, const StringC& indent, const StringC& text);
void appendStoreLine(std::string& bytes, const StringC& indent, std::string_view asciiText);
void appendStoreLine(std::string& bytes, const StringC& indent, std::string_view keyword, long long value);

} // namespace postage
