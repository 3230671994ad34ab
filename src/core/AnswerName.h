#pragma once
// What a run does, before anything can answer for it, with what stands at its response file's name.
//
// A response an earlier run left at the name would answer for this run should it end without one,
// so it goes; one that cannot go is emptied, and this run's answer is later written into it; one
// that can do neither stops the run before it does anything the earlier answer would answer for.
//
// A symbolic link at the name is followed only to a place for an answer: an answer this program
// wrote, an empty file, a pipe or character device (the job system's), or a name not made yet in a
// folder the run may write. A file behind a link is never removed nor replaced by another file: it
// keeps its identity, its other names and any lock held on it, and an earlier answer there is
// emptied and later written into in place. A link to anything else (a control file, a counter, a
// store, a block device, a folder, a loop, a folder that does not exist or that the run may not
// write) leaves the run without a place for its answer: the link and what it names are never
// touched, and the run stops before any work.
//
// The judgement allocates nothing, so that an end that comes before it is done (memory running out)
// can judge again and answer by the same rules. Names are byte paths in the local code page, as the
// operating system takes them.
#include <climits>
#include <string_view>
#include <sys/types.h>

// The namespace of the XML response file: the maker's host and the fixed path that job systems
// check.
inline constexpr std::u16string_view kResponseNamespace = u"http://www.brevantis.de/kvKorvo/response/1.0/";

enum class AnswerFormat {
    Text, // an exit number on the first line, the message on the second
    Xml,  // the response document
};

struct AnswerNameJudgement
{
    enum class Outcome {
        // The answer goes to `place`: nothing stands there (an earlier answer was removed), or a
        // pipe or character device that is written into.
        Free,
        // An earlier answer (or an empty file) that is not removed was emptied: the run's answer is
        // written into that very file.
        IntoEarlier,
        NoAnswerBehindLink, // the link names a file that is no answer, a folder or a block device
        NoAnswerAtName,     // a block device stands at the name itself
        LinkLeadsNowhere,   // the link leads to no file that could be made (`error` tells why)
        FolderNotWritable,  // nothing stands at `place`, and its folder cannot take a file (`error`)
        CannotClear, // an earlier answer that can be neither removed (`error`) nor emptied (`emptyingError`)
        CannotEmptyBehindLink, // an earlier answer behind a link that cannot be emptied (`emptyingError`)
    };
    Outcome outcome = Outcome::Free;
    bool behindLink = false;
    // What the link at the name names, as it is written in the link; empty without a link.
    char linkTarget[PATH_MAX] = "";
    // Where the answer goes: the name itself, or the end of the chain of links that starts there.
    char place[PATH_MAX] = "";
    // The file at `place` when the judgement was made, for an answer written into it: the answer
    // goes only into that very file. `fileStood` is false where nothing stood there.
    bool fileStood = false;
    dev_t device = 0;
    ino_t inode = 0;
    int error = 0;
    int emptyingError = 0;

    // Whether the run may use the place: any outcome but a refusal.
    bool givesPlace() const { return outcome == Outcome::Free || outcome == Outcome::IntoEarlier; }
};

// Judges the name `name` (a response file of `format`) as the header describes, removing or emptying
// an earlier answer there. Judging again after an end cut it short finds what the first one left
// and comes to the same outcome. Allocates nothing.
void JudgeAnswerName(const char* name, AnswerFormat format, AnswerNameJudgement& judgement) noexcept;

// Whether `content` (a file's whole content) is an answer of `format` that this program writes:
// empty (a job system may prepare the file), or an exit number line and one message line, or a
// response document of the response namespace.
bool IsAnswerContent(std::string_view content, AnswerFormat format) noexcept;
