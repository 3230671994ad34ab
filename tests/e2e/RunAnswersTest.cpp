// What a run tells the job system at its end, whatever stands in the way: the response file that
// the whole command line asks for, whatever the order of its options; a word on standard output
// when the response file or the log cannot be written; and a Calc EXIT or TRACE whose text comes
// from data, which stays one line in the log, on the console and in the response file.
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "InputJob.h"
#include "core/StringC.h"

namespace {

// The process status of a run that Calc EXIT ends: the low byte of -900.
constexpr int kExitStatus = static_cast<signed char>(-900 & 0xFF);

// The environment of a job system that passes nothing on.
const std::vector<std::string> kBareEnvironment = {"PATH=/usr/bin:/bin"};

std::string joined(const std::vector<std::string>& arguments)
{
    std::string call;
    for (const std::string& argument : arguments)
        call += " " + argument;
    return call;
}

// The return code and the result text of an XML response file ("none" when it has none).
std::string responseResult(const std::string& response)
{
    static const std::regex result("returnCode=\"(-?[0-9]+)\"[^>]*>([^<]*)</result>");
    std::smatch match;
    return std::regex_search(response, match, result) ? match[1].str() + " " + match[2].str() : "none";
}

// A run that ends while its options are read answers with the response file its whole command line
// asks for, in the working folder it names, though "-RSP" comes after the option that ends it.
TEST(RunAnswers, AnOptionThatEndsTheRunBeforeRspStillGetsTheResponseFile)
{
    struct Case
    {
        std::vector<std::string> arguments;
        std::string response;
        std::string result;
    };
    const Case cases[] = {
        {{"-ALL", "nodir/run.log", "-RSP", "XML", "in.pdf", "job.tci"},
         "brevantis.response",
         "-1 Error opening log file &apos;nodir/run.log&apos;"},
        {{"-ALL", "folder", "-RSP", "XML", "in.pdf", "job.tci"},
         "brevantis.response",
         "-1 Error opening log file &apos;folder&apos;"},
        {{"-XYZ", "-RSP", "XML", "in.pdf", "job.tci"},
         "brevantis.response",
         "-1 unknown command line option &apos;-XYZ&apos;"},
        {{"-ALL", "nodir/run.log", "-AWP", "folder", "-RSP", "XML", "in.pdf", "job.tci"},
         "folder/brevantis.response",
         "-1 Error opening log file &apos;nodir/run.log&apos;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.arguments));
        E2EJob job;
        job.write("folder/.keep", "");
        const ProgramEnd end = job.run(c.arguments);
        EXPECT_EQ(end.code, -1) << end.output;
        ASSERT_TRUE(job.exists(c.response)) << end.output;
        EXPECT_EQ(responseResult(job.read(c.response)), c.result) << job.read(c.response);
    }
}

// With several "-RSP", the last valid one answers, whichever option ends the run and wherever it
// stands among them.
TEST(RunAnswers, TheLastValidRspAnswersWhateverOptionEndsTheRun)
{
    struct Case
    {
        std::vector<std::string> arguments;
        int code;
        std::vector<std::string> responses; // the response files the run leaves
    };
    const Case cases[] = {
        {{"-RSP", "NONE", "-ALL", "nodir/run.log", "-RSP", "XML", "in.pdf", "job.tci"},
         -1,
         {"brevantis.response"}},
        {{"-RSP", "XML", "-QQQ", "-RSP", "JETFORM", "in.pdf", "job.tci"}, -1, {"jetform.rsp"}},
        {{"-RSP", "XML", "-ALL", "folder", "-RSP", "NONE", "in.pdf", "job.tci"}, -1, {}},
        {{"-RSP", "JETFORM", "-RSP", "XML", "-RSP", "BOGUS", "in.pdf", "job.tci"}, 0, {"brevantis.response"}},
        {{"-RSP", "XML", "-RSP", "NONE", "in.pdf", "job.tci"}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.arguments));
        input_jobs::InputJob job("passthrough");
        job.write("folder/.keep", "");
        const ProgramEnd end = job.run(c.arguments);
        EXPECT_EQ(end.code, c.code) << end.output;
        std::vector<std::string> responses;
        for (const char* name : {"brevantis.response", "jetform.rsp"})
            if (job.exists(name))
                responses.push_back(name);
        EXPECT_EQ(responses, c.responses);
    }
}

// A folder standing at the name of the text response file: the run says so on standard output, with
// the exit number and the message first, as it does for the XML type; a run that would have
// succeeded finds it before it keeps anything, and keeps nothing.
TEST(RunAnswers, AJetFormResponseThatCannotBeWrittenIsReportedOnStandardOutput)
{
    struct Case
    {
        std::vector<std::string> arguments;
        int code;
        std::string output;
    };
    const Case cases[] = {
        {{"-RSP", "JETFORM", "in.pdf", "job.tci"},
         -32,
         "the response file 'jetform.rsp' cannot be written: the run keeps nothing\n"
         "-32the response file 'jetform.rsp' cannot be written: the run keeps nothing\n"
         "fatal panic error: unable to write response file"},
        {{"-RSP", "JETFORM", "-XYZ"},
         -1,
         "unknown command line option '-XYZ'\n-1unknown command line option '-XYZ'\n"
         "fatal panic error: unable to write response file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.arguments));
        input_jobs::InputJob job("passthrough");
        job.write("jetform.rsp/.keep", "");
        const ProgramEnd end = job.run(c.arguments);
        EXPECT_EQ(end.code, c.code);
        EXPECT_EQ(end.output, c.output);
        EXPECT_EQ(ScratchDirectory::entriesOf(job.path("jetform.rsp")), std::vector<std::string>{".keep"});
        // Nothing of the attempt is left beside it.
        for (const std::string& entry : ScratchDirectory::entriesOf(job.path()))
            EXPECT_EQ(entry.find("jetform.rsp."), std::string::npos) << entry;
    }
}

// A log that takes no line says so once on standard output, and the run ends as it would have.
TEST(RunAnswers, ALogThatCannotBeWrittenIsReportedOnceAndTheRunKeepsItsCode)
{
    input_jobs::InputJob job("passthrough");
    const ProgramEnd end = job.run({"-ALL", "/dev/full", "-RSP", "XML", "in.pdf", "job.tci"});
    EXPECT_EQ(end.code, 0) << end.output;
    EXPECT_EQ(end.output, "fatal panic error: unable to write log file '/dev/full'\n");
    EXPECT_EQ(responseResult(job.read("brevantis.response")), "0 ok");
    EXPECT_NE(job.read("brevantis.response").find("<file href=\"/dev/full\" type=\"text\"/>"),
              std::string::npos)
        << job.read("brevantis.response");
}

// The Calc text that DECODEBASE64 makes of the UTF-16LE bytes of `text`.
std::string decodedFromData(const std::u16string& text)
{
    std::string bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    StringC base64;
    base64.encodeBase64(bytes.data(), static_cast<long>(bytes.size()), /*lineBreaks=*/false);
    return "DECODEBASE64('" + base64.toStdUtf8String() + "', 'UTF-16LE')";
}

// The pass-through job whose one document runs the Calc `statements`.
std::string calcJob(const std::string& statements)
{
    return "DOCREC {\n  STATEMENT\n}\n"
           "DOCDEF STATEMENT {\n  CALC {\n" +
           statements +
           "  }\n  WORKLIST UNCHANGED\n}\n"
           "WORKITEM UNCHANGED {\n  PAGESORDER *(SORTKEY)\n  ENVELOPESORTSYSTEM {\n    CHANNEL 1\n  }\n"
           "  CENTRAL 1\n  PRINT 1\n}\n";
}

// The pass-through job whose one document ends the run with EXIT(`text`).
std::string exitJob(const std::string& text)
{
    return calcJob("    X=EXIT(" + text + ")\n");
}

// Lines of `text` (split at LF only) that hold `part`.
std::vector<std::string> linesHolding(const std::string& text, const std::string& part)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; start <= text.size(); start = end + 1) {
        end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.find(part) != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

// An EXIT text from data that tries to end its line, start a forged one or steer the terminal stays
// one line, with what it holds shown as escapes: in the log, on the console (the log on standard
// output, or the final message alone without a log) and in the text response file.
struct ControlCase
{
    std::u16string control;
    std::string shown;
};

// Texts from data that try to end a line, start a forged one or steer the terminal, and how the log
// shows them.
const ControlCase kControlCases[] = {
    {u"\n", "\\n"},
    {u"\r", "\\r"},
    {u"\x1b[31m", "\\x1b[31m"},
    {std::u16string(1, u'\0'), "\\x00"},
    {u"\u0085", "\\x85"},
    {u"\u2028", "\\u2028"},
    {u"\u007f", "\\x7f"},
    {u"\u009b31m", "\\x9b31m"},
};

TEST(RunAnswers, AnExitTextFromDataStaysOneLine)
{
    for (const ControlCase& c : kControlCases) {
        SCOPED_TRACE(c.shown);
        input_jobs::InputJob job("passthrough");
        const std::u16string text = u"before" + c.control + u"10:00:00 FORGED line";
        job.write("job.tci", exitJob(decodedFromData(text)));
        const std::string message = "before" + c.shown + "10:00:00 FORGED line";

        const ProgramEnd logged = job.runWithEnvironment(
            {"-ALL", "run.log", "-RSP", "JETFORM", "in.pdf", "job.tci"}, kBareEnvironment);
        EXPECT_EQ(logged.code, kExitStatus) << logged.output;
        const std::vector<std::string> logLines = linesHolding(job.read("run.log"), "FORGED");
        ASSERT_EQ(logLines.size(), 1u) << job.read("run.log");
        EXPECT_EQ(logLines[0].substr(9), message);
        EXPECT_EQ(job.read("jetform.rsp"), "-900\n" + message);

        const ProgramEnd console =
            job.runWithEnvironment({"-ALL", "OUT", "-RSP", "NONE", "in.pdf", "job.tci"}, kBareEnvironment);
        const std::vector<std::string> consoleLines = linesHolding(console.output, "FORGED");
        ASSERT_EQ(consoleLines.size(), 1u) << console.output;
        EXPECT_EQ(consoleLines[0].substr(9), message);

        const ProgramEnd bare =
            job.runWithEnvironment({"-RSP", "NONE", "in.pdf", "job.tci"}, kBareEnvironment);
        EXPECT_EQ(bare.output, message + "\n");
    }
}

// TRACE to the log or to standard output is EXIT's twin: the text from data stays one line there.
// A trace file is the job's own and gets the text as it is.
TEST(RunAnswers, ATraceTextFromDataStaysOneLineInTheLogAndOnTheConsole)
{
    for (const ControlCase& c : kControlCases) {
        SCOPED_TRACE(c.shown);
        input_jobs::InputJob job("passthrough");
        const std::u16string text = u"before" + c.control + u"10:00:00 FORGED line %1%";
        const std::string data = decodedFromData(text);
        job.write("job.tci", calcJob("    T=TRACE('LOG', " + data + ")\n    T=TRACE('OUT', " + data +
                                     ")\n    T=TRACE('trace.txt', " + data + ")\n"));
        const std::string message = "before" + c.shown + "10:00:00 FORGED line %1%";

        const ProgramEnd end = job.runWithEnvironment(
            {"-ALL", "run.log", "-RSP", "NONE", "in.pdf", "job.tci"}, kBareEnvironment);
        EXPECT_EQ(end.code, 0) << end.output;
        // One line per document of the job, each whole.
        const std::vector<std::string> logLines = linesHolding(job.read("run.log"), "FORGED");
        ASSERT_EQ(logLines.size(), 3u) << job.read("run.log");
        for (const std::string& line : logLines)
            EXPECT_EQ(line.substr(9), message);
        EXPECT_EQ(linesHolding(end.output, "FORGED"), std::vector<std::string>(3, message));
        const std::string traced = job.read("trace.txt");
        EXPECT_NE(traced.find("FORGED"), std::string::npos);
        EXPECT_EQ(traced.find(c.shown), std::string::npos) << traced;
    }
}

// A placeholder of the log in data is text like any other: EXIT and TRACE give it as written to the
// log, to the XML response and to the text response, and a document whose name holds one is logged
// by that name, though a later value of the line follows it.
TEST(RunAnswers, PlaceholdersInDataStayTextInEveryMessage)
{
    const std::u16string text = u"50%2% off, %3%, %1%, %4%, %0%, %10%, %%";
    const std::string shown = "50%2% off, %3%, %1%, %4%, %0%, %10%, %%";
    input_jobs::InputJob job("passthrough");
    const std::string data = decodedFromData(text);
    job.write("job.tci",
              calcJob("    T=TRACE('LOG', 'customer: ', " + data + ")\n    X=EXIT(" + data + ")\n"));

    const ProgramEnd xml =
        job.runWithEnvironment({"-ALL", "run.log", "-RSP", "XML", "in.pdf", "job.tci"}, kBareEnvironment);
    EXPECT_EQ(xml.code, kExitStatus) << xml.output;
    const std::vector<std::string> log = job.logLines("run.log");
    EXPECT_NE(std::find(log.begin(), log.end(), "customer:" + shown), log.end()) << job.read("run.log");
    EXPECT_NE(std::find(log.begin(), log.end(), shown), log.end()) << job.read("run.log");
    EXPECT_EQ(responseResult(job.read("brevantis.response")), "-900 " + shown);

    const ProgramEnd jetForm =
        job.runWithEnvironment({"-RSP", "JETFORM", "in.pdf", "job.tci"}, kBareEnvironment);
    EXPECT_EQ(jetForm.code, kExitStatus);
    EXPECT_EQ(jetForm.output, shown + "\n");
    EXPECT_EQ(job.read("jetform.rsp"), "-900\n" + shown);

    input_jobs::InputJob named("passthrough");
    std::string tci = calcJob("");
    tci.insert(tci.find("  WORKLIST"), "  DOCREF D%2%x\n");
    named.write("job.tci", tci);
    const ProgramEnd end = named.run({"-ALL", "run.log", "-RSP", "NONE", "in.pdf", "job.tci"});
    EXPECT_EQ(end.code, 0) << end.output;
    const std::vector<std::string> generated = linesHolding(named.read("run.log"), "generated to");
    ASSERT_FALSE(generated.empty()) << named.read("run.log");
    for (const std::string& line : generated)
        EXPECT_EQ(line.substr(9, line.find(" generated to") - 9), "document 'D%2%x'") << line;
}

} // namespace

// A failed run whose message holds a character XML cannot hold (an input named with U+FFFE) logs its
// error line with either response type: the warning that the XML response blanks the character
// comes beside it, never in its place.
TEST(RunAnswers, TheErrorLineIsLoggedWhateverTheAnswersMakingWarns)
{
    for (const char* type : {"XML", "JETFORM"}) {
        SCOPED_TRACE(type);
        input_jobs::InputJob job("passthrough");
        const ProgramEnd end =
            job.run({"-ALL", "run.log", "-RSP", type, "missing\xEF\xBF\xBEname.pdf", "job.tci"});
        EXPECT_EQ(end.code, -4);
        const std::string log = job.read("run.log");
        EXPECT_TRUE(std::regex_search(log, std::regex("\n[0-9:]+ error opening input file"))) << log;
    }
}
