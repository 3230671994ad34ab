// The message calls of the event log: conditions, priority, placeholders, the once-per-run
// memory and the output channel. The end of a run is in EventLogC_exit.cpp.
#include "core/EventLogC.h"

#include "core/BytestringC.h"
#include "core/DateTimeC.h"
#include "core/EventLogMessages.h"
#include "core/LogLineEscaping.h"
#include "core/SystemC.h"
#include "core/SystemServices.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

// Recursive, so a thread that already holds it can call Log, LogNotRepeat, FirstInRun or reset,
// which lock it again, without blocking itself.
std::recursive_mutex log_mtx;

// Its destructor runs during static destruction and writes what is still held. The held lines are
// kept as converted bytes, so that last write does not depend on the static conversion buffer in
// writeToChannel.
EventLogC SysLog;

namespace {

// The remembered texts grow by the list's usual step.
constexpr int rememberedGrowthStep = 4;

// Held log lines are written once they reach this size.
constexpr std::size_t heldLinesLimit = 64 * 1024;

// The clock used while no clock function is set.
DateTimeC platformNow()
{
    DateTimeC now;
    now.Now();
    return now;
}

// Null selects platformNow. Constant initialization means that a clock set by another file's
// static initializer is not overwritten later by this one's.
constinit EventLogC::ClockFunction clockFunction = nullptr;

// The number 1 to 4 of the placeholder "%1%" to "%4%" that starts at `at`, 0 for none.
int placeholderAt(const StringC& text, int at)
{
    // The closing '%' must lie inside the text: "%1" has length 2, so at + 2 = 2 is already past
    // its end and the text counts as having no placeholder.
    if (at + 2 >= text.length() || text[at + 2] != u'%')
        return 0;
    // A digit outside 1 to 4 is no placeholder, so "%0%" and "%5%" stay in the message as written.
    const char16_t digit = text[at + 1];
    return digit >= u'1' && digit <= u'4' ? digit - u'0' : 0;
}

// Pads to two digits: 7 gives "07". Just the last two digits are kept, so 123 would give "23".
void appendTwoDigits(StringC& out, int value)
{
    out.append(static_cast<char16_t>(u'0' + value / 10 % 10));
    out.append(static_cast<char16_t>(u'0' + value % 10));
}

} // namespace

EventLogC::Exception::Exception(int number, const StringC& message) : number_(number), message_(message) {}

EventLogC::Exception::Exception(int number, const char* message) : number_(number)
{
    message_.set(message);
}

EventLogC::EventLogC() : remembered_(rememberedGrowthStep) {}

// A process that ends without closing the log still leaves its held lines in the file.
EventLogC::~EventLogC()
{
    writeHeldLines();
}

DateTimeC EventLogC::currentTime()
{
    return clockFunction ? clockFunction() : platformNow();
}

// Returns the replaced function so that the caller can put it back; passing null returns to the
// platform clock.
EventLogC::ClockFunction EventLogC::setClockFunction(ClockFunction function)
{
    const ClockFunction previous = clockFunction;
    clockFunction = function;
    return previous;
}

// ---- placeholders and the once-per-run memory

StringC EventLogC::substitute(const StringC& text, const StringC& a1, const StringC& a2, const StringC& a3,
                              const StringC& a4)
{
    // The arguments carry data; the text is the program's own and may span lines on purpose. One
    // pass over the text: what an argument brings in is never read again, so a "%2%" in a note's
    // value stays as it is.
    int at = text.find(u'%');
    if (at < 0)
        return text;
    const StringC* const arguments[] = {&a1, &a2, &a3, &a4};
    StringC result;
    int from = 0;
    // Each round copies the text from `from` up to the next '%' and moves `from` past what it has
    // dealt with. With "100% of %1%", the first round copies "100%", the second copies " of " and
    // then the first argument.
    for (; at >= 0; at = text.find(u'%', from)) {
        const int number = placeholderAt(text, at);
        if (number == 0) {
            // Copies the lone '%' and steps over that one character only, because the next '%' may
            // open a real placeholder: in "%5%1%" the search goes on at the '5' and still finds
            // "%1%".
            result.append(text.wc_str() + from, at + 1 - from);
            from = at + 1;
            continue;
        }
        result.append(text.wc_str() + from, at - from);
        result.append(escapeForLogLine(*arguments[number - 1]));
        // A placeholder is three characters long: '%', the digit and '%'.
        from = at + 3;
    }
    // Copies what follows the last '%' or placeholder; without this the end of the message would
    // be lost.
    result.append(text.wc_str() + from, text.length() - from);
    return result;
}

// The returned reference is to current_message_, so the next message overwrites it. substitute
// builds its result separately before the assignment, so the text or an argument may itself be
// current_message_.
const StringC& EventLogC::TransMSG(const StringC& text, const StringC& a1, const StringC& a2, const StringC& a3,
                                  const StringC& a4)
{
    current_message_ = substitute(text, a1, a2, a3, a4);
    return current_message_;
}

// Compares finished texts, after substitution: the same message with other arguments counts as a
// new one.
bool EventLogC::FindEarlierMSG(const StringC& text) const
{
    for (int i = 0; i < remembered_.count(); ++i)
        if (remembered_[i] == text)
            return true;
    return false;
}

// Topics are kept apart from the remembered messages and are recorded whether or not the log is
// open. The lock spans search and insertion, so two threads asking for the same topic cannot both
// get true.
bool EventLogC::FirstInRun(const char16_t* topic)
{
    std::lock_guard lock(log_mtx);
    const StringC key(topic);
    for (int i = 0; i < topics_.count(); ++i)
        if (topics_[i] == key)
            return false;
    topics_.Add(key);
    return true;
}

// Leaves the finished text in current_message_, from where writeCurrentMessage takes it without a
// second substitution. Callers check their conditions first, so a message that was filtered out is
// not remembered and can still appear later in the run.
bool EventLogC::rememberFirst(const StringC& text, const StringC& a1, const StringC& a2, const StringC& a3,
                              const StringC& a4)
{
    TransMSG(text, a1, a2, a3, a4);
    if (FindEarlierMSG(current_message_))
        return false;
    remembered_.Add(current_message_);
    return true;
}

// Returns a reference to one of its arguments, so the result must not outlive them. Both texts
// receive the same arguments afterwards, so "%1%" has to mean the same thing in both languages.
const StringC& EventLogC::chosen(const StringC& english, const StringC& german) const
{
    return isLanguageGER() ? german : english;
}

// Priority moves upward here: a warning after an error leaves it at error. It must run before the
// message is written, because writeToChannel reads the urgent flag to decide whether the line may
// be held.
void EventLogC::raise(Raise raise)
{
    switch (raise) {
    case Raise::Nothing:
        return;
    case Raise::ToWarning:
        line_is_urgent_ = true;
        if (priority_ == info)
            priority_ = warning;
        return;
    case Raise::ToError:
        line_is_urgent_ = true;
        // Only info and warning are replaced; another priority stays as it is.
        if (priority_ == info || priority_ == warning)
            priority_ = error;
        return;
    }
}

// ---- writing

void EventLogC::writeMessage(const StringC& text, const StringC& a1, const StringC& a2, const StringC& a3,
                             const StringC& a4)
{
    TransMSG(text, a1, a2, a3, a4);
    writeCurrentMessage();
}

// Expects the finished text in current_message_ and puts the time before it, as in "13:05:09 ".
void EventLogC::writeCurrentMessage()
{
    // The clock is read once, so the printed time and the second that decides about holding lines
    // belong to the same moment.
    const DateTimeC now = currentTime();
    time_prefix_ = StringC();
    appendTwoDigits(time_prefix_, now.hour);
    time_prefix_.append(u':');
    appendTwoDigits(time_prefix_, now.minute);
    time_prefix_.append(u':');
    appendTwoDigits(time_prefix_, now.second);
    time_prefix_.append(u' ');
    current_line_ = time_prefix_;
    current_line_.append(current_message_);
    current_line_.append(u'\n');
    // The second of the day: 13:05:09 gives (13 * 60 + 5) * 60 + 9 = 47109.
    writeToChannel(current_line_, (now.hour * 60 + now.minute) * 60 + now.second);
}

// A write error does not end the run: a full disk must not end it through its log.
void EventLogC::writeToChannel(const StringC& line, int secondOfDay)
{
    static BytestringC bytes;
    switch (output_channel_) {
    case ChannelNone:
        return;
    case ChannelStdout:
        // Standard output gets the OEM code page, the log file the local one, so the conversion
        // depends on the channel.
        bytes.toOEMFromUCS(line);
        std::fwrite(bytes.c_str(), 1, static_cast<std::size_t>(bytes.length()), stdout);
        return;
    case ChannelLogFile:
        // Without an open file nothing is collected, so no lines pile up that a file opened later
        // would receive.
        if (log_fd_ < 0)
            return;
        bytes.toLocalFromUCS(line);
        // Lines of an earlier second go out before the new one is added, so held lines share one
        // second. After two lines at 47109, a line at 47110 first writes those two together and
        // then starts a new batch. This is checked when a line arrives; no timer writes them.
        if (held_second_ != secondOfDay && !held_lines_.empty())
            writeHeldLines();
        held_lines_.append(bytes.c_str(), static_cast<std::size_t>(bytes.length()));
        held_second_ = secondOfDay;
        // The line goes out at once when holding is off, when it is a warning or error, or when 64
        // KiB have gathered. While lines are held, the exchange clears the flag as it reads it, so
        // an urgent line takes the held ones before it along but does not make later lines urgent.
        if (!hold_lines_ || std::exchange(line_is_urgent_, false) || held_lines_.size() >= heldLinesLimit)
            writeHeldLines();
        return;
    }
}

// One write of whole lines: runs that share a log file interleave their lines, never parts of them.
void EventLogC::writeHeldLines()
{
    if (!held_lines_.empty())
        writeToLogFile(held_lines_.data(), held_lines_.size());
    // Cleared even if the write failed: lost lines are not tried again, and the buffer cannot grow
    // against a full disk.
    held_lines_.clear();
}

void EventLogC::writeToLogFile(const char* bytes, std::size_t length)
{
    // After one failed write the file is left alone until closeLogFile clears the flag, so the
    // failure is reported once and not for every further line.
    if (log_fd_ < 0 || log_file_refused_)
        return;
    if (!WriteAllBytes(log_fd_, bytes, length))
        reportUnwritableLog();
}

// The run goes on: what it writes elsewhere stays valid, and its end tells how it went.
void EventLogC::reportUnwritableLog()
{
    // Set first, so that further writes to this file stop. The report goes straight to standard
    // output, since the log itself is what failed.
    log_file_refused_ = true;
    StringC line(u"fatal panic error: unable to write log file '");
    line.append(escapeForLogLine(log_file_name_));
    line.append(u"'\n");
    BytestringC bytes;
    bytes.toOEMFromUCS(line);
    std::fwrite(bytes.c_str(), 1, static_cast<std::size_t>(bytes.length()), stdout);
    // Flushed at once, so the report does not wait in the stream's buffer.
    std::fflush(stdout);
}

// Switching holding off writes the waiting lines immediately; switching it on affects the lines
// that follow.
void EventLogC::holdLines(bool hold)
{
    hold_lines_ = hold;
    if (!hold)
        writeHeldLines();
}

// ---- the message families

void EventLogC::Log(const StringC& text, const StringC& a1, const StringC& a2, const StringC& a3, const StringC& a4)
{
    // The lock covers substitution and writing, because the message, the time prefix and the line
    // are built in members that the next message reuses.
    std::lock_guard lock(log_mtx);
    if (isOpen())
        writeMessage(text, a1, a2, a3, a4);
}

void EventLogC::Log(unsigned level, const StringC& text, const StringC& a1, const StringC& a2, const StringC& a3,
                    const StringC& a4)
{
    std::lock_guard lock(log_mtx);
    if (passes(level))
        writeMessage(text, a1, a2, a3, a4);
}

// Picks the language and leaves locking and conditions to Log; the other two-language calls hand
// over to their one-language calls in the same way.
void EventLogC::Log2(const StringC& english, const StringC& german, const StringC& a1, const StringC& a2,
                     const StringC& a3, const StringC& a4)
{
    Log(chosen(english, german), a1, a2, a3, a4);
}

void EventLogC::Log2(unsigned level, const StringC& english, const StringC& german, const StringC& a1,
                     const StringC& a2, const StringC& a3, const StringC& a4)
{
    Log(level, chosen(english, german), a1, a2, a3, a4);
}

// A warning that arrives while the log is not open changes nothing, not even the priority.
void EventLogC::Warn(const StringC& text, const StringC& a1, const StringC& a2, const StringC& a3,
                     const StringC& a4)
{
    if (!isOpen())
        return;
    raise(Raise::ToWarning);
    writeMessage(text, a1, a2, a3, a4);
}

void EventLogC::Warn(unsigned level, const StringC& text, const StringC& a1, const StringC& a2, const StringC& a3,
                     const StringC& a4)
{
    // A warning whose level does not pass is dropped before raise, so it leaves the priority
    // unchanged.
    if (!passes(level))
        return;
    raise(Raise::ToWarning);
    writeMessage(text, a1, a2, a3, a4);
}

void EventLogC::Warn2(const StringC& english, const StringC& german, const StringC& a1, const StringC& a2,
                      const StringC& a3, const StringC& a4)
{
    Warn(chosen(english, german), a1, a2, a3, a4);
}

void EventLogC::Warn2(unsigned level, const StringC& english, const StringC& german, const StringC& a1,
                      const StringC& a2, const StringC& a3, const StringC& a4)
{
    Warn(level, chosen(english, german), a1, a2, a3, a4);
}

void EventLogC::Error(const StringC& text, const StringC& a1, const StringC& a2, const StringC& a3,
                      const StringC& a4)
{
    if (!isOpen())
        return;
    // Marks the line urgent before it is written, so the error and the held lines before it reach
    // the file at once.
    raise(Raise::ToError);
    writeMessage(text, a1, a2, a3, a4);
}

void EventLogC::Error(unsigned level, const StringC& text, const StringC& a1, const StringC& a2,
                      const StringC& a3, const StringC& a4)
{
    if (!passes(level))
        return;
    raise(Raise::ToError);
    writeMessage(text, a1, a2, a3, a4);
}

void EventLogC::Error2(const StringC& english, const StringC& german, const StringC& a1, const StringC& a2,
                       const StringC& a3, const StringC& a4)
{
    Error(chosen(english, german), a1, a2, a3, a4);
}

void EventLogC::Error2(unsigned level, const StringC& english, const StringC& german, const StringC& a1,
                       const StringC& a2, const StringC& a3, const StringC& a4)
{
    Error(level, chosen(english, german), a1, a2, a3, a4);
}

// ---- once per run: the base call's conditions first, then the memory of finished texts

void EventLogC::LogNotRepeat(const StringC& text, const StringC& a1, const StringC& a2, const StringC& a3,
                             const StringC& a4)
{
    // Held from the search to the write: two threads cannot both find the text new, and
    // current_message_ cannot be replaced by another LogNotRepeat in between.
    std::lock_guard lock(log_mtx);
    // The order matters: rememberFirst has a lasting effect, so it must not run for a message that
    // will not be written.
    if (isOpen() && rememberFirst(text, a1, a2, a3, a4))
        writeCurrentMessage();
}

void EventLogC::LogNotRepeat(unsigned level, const StringC& text, const StringC& a1, const StringC& a2,
                             const StringC& a3, const StringC& a4)
{
    std::lock_guard lock(log_mtx);
    if (passes(level) && rememberFirst(text, a1, a2, a3, a4))
        writeCurrentMessage();
}

void EventLogC::Log2NotRepeat(const StringC& english, const StringC& german, const StringC& a1,
                              const StringC& a2, const StringC& a3, const StringC& a4)
{
    LogNotRepeat(chosen(english, german), a1, a2, a3, a4);
}

void EventLogC::Log2NotRepeat(unsigned level, const StringC& english, const StringC& german, const StringC& a1,
                              const StringC& a2, const StringC& a3, const StringC& a4)
{
    LogNotRepeat(level, chosen(english, german), a1, a2, a3, a4);
}

void EventLogC::WarnNotRepeat(const StringC& text, const StringC& a1, const StringC& a2, const StringC& a3,
                              const StringC& a4)
{
    // A repeated warning returns before raise. The memory is shared by the Log, Warn and Error
    // families, so a text first written by LogNotRepeat counts as a repeat here too.
    if (!isOpen() || !rememberFirst(text, a1, a2, a3, a4))
        return;
    raise(Raise::ToWarning);
    writeCurrentMessage();
}

void EventLogC::WarnNotRepeat(unsigned level, const StringC& text, const StringC& a1, const StringC& a2,
                              const StringC& a3, const StringC& a4)
{
    if (!passes(level) || !rememberFirst(text, a1, a2, a3, a4))
        return;
    raise(Raise::ToWarning);
    writeCurrentMessage();
}

void EventLogC::Warn2NotRepeat(const StringC& english, const StringC& german, const StringC& a1,
                               const StringC& a2, const StringC& a3, const StringC& a4)
{
    WarnNotRepeat(chosen(english, german), a1, a2, a3, a4);
}

void EventLogC::Warn2NotRepeat(unsigned level, const StringC& english, const StringC& german, const StringC& a1,
                               const StringC& a2, const StringC& a3, const StringC& a4)
{
    WarnNotRepeat(level, chosen(english, german), a1, a2, a3, a4);
}

void EventLogC::ErrorNotRepeat(const StringC& text, const StringC& a1, const StringC& a2, const StringC& a3,
                               const StringC& a4)
{
    if (!isOpen() || !rememberFirst(text, a1, a2, a3, a4))
        return;
    raise(Raise::ToError);
    writeCurrentMessage();
}

void EventLogC::ErrorNotRepeat(unsigned level, const StringC& text, const StringC& a1, const StringC& a2,
                               const StringC& a3, const StringC& a4)
{
    // The level is tested first: an error dropped for its level is not remembered and leaves the
    // priority as it was.
    if (!passes(level) || !rememberFirst(text, a1, a2, a3, a4))
        return;
    raise(Raise::ToError);
    writeCurrentMessage();
}

void EventLogC::Error2NotRepeat(const StringC& english, const StringC& german, const StringC& a1,
                                const StringC& a2, const StringC& a3, const StringC& a4)
{
    ErrorNotRepeat(chosen(english, german), a1, a2, a3, a4);
}

void EventLogC::Error2NotRepeat(unsigned level, const StringC& english, const StringC& german,
                                const StringC& a1, const StringC& a2, const StringC& a3, const StringC& a4)
{
    ErrorNotRepeat(level, chosen(english, german), a1, a2, a3, a4);
}

// ---- configuration

void EventLogC::closeLogFile()
{
    // Must come before the close, while the descriptor still belongs to the file these lines were
    // meant for.
    writeHeldLines();
    // Keeps an urgent mark left from this file from forcing out the first held line of the next.
    line_is_urgent_ = false;
    if (log_fd_ >= 0)
        ::close(log_fd_);
    // Marks the log as closed, so a second call does not close a descriptor number that may by
    // then belong to another file.
    log_fd_ = -1;
    // The next file starts without the refusal of the previous one.
    log_file_refused_ = false;
}

// Whichever channel is chosen, the previous log file is closed first and its held lines are
// written. The words for standard output are compared as they stand, so a name such as "out" is
// taken as a file name.
void EventLogC::setOutputChannel(const StringC& name)
{
    if (name == u"OUT" || name == u"STDOUT") {
        output_channel_ = ChannelStdout;
        log_file_name_ = StringC();
        closeLogFile();
        return;
    }
    // A null name switches the output off.
    if (name.is_null()) {
        output_channel_ = ChannelNone;
        log_file_name_ = StringC();
        closeLogFile();
        return;
    }
    // The folder a relative name is taken from is not the run's: the lines go to standard output.
    if (lacksWorkingFolder() && !name.startsWith(u"/")) {
        output_channel_ = ChannelStdout;
        log_file_name_ = StringC();
        closeLogFile();
        return;
    }
    output_channel_ = ChannelLogFile;
    log_file_name_ = name;
    closeLogFile();
    const BytestringC localName(name);
    // A descriptor of its own rather than a stream: the end of a run that ran out of memory still
    // writes the lines it held, and a write through it needs no memory.
    const int fd = ::open(localName.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        // Set before Exit2, so that what the end of the run logs is not directed at a file that
        // could not be opened.
        output_channel_ = ChannelNone;
        Exit2(-1, eventlog_messages::errorOpeningLogFile.english, eventlog_messages::errorOpeningLogFile.german,
              name, StringC(), StringC(), StringC());
    }
    // From here on the log owns the descriptor, and closeLogFile releases it.
    log_fd_ = fd;
    noteLogOpened(fd);
    // Each run's lines start after an empty line.
    writeToLogFile("\n", 1);
}

void EventLogC::setPlatformLanguage()
{
    StringC& platform = OSSystem.language();
    // Works on the reference, so the text that language() refers to is itself changed to upper
    // case.
    platform.to_upper();
    // "GERMAN" is the only six-letter language word that means German.
    const bool german = platform.length() == 6 ? platform.startsWith(StringC(u"GERMAN"), 0)
                                               : platform.startsWith(StringC(u"GER"), 0);
    // Whatever does not match is English. "GERMANY" has seven letters and matches by its first
    // three; a six-letter word must match in full.
    language_ = german ? LanguageGER : LanguageENG;
}

// Puts the log back to its starting state so that another run can begin in the same process:
// memories, names, language, channel and end state. The clock function is kept.
void EventLogC::reset()
{
    std::lock_guard lock(log_mtx);
    statistic.reset();
    remembered_.Flush();
    topics_.Flush();
    program_name_ = StringC();
    program_version_ = StringC();
    current_message_ = StringC();
    time_prefix_ = StringC();
    current_line_ = StringC();
    log_file_name_ = StringC();
    response_file_name_ = StringC();
    response_folder_ = StringC();
    language_ = LanguageENG;
    report_mask_ = kReportAll;
    output_channel_ = ChannelNone;
    // Writes the lines still held before closing, so a reset does not lose them.
    closeLogFile();
    hold_lines_ = false;
    exit_number_ = 0;
    ended_ = false;
    forgetEnd();
    response_type_ = ResponseNone;
    // Back to the lowest step that raise knows, so the next run's first warning or error counts
    // again.
    priority_ = info;
}
