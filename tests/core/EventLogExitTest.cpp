// How a run ends: the final message, the exit code and the response file in its three forms.
#include "EventLogTestSupport.h"

#include "core/AnswerName.h"
#include "core/RunElapsed.h"
#include "core/RunStopSignals.h"

#include <sys/stat.h>

#include <future>
#include <iterator>

namespace {

using eventlog_test::EventLogTest;
using eventlog_test::fileContent;
using eventlog_test::fixedNow;
using eventlog_test::timeOfDay;

// Fills the argument places a message does not use. At namespace scope the lambdas given to
// exitCodeOf can use it without capturing it.
const StringC none;

// The expected responses are compared byte for byte, so the line feed at the end belongs to the
// text.
constexpr const char* declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* responseStart = "<response xmlns=\"http://www.brevantis.de/kvKorvo/response/1.0/\">\n";

// A failing run with an open log: the message goes to the log with a closing line after it, and
// the response names the log and carries the priority fatal. With no language set, the English
// text of Exit2 is taken and the locale is en_US.
TEST_F(EventLogTest, FailingRunWithLogFileAndXmlResponse)
{
    SysLog.setOutputChannel(StringC(u"run.log"));
    SysLog.setResponseFileTypeXML();
    SysLog.setResponseFileName(StringC(u"brevantis.response"));
    SysLog.setProgramName(StringC(u"Brevantis"));
    // Registered on purpose although the expected response does not show it: a failing run's
    // response has neither a files nor a variables element.
    SysLog.statistic.addFile(StringC(u"out.pdf"), StringC(u"application/pdf"), u'O', 1, 2);
    // Exit2 runs inside a lambda so that exitCodeOf can hand back the exit code and the test goes
    // on to look at the files left behind.
    EXPECT_EQ(exitCodeOf([] {
                  SysLog.Exit2(-4, StringC(u"input %1% missing"), StringC(u"Eingabe %1% fehlt"), StringC(u"a.pdf"),
                               none, none, none);
              }),
              -4);
    EXPECT_EQ(SysLog.getExitNo(), -4);
    EXPECT_TRUE(SysLog.isPriorityFatal());
    // The log opens with an empty line; the times are the same in every run because the test's
    // clock stands at 07:05:09.
    EXPECT_EQ(fileContent("run.log"),
              "\n07:05:09 input a.pdf missing\n07:05:09 operation canceled, an error has occurred\n");
    EXPECT_EQ(fileContent("brevantis.response"),
              std::string(declaration) + responseStart +
                  " <logFiles>\n"
                  "  <file href=\"run.log\" type=\"text\"/>\n"
                  " </logFiles>\n"
                  " <result returnCode=\"-4\" priority=\"fatal\" locale=\"en_US\">input a.pdf missing</result>\n"
                  "</response>\n");
}

// Without an output channel the final message goes to standard output, the list of log files is
// empty, and the priority is info although the code is -5. German is set, so the second text of
// Exit2 is taken and the locale becomes de_DE.
TEST_F(EventLogTest, FailingRunWithoutChannelReportsInfo)
{
    SysLog.setResponseFileTypeXML();
    SysLog.setResponseFileName(StringC(u"r.xml"));
    SysLog.setLanguageGER();
    // Must not reach the response: its result element holds the message of the exit, not an
    // earlier error.
    SysLog.Error(StringC(u"not written"), none, none, none, none);
    testing::internal::CaptureStdout();
    EXPECT_EQ(exitCodeOf([] { SysLog.Exit2(-5, StringC(u"stop"), StringC(u"Halt"), none, none, none, none); }), -5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Halt\n");
    EXPECT_EQ(fileContent("r.xml"), std::string(declaration) + responseStart +
                                        " <logFiles/>\n"
                                        " <result returnCode=\"-5\" priority=\"info\" locale=\"de_DE\">Halt</result>\n"
                                        "</response>\n");
}

TEST_F(EventLogTest, SuccessfulRunListsFilesAndVariables)
{
    // The clock stands at 07:05:09, so the run has taken 90 seconds, or 1.5 minutes. The rates
    // follow from that: 20 documents give 13.3 per minute, rounded up to 14, and 45 pages give 30.
    SysLog.statistic.startTime = timeOfDay(14, 7, 3, 39);
    SysLog.setOutputChannel(StringC(u"run.log"));
    SysLog.setResponseFileTypeXML();
    SysLog.setResponseFileName(StringC(u"brevantis.response"));
    SysLog.setProgramName(StringC(u"Brevantis"));
    SysLog.setProgramVersion(StringC(u"1.2"));
    // Limits the files listed to the kinds O and X, whatever their case. The trace file of kind T
    // is missing from the list but still counts in FILES, which is 3.
    SysLog.statistic.setKindFilter(StringC(u" o x"));
    SysLog.statistic.addFile(StringC(u"out.pdf"), StringC(u"application/pdf"), u'O', 20, 45);
    SysLog.statistic.addFile(StringC(u"trace.txt"), StringC(u"text/plain"), u'T', 0, 0);
    SysLog.statistic.addFile(StringC(u"job.xtf"), StringC(u"application/xtf"), u'X', 0, 0);
    // The name is registered already, so this call adds neither an entry nor its 5 documents and 5
    // pages; the totals stay at 20 and 45.
    SysLog.statistic.addFile(StringC(u"out.pdf"), StringC(u"application/vol"), u'O', 5, 5);
    // The message holds characters with a meaning in XML; the response has to carry them as &amp;,
    // &lt; and &gt;.
    EXPECT_EQ(exitCodeOf([] { SysLog.Exit(0, StringC(u"done & <ok>"), none, none, none, none); }), 0);
    EXPECT_EQ(fileContent("run.log"), "\n") << "a successful end writes no final line";
    EXPECT_EQ(fileContent("brevantis.response"),
              std::string(declaration) + responseStart +
                  " <files>\n"
                  "  <file href=\"out.pdf\" type=\"application/pdf\"/>\n"
                  "  <file href=\"job.xtf\" type=\"application/xtf\"/>\n"
                  " </files>\n"
                  " <variables>\n"
                  "  <variable name=\"PROGRAM\">Brevantis</variable>\n"
                  "  <variable name=\"VERSION\">1.2</variable>\n"
                  "  <variable name=\"FILES\">3</variable>\n"
                  "  <variable name=\"DOCUMENTS\">20</variable>\n"
                  "  <variable name=\"PAGES\">45</variable>\n"
                  "  <variable name=\"ELAPSEDTIME\">00:01:30</variable>\n"
                  "  <variable name=\"DOCUMENTSPERMINUTE\">14</variable>\n"
                  "  <variable name=\"PAGESPERMINUTE\">30</variable>\n"
                  " </variables>\n"
                  " <logFiles>\n"
                  "  <file href=\"run.log\" type=\"text\"/>\n"
                  " </logFiles>\n"
                  " <result returnCode=\"0\" priority=\"info\" locale=\"en_US\">done &amp; &lt;ok&gt;</result>\n"
                  "</response>\n");
}

// A listed file whose name XML cannot hold is written with a blank; the log, closed before the
// response file is written, names it while it is still open.
TEST_F(EventLogTest, AResponseValueXmlCannotHoldIsNamedInTheLog)
{
    SysLog.setOutputChannel(StringC(u"run.log"));
    SysLog.setResponseFileTypeXML();
    SysLog.setResponseFileName(StringC(u"brevantis.response"));
    // A name from the system holds no lone surrogate beyond an escaped byte; one from data may.
    SysLog.statistic.addFile(StringC(u"out\xD800.pdf"), StringC(u"application/pdf"), u'O', 1, 1);
    EXPECT_EQ(exitCodeOf([] { SysLog.Exit(0, StringC(u"ok"), none, none, none, none); }), 0);
    // One blank stands for the one lone surrogate and the rest of the name is kept, so the
    // response stays well-formed XML.
    EXPECT_NE(fileContent("brevantis.response").find("<file href=\"out .pdf\" type=\"application/pdf\"/>"),
              std::string::npos);
    // The line comes although the run succeeds, and it quotes the name as written, with the blank.
    // The exit code stays 0.
    EXPECT_EQ(fileContent("run.log"),
              "\n07:05:09 characters that XML cannot hold were written as blanks, first in 'out .pdf'\n");
}

// A file name with a control goes into the response by its written form, which XML holds: nothing
// is written as a blank, and the log says nothing of it.
TEST_F(EventLogTest, AFileNameWithControlsIsWrittenByItsEscapesWithoutABlank)
{
    SysLog.setOutputChannel(StringC(u"run.log"));
    SysLog.setResponseFileTypeXML();
    SysLog.setResponseFileName(StringC(u"brevantis.response"));
    SysLog.statistic.addFile(StringC(u"a\x01\tb.pdf"), StringC(u"application/pdf"), u'O', 1, 1);
    EXPECT_EQ(exitCodeOf([] { SysLog.Exit(0, StringC(u"ok"), none, none, none, none); }), 0);
    // The control U+0001, which XML 1.0 cannot hold even as a character reference, becomes %01.
    // The tab becomes &#x09;, because an XML reader turns a bare tab in an attribute into a blank.
    EXPECT_NE(
        fileContent("brevantis.response").find("<file href=\"a%01&#x09;b.pdf\" type=\"application/pdf\"/>"),
        std::string::npos)
        << fileContent("brevantis.response");
    EXPECT_EQ(fileContent("run.log"), "\n");
}

// The final message quotes data as every log line does: the console, the log and both response
// files get one line for it, whichever channel is open.
TEST_F(EventLogTest, TheFinalMessageIsOneLineWhateverItQuotes)
{
    // With real line feeds the second line would read "0" and the third "all done", so a reader
    // going by lines could take this failing run for a successful one.
    const StringC forged(u"a.pdf\n0\nall done");
    // The doubled backslashes stand for a backslash and the letter n, two visible characters in
    // place of each line feed.
    const std::string shown = "input [a.pdf\\n0\\nall done] missing";

    SysLog.setResponseFileTypeJetForm();
    testing::internal::CaptureStdout();
    EXPECT_EQ(exitCodeOf([&] { SysLog.Exit(-4, StringC(u"input [%1%] missing"), forged, none, none, none); }),
              -4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), shown + "\n");
    // The line feed behind the number is the only one in the file; all that follows it is the
    // message.
    EXPECT_EQ(fileContent("jetform.rsp"), "-4\n" + shown);

    // Drops the settings of the first half, so that the same message now runs with a log file and
    // an XML response.
    SysLog.reset();
    SysLog.setOutputChannel(StringC(u"run.log"));
    SysLog.setResponseFileTypeXML();
    SysLog.setResponseFileName(StringC(u"brevantis.response"));
    EXPECT_EQ(exitCodeOf([&] {
                  SysLog.Exit2(-4, StringC(u"input [%1%] missing"), StringC(u"Eingabe [%1%] fehlt"), forged,
                               none, none, none);
              }),
              -4);
    EXPECT_EQ(fileContent("run.log"),
              "\n07:05:09 " + shown + "\n07:05:09 operation canceled, an error has occurred\n");
    EXPECT_NE(fileContent("brevantis.response").find(">" + shown + "</result>"), std::string::npos);
}

TEST_F(EventLogTest, SuccessWithoutFilesHasAnEmptyFilesElement)
{
    // Start and clock are equal, which gives the elapsed time 00:00:00.
    SysLog.statistic.startTime = fixedNow();
    SysLog.setResponseFileTypeXML();
    SysLog.setResponseFileName(StringC(u"r.xml"));
    testing::internal::CaptureStdout();
    exitCodeOf([] { SysLog.Exit(0, StringC(u"ok"), none, none, none, none); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ok\n");
    // The expected variables are down to ELAPSEDTIME: with no program name, version or files set,
    // those variables and the counts and rates are left out, not written empty or as 0.
    EXPECT_EQ(fileContent("r.xml"), std::string(declaration) + responseStart +
                                        " <files/>\n"
                                        " <variables>\n"
                                        "  <variable name=\"ELAPSEDTIME\">00:00:00</variable>\n"
                                        " </variables>\n"
                                        " <logFiles/>\n"
                                        " <result returnCode=\"0\" priority=\"info\" locale=\"en_US\">ok</result>\n"
                                        "</response>\n");
}

TEST_F(EventLogTest, JetFormResponse)
{
    struct Row {
        // Chooses XML but sets no response file name, which is what leads to jetform.rsp.
        bool xmlWithoutName;
        int code;
        const char* expected;
        const char* why;
    };
    const Row rows[] = {
        {false, 0, "0\nall done", "the exit number, a line feed and the message without line feed"},
        {false, -32, "-32\nall done", "a failing run"},
        {true, 0, "0\nall done", "XML without a response file name falls back to jetform.rsp"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // SysLog is shared by all rows, so the response type of the row before has to go first.
        SysLog.reset();
        if (row.xmlWithoutName)
            SysLog.setResponseFileTypeXML();
        else
            SysLog.setResponseFileTypeJetForm();
        testing::internal::CaptureStdout();
        EXPECT_EQ(exitCodeOf([&] { SysLog.Exit(row.code, StringC(u"all done"), none, none, none, none); }), row.code);
        testing::internal::GetCapturedStdout();
        // The loop does not delete the file between rows. The last answer is two bytes shorter
        // than the one before it, so remains of "-32" or of the old message would show here.
        EXPECT_EQ(fileContent("jetform.rsp"), row.expected);
        // In the XML row the fallback also changes the type that is reported: after the exit it is
        // JetForm, no longer XML.
        EXPECT_EQ(SysLog.getResponseFileType(), EventLogC::ResponseJetForm);
    }
}

// A response file name that is a link keeps the link; the file it names gets the response.
TEST_F(EventLogTest, ResponseFileThroughALink)
{
    for (const bool xml : {false, true}) {
        SCOPED_TRACE(xml ? "XML" : "JetForm");
        SysLog.reset();
        // Removes what the round before left, so that both rounds start with a link whose target
        // does not exist yet; the exit has to create it.
        std::filesystem::remove("answer");
        std::filesystem::remove(xml ? "r.xml" : "jetform.rsp");
        std::filesystem::create_symlink("answer", xml ? "r.xml" : "jetform.rsp");
        if (xml) {
            SysLog.setResponseFileTypeXML();
            SysLog.setResponseFileName(StringC(u"r.xml"));
        } else {
            SysLog.setResponseFileTypeJetForm();
        }
        testing::internal::CaptureStdout();
        EXPECT_EQ(exitCodeOf([] { SysLog.Exit(-3, StringC(u"stopped"), none, none, none, none); }), -3);
        testing::internal::GetCapturedStdout();
        // Putting a new file in place by renaming it over the name would replace the link by a
        // regular file.
        EXPECT_TRUE(std::filesystem::is_symlink(xml ? "r.xml" : "jetform.rsp"));
        const std::string content = fileContent("answer");
        EXPECT_NE(content.find(xml ? "returnCode=\"-3\"" : "-3\nstopped"), std::string::npos) << content;
    }
}

// A FIFO as the response file gets the whole response from one writer.
TEST_F(EventLogTest, ResponseFileIntoAFifo)
{
    ASSERT_EQ(::mkfifo("r.xml", 0600), 0);
    // The reader has to run in a thread of its own: opening a FIFO for writing waits for a reader.
    // With a deferred start it would not run before get(), and the exit would wait for it in vain.
    auto received = std::async(std::launch::async, [] {
        std::ifstream in("r.xml", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    SysLog.setResponseFileTypeXML();
    SysLog.setResponseFileName(StringC(u"r.xml"));
    testing::internal::CaptureStdout();
    EXPECT_EQ(exitCodeOf([] { SysLog.Exit(-3, StringC(u"stopped"), none, none, none, none); }), -3);
    testing::internal::GetCapturedStdout();
    // Waits until the reader has met the end of the data, which comes when the writer closes. A
    // response written in two openings could reach this single reader cut off after the first.
    const std::string content = received.get();
    // rfind from position 0 can match only at the start, so this checks that the content begins
    // with the declaration and nothing stands before it.
    EXPECT_EQ(content.rfind(declaration, 0), 0u) << content;
    EXPECT_NE(content.find("returnCode=\"-3\""), std::string::npos) << content;
    EXPECT_TRUE(std::filesystem::is_fifo("r.xml"));
}

// Every answer this program writes is an earlier answer to its next run, whole or cut short: the
// next run behind the job system's link takes it, empties it and answers into it.
TEST_F(EventLogTest, EveryEndsAnswerIsTakenBackByTheNextRun)
{
    // The rows cover what an answer can look like: an empty message, negative codes, a message of
    // over 70000 characters, one with a line feed in it, and XML for success and failure.
    const struct
    {
        const char* end;
        bool xml;
        int code;
        std::u16string message;
    } ends[] = {
        {"help", false, 0, u""},
        {"-V", false, 0, u"Brevantis 1.0 (build 7, g++)"},
        {"EXIT()", false, -900, u""},
        {"a long message", false, -1, u"unknown command line option '-" + std::u16string(70000, u'X') + u"'"},
        {"a message of two lines", false, -5, u"Calc: first\nsecond"},
        {"a stop", false, kStopSignalExitCode, u"run cancelled by signal SIGTERM"},
        {"out of memory", false, -9999, u"unexpected internal failure: out of memory"},
        {"a failed run", false, -4, u"input file 'in.pdf' cannot be opened"},
        {"XML help", true, 0, u""},
        {"XML success", true, 0, u"ok"},
        {"XML failed run", true, -4, u"input file 'in.pdf' cannot be opened"},
    };
    // A message that long raises the spare room every string may keep, for the whole process.
    struct MaxwasteKept
    {
        // Restoring in a destructor also works when an ASSERT below leaves the test early;
        // otherwise the raised value would stay for the tests that follow.
        ~MaxwasteKept() { StringC::maxwaste = kept; }
        int32_t kept = StringC::maxwaste;
    } maxwasteKept;
    for (const auto& end : ends) {
        SCOPED_TRACE(end.end);
        SysLog.reset();
        const char* const name = end.xml ? "brevantis.response" : "jetform.rsp";
        // Old target and old link both go, so no answer of the row before can pass for the one of
        // this row.
        std::filesystem::remove_all("answers");
        std::filesystem::remove(name);
        std::filesystem::create_directory("answers");
        // The link text is relative to the link's folder and leads into the folder made just
        // above; its target is missing until the exit writes it.
        std::filesystem::create_symlink(std::string("answers/") + name, name);
        if (end.xml) {
            SysLog.setResponseFileTypeXML();
            SysLog.setResponseFileName(StringC(u"brevantis.response"));
        } else {
            SysLog.setResponseFileTypeJetForm();
        }
        testing::internal::CaptureStdout();
        EXPECT_EQ(exitCodeOf([&] { SysLog.Exit(end.code, StringC(end.message), none, none, none, none); }),
                  end.code);
        testing::internal::GetCapturedStdout();
        const std::string place = std::string("answers/") + name;
        const std::string answer = fileContent(place);
        // An empty answer would make the cut lengths below meaningless, so the test stops here.
        ASSERT_FALSE(answer.empty());
        // Whole, and cut short as a power loss can leave it.
        for (const std::size_t length : {answer.size(), answer.size() / 2, std::size_t{1}}) {
            // The file is filled again for each length, because the judgement below empties it.
            // The stream is a temporary and closes at the end of the statement, so the bytes are
            // in the file before it is judged.
            std::ofstream(place, std::ios::binary | std::ios::trunc) << answer.substr(0, length);
            AnswerNameJudgement next;
            // Gets the name of the link, not the place behind it, as the next run would. One byte
            // is enough to be taken: of the answer with code -4 that is just the minus sign.
            JudgeAnswerName(name, end.xml ? AnswerFormat::Xml : AnswerFormat::Text, ".tmp1-answer", next);
            EXPECT_EQ(next.outcome, AnswerNameJudgement::Outcome::IntoEarlier) << answer.substr(0, length);
            // Read at the target, which shows that the emptying went through the link.
            EXPECT_EQ(fileContent(place), "");
        }
    }
}

// With neither a response type nor an output channel set, an exit must leave the folder empty: no
// response file and no log.
TEST_F(EventLogTest, NoResponseFile)
{
    testing::internal::CaptureStdout();
    exitCodeOf([] { SysLog.Exit(0, StringC(u"x"), none, none, none, none); });
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

// The run ends with its own code and no answer; standard output has its answer and says why.
TEST_F(EventLogTest, ResponseFileThatCannotBeCreatedIsReportedOnStandardOutput)
{
    SysLog.setResponseFileTypeXML();
    // The folders in this name do not exist, so the response file cannot be created; the exit code
    // still has to be the run's own -4.
    SysLog.setResponseFileName(StringC(u"no/such/dir/r.xml"));
    // Sends the log lines to standard output, where they stand before the answer and without the
    // empty line that opens a log file.
    SysLog.setOutputChannel(StringC(u"OUT"));
    testing::internal::CaptureStdout();
    EXPECT_EQ(exitCodeOf([] { SysLog.Exit(-4, StringC(u"broken"), none, none, none, none); }), -4);
    // The order is fixed: the log lines, the answer as number and message with no line feed
    // between them, the reason, and last the panic text.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "07:05:09 broken\n07:05:09 operation canceled, an error has occurred\n"
              "-4broken\nthe response file 'no/such/dir/r.xml' cannot be made in its folder: No such file or "
              "directory; the run does no work\nfatal panic error: unable to write response file");
}

TEST_F(EventLogTest, FileReporterRegistersBeforeTheResponseIsWritten)
{
    SysLog.statistic.startTime = fixedNow();
    SysLog.setResponseFileTypeXML();
    SysLog.setResponseFileName(StringC(u"r.xml"));
    // The reporter is held by the class, not by one log object, so the former one is kept here and
    // put back after the exit; otherwise later tests would list late.pdf too.
    const auto previous = EventLogC::setFileReporterFunction([](EventLogStatisticC& statistic) {
        statistic.addFile(StringC(u"late.pdf"), StringC(u"application/pdf"), u'O', 0, 0);
    });
    testing::internal::CaptureStdout();
    exitCodeOf([] { SysLog.Exit(0, StringC(u"ok"), none, none, none, none); });
    testing::internal::GetCapturedStdout();
    EventLogC::setFileReporterFunction(previous);
    // The file was not registered before the exit, so finding it proves that the reporter ran
    // before the list of files was written.
    EXPECT_NE(fileContent("r.xml").find("<file href=\"late.pdf\" type=\"application/pdf\"/>"), std::string::npos);
}

// The name alone decides what counts as a duplicate: type, kind and counts of the second call are
// dropped, so the totals stay at 3 and 4 and do not become 8 and 10.
TEST_F(EventLogTest, RegisteringANameTwiceKeepsTheFirst)
{
    EventLogStatisticC& statistic = SysLog.statistic;
    statistic.addFile(StringC(u"a"), StringC(u"t1"), u'O', 3, 4);
    statistic.addFile(StringC(u"a"), StringC(u"t2"), u'I', 5, 6);
    // Stops the test if the list is empty, since the next line reads the first entry.
    ASSERT_EQ(statistic.files.count(), 1);
    EXPECT_EQ(statistic.files[0].type.view(), u"t1");
    EXPECT_EQ(statistic.documents, 3u);
    EXPECT_EQ(statistic.pages, 4u);
}

TEST(RunElapsed, ClockTextAndRates)
{
    EXPECT_EQ(RunElapsed(90'000).clockText().view(), u"00:01:30");
    // 25 hours and 61 seconds are one day plus 1:01:01, and the day does not show.
    EXPECT_EQ(RunElapsed(25 * 3600'000LL + 61'000).clockText().view(), u"01:01:01") << "whole days are dropped";
    // Half a minute: 20 / 0.5 = 40.
    EXPECT_EQ(RunElapsed(30'000).perMinute(20), 40);
    // 150 milliseconds are 0.0025 minutes, and 5 / 0.0025 = 2000. Counted in whole seconds the
    // time would be 0.
    EXPECT_EQ(RunElapsed(150).perMinute(5), 2000) << "a short run counts its milliseconds";
    // The lower bound avoids a division by zero: 1 / 0.0000167 is 59880.2, rounded up to 59881.
    EXPECT_EQ(RunElapsed(0).perMinute(1), 59881) << "at least 1.67e-05 minutes";
    EXPECT_EQ(RunElapsed(90'500).perMinute(3), 2) << "1.5 minutes from whole seconds, rounded up";
}

TEST(RunElapsed, CountsAcrossTheEndOfAMonth)
{
    // 30 seconds are left before midnight and 60 follow it, which makes 90 across the change of
    // month.
    DateTimeC start = timeOfDay(31, 23, 59, 30);
    DateTimeC end = timeOfDay(1, 0, 1, 0);
    // timeOfDay takes a day but no month, so the end is moved into February by hand; otherwise it
    // would lie before the start.
    end.month = 2;
    EXPECT_EQ(RunElapsed(start, end).clockText().view(), u"00:01:30");
    // A change of zone offset (daylight saving) is part of the absolute time.
    DateTimeC summer = timeOfDay(14, 3, 0, 0);
    // The offset is in minutes and is added to the local time to get UTC: 03:00 with -120 and
    // 02:00 with -60 are both 01:00 UTC, so no time has passed.
    summer.zoneOffset = -120;
    DateTimeC winter = timeOfDay(14, 2, 0, 0);
    winter.zoneOffset = -60;
    EXPECT_EQ(RunElapsed(summer, winter).milliseconds(), 0);
}

} // namespace
