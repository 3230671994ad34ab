// The end of a run: the final message, the response file for the calling job system and the
// process exit. Every run ends here, normally at the end of main and from any depth when a
// fatal condition is met, so this file also holds the replaceable process-exit function.
#include "core/EventLogC.h"

#include "core/BytestringC.h"
#include "core/DateTimeC.h"
#include "core/EventLogMessages.h"
#include "core/FileNameReference.h"
#include "core/OutputFileC.h"
#include "core/RunElapsed.h"
#include "core/RunStopSignals.h"
#include "core/SystemServices.h"
#include "core/XML_File.h"
#include "core/XmlCharacters.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// The name of the text response file, whatever response file name is set.
constexpr const char16_t* jetformFileName = u"jetform.rsp";

// The namespace of the XML response file: the maker's host and the fixed path that job systems
// check.
constexpr const char16_t* responseNamespace = u"http://www.brevantis.de/kvKorvo/response/1.0/";

// Written to standard output when the response file cannot be created.
constexpr const char* responsePanic = "fatal panic error: unable to write response file";

constinit EventLogC::ProcessExitFunction processExitFunction = nullptr;
constinit EventLogC::FileReporterFunction fileReporterFunction = nullptr;
constinit EventLogC::RunEndFunction runEndFunction = nullptr;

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

void EventLogC::Exit2(int code, const StringC& english, const StringC& german, const StringC& a1,
                      const StringC& a2, const StringC& a3, const StringC& a4)
{
    // Held until the process ends; a test's exit function that throws releases it on the way out.
    std::unique_lock lock(log_mtx);
    Exit(code, chosen(english, german), a1, a2, a3, a4);
}

void EventLogC::Exit(int code, const StringC& text, const StringC& a1, const StringC& a2, const StringC& a3,
                     const StringC& a4)
{
    const StringC message = substitute(text, a1, a2, a3, a4);
    current_message_ = message;
    if (!isOpen()) {
        // Without a log the final message is all the caller sees: it goes to standard output.
        time_prefix_ = StringC();
        StringC line = message;
        line.append(u'\n');
        writeOem(line);
    } else if (code != 0) {
        priority_ = fatal;
        writeCurrentMessage();
        // A run stopped by a signal met no error: its own message, naming the signal, is the last
        // line.
        if (code != kStopSignalExitCode)
            Log2(eventlog_messages::operationCanceled.english, eventlog_messages::operationCanceled.german,
                 StringC(), StringC(), StringC(), StringC());
    }
    exit_number_ = code;
    noteResponseValuesXmlCannotHold(message);
    closeLogFile();
    ended_ = true;
    releaseRun();
    // Only now: a job system that sees the response file sees a failed run's outputs gone.
    writeResponseFile(message);
    std::fflush(stdout);
    if (processExitFunction)
        processExitFunction(code);
    std::exit(code);
}

void EventLogC::writeResponseFile(const StringC& message)
{
    if (response_type_ == ResponseNone)
        return;
    if (response_file_name_.is_null())
        response_type_ = ResponseJetForm;
    StringC fileName = response_folder_;
    fileName.append(response_type_ == ResponseXML ? response_file_name_ : StringC(jetformFileName));

    // Opened once only: a FIFO or device at the name must see one writer, not a trial open.
    const bool written = response_type_ == ResponseXML ? writeXmlResponse(fileName, message)
                                                       : writeJetFormResponse(fileName, message);
    if (written)
        return;
    StringC report = decimal(exit_number_);
    report.append(message);
    report.append(u'\n');
    writeOem(report);
    std::fputs(responsePanic, stdout);
}

bool EventLogC::writeJetFormResponse(const StringC& fileName, const StringC& message) const
{
    OutputFileC file(LocalFileName(fileName));
    BytestringC bytes;
    bytes.toLocalFromUCS(message);
    const std::string number = std::to_string(exit_number_) + "\n";
    return file.isOpen() && file.write(number.data(), number.size()) &&
           file.write(bytes.c_str(), static_cast<std::size_t>(bytes.length())) && file.commit();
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

bool EventLogC::writeXmlResponse(const StringC& fileName, const StringC& message)
{
    if (fileReporterFunction)
        fileReporterFunction(statistic);

    XML_File response;
    response.kind = XML_KindElement;
    response.name = StringC(u"response");
    response.pretty = true;
    response.attributes.AddAsPointer(new XML_Attribut(u"xmlns", responseNamespace));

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

    return response.writeFile(fileName);
}
