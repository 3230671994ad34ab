#pragma once
// The message log of a run and the one place where a run ends.
//
// There is exactly one log, the program-wide SysLog. Every component reports through it: lines
// of information, warnings and errors, each an English and a German text with the placeholders
// "%1%" to "%4%". A line is written with the local time in front, to standard output or appended
// to a log file; with no channel chosen nothing is written. The log keeps the run's priority,
// which the response file reports.
//
// Exit and Exit2 end the run: they write the final message, take back or keep what the run made,
// close the log file, write the response file and then call the process-exit function. A kept
// run's response that cannot take its name stays whole under its working name, which standard
// output names. The process-exit function is replaceable, so that tests can install one that
// throws and check every way a run ends inside the test process. When it returns, the run-end
// function releases what the run still holds and the process ends.

#include "core/EventLogStatisticC.h"
#include "core/ListT.h"
#include "core/StringC.h"

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>

class DateTimeC;
struct LogMessage;
struct PlaceFound;

// The program-wide lock of the log; recursive, since an ending run logs while it holds it.
extern std::recursive_mutex log_mtx;

class EventLogC
{
  public:
    enum Priority : int { info = 0, warning = 1, error = 2, fatal = 3 };
    enum Language : int { LanguageENG = 0, LanguageGER = 1 };
    enum Channel : int { ChannelNone = 0, ChannelStdout = 1, ChannelLogFile = 2 };
    enum ResponseFileType : int { ResponseXML = 0, ResponseJetForm = 1, ResponseNone = 2 };

    // Report levels: the kinds of messages that "-LMT" chooses.
    static constexpr unsigned kReportAll = 0xFFFF;

    // An error number and a message text.
    class Exception
    {
      public:
        Exception(int number, const StringC& message);
        Exception(int number, const char* message);
        int get_errnum() const { return number_; }
        const StringC& get_errmsg() const { return message_; }

      private:
        int number_;
        StringC message_;
    };

    // Ends the process; the default calls std::exit. Tests install one that throws.
    using ProcessExitFunction = void (*)(int code);
    // The local time now; tests install a fixed clock.
    using ClockFunction = DateTimeC (*)();
    // Called before the response file is written, so that output units can register the files
    // they have written (with statistic.addFile); registered from the application at start.
    using FileReporterFunction = void (*)(EventLogStatisticC& statistic);
    // Called once the run has answered, before the process ends: frees what the run still holds
    // (writers, their kits, fonts), so that nothing of the run is left to static destruction, whose
    // order across libraries no one controls. It removes no file: the take-back or the keeping did
    // that before the answer. Registered from the application at start.
    using RunEndFunction = void (*)();
    // What a failed run could not give back: a message naming it ("%1%": the file) and the file's
    // local path. Both live as long as the process.
    struct GiveBackFailure
    {
        const LogMessage* message = nullptr;
        const char* path = nullptr;
    };
    // Everything a take-back could not give back or remove, in the order met; held in place, since
    // the take-back runs when memory has run out too. Failures beyond the room are counted only.
    struct GiveBackFailures
    {
        static constexpr int kRoom = 8;
        GiveBackFailure items[kRoom];
        int count = 0;
        int uncounted = 0;
        void add(const GiveBackFailure& failure) noexcept
        {
            if (failure.message == nullptr)
                return;
            if (count < kRoom)
                items[count++] = failure;
            else
                ++uncounted;
        }
        bool empty() const noexcept { return count == 0; }
    };
    // Called by a run that fails, right after its last message and before anything else that may
    // fail: takes back the outputs the run placed and gives its stores the content they had before
    // it. Runs also when memory has run out, so it allocates nothing; calling it again does no harm.
    // Returns what could not be given back or removed (empty when everything was).
    using RunTakeBackFunction = GiveBackFailures (*)();
    // Called by a run that succeeded, once its response file is written under a temporary name (or,
    // for a pipe or device at the name, before the answer goes in): keeps its outputs, order files
    // and stores in one step that can neither fail nor allocate. Calling it again does no harm.
    using RunCommitFunction = void (*)();

    EventLogC();
    ~EventLogC();
    EventLogC(const EventLogC&) = delete;
    EventLogC& operator=(const EventLogC&) = delete;

    // ---- messages: written when a channel is open (and, with a level, the level is in the mask)
    void Log(const StringC& text, const StringC& a1, const StringC& a2, const StringC& a3, const StringC& a4);
    void Log(unsigned level, const StringC& text, const StringC& a1, const StringC& a2, const StringC& a3,
             const StringC& a4);
    void Log2(const StringC& english, const StringC& german, const StringC& a1, const StringC& a2,
              const StringC& a3, const StringC& a4);
    void Log2(unsigned level, const StringC& english, const StringC& german, const StringC& a1,
              const StringC& a2, const StringC& a3, const StringC& a4);
    // Warnings raise the priority from info to warning.
    void Warn(const StringC& text, const StringC& a1, const StringC& a2, const StringC& a3,
              const StringC& a4);
    void Warn(unsigned level, const StringC& text, const StringC& a1, const StringC& a2, const StringC& a3,
              const StringC& a4);
    void Warn2(const StringC& english, const StringC& german, const StringC& a1, const StringC& a2,
               const StringC& a3, const StringC& a4);
    void Warn2(unsigned level, const StringC& english, const StringC& german, const StringC& a1,
               const StringC& a2, const StringC& a3, const StringC& a4);
    // Errors raise the priority from info or warning to error.
    void Error(const StringC& text, const StringC& a1, const StringC& a2, const StringC& a3,
               const StringC& a4);
    void Error(unsigned level, const StringC& text, const StringC& a1, const StringC& a2, const StringC& a3,
               const StringC& a4);
    void Error2(const StringC& english, const StringC& german, const StringC& a1, const StringC& a2,
                const StringC& a3, const StringC& a4);
    void Error2(unsigned level, const StringC& english, const StringC& german, const StringC& a1,
                const StringC& a2, const StringC& a3, const StringC& a4);

    // ---- the same, written at most once per run for each finished text (one memory for all)
    void LogNotRepeat(const StringC& text, const StringC& a1, const StringC& a2, const StringC& a3,
                      const StringC& a4);
    void LogNotRepeat(unsigned level, const StringC& text, const StringC& a1, const StringC& a2,
                      const StringC& a3, const StringC& a4);
    void Log2NotRepeat(const StringC& english, const StringC& german, const StringC& a1, const StringC& a2,
                       const StringC& a3, const StringC& a4);
    void Log2NotRepeat(unsigned level, const StringC& english, const StringC& german, const StringC& a1,
                       const StringC& a2, const StringC& a3, const StringC& a4);
    void WarnNotRepeat(const StringC& text, const StringC& a1, const StringC& a2, const StringC& a3,
                       const StringC& a4);
    void WarnNotRepeat(unsigned level, const StringC& text, const StringC& a1, const StringC& a2,
                       const StringC& a3, const StringC& a4);
    void Warn2NotRepeat(const StringC& english, const StringC& german, const StringC& a1, const StringC& a2,
                        const StringC& a3, const StringC& a4);
    void Warn2NotRepeat(unsigned level, const StringC& english, const StringC& german, const StringC& a1,
                        const StringC& a2, const StringC& a3, const StringC& a4);
    void ErrorNotRepeat(const StringC& text, const StringC& a1, const StringC& a2, const StringC& a3,
                        const StringC& a4);
    void ErrorNotRepeat(unsigned level, const StringC& text, const StringC& a1, const StringC& a2,
                        const StringC& a3, const StringC& a4);
    void Error2NotRepeat(const StringC& english, const StringC& german, const StringC& a1, const StringC& a2,
                         const StringC& a3, const StringC& a4);
    void Error2NotRepeat(unsigned level, const StringC& english, const StringC& german, const StringC& a1,
                         const StringC& a2, const StringC& a3, const StringC& a4);

    // ---- configuration
    // "OUT" or "STDOUT": standard output; another name: that log file, appended to; empty: none.
    // A log file that cannot be opened ends the run with code -1. A log file that takes no more
    // lines (a full disk, a device that refuses them) does not end the run: the first write that
    // fails says so once on standard output, since the log itself can no longer.
    void setOutputChannel(const StringC& name);
    const StringC& getOutputLogFileName() const { return log_file_name_; }
    // A log file is written line by line unless the program asks to hold lines back: a run of many
    // documents logs lines by the thousand, and a write for each costs it a system call per line
    // and, with many runs side by side, as many trips through the file system. Held lines are
    // written whole, together, as soon as a line of a later second, a warning or an error comes,
    // when 64 KiB are held, and when the log is closed; a line waits no longer than the next line.
    void holdLines(bool hold);
    void setReportLevel(unsigned mask) { report_mask_ = mask; }
    void addReportLevel(unsigned bits) { report_mask_ |= bits; }
    unsigned getReportLevel() const { return report_mask_; }
    // The mask of "-LMT" words joined by "+" (TCI, GEN, LOG, PDF, OUT, FRM, USR, STA, ALL).
    static unsigned reportMaskOf(const StringC& words);
    void setLanguageGER() { language_ = LanguageGER; }
    void setLanguageENG() { language_ = LanguageENG; }
    bool isLanguageGER() const { return language_ == LanguageGER; }
    void setPlatformLanguage();
    void setProgramName(const StringC& name) { program_name_ = name; }
    void setProgramVersion(const StringC& version) { program_version_ = version; }

    Priority GetPriority() const { return priority_; }
    void SetPriority(Priority priority) { priority_ = priority; }
    bool isPriorityInfo() const { return priority_ == info; }
    bool isPriorityWarning() const { return priority_ == warning; }
    bool isPriorityError() const { return priority_ == error; }
    bool isPriorityFatal() const { return priority_ == fatal; }

    // Substitutes the placeholders and keeps the result as the current message.
    const StringC& TransMSG(const StringC& text, const StringC& a1, const StringC& a2, const StringC& a3,
                            const StringC& a4);
    // Whether a NotRepeat call has written this finished text before.
    bool FindEarlierMSG(const StringC& text) const;
    // True the first time a topic is named in a run: for a warning that names only the first of
    // many occurrences, whose texts differ by the value they name.
    bool FirstInRun(const char16_t* topic);
    // The text with "%1%" to "%4%" replaced in one pass over the text: an argument is inserted as
    // it is and never searched for placeholders, so data never act as a pattern; a finished text
    // that holds data goes in as the argument of "%1%". The arguments go in with line breaks and
    // control characters escaped (escapeForLogLine), so that no value can end a log line or start
    // one; a text that is to span lines is the text itself.
    static StringC substitute(const StringC& text, const StringC& a1, const StringC& a2, const StringC& a3,
                              const StringC& a4);

    // ---- the end of a run and the response file
    void setResponseFileTypeXML() { response_type_ = ResponseXML; }
    void setResponseFileTypeJetForm() { response_type_ = ResponseJetForm; }
    void setResponseFileTypeNONE() { response_type_ = ResponseNone; }
    void setResponseFileName(const StringC& name) { response_file_name_ = name; }
    // The folder, with its trailing '/', that the response file goes into; empty: the working folder.
    // While the options are read, a run that ends must still answer in the folder they name.
    void setResponseFolder(const StringC& folder) { response_folder_ = folder; }
    // The options name a working folder that cannot be entered (the run ends there): the run has no
    // response file, and standard output has its answer. Before the name is judged.
    void setNoWorkingFolder();
    // Whether the options name a working folder that cannot be entered (setNoWorkingFolder). A log
    // named from that folder is not opened: its lines go to standard output, with the answer, so that
    // nothing is written where the run was started.
    bool lacksWorkingFolder() const;
    ResponseFileType getResponseFileType() const { return response_type_; }
    int getExitNo() const { return exit_number_; }
    // True once Exit has written the run's end to the log and closed it: what is thrown after that
    // comes from ending the process (the release of the run, a test's exit function that throws), not
    // from the run. Whether a failure may end the run is endHasBegun's question.
    bool runHasEnded() const { return ended_; }

    // End the run with one text (already in the run's language) or a text pair. Never return.
    [[noreturn]] void Exit(int code, const StringC& text, const StringC& a1, const StringC& a2,
                           const StringC& a3, const StringC& a4);
    [[noreturn]] void Exit2(int code, const StringC& english, const StringC& german, const StringC& a1,
                            const StringC& a2, const StringC& a3, const StringC& a4);
    void writeResponseFile(const StringC& message);

    // ---- program-wide hooks; each setter returns the function it replaces (null: the default)
    static ProcessExitFunction setProcessExitFunction(ProcessExitFunction function);
    static ClockFunction setClockFunction(ClockFunction function);
    static FileReporterFunction setFileReporterFunction(FileReporterFunction function);
    static RunEndFunction setRunEndFunction(RunEndFunction function);
    static RunTakeBackFunction setRunTakeBackFunction(RunTakeBackFunction function);
    static RunCommitFunction setRunCommitFunction(RunCommitFunction function);

    // Before anything can answer for the run (its options need only name the response file): judges
    // what stands at the response file's name (AnswerName.h). An earlier answer there goes, or is
    // emptied to take this run's answer in place; a name that leads to no place for an answer (a link
    // to a file that is no answer, an earlier answer that can be neither removed nor emptied) is
    // refused: no end of the run answers there, and the run ends at endIfAnswerNameRefused. A place
    // that is the run's own standard output is taken for the answer alone (AnswerPlace.h).
    void judgeAnswerName();
    // Ends the run, once its options have opened the log, where the start refused the response
    // file's name: the code of an unwritable response file, the reason in the log and on standard
    // output, nothing written at the name.
    void endIfAnswerNameRefused();
    // Makes, while memory is there, the response file that answers for a run whose end cannot go
    // on (memory runs out while it ends): the out-of-memory failure, in the run's language. Called
    // once the options are read.
    void prepareAnswer();
    // True from the moment Exit begins to end the run, and after it has answered: the one question
    // every way out asks before it ends the run (a failed allocation, std::terminate, Exit itself).
    bool endHasBegun() const;
    // The way out of an end that cannot go on: an allocation failed, or a second end began. Without
    // allocating it finishes what the end had begun: the log gets the lines it held and a last line;
    // a run not yet kept takes back its outputs and stores and answers with its code (out of memory
    // when it had none yet); a kept one places its response file. A run that has answered leaves at
    // once with the code it answered. Then the process ends with that code. Never returns.
    [[noreturn]] void leaveAnswered();
    // A warning of the keeping of a run that succeeded, which comes after its last message: the
    // line of `parts` (in the log's encoding, without a line end) goes into the log as its last line
    // (standard output without a log). Allocates nothing.
    void warnWhileKept(const char* const* parts, std::size_t count) noexcept;
    static DateTimeC currentTime();

    // Back to the state of a fresh program: no channel, English, full mask, info, no response
    // file, nothing remembered, fresh statistics. For tests.
    void reset();

    EventLogStatisticC statistic;

  private:
    enum class Raise { Nothing, ToWarning, ToError };

    bool isOpen() const { return output_channel_ != ChannelNone; }
    bool passes(unsigned level) const { return isOpen() && (level & report_mask_) != 0; }
    const StringC& chosen(const StringC& english, const StringC& german) const;
    void raise(Raise raise);
    // Substitutes, remembers and tells whether the text is new; the current message is the text.
    bool rememberFirst(const StringC& text, const StringC& a1, const StringC& a2, const StringC& a3,
                       const StringC& a4);
    void writeMessage(const StringC& text, const StringC& a1, const StringC& a2, const StringC& a3,
                      const StringC& a4);
    void writeCurrentMessage();
    void writeToChannel(const StringC& line, int secondOfDay);
    void writeHeldLines();
    // Writes the bytes to the log file at once; a failure is reported the first time.
    void writeToLogFile(const char* bytes, std::size_t length);
    void reportUnwritableLog();
    void closeLogFile();
    StringC responseFileName();
    // The response file's bytes for the run's code and message.
    std::string responseBytes(const StringC& message);
    StringC xmlResponse(const StringC& message);
    // The message as a line of the log, and as a line of standard output.
    static std::string logLineOf(const StringC& message);
    static std::string consoleLineOf(const StringC& message);
    void prepareRunAnswer(const StringC& message);
    // A successful run's answer made and written whole under its working name (noted only, for a
    // file written in place). Where it cannot be written, or its place cannot take it (a folder
    // stands there, another file than at the start, a file written since), the run keeps nothing: the
    // message that says why; a null text once it is staged.
    StringC stageSuccessfulAnswer(const StringC& message);
    // The final message: the log's last error line, or standard output without a log.
    void writeFinalMessage(const StringC& message);
    // A successful run's outputs and stores kept, then its response placed; one that cannot take
    // its name stays under its working name, which standard output names.
    void endKept(const StringC& message);
    // A failed run's error line, take-back and answer.
    void endFailed(StringC& message);
    // A failed run's take-back; what it could not give back is logged and joins the message.
    void takeBackFailedRun(StringC& message);
    static void noteAnswered(int code);
    [[noreturn]] static void leaveWith(int code);
    // The reason the start refuses the name `name` (as it is shown), kept for endIfAnswerNameRefused
    // and told by every end it keeps from answering.
    void noteRefusal(const StringC& name);
    // The refusal's lines for standard output, made in either language while memory is there.
    void noteRefusalLines();
    // The log file opened at `fd`: the answer's place hears of it (standard streams that wait for it).
    void noteLogOpened(int fd);
    StringC refusalText(bool german) const;
    // The refusal as a line of the log, for an end whose own message is another.
    void logRefusal(const StringC& message);
    // Where the end found another file at the answer's place than the start found there, or one
    // written since: the message that names it, and the answer goes nowhere. A null text otherwise.
    StringC placeLostMessage(const PlaceFound& found);
    // The end's progress forgotten, for a fresh program.
    static void forgetEnd();
    void noteResponseValuesXmlCannotHold(const StringC& message);

    ListT<StringC> remembered_;
    ListT<StringC> topics_;
    StringC program_name_;
    StringC program_version_;
    StringC current_message_;
    StringC time_prefix_;
    StringC current_line_;
    StringC log_file_name_;
    StringC response_file_name_;
    StringC response_folder_;
    Language language_ = LanguageENG;
    unsigned report_mask_ = kReportAll;
    Channel output_channel_ = ChannelNone;
    int log_fd_ = -1; // the log file's
    // Set by the first write the log file refused: later lines are not tried, so that no part of a
    // line follows a lost one.
    bool log_file_refused_ = false;
    bool hold_lines_ = false;
    // Set by a warning or an error for the line it writes: that line is not held.
    bool line_is_urgent_ = false;
    std::string held_lines_;
    int held_second_ = -1;
    int exit_number_ = 0;
    bool ended_ = false;
    ResponseFileType response_type_ = ResponseNone;
    Priority priority_ = info;
};

extern EventLogC SysLog;
