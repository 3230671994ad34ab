#pragma once
// The place of a run's answer: what the run does, before anything can answer for it, with what
// stands at its response file's name, and what it finds there when it answers.
//
// A response an earlier run left at the name would answer for this run should it end without one,
// so it goes; one that cannot go is emptied, and this run's answer is later written into it; one
// that can do neither stops the run before it does anything the earlier answer would answer for.
// What is an answer is the answer's form (AnswerForm.h), the one this program writes.
//
// A symbolic link at the name is followed only to a place for an answer: an answer this program
// wrote, an empty file, a pipe or a character device the run may open (the job system's), or a name
// not made yet in a folder the run may write. A file behind a link is never removed nor replaced by
// another file: it keeps its identity, its other names and any lock held on it, and an earlier
// answer there is emptied and later written into in place. A link to anything else (a control
// file, a counter, a store, a block device, a socket, a folder, a loop, a folder that does not exist
// or that the run may not write) leaves the run without a place for its answer: the link and what it
// names are never touched, and the run stops before any work. So does a block device or a socket at
// the name itself, and a character device that cannot be opened for writing (a terminal of a run
// that has none).
//
// What is written in place (a pipe, a character device, an emptied earlier answer) is found again
// when the run answers by opening the name as the system follows it, and gets the answer only while
// it opens the very file the start found, and that file holds nothing (a touch or a second emptying
// is no write). Where the name leads to nothing when the run answers (the file or the link was
// removed, or the link points at a name not made yet), the name at the end of its chain takes the
// answer as a name not made yet does, by a file made for it that takes the name only while it is
// free.
//
// The judgement and the questions of the end allocate nothing, so that an end that comes before the
// judgement is done (memory running out) can judge again and answer by the same rules. Names are
// byte paths in the local code page, as the operating system takes them.
#include <climits>
#include <cstddef>
#include <sys/types.h>

#include "core/AnswerForm.h"

struct AnswerNameJudgement
{
    enum class Outcome {
        // The answer goes to the place: nothing stands there (an earlier answer was removed), or a
        // pipe or character device that is written into.
        Free,
        // An earlier answer (or an empty file) that is not removed was emptied: the run's answer is
        // written into that very file.
        IntoEarlier,
        NoAnswerBehindLink, // the link names a file that is no answer, a folder, a socket or a block device
        NoAnswerAtName,     // a block device or a socket stands at the name itself (`kind` tells which)
        DeviceCannotOpen,   // a character device that cannot be opened, at the name or behind a link
        LinkLeadsNowhere,   // the link leads to no file that could be made (`error` tells why)
        FolderNotWritable,  // nothing stands at `place`, and its folder cannot take a file (`error`)
        CannotClear, // an earlier answer that can be neither removed (`error`) nor emptied (`emptyingError`)
        CannotEmptyBehindLink, // an earlier answer behind a link that cannot be emptied (`emptyingError`)
        StreamNotKept, // the run's own standard stream, which cannot be taken for the answer alone (`error`)
    };
    // How the answer reaches its place.
    enum class Place {
        None,           // nowhere: the start refused the name, or the run gives up its place
        MadeAtName,     // a file made for it takes the name itself, the run's own, by a rename
        MadeWhereFree,  // a file made for it takes `path`, a name not made yet, only while it is free
        WrittenInPlace, // written into the file the name opens: the very file the start found there
    };
    Outcome outcome = Outcome::Free;
    Place place = Place::None;
    bool behindLink = false;
    // What the link at the name names, as it is written in the link; empty without a link.
    char linkTarget[PATH_MAX] = "";
    // The name a file made for the answer takes: the name itself, or the end of the chain of links
    // that starts there. Empty where that end cannot be named (a pipe reached through /proc).
    char path[PATH_MAX] = "";
    // The name the answer is written under before it takes `path`, beside it.
    char workingPath[PATH_MAX] = "";
    // What stood at the name when it was judged, as the name opens (all of a stat, S_IFMT bits of
    // `kind`).
    mode_t kind = 0;
    dev_t device = 0;
    ino_t inode = 0;
    int error = 0;
    int emptyingError = 0;

    // Whether the run may use the place: any outcome but a refusal.
    bool givesPlace() const { return outcome == Outcome::Free || outcome == Outcome::IntoEarlier; }
};

// Judges the name `name` (a response file of `format`) as the header describes, removing or emptying
// an earlier answer there, and names the working file beside `path` with `workingEnding`. Judging
// again after an end cut it short finds what the first one left and comes to the same outcome.
// Allocates nothing.
void JudgeAnswerName(const char* name, AnswerFormat format, const char* workingEnding,
                     AnswerNameJudgement& judgement) noexcept;

// What the place holds when the run is to answer, against what the start found there.
enum class PlaceNow {
    AsJudged,       // as the start found it: the answer may go there
    FreeAtEnd,      // the name leads to nothing now: the free name at the end of its chain (`pathNow`)
                    // may take the answer as a name not made yet does
    Taken,          // another file stands where the answer was to be written or made (`pathNow`)
    LeadsElsewhere, // the link at the name leads now to another file (`pathNow`) than the start found
    Changed,        // the file written in place holds something now (the run's log, for one)
    Unwritable,     // a folder stands at the name, or the file written in place may not be written
};

// What the end found at the place, and where the name leads now: the end of its chain of links, or
// the name itself where that end cannot be named. `pathNow` is empty where the place is as judged.
struct PlaceFound
{
    PlaceNow now = PlaceNow::Unwritable;
    char pathNow[PATH_MAX] = "";

    // Whether the place no longer takes the answer because another file or content stands there.
    bool lost() const
    {
        return now == PlaceNow::Taken || now == PlaceNow::LeadsElsewhere || now == PlaceNow::Changed;
    }
};

// Asks what the place of `name` holds now, changing nothing: a place found free at the end of the
// name's chain is only reported (AdoptFreePlace makes it the place). Allocates nothing.
PlaceFound JudgePlaceNow(const char* name, const AnswerNameJudgement& judgement) noexcept;

// Makes the free name `found` reports the answer's place, taken as a name not made yet, with its
// working name beside it (`workingEnding`). False where no working name fits beside it. Allocates
// nothing.
bool AdoptFreePlace(AnswerNameJudgement& judgement, const PlaceFound& found,
                    const char* workingEnding) noexcept;

// Whether the name opens the file open at `fd`: a file the run writes itself (its log) at the
// answer's place. Allocates nothing.
bool NameOpensFile(const char* name, int fd) noexcept;

// Writes `size` bytes of `bytes` into the file written in place, opened once by its name: only while
// it is the file the start found there, and empty where it is a regular file. A pipe without a
// reader is waited for, and a write it cannot take yet too, until a stop signal comes while it
// waits (the count of stops is noted as the wait begins): the answer is then not written. A run
// stopped before it answers still waits for its reader, so that a job system that stops a run and
// then opens the pipe reads why it ended; only a further stop ends that wait. A device that cannot
// be opened is not waited for: the answer is not written. Allocates nothing.
bool WriteIntoPlace(const char* name, const AnswerNameJudgement& judgement, const char* bytes,
                    std::size_t size) noexcept;
