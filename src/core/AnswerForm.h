#pragma once
// The form of the answer a run gives its job system in its response file: what this program writes,
// and the one test of whether a file holds it. The run's end makes its answer by this form, and its
// start takes a file at the response's name for an earlier answer only by this form, so that every
// answer this program writes is taken back by its next run, and nothing else is.
//
// A text answer ("jetform.rsp") is the run's exit number on its first line and its message on the
// second, without a line end after it: "0\nok". A run ends with 0, 1 or a negative number, written
// as the C library writes an int. An XML answer is one response document of the response namespace.
//
// A file holds an answer when it holds what this program writes, whole or cut short (a power loss
// can leave an answer cut short, and an empty file is an answer not yet written): for text, an exit
// number line (or the start of one), then at most one message line, which may be empty; for XML, the
// beginning of one response document, or all of it with nothing but blanks after it, its declaration
// the one this program writes, with or without the standalone that earlier versions left out. A
// counter ("12"), a data file whose first line is a number, a file of more lines or of two documents
// holds none.
#include <string>
#include <string_view>

// The namespace of the XML response file: the maker's host and the fixed path that job systems
// check.
inline constexpr std::u16string_view kResponseNamespace = u"http://www.brevantis.de/kvKorvo/response/1.0/";

enum class AnswerFormat {
    Text, // an exit number on the first line, the message on the second
    Xml,  // the response document
};

// The text answer of `code` with `message` (in local bytes). A line end in the message becomes a
// blank, so that the message is one line whatever it holds.
std::string TextAnswer(int code, std::string_view message);

// Whether the regular file open at `fd` holds an answer of `format`, whole or cut short, read from
// its start to its end: its content decides, not its size, and a file that reads otherwise than its
// size says (a setting of /proc or /sys, which reports no size) holds none. Allocates nothing.
bool FileHoldsAnswer(int fd, AnswerFormat format) noexcept;
