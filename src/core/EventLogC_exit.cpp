// The end of a run: the final message, the response file for the calling job system and the
// process exit. Every run ends here, normally at the end of main and from any depth when a
// fatal condition is met, so this file also holds the replaceable process-exit function.
#include "core/EventLogC.h"

#include "core/AnswerPlace.h"
#include "core/BytestringC.h"
#include "core/DateTimeC.h"
#include "core/EventLogMessages.h"
#include "core/FileNameReference.h"
#include "core/OutputFileC.h"
#include "core/RunElapsed.h"
#include "core/RunScratchFiles.h"
#include "core/RunStopSignals.h"
#include "core/SystemServices.h"
#include "core/XML_Escape.h"
#include "core/XML_File.h"
#include "core/XmlCharacters.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The code of an end whose own code is not known: out of memory before the end had begun.
constexpr int kUnexpectedFailureCode = -9999;

// The name of the text response file, whatever response file name is set.
constexpr const char16_t* jetformFileName = u"jetform.rsp";

// Written to standard output when the response file cannot be created.
constexpr const char* responsePanic = "fatal panic error: unable to write response file";

constinit EventLogC::ProcessExitFunction processExitFunction = nullptr;
constinit EventLogC::FileReporterFunction fileReporterFunction = nullptr;
constinit EventLogC::RunEndFunction runEndFunction = nullptr;
constinit EventLogC::RunTakeBackFunction runTakeBackFunction = nullptr;
constinit EventLogC::RunCommitFunction runCommitFunction = nullptr;

// The code of a run whose response file cannot be written: it is an output file that cannot be
// written completely.
constexpr int kUnwrittenResponseCode = -32;

constexpr LogMessage kResponseUnwritten{
    u"the response file '%1%' cannot be written: the run keeps nothing",
    u"Die Antwortdatei '%1%' kann nicht geschrieben werden: der Lauf behaelt nichts"};

// Why a run stops at its start: its response file's name leads to no place for its answer, or an
// earlier answer there would answer for it.
constexpr LogMessage kLinkNamesNoAnswer{
    u"the response file '%1%' is a symbolic link to '%2%', which is no response file: the run does no "
    u"work and leaves the link and '%2%' as they are",
    u"Die Antwortdatei '%1%' ist ein symbolischer Verweis auf '%2%', die keine Antwortdatei ist: der Lauf "
    u"arbeitet nicht und laesst den Verweis und '%2%', wie sie sind"};
constexpr LogMessage kLinkLeadsNowhere{
    u"the response file '%1%' is a symbolic link to '%2%', which leads to no file: %3%; the run does no "
    u"work and leaves the link as it is",
    u"Die Antwortdatei '%1%' ist ein symbolischer Verweis auf '%2%', der zu keiner Datei fuehrt: %3%; der "
    u"Lauf arbeitet nicht und laesst den Verweis, wie er ist"};
constexpr LogMessage kBlockDeviceAtName{
    u"the response file '%1%' is a block device, which is no response file: the run does no work and "
    u"leaves it as it is",
    u"Die Antwortdatei '%1%' ist ein Blockgeraet, das keine Antwortdatei ist: der Lauf arbeitet nicht und "
    u"laesst es, wie es ist"};
constexpr LogMessage kDeviceCannotOpen{
    u"the response file '%1%' leads to the character device '%2%', which cannot be opened: %3%; the run does "
    u"no work and leaves it as it is",
    u"Die Antwortdatei '%1%' fuehrt zum zeichenorientierten Geraet '%2%', das nicht geoeffnet werden kann: "
    u"%3%; der Lauf arbeitet nicht und laesst es, wie es ist"};
constexpr LogMessage kDeviceAtNameCannotOpen{
    u"the response file '%1%' is a character device that cannot be opened: %2%; the run does no work and "
    u"leaves it as it is",
    u"Die Antwortdatei '%1%' ist ein zeichenorientiertes Geraet, das nicht geoeffnet werden kann: %2%; der "
    u"Lauf arbeitet nicht und laesst es, wie es ist"};
constexpr LogMessage kSocketAtName{
    u"the response file '%1%' is a socket, which is no response file: the run does no work and leaves it "
    u"as it is",
    u"Die Antwortdatei '%1%' ist ein Socket, der keine Antwortdatei ist: der Lauf arbeitet nicht und laesst "
    u"ihn, wie er ist"};
constexpr LogMessage kStreamNotKept{
    u"the response file '%1%' leads to the run's own standard output, which cannot be kept for the answer "
    u"alone: %2%; the run does no work",
    u"Die Antwortdatei '%1%' fuehrt zur eigenen Standardausgabe des Laufs, die nicht fuer die Antwort allein "
    u"bewahrt werden kann: %2%; der Lauf arbeitet nicht"};
// The run's own log is never its answer's place: the log keeps its lines.
constexpr LogMessage kAnswerNameIsTheLog{
    u"the response file '%1%' leads to the run's log file '%2%', which no answer goes into: the run does no "
    u"work",
    u"Die Antwortdatei '%1%' fuehrt zur Protokolldatei '%2%' des Laufs, in die keine Antwort geht: der Lauf "
    u"arbeitet nicht"};
constexpr LogMessage kLinkFolderTakesNoAnswer{
    u"the response file '%1%' is a symbolic link to '%2%', which cannot be made there: %3%; the run does "
    u"no work and leaves the link as it is",
    u"Die Antwortdatei '%1%' ist ein symbolischer Verweis auf '%2%', die dort nicht angelegt werden kann: "
    u"%3%; der Lauf arbeitet nicht und laesst den Verweis, wie er ist"};
constexpr LogMessage kFolderTakesNoAnswer{
    u"the response file '%1%' cannot be made in its folder: %2%; the run does no work",
    u"Die Antwortdatei '%1%' kann in ihrem Ordner nicht angelegt werden: %2%; der Lauf arbeitet nicht"};
constexpr LogMessage kEarlierAnswerBehindLinkStays{
    u"the response file '%1%' is a symbolic link to '%2%', an earlier answer that cannot be emptied (%3%): "
    u"it does not answer for this run, which does no work",
    u"Die Antwortdatei '%1%' ist ein symbolischer Verweis auf '%2%', eine fruehere Antwort, die nicht "
    u"geleert werden kann (%3%): sie antwortet nicht fuer diesen Lauf, der nicht arbeitet"};
// A file appeared during the run where the answer was to go (the run made it itself, or someone
// else did): it is never replaced.
constexpr LogMessage kPlaceTakenDuringRun{
    u"the response file '%1%' leads to '%2%', where another file stands than at the run's start: the "
    u"answer does not replace it, and the run keeps nothing",
    u"Die Antwortdatei '%1%' fuehrt zu '%2%', wo eine andere Datei steht als zu Beginn des Laufs: die "
    u"Antwort ersetzt sie nicht, und der Lauf behaelt nichts"};
// The link at the name was pointed at another file during the run: that file is never answered into.
constexpr LogMessage kPlaceMovedDuringRun{
    u"the response file '%1%' leads now to '%2%', no longer to '%3%' as at the run's start: the answer "
    u"does not go into another file, and the run keeps nothing",
    u"Die Antwortdatei '%1%' fuehrt jetzt zu '%2%', nicht mehr zu '%3%' wie zu Beginn des Laufs: die "
    u"Antwort geht in keine andere Datei, und der Lauf behaelt nichts"};
// The emptied earlier answer the answer was to go into holds something now (the job system wrote
// into it, or the run did as its log): it is never answered into.
constexpr LogMessage kPlaceChangedDuringRun{
    u"the response file '%1%' leads to '%2%', which was written after the run's start emptied it: the "
    u"answer does not go into it, and the run keeps nothing",
    u"Die Antwortdatei '%1%' fuehrt zu '%2%', die beschrieben wurde, nachdem der Lauf sie zu Beginn geleert "
    u"hatte: die Antwort geht nicht hinein, und der Lauf behaelt nichts"};
constexpr LogMessage kEarlierAnswerStays{
    u"the earlier response file '%1%' can be neither removed (%2%) nor emptied (%3%): it does not answer "
    u"for this run, which does no work",
    u"Die fruehere Antwortdatei '%1%' kann weder entfernt (%2%) noch geleert (%3%) werden: sie antwortet "
    u"nicht fuer diesen Lauf, der nicht arbeitet"};

// How far the end of the run has come; read by every way out of an end that cannot go on.
struct EndProgress
{
    bool begun = false;     // Exit has begun; stays set once the run has answered
    bool committed = false; // a successful run's outputs and stores are kept: the run succeeded
    bool answered = false;  // the response file is written (or tried), or there is none to write
    int answeredCode = 0;   // the code the run answered with
    bool leaving = false;   // leaveAnswered has begun
};
constinit EndProgress progress;

// A response file made while memory was there, to be written without any.
struct PreparedAnswer
{
    int code = kUnexpectedFailureCode;
    std::string bytes;
    // The answer's message as the log's last line, without its time, in the log's encoding.
    std::string logLine;
    // The same line as standard output takes it.
    std::string consoleLine;
    long utcOffset = 0; // the local time's, when the answer was made
    bool ready = false;
};

// The place of the run's answer, from its name to the answer placed (AnswerPlace.h).
AnswerPlace answerPlace;
// The answer for a run whose end found no memory before it had a code of its own.
PreparedAnswer outOfMemoryAnswer;
// The answer of the run's own end. A new one replaces it only once complete: an end cut short while
// it is made still answers with the one before.
PreparedAnswer runAnswer;

// Why the start refused the name, told once the options have opened the log (the run ends then),
// and by every end that the refusal keeps from answering: its text, and its line for standard
// output in either language, made while memory was there (the options may choose the language
// after the refusal was noted).
struct Refusal
{
    const LogMessage* reason = nullptr;
    StringC a1, a2, a3;
    std::string lines[2]; // English, German
};
Refusal refusal;

void forgetAnswerPlace()
{
    answerPlace.forget();
    refusal = Refusal{};
}

// Whether the place found takes the answer: as the start found it, or a free name it leads to now.
bool isWritable(const PlaceFound& found)
{
    return found.now == PlaceNow::AsJudged || found.now == PlaceNow::FreeAtEnd;
}

using Place = AnswerNameJudgement::Place;

AnswerFormat answerFormatOf(EventLogC::ResponseFileType type)
{
    return type == EventLogC::ResponseXML ? AnswerFormat::Xml : AnswerFormat::Text;
}

// Stages a prepared answer for its place (AnswerPlace::stage). Allocates nothing.
bool stageAnswer(const PreparedAnswer& answer)
{
    return answer.ready && answerPlace.stage(answer.bytes);
}

// Writes a prepared answer of a failed run with no allocation. One that cannot take its name is
// removed: the run kept nothing, and its answer records nothing a second run could lose.
bool writePrepared(const PreparedAnswer& answer)
{
    if (!stageAnswer(answer))
        return false;
    const Placement placement = answerPlace.place();
    if (placement == Placement::LeftUnderWorkingName)
        answerPlace.unstage();
    return placement == Placement::Placed;
}

// Standard output gets the parts one after another, after what the C library still holds of it.
// Allocates nothing.
void writeParts(std::initializer_list<const char*> parts)
{
    std::fflush(stdout);
    for (const char* part : parts)
        WriteAllBytes(STDOUT_FILENO, part, std::strlen(part));
}

// Standard output names the working file that holds a kept run's answer, since the answer could
// not take its name. Behind a link, the name the link leads to holds a file the run did not find
// there (a file it made itself, the store's backup among them): the answer must not take it.
// Allocates nothing.
void reportAnswerLeftUnderWorkingName(bool german)
{
    const AnswerNameJudgement& judgement = answerPlace.judgement();
    struct stat standing = {};
    if (!judgement.behindLink || ::lstat(judgement.path, &standing) != 0) {
        writeParts({german ? "Die Antwortdatei '" : "the response file '", judgement.path,
                    german ? "' konnte ihren Namen nicht erhalten: die Antwort des Laufs (0) steht in '"
                           : "' could not take its name: the run's answer (0) stands in '",
                    judgement.workingPath, "'\n"});
        return;
    }
    writeParts({german ? "Die Antwortdatei '" : "the response file '", answerPlace.name().c_str(),
                german ? "' ist ein symbolischer Verweis auf '" : "' is a symbolic link to '", judgement.path,
                german ? "', wo eine Datei steht, die der Lauf dort nicht vorfand: "
                       : "', where a file stands that the run did not find there: ",
                german ? "die Antwort des Laufs (0) steht in '" : "the run's answer (0) stands in '",
                judgement.workingPath,
                german ? "'; geben Sie ihr nicht den Namen dieser Datei\n"
                       : "'; do not give it that file's name\n"});
}

// Where the start refused the name, standard output says so for every end that does not answer and
// whose message does not say so already: the refusal's text made at the start, or, for an end that
// judged the name itself without memory, a line that names it. Allocates nothing.
void tellRefusal(const PreparedAnswer& answer, bool german)
{
    const std::string& line = refusal.lines[german ? 1 : 0];
    if (!line.empty()) {
        if (!answer.ready || line != answer.consoleLine)
            writeParts({line.c_str()});
        return;
    }
    if (answerPlace.judgement().givesPlace() || answerPlace.name().empty())
        return;
    writeParts({german ? "Die Antwortdatei '" : "the response file '", answerPlace.name().c_str(),
                german ? "' fuehrt zu keinem Ort fuer die Antwort des Laufs: "
                       : "' leads to no place for the run's answer: ",
                german ? "sie bleibt, wie sie ist, und antwortet nicht fuer diesen Lauf\n"
                       : "it stays as it is and does not answer for this run\n"});
}

// The answer of an end that could not write it, on standard output: its code and message, the
// start's refusal of the name, and that no response file holds it. Every end that does not answer
// writes it here. Allocates nothing.
void writeAnswerToStandardOutput(const PreparedAnswer& answer, bool german)
{
    char code[16] = "";
    std::snprintf(code, sizeof code, "%d", answer.code);
    writeParts({code, answer.ready ? answer.consoleLine.c_str() : "\n"});
    tellRefusal(answer, german);
    writeParts({responsePanic});
}

StringC decimal(long long value)
{
    return StringC(std::to_string(value));
}

const char16_t* priorityName(EventLogC::Priority priority)
{
    switch (priority) {
    case EventLogC::info:
        return u"info";
    case EventLogC::warning:
        return u"warn";
    case EventLogC::error:
        return u"error";
    case EventLogC::fatal:
        return u"fatal";
    }
    return u"info";
}

void writeOem(const StringC& text)
{
    BytestringC bytes;
    bytes.toOEMFromUCS(text);
    std::fwrite(bytes.c_str(), 1, static_cast<std::size_t>(bytes.length()), stdout);
}

XML_Bit* element(const char16_t* name)
{
    return new XML_Bit(name, u"");
}

XML_Bit* fileElement(const StringC& type, const StringC& href)
{
    XML_Bit* file = new XML_Bit(StringC(u"file"), StringC(), new XML_Attribut(StringC(u"type"), type));
    file->attributes.AddAsPointer(new XML_Attribut(StringC(u"href"), FileNameReference(href)));
    return file;
}

void addVariable(XML_Bit& variables, const char16_t* name, const StringC& value)
{
    variables.children.AddAsPointer(
        new XML_Bit(StringC(u"variable"), value, new XML_Attribut(StringC(u"name"), StringC(name))));
}

// Calls the run-end function once; whatever it throws stays here.
void releaseRun()
{
    // Taken out before the call, so that a run end that fails and ends the run again releases
    // nothing twice.
    const EventLogC::RunEndFunction release = std::exchange(runEndFunction, nullptr);
    if (release == nullptr)
        return;
    try {
        release();
    } catch (...) {
        // What could not be released stays; the run still answers with its response file.
    }
}

// A log line's time, written without allocating: the local time from an offset noted while memory
// was there, since the C library's look-up of the time zone may need memory.
void writeTimeStamp(int fd, long utcOffset)
{
    constexpr long kSecondsPerDay = 24 * 60 * 60;
    const long secondOfDay =
        ((static_cast<long>(std::time(nullptr)) + utcOffset) % kSecondsPerDay + kSecondsPerDay) %
        kSecondsPerDay;
    char stamp[16] = "";
    std::snprintf(stamp, sizeof stamp, "%02ld:%02ld:%02ld ", secondOfDay / 3600, secondOfDay / 60 % 60,
                  secondOfDay % 60);
    WriteAllBytes(fd, stamp, std::strlen(stamp));
}

// The log's last line for an end that could not go on, written without allocating: the time and
// the message of the answer the run gives.
void writeLastLogLine(int fd, const PreparedAnswer& answer)
{
    if (fd < 0 || !answer.ready)
        return;
    writeTimeStamp(fd, answer.utcOffset);
    WriteAllBytes(fd, answer.logLine.data(), answer.logLine.size());
}

// The local time's offset from UTC now, in seconds.
long localUtcOffset()
{
    const std::time_t now = std::time(nullptr);
    struct tm local = {};
    return ::localtime_r(&now, &local) != nullptr ? local.tm_gmtoff : 0;
}

} // namespace

EventLogC::ProcessExitFunction EventLogC::setProcessExitFunction(ProcessExitFunction function)
{
    const ProcessExitFunction previous = processExitFunction;
    processExitFunction = function;
    return previous;
}

EventLogC::FileReporterFunction EventLogC::setFileReporterFunction(FileReporterFunction function)
{
    const FileReporterFunction previous = fileReporterFunction;
    fileReporterFunction = function;
    return previous;
}

EventLogC::RunEndFunction EventLogC::setRunEndFunction(RunEndFunction function)
{
    const RunEndFunction previous = runEndFunction;
    runEndFunction = function;
    return previous;
}

EventLogC::RunTakeBackFunction EventLogC::setRunTakeBackFunction(RunTakeBackFunction function)
{
    return std::exchange(runTakeBackFunction, function);
}

EventLogC::RunCommitFunction EventLogC::setRunCommitFunction(RunCommitFunction function)
{
    return std::exchange(runCommitFunction, function);
}

void EventLogC::Exit2(int code, const StringC& english, const StringC& german, const StringC& a1,
                      const StringC& a2, const StringC& a3, const StringC& a4)
{
    // Held until the process ends; a test's exit function that throws releases it on the way out.
    std::unique_lock lock(log_mtx);
    Exit(code, chosen(english, german), a1, a2, a3, a4);
}

// The end of a run, in the order that keeps what belongs together together whatever ends the
// process on the way. A run that fails takes back its outputs and gives its stores back before
// anything else that may fail, and answers after that, so that a response saying it failed finds
// nothing of it left. A run that succeeded writes its response whole under a working name, keeps
// its outputs and stores in one step that cannot fail, and only then places the response (a pipe
// or device at the name gets it only then, so that its reader never reads a second answer); a run
// whose response cannot be written, or whose response name holds a folder, keeps nothing and
// fails. A kept run's response that still cannot take its name is never removed. The kits and the
// rest of what the run holds are released last. An end that cannot go on (memory runs out, a
// second end begins) leaves through leaveAnswered, which finishes the same steps without
// allocating.
void EventLogC::Exit(int code, const StringC& text, const StringC& a1, const StringC& a2, const StringC& a3,
                     const StringC& a4)
{
    // An end that begins while another is under way or done (from the release of the run, a failure
    // of the end itself, static destruction) changes nothing of the first one's result.
    if (progress.begun)
        leaveAnswered();
    progress = EndProgress{};
    progress.begun = true;
    // An end that comes before the start judged the name answers by the same rules.
    if (!answerPlace.judged())
        judgeAnswerName();
    exit_number_ = code;
    StringC message = substitute(text, a1, a2, a3, a4);
    // A run that would succeed before the start's refusal of the name was told (an option that ends
    // it) cannot answer: it ends with the refusal.
    if (code == 0 && refusal.reason != nullptr) {
        message = refusalText(isLanguageGER());
        exit_number_ = code = kUnwrittenResponseCode;
    }
    current_message_ = message;
    if (code == 0) {
        const StringC unstaged = stageSuccessfulAnswer(message);
        if (unstaged.is_used()) {
            message = unstaged;
            exit_number_ = code = kUnwrittenResponseCode;
        }
    }
    if (code == 0)
        endKept(message);
    else
        endFailed(message);
    releaseRun();
    std::fflush(stdout);
    if (processExitFunction) {
        // A test's exit function that throws may begin the next run in this process, which judges
        // its own response file's name.
        progress = EndProgress{};
        forgetAnswerPlace();
        processExitFunction(code);
    }
    std::exit(code);
}

StringC EventLogC::stageSuccessfulAnswer(const StringC& message)
{
    // A successful run's answer lists its files; a warning about their names comes first.
    noteResponseValuesXmlCannotHold(message);
    prepareRunAnswer(message);
    if (response_type_ == ResponseNone)
        return StringC();
    const PlaceFound found = answerPlace.lookAgain();
    StringC lost = placeLostMessage(found);
    if (lost.is_null() && (!isWritable(found) || !stageAnswer(runAnswer)))
        lost = substitute(chosen(StringC(kResponseUnwritten.english), StringC(kResponseUnwritten.german)),
                          FileNameReference(responseFileName()), StringC(), StringC(), StringC());
    return lost;
}

StringC EventLogC::placeLostMessage(const PlaceFound& found)
{
    if (!found.lost())
        return StringC();
    // The place the start found, beside what the name leads to now.
    const AnswerNameJudgement& judgement = answerPlace.judgement();
    const char* judgedPlace = judgement.path[0] != '\0' ? judgement.path : answerPlace.name().c_str();
    const LogMessage& text = found.now == PlaceNow::Changed ? kPlaceChangedDuringRun
                             : found.now == PlaceNow::Taken ? kPlaceTakenDuringRun
                                                            : kPlaceMovedDuringRun;
    return substitute(chosen(StringC(text.english), StringC(text.german)),
                      FileNameReference(responseFileName()),
                      FileNameReference(FileNameOfLocal(found.pathNow)),
                      FileNameReference(FileNameOfLocal(judgedPlace)), StringC());
}

void EventLogC::writeFinalMessage(const StringC& message)
{
    if (isOpen()) {
        current_message_ = message;
        writeCurrentMessage();
        return;
    }
    // Without a log the final message is all the caller sees: it goes to standard output.
    time_prefix_ = StringC();
    StringC line = message;
    line.append(u'\n');
    writeOem(line);
}

void EventLogC::endKept(const StringC& message)
{
    if (!isOpen())
        writeFinalMessage(message);
    // The log stays open while the run is kept, for a warning of the keeping (warnWhileKept).
    writeHeldLines();
    ended_ = true;
    progress.committed = true;
    if (runCommitFunction != nullptr)
        runCommitFunction();
    closeLogFile();
    const Placement placement = response_type_ == ResponseNone ? Placement::Placed : answerPlace.place();
    noteAnswered(0);
    if (placement == Placement::LeftUnderWorkingName)
        reportAnswerLeftUnderWorkingName(isLanguageGER());
    else if (placement == Placement::NotWritten)
        writeAnswerToStandardOutput(runAnswer, isLanguageGER());
}

void EventLogC::endFailed(StringC& message)
{
    if (isOpen())
        priority_ = fatal;
    // The run's code from here on, whatever cuts the end short; the answer's making may log a
    // warning, which never takes the error line's place.
    prepareRunAnswer(message);
    writeFinalMessage(message);
    logRefusal(message);
    // A file that appeared at the answer's place during the run is never replaced, nor is the name
    // answered into once the take-back removed what the run made there.
    const StringC lost = placeLostMessage(answerPlace.lookAgain());
    if (lost.is_used()) {
        message.append(u"; ");
        message.append(lost);
    }
    takeBackFailedRun(message);
    // A run stopped by a signal met no error: its own message, naming the signal, is the last line.
    if (isOpen() && exit_number_ != kStopSignalExitCode)
        Log2(eventlog_messages::operationCanceled.english, eventlog_messages::operationCanceled.german,
             StringC(), StringC(), StringC(), StringC());
    noteResponseValuesXmlCannotHold(message);
    prepareRunAnswer(message);
    closeLogFile();
    ended_ = true;
    writeResponseFile(message);
    noteAnswered(exit_number_);
}

void EventLogC::noteAnswered(int code)
{
    progress.answeredCode = code;
    progress.answered = true;
}

void EventLogC::takeBackFailedRun(StringC& message)
{
    const GiveBackFailures failures =
        runTakeBackFunction != nullptr ? runTakeBackFunction() : GiveBackFailures{};
    // The run's code stays; its answer says what it left as this run made it.
    for (int i = 0; i < failures.count; ++i) {
        const GiveBackFailure& failure = failures.items[i];
        const StringC path = StringC::fromUtf8String(failure.path != nullptr ? failure.path : "");
        const StringC reason =
            substitute(chosen(StringC(failure.message->english), StringC(failure.message->german)), path,
                       StringC(), StringC(), StringC());
        if (isOpen()) {
            priority_ = fatal;
            current_message_ = reason;
            writeCurrentMessage();
        }
        message.append(u"; ");
        message.append(reason);
    }
    current_message_ = message;
}

StringC EventLogC::responseFileName()
{
    if (response_file_name_.is_null())
        response_type_ = ResponseJetForm;
    StringC fileName = response_folder_;
    fileName.append(response_type_ == ResponseXML ? response_file_name_ : StringC(jetformFileName));
    return fileName;
}

void EventLogC::writeResponseFile(const StringC& message)
{
    if (response_type_ == ResponseNone)
        return;
    if (!runAnswer.ready || runAnswer.code != exit_number_)
        prepareRunAnswer(message);
    if (!writePrepared(runAnswer))
        writeAnswerToStandardOutput(runAnswer, isLanguageGER());
}

std::string EventLogC::responseBytes(const StringC& message)
{
    // Without a name, the XML response is the text one.
    if (response_file_name_.is_null())
        response_type_ = ResponseJetForm;
    BytestringC bytes;
    if (response_type_ == ResponseXML) {
        xml_escape::encodeUtf8(bytes, xmlResponse(message));
        return std::string(bytes.c_str(), static_cast<std::size_t>(bytes.length()));
    }
    bytes.toLocalFromUCS(message);
    return TextAnswer(exit_number_,
                      std::string_view(bytes.c_str(), static_cast<std::size_t>(bytes.length())));
}

void EventLogC::setNoWorkingFolder()
{
    answerPlace.setNoWorkingFolder();
}

bool EventLogC::lacksWorkingFolder() const
{
    return answerPlace.lacksWorkingFolder();
}

void EventLogC::judgeAnswerName()
{
    if (response_type_ == ResponseNone || answerPlace.lacksWorkingFolder()) {
        answerPlace.judgeNothing();
        return;
    }
    const StringC name = responseFileName();
    answerPlace.setName(LocalFileName(name));
    answerPlace.judge(answerFormatOf(response_type_));
    if (!answerPlace.judgement().givesPlace()) {
        noteRefusal(FileNameReference(name));
        return;
    }
    answerPlace.makeRoomForWorkingName();
}

void EventLogC::noteRefusal(const StringC& name)
{
    using Outcome = AnswerNameJudgement::Outcome;
    const AnswerNameJudgement& judgement = answerPlace.judgement();
    const StringC linkTarget = FileNameReference(FileNameOfLocal(judgement.linkTarget));
    const StringC place = FileNameReference(FileNameOfLocal(judgement.path));
    const StringC error = SystemErrorText(judgement.error);
    switch (judgement.outcome) {
    case Outcome::Free:
    case Outcome::IntoEarlier:
        return;
    case Outcome::NoAnswerBehindLink:
        refusal = Refusal{&kLinkNamesNoAnswer, name, linkTarget, StringC(), {}};
        break;
    case Outcome::NoAnswerAtName:
        refusal = Refusal{
            S_ISSOCK(judgement.kind) ? &kSocketAtName : &kBlockDeviceAtName, name, StringC(), StringC(), {}};
        break;
    case Outcome::LinkLeadsNowhere:
        refusal = Refusal{&kLinkLeadsNowhere, name, linkTarget, error, {}};
        break;
    case Outcome::DeviceCannotOpen:
        refusal = judgement.behindLink ? Refusal{&kDeviceCannotOpen, name, linkTarget, error, {}}
                                       : Refusal{&kDeviceAtNameCannotOpen, name, error, StringC(), {}};
        break;
    case Outcome::FolderNotWritable:
        refusal = judgement.behindLink ? Refusal{&kLinkFolderTakesNoAnswer, name, place, error, {}}
                                       : Refusal{&kFolderTakesNoAnswer, name, error, StringC(), {}};
        break;
    case Outcome::CannotClear:
        refusal = Refusal{&kEarlierAnswerStays, name, error, SystemErrorText(judgement.emptyingError), {}};
        break;
    case Outcome::CannotEmptyBehindLink:
        refusal = Refusal{
            &kEarlierAnswerBehindLinkStays, name, linkTarget, SystemErrorText(judgement.emptyingError), {}};
        break;
    case Outcome::StreamNotKept:
        refusal = Refusal{&kStreamNotKept, name, error, StringC(), {}};
        break;
    }
    noteRefusalLines();
}

void EventLogC::noteRefusalLines()
{
    for (const bool german : {false, true}) {
        StringC line = refusalText(german);
        line.append(u'\n');
        BytestringC bytes;
        bytes.toOEMFromUCS(line);
        refusal.lines[german ? 1 : 0].assign(bytes.c_str(), static_cast<std::size_t>(bytes.length()));
    }
}

StringC EventLogC::refusalText(bool german) const
{
    return substitute(StringC(german ? refusal.reason->german : refusal.reason->english), refusal.a1,
                      refusal.a2, refusal.a3, StringC());
}

void EventLogC::logRefusal(const StringC& message)
{
    if (refusal.reason == nullptr || output_channel_ != ChannelLogFile)
        return;
    const StringC told = refusalText(isLanguageGER());
    if (told == message)
        return;
    current_message_ = told;
    writeCurrentMessage();
}

void EventLogC::endIfAnswerNameRefused()
{
    // The log the options opened is never the answer's place, however the name leads there.
    if (refusal.reason == nullptr && answerPlace.isFileOf(log_fd_)) {
        refusal = Refusal{&kAnswerNameIsTheLog,
                          FileNameReference(responseFileName()),
                          FileNameReference(log_file_name_),
                          StringC(),
                          {}};
        noteRefusalLines();
        answerPlace.giveUp();
    }
    if (refusal.reason == nullptr)
        return;
    // Nothing is written at the name: the message goes to the log and to standard output.
    Exit2(kUnwrittenResponseCode, StringC(refusal.reason->english), StringC(refusal.reason->german),
          refusal.a1, refusal.a2, refusal.a3, StringC());
}

void EventLogC::noteLogOpened(int fd)
{
    answerPlace.logOpened(fd);
}

void EventLogC::prepareAnswer()
{
    if (response_type_ == ResponseNone)
        return;
    const int code = exit_number_;
    exit_number_ = kUnexpectedFailureCode;
    const Priority priority = std::exchange(priority_, fatal);
    const StringC message = chosen(StringC(eventlog_messages::outOfMemory.english),
                                   StringC(eventlog_messages::outOfMemory.german));
    outOfMemoryAnswer.bytes = responseBytes(message);
    outOfMemoryAnswer.logLine = logLineOf(message);
    outOfMemoryAnswer.consoleLine = consoleLineOf(message);
    outOfMemoryAnswer.utcOffset = localUtcOffset();
    outOfMemoryAnswer.code = kUnexpectedFailureCode;
    outOfMemoryAnswer.ready = true;
    exit_number_ = code;
    priority_ = priority;
}

std::string EventLogC::logLineOf(const StringC& message)
{
    BytestringC bytes;
    bytes.toLocalFromUCS(message);
    return std::string(bytes.c_str(), static_cast<std::size_t>(bytes.length())) + "\n";
}

std::string EventLogC::consoleLineOf(const StringC& message)
{
    BytestringC bytes;
    bytes.toOEMFromUCS(message);
    return std::string(bytes.c_str(), static_cast<std::size_t>(bytes.length())) + "\n";
}

// The answer of the run's own end, in full: the response file written later has these bytes. Made
// beside the answer before, which stays until this one is complete.
void EventLogC::prepareRunAnswer(const StringC& message)
{
    if (response_type_ == ResponseNone)
        return;
    std::string bytes = responseBytes(message);
    std::string logLine = logLineOf(message);
    std::string consoleLine = consoleLineOf(message);
    // Swapping moves no byte and allocates nothing: the answer is either the old or the new one.
    runAnswer.bytes.swap(bytes);
    runAnswer.logLine.swap(logLine);
    runAnswer.consoleLine.swap(consoleLine);
    runAnswer.utcOffset = localUtcOffset();
    runAnswer.code = exit_number_;
    runAnswer.ready = true;
}

void EventLogC::forgetEnd()
{
    progress = EndProgress{};
    forgetAnswerPlace();
    runAnswer.ready = false;
}

bool EventLogC::endHasBegun() const
{
    return progress.begun;
}

void EventLogC::leaveAnswered()
{
    if (progress.answered)
        leaveWith(progress.answeredCode);
    const PreparedAnswer& failedAnswer =
        progress.begun && runAnswer.ready && runAnswer.code != 0 ? runAnswer : outOfMemoryAnswer;
    // Met again from within (a library that still asked for memory): the code it answers, no more.
    if (std::exchange(progress.leaving, true))
        leaveWith(progress.committed ? 0 : failedAnswer.code);
    // An end that came before the start had judged the name judges it now, without allocating: an
    // earlier answer goes, or is emptied and answered into; the entry of a working name among the
    // run's files was not made room for, so only a file written in place gets this end's answer.
    if (!answerPlace.judged() && !answerPlace.name().empty()) {
        answerPlace.judge(answerFormatOf(response_type_));
        if (answerPlace.judgement().place != Place::WrittenInPlace)
            answerPlace.giveUp();
    }
    // The lines the log held, the failure's reason among them, and a last line saying how the run
    // answers.
    const bool logStillOpen = log_fd_ >= 0;
    if (logStillOpen && !held_lines_.empty())
        WriteAllBytes(log_fd_, held_lines_.data(), held_lines_.size());
    held_lines_.clear();
    const bool german = isLanguageGER();
    int code = 0;
    if (progress.committed) {
        if (runCommitFunction != nullptr)
            runCommitFunction(); // finishes a keeping the failure cut short
        // An answer not staged yet is written now; one staged is never written twice.
        const bool answerStaged =
            response_type_ != ResponseNone &&
            (answerPlace.isStaged() || stageAnswer(runAnswer));
        const Placement placement = answerStaged ? answerPlace.place() : Placement::NotWritten;
        if (placement == Placement::LeftUnderWorkingName)
            reportAnswerLeftUnderWorkingName(german);
        else if (placement == Placement::NotWritten && response_type_ != ResponseNone)
            writeAnswerToStandardOutput(runAnswer, german);
    } else {
        // An answer given already is never followed by a second; one staged for a success that did
        // not come never answers.
        const bool given = answerPlace.isGiven();
        if (!given)
            answerPlace.unstage();
        // As endFailed: a file that appeared at the answer's place is never replaced.
        answerPlace.lookAgain();
        if (runTakeBackFunction != nullptr)
            runTakeBackFunction();
        // Half-written files of writers the end cut short, before the answer says the run left none.
        OutputFileC::discardAllUncommitted();
        code = failedAnswer.code;
        if (logStillOpen)
            writeLastLogLine(log_fd_, failedAnswer);
        if (response_type_ != ResponseNone && !given && !writePrepared(failedAnswer))
            writeAnswerToStandardOutput(failedAnswer, german);
    }
    noteAnswered(code);
    leaveWith(code);
}

void EventLogC::warnWhileKept(const char* const* parts, std::size_t count) noexcept
{
    const int fd = log_fd_ >= 0 ? log_fd_ : STDOUT_FILENO;
    std::fflush(stdout);
    if (isOpen())
        writeTimeStamp(fd, runAnswer.ready ? runAnswer.utcOffset : outOfMemoryAnswer.utcOffset);
    for (std::size_t i = 0; i < count; ++i)
        WriteAllBytes(fd, parts[i], std::strlen(parts[i]));
    WriteAllBytes(fd, "\n", 1);
}

void EventLogC::leaveWith(int code)
{
    std::fflush(stdout);
    if (processExitFunction)
        processExitFunction(code);
    std::_Exit(code);
}

// The response file is written once the log is closed: a value of it that will be written with
// blanks is named while the log can still take the warning.
void EventLogC::noteResponseValuesXmlCannotHold(const StringC& message)
{
    if (response_type_ != ResponseXML || !isOpen())
        return;
    // File names go as their written form, which gives most of what XML cannot hold as escapes.
    std::vector<StringC> values = {message, FileNameReference(log_file_name_)};
    for (int i = 0; exit_number_ == 0 && i < statistic.files.count(); ++i)
        if (statistic.listsKind(statistic.files[i].kind))
            values.push_back(FileNameReference(statistic.files[i].name));
    for (const StringC& value : values)
        if (XmlNeedsCleaning(value)) {
            xml_characters::noteBlanked(value);
            return;
        }
}

StringC EventLogC::xmlResponse(const StringC& message)
{
    if (fileReporterFunction && exit_number_ == 0)
        fileReporterFunction(statistic);

    XML_File response;
    response.kind = XML_KindElement;
    response.name = StringC(u"response");
    response.pretty = true;
    response.attributes.AddAsPointer(new XML_Attribut(u"xmlns", kResponseNamespace.data()));

    if (exit_number_ == 0) {
        XML_Bit* files = response.children.AddAsPointer(element(u"files"));
        for (int i = 0; i < statistic.files.count(); ++i) {
            const EventLogFileEntry& entry = statistic.files[i];
            if (statistic.listsKind(entry.kind))
                files->children.AddAsPointer(fileElement(entry.type, entry.name));
        }

        XML_Bit* variables = response.children.AddAsPointer(element(u"variables"));
        const RunElapsed elapsed(statistic.startTime, currentTime());
        if (program_name_.is_used())
            addVariable(*variables, u"PROGRAM", program_name_);
        if (program_version_.is_used())
            addVariable(*variables, u"VERSION", program_version_);
        if (statistic.files.count() != 0)
            addVariable(*variables, u"FILES", decimal(statistic.files.count()));
        if (statistic.documents != 0)
            addVariable(*variables, u"DOCUMENTS", decimal(statistic.documents));
        if (statistic.pages != 0)
            addVariable(*variables, u"PAGES", decimal(statistic.pages));
        addVariable(*variables, u"ELAPSEDTIME", elapsed.clockText());
        if (statistic.documents != 0)
            addVariable(*variables, u"DOCUMENTSPERMINUTE", decimal(elapsed.perMinute(statistic.documents)));
        if (statistic.pages != 0)
            addVariable(*variables, u"PAGESPERMINUTE", decimal(elapsed.perMinute(statistic.pages)));
    }

    XML_Bit* logFiles = response.children.AddAsPointer(element(u"logFiles"));
    if (log_file_name_.is_used())
        logFiles->children.AddAsPointer(fileElement(StringC(u"text"), log_file_name_));

    XML_Bit* result = response.children.AddAsPointer(new XML_Bit(u"result", message));
    result->attributes.AddAsPointer(new XML_Attribut(u"locale", isLanguageGER() ? u"de_DE" : u"en_US"));
    result->attributes.AddAsPointer(new XML_Attribut(u"priority", priorityName(priority_)));
    result->attributes.AddAsPointer(new XML_Attribut(StringC(u"returnCode"), decimal(exit_number_)));

    // As every written file: declared standalone.
    response.standalone = true;
    return response.to_String();
}
