#pragma once
// What a run does, before any work, with what stands at its response file's name. A response an
// earlier run left would answer for this run should it end without one, so it goes; one that cannot
// go is emptied, and this run's answer is later written into it; one that can do neither stops the
// run before it does anything the earlier answer would then answer for.
//
// A symbolic link at the name is followed only to an answer: a link that names a file which is no
// answer (a control file, an ini, a store put there by a slip), a folder, a loop of links, or a name
// in a folder that does not exist, leaves the run without a place for its answer. The link and what
// it names are never touched then: the run stops before any work.
//
// Names are byte paths in the local code page, as the operating system takes them.
#include <string>
#include <string_view>

// The namespace of the XML response file: the maker's host and the fixed path that job systems
// check.
inline constexpr std::u16string_view kResponseNamespace = u"http://www.brevantis.de/kvKorvo/response/1.0/";

enum class AnswerFormat {
    Text, // an exit number on the first line, the message after it
    Xml,  // the response document
};

struct EarlierAnswerClearing
{
    enum class Outcome {
        Clear,   // no earlier answer stands: removed, or there was none
        Emptied, // an earlier answer that cannot be removed is emptied: the run's answer goes into it
        NoAnswerBehindLink, // the link at the name names a file that is no answer, or a folder
        LinkLeadsNowhere,   // the link at the name leads to no file that could be made (`error` tells why)
        CannotClear, // an earlier answer that can be neither removed (`error`) nor emptied (`emptyingError`)
    };
    Outcome outcome = Outcome::Clear;
    // What the link at the name names, as it is written in the link; empty without a link.
    std::string linkTarget;
    int error = 0;
    int emptyingError = 0;
};

// Clears the earlier answer at `name`, as the header describes.
EarlierAnswerClearing ClearEarlierAnswer(const std::string& name, AnswerFormat format);

// Whether the bytes a file begins with are an answer of `format` that this program writes: empty
// (a job system may prepare the file), or a text answer's exit number on its first line, or a
// response document of the response namespace.
bool BeginsAsAnswer(std::string_view head, AnswerFormat format);
