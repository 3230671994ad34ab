// The Calc functions that reach outside the document: files and directories (through the system
// services, never a shell), running a program, trace lines and ending the run on demand.
//
// PROGRAM runs a command line that the control file states: running it is the job, so it goes to
// the shell through the system services' program starter (an argument vector, never the C library's shell call). A run
// under PCI regulations refuses it.
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "core/BytestringC.h"
#include "core/DateTimeC.h"
#include "core/EventLogC.h"
#include "core/LogLineEscaping.h"
#include "core/SystemServices.h"
#include "statements/CalcCall.h"
#include "statements/CalcDocumentFunctions.h"
#include "statements/CalcRunSettings.h"
#include "statements/CalcStrip.h"
#include "statements/EstimatePCI.h"

// Trace files of the output path already registered for the response file.
ListT<StringC> KnownTraceFiles;

void resetKnownTraceFiles()
{
    KnownTraceFiles.Flush();
}

namespace {

// The report level of trace lines sent to the log: written only when "-LMT" includes USR.
constexpr unsigned kUserReportLevel = 0x40;

constexpr char16_t const* kProgramInPciEN = u"in PCI mode, the requested Calc command 'PROGRAM' can not be executed";
constexpr char16_t const* kProgramInPciDE =
    u"Im PCI-Modus kann der anforderte Calc-Befehl 'PROGRAM' nicht ausgefuehrt werden";
constexpr char16_t const* kProgramFailedEN = u"error executing program '%1%' - return value is '%2%'";
constexpr char16_t const* kProgramFailedDE = u"Fehler beim Aufuehren des Programms '%1%'. Rueckgabewert ist '%2%'";
constexpr char16_t const* kProgramDirectoryEN = u"error executing program '%1%' in directory '%2%' - %3%";
constexpr char16_t const* kProgramDirectoryDE = u"Fehler beim Aufuehren des Programms '%1%' im Verzeichnis '%2%' - %3%";

// The MIME type and kind letter under which trace files are listed in the response file.
constexpr char16_t const* kTraceFileType = u"text/plain";
constexpr char16_t kTraceFileKind = u'T';

StringC strippedArg(CalcCall& call, int i)
{
    StringC value = call.arg(i);
    stripCalcBlanks(value);
    return value;
}

void setTruth(CalcCall& call, bool value)
{
    call.result() = value ? u"1" : u"0";
}

// The stripped arguments from `first` on, joined without separator.
StringC joinedTexts(CalcCall& call, int first)
{
    StringC text;
    for (int i = first; i < call.count(); ++i)
        text.append(stripCalcBlanks(call.arg(i)));
    return text;
}

// --- files and directories --------------------------------------------------------------------------

template <bool (*Operation)(StringC const&)>
void evalOnName(CalcCall& call)
{
    StringC name = strippedArg(call, 0);
    setTruth(call, name.is_used() && Operation(name));
}

template <bool (*Operation)(StringC const&, StringC const&)>
void evalOnPair(CalcCall& call)
{
    StringC source = strippedArg(call, 0);
    StringC target = strippedArg(call, 1);
    setTruth(call, source.is_used() && target.is_used() && Operation(source, target));
}

// --- PROGRAM ----------------------------------------------------------------------------------------

void evalProgram(CalcCall& call)
{
    StringC command = strippedArg(call, 0);
    StringC directory = call.count() > 1 ? strippedArg(call, 1) : StringC();
    if (EstimatePCI != 0)
        SysLog.Exit2(kProgramInPciModeExitCode, kProgramInPciEN, kProgramInPciDE, StringC(), StringC(), StringC(),
                     StringC());
    StringC output;
    int status = 0;
    try {
        status = StartProgram(command, directory, output);
    } catch (std::runtime_error const& failure) {
        // The folder cannot be entered: the program did not run, and the run goes on as for any
        // program that failed.
        SysLog.Error2(kProgramDirectoryEN, kProgramDirectoryDE, command, directory, StringC(failure.what()),
                      StringC());
        return;
    }
    if (status != 0) {
        SysLog.Error2(kProgramFailedEN, kProgramFailedDE, command, StringC(status, 10), StringC(), StringC());
        // The output is the program's, not ours: an argument, so that a "%1%" in it stays.
        SysLog.Error(StringC(u"%1%"), output, StringC(), StringC(), StringC());
    }
    call.result() = output;
}

// --- TRACE ------------------------------------------------------------------------------------------

// The log and the console take one line per trace, as they do for every message that quotes data; a
// trace file is the job's own and keeps the text as it is.
void traceToStdout(StringC const& message)
{
    BytestringC bytes;
    bytes.toOEMFromUCS(escapeForLogLine(message));
    std::fwrite(bytes.c_str(), 1, static_cast<std::size_t>(bytes.length()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// A trace file of the output path is listed in the response file once, however many lines it gets.
void registerTraceFile(StringC const& name)
{
    for (int i = 0; i < KnownTraceFiles.count(); ++i)
        if (KnownTraceFiles[i] == name)
            return;
    KnownTraceFiles.Add(name);
    SysLog.statistic.addFile(name, StringC(kTraceFileType), kTraceFileKind, 0, 0);
}

void traceToFile(StringC target, StringC const& message)
{
    BytestringC bytes;
    bytes.toLocalFromUCS(message);
    StringC directory, baseName, extension;
    SplitFileName(target, directory, baseName, extension);
    if (directory.is_null()) {
        StringC name = baseName + extension;
        target = currentCalcRunSettings().outputPath + name;
        registerTraceFile(name);
    }
    BytestringC localName(target);
    std::ofstream file(localName.c_str(), std::ios::binary | std::ios::app);
    if (!file.is_open())
        return; // tracing never stops a run
    file.write(bytes.c_str(), bytes.length());
    file.put('\n');
}

void evalTrace(CalcCall& call)
{
    StringC pattern = strippedArg(call, 0);
    StringC message = joinedTexts(call, 1);
    DateTimeC now;
    now.Now();
    StringC target = now.GetAsString(pattern);
    if (target.is_null())
        return;
    if (target == u"LOG" || target == u"LOGFILE")
        SysLog.Log(kUserReportLevel, StringC(u"%1%"), message, StringC(), StringC(), StringC());
    else if (target == u"OUT" || target == u"STDOUT")
        traceToStdout(message);
    else
        traceToFile(target, message);
}

// --- EXIT -------------------------------------------------------------------------------------------

void evalExit(CalcCall& call)
{
    // The texts come from data: the argument of the whole message, escaped as every value in a
    // message is, so that the end of the run stays one line in the log, on the console and in the
    // response file, and a "%2%" in them stays as written.
    const StringC whole(u"%1%");
    SysLog.Exit2(kCalcExitExitCode, whole, whole, joinedTexts(call, 0), StringC(), StringC(), StringC());
}

constexpr int kAny = CalcFunctionRow::kAnyNumber;

constexpr CalcFunctionRow kFileRows[] = {
    {.code = PN_FILEEXISTS, .min_args = 1, .max_args = 1, .short_result = u"0", .eval = &evalOnName<FileExists>},
    {.code = PN_FILEDELETE, .min_args = 1, .max_args = 1, .short_result = u"0", .eval = &evalOnName<FileDelete>},
    {.code = PN_FILECOPY, .min_args = 2, .max_args = 2, .short_result = u"0", .eval = &evalOnPair<FileCopy>},
    {.code = PN_FILEMOVE, .min_args = 2, .max_args = 2, .short_result = u"0", .eval = &evalOnPair<FileMove>},
    {.code = PN_DIRECTORYCREATE, .min_args = 1, .max_args = 1, .short_result = u"0",
     .eval = &evalOnName<CreateDirctoryI>},
    {.code = PN_DIRECTORYDELETE, .min_args = 1, .max_args = 1, .short_result = u"0",
     .eval = &evalOnName<RemoveDirectoryI>},
    {.code = PN_PROGRAM, .min_args = 1, .max_args = 2, .eval = &evalProgram},
    {.code = PN_TRACE, .min_args = 2, .max_args = kAny, .eval = &evalTrace},
    {.code = PN_EXIT, .min_args = 0, .max_args = kAny, .eval = &evalExit},
};

} // namespace

std::span<CalcFunctionRow const> calcFileFunctionRows()
{
    return kFileRows;
}
