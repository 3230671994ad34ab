#pragma once
// A log line is one line, whatever the data it quotes. Values put into a message from outside (a
// note title, a document or file name) may hold line breaks or other control characters: written
// as they are, a line feed would start a line that reads like the program's own, and a control
// character would reach the log file and the console raw. The event log therefore shows them as
// visible escapes in every value it inserts.

#include "core/StringC.h"

// The value with every character that could break or garble a log line written as an escape:
// LF as "\n", CR as "\r", the other C0 controls but tab, DEL and the C1 controls U+0080..U+009F
// as "\x" with two hex digits, U+2028 and U+2029 as "\u2028" and "\u2029". A lone surrogate
// U+DC80..U+DCFF stands for one raw byte of a name that was not UTF-8 and shows as that byte, "\xfc"
// for U+DCFC; any other lone surrogate shows as "\u" and its four hex digits. Surrogate pairs are
// characters and stay. Backslashes stay as they are, so that paths on shares read as written; the
// result is therefore not meant to be read back, and escaping it again changes nothing.
StringC escapeForLogLine(const StringC& value);
