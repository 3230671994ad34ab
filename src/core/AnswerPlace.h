#pragma once
// The place of the run's answer, one value for the whole run: the response file's name, what the
// start found there (AnswerName.h), the run's own standard streams where they are that place, and
// how a written answer waits for it. The end of the run reads its flow from it: whether there is a
// place, what it holds now, the answer staged and placed.
//
// Where the place is a file the run's standard output or standard error is (a pipe or a file whose
// content the job system reads, "jetform.rsp -> /dev/stdout"), the start takes it for the answer
// alone, once, before anything is written there: a duplicate of the stream, which no program the run
// starts inherits, is the place from then on, and the stream itself is pointed elsewhere for the rest
// of the run: at the other standard stream where that is another file; where both are the place, at
// the run's log once it opens, and at nothing until then. Whatever the run, the C library's buffers
// or the programs it starts write on the stream never reaches the answer, and no writer asks where it
// writes. A device that keeps nothing of what it is given (/dev/null, a terminal) is no such place:
// nothing written there collides with the answer.
//
// After the judgement nothing here allocates, so that an end that runs out of memory answers by the
// same rules.
#include <string>
#include <utility>

#include "core/AnswerName.h"

// Where a staged answer ended up.
enum class Placement { Placed, LeftUnderWorkingName, NotWritten };

class AnswerPlace
{
  public:
    using Place = AnswerNameJudgement::Place;

    // The response file's name, in local bytes, as it is shown; before it is judged.
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& name() const { return name_; }
    // The options name a working folder that cannot be entered: the run has no place for its answer,
    // and standard output has it.
    void setNoWorkingFolder() { noWorkingFolder_ = true; }
    bool lacksWorkingFolder() const { return noWorkingFolder_; }

    // Judges the name (JudgeAnswerName) and, where it gives a place that is the run's own standard
    // output or standard error, takes that place for the answer alone. A stream that cannot be taken
    // so refuses the place (Outcome::StreamNotKept). Allocates nothing.
    void judge(AnswerFormat format) noexcept;
    // The judgement is done without judging: the run has no response file, or no working folder.
    void judgeNothing() { judged_ = true; }
    bool judged() const { return judged_; }
    // Room for the working name's entry among the run's files, made while memory is there; an end
    // that judged without it can answer only into a file written in place.
    void makeRoomForWorkingName();
    const AnswerNameJudgement& judgement() const { return judgement_; }

    // Whether the answer has a place: the start did not refuse the name, nor did the run give it up.
    bool givesPlace() const { return judgement_.place != Place::None; }
    // The run gives the place up: the answer goes to standard output only.
    void giveUp() { judgement_.place = Place::None; }
    // Whether the file open at `fd` (the run's log) is the place, as a file whose content is read.
    bool isFileOf(int fd) const noexcept;
    // Whether the place is one of the run's standard streams, taken for the answer alone.
    bool takesStandardStream() const { return keptStream_ >= 0; }

    // Looks what the place holds now, and takes the answer's way from what it finds: a free name at
    // the end of the name's chain becomes the place, and a place another file or content stands in
    // now is given up. Allocates nothing.
    PlaceFound lookAgain() noexcept;

    // Writes `bytes` whole under the working name, or, for a file written in place, only notes them
    // (they are read when the answer is placed): what a pipe's reader has read cannot be taken back,
    // so it gets the answer only once nothing can follow it. Allocates nothing.
    bool stage(const std::string& bytes) noexcept;
    bool isStaged() const { return staged_ != Staged::No; }
    // Whether the answer was placed, or its one write into the place began: it is never given twice.
    bool isGiven() const { return staged_ == Staged::Given; }
    // A staged answer that will not be placed goes: a failed run's answer records nothing a second run
    // could lose.
    void unstage() noexcept;
    // Gives the staged answer its place, trying a rename a second time. One that still cannot take its
    // name stays whole under its working name, and staged: for a kept run it is the one record that the
    // run succeeded.
    Placement place() noexcept;

    // The run's log opened at `fd`: standard streams that were the place and point at nothing take
    // its lines from now on.
    void logOpened(int fd) noexcept;
    // Back to the state of a fresh program, the standard streams given back as they were. For a test
    // that runs a second run in its process.
    void forget() noexcept;

  private:
    enum class Staged { No, UnderWorkingName, InPlace, Given };

    void keepStandardStream() noexcept;
    bool pointStreamsAway(const bool (&isPlace)[3]) noexcept;
    void giveStreamsBack() noexcept;
    int createWorkingFile() noexcept;
    bool renameStaged() noexcept;

    std::string name_;
    // What is opened to find and write the place: the name, or the kept stream's own name.
    const char* openName() const { return keptStream_ >= 0 ? keptStreamName_ : name_.c_str(); }
    char workingEnding_[32] = "";
    AnswerNameJudgement judgement_;
    bool judged_ = false;
    bool noWorkingFolder_ = false;
    // Where the one create of the run's files enters the working name (CreateEnteredFile).
    std::string working_;

    Staged staged_ = Staged::No;
    const std::string* inPlace_ = nullptr;
    dev_t stagedDevice_ = 0;
    ino_t stagedInode_ = 0;

    // The duplicate of the standard stream that is the place, the streams pointed away from it, and
    // whether they wait for the log (both were the place).
    int keptStream_ = -1;
    char keptStreamName_[32] = "";
    bool moved_[3] = {false, false, false};
    bool awaitLog_ = false;
};
