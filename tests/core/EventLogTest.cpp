// The event log: conditions, levels, priorities, placeholders, the once-per-run memory and the
// output channels.
#include "EventLogTestSupport.h"

#include "core/EventLogExceptionC.h"
#include "core/SystemC.h"

namespace {

using eventlog_test::EventLogTest;
using eventlog_test::fileContent;
using eventlog_test::fixedNow;
using eventlog_test::timeOfDay;

// Fills the argument slots a call does not use. A placeholder that names such a slot is removed
// from the text, not left standing, so %4% with this argument shows nothing.
const StringC none;

// Relies on the fixture's reset, which leaves the log without a channel. With no channel, a call
// returns without any effect: no line, no rise in priority and no entry in the once-per-run
// memory.
TEST_F(EventLogTest, WithoutChannelNothingIsWrittenAndThePriorityStays)
{
    testing::internal::CaptureStdout();
    SysLog.Log2(StringC(u"l"), StringC(u"l"), none, none, none, none);
    SysLog.Warn2(StringC(u"w"), StringC(u"w"), none, none, none, none);
    SysLog.Error2NotRepeat(StringC(u"e"), StringC(u"e"), none, none, none, none);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(SysLog.isPriorityInfo());
    // Had the unwritten text been remembered, the same message would be suppressed later, once a
    // channel is open.
    EXPECT_FALSE(SysLog.FindEarlierMSG(StringC(u"e")));
}

// The fixed clock stands at 7:05:09, so the expected prefix also pins the zero padding. An empty
// message still gives a line, made of the time and one space.
TEST_F(EventLogTest, LinesStartWithTheTimeOfDay)
{
    SysLog.setOutputChannel(StringC(u"STDOUT"));
    testing::internal::CaptureStdout();
    SysLog.Log(StringC(u"hello %1%"), StringC(u"you"), none, none, none);
    SysLog.Log(StringC(u""), none, none, none, none);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "07:05:09 hello you\n07:05:09 \n");
}

// Words are joined by "+" and their bits are combined: TCI+GEN gives 0x01 | 0x02 = 0x03. An
// unknown word or an empty text adds no bits, and ALL sets all sixteen, whatever stands beside it.
TEST_F(EventLogTest, ReportMaskWords)
{
    struct Row {
        const char16_t* words;
        unsigned mask;
    };
    const Row rows[] = {
        {u"GEN", 0x02}, {u"TCI+GEN", 0x03}, {u"OUT+STA", 0x90}, {u"ALL", 0xFFFF},
        {u"GEN+ALL", 0xFFFF}, {u"XYZ", 0}, {u"", 0}, {u"LOG+PDF+FRM+USR", 0x6C},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mask);
        EXPECT_EQ(EventLogC::reportMaskOf(StringC(row.words)), row.mask);
    }
}

TEST_F(EventLogTest, LevelsAreFilteredByTheMask)
{
    SysLog.setOutputChannel(StringC(u"OUT"));
    SysLog.setReportLevel(EventLogC::reportMaskOf(StringC(u"GEN")));
    testing::internal::CaptureStdout();
    // The mask is 0x02 here, so level 0x01 shares no bit with it and is dropped, while 0x02
    // passes. The call without a level passes this mask too.
    SysLog.Log2(0x01, StringC(u"tci"), StringC(u"tci"), none, none, none, none);
    SysLog.Log2(0x02, StringC(u"gen"), StringC(u"gen"), none, none, none, none);
    SysLog.Log2(StringC(u"any"), StringC(u"any"), none, none, none, none);
    SysLog.Error2(0x01, StringC(u"filtered"), StringC(u"filtered"), none, none, none, none);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "07:05:09 gen\n07:05:09 any\n");
    EXPECT_TRUE(SysLog.isPriorityInfo()) << "a filtered error changes nothing";
    // Adding a level keeps the bits already set: 0x02 | 0x01 = 0x03.
    SysLog.addReportLevel(0x01);
    EXPECT_EQ(SysLog.getReportLevel(), 0x03u);
}

// The order is info, warning, error, fatal. A message raises the priority to its own rank but does
// not lower it: the second warning leaves error in place, and the last error leaves fatal.
TEST_F(EventLogTest, PriorityOnlyRises)
{
    SysLog.setOutputChannel(StringC(u"OUT"));
    testing::internal::CaptureStdout();
    SysLog.Warn2(StringC(u"w"), StringC(u"w"), none, none, none, none);
    EXPECT_TRUE(SysLog.isPriorityWarning());
    SysLog.Error2(StringC(u"e"), StringC(u"e"), none, none, none, none);
    SysLog.Warn2(StringC(u"w"), StringC(u"w"), none, none, none, none);
    EXPECT_TRUE(SysLog.isPriorityError());
    SysLog.SetPriority(EventLogC::fatal);
    SysLog.Error(StringC(u"e"), none, none, none, none);
    EXPECT_TRUE(SysLog.isPriorityFatal());
    // The text is dropped, but the capture has to be ended: GoogleTest allows only one capture of
    // standard output at a time, and the next test starts its own.
    testing::internal::GetCapturedStdout();
}

// The memory is keyed by the text after its placeholders are filled, not by the pattern. "bad %1%"
// is therefore written once for "a" and once more for "b".
TEST_F(EventLogTest, NotRepeatWritesEachFinishedTextOnce)
{
    SysLog.setOutputChannel(StringC(u"OUT"));
    testing::internal::CaptureStdout();
    const StringC english(u"bad %1%"), german(u"schlecht %1%");
    SysLog.Error2NotRepeat(english, german, StringC(u"a"), none, none, none);
    SysLog.Error2NotRepeat(english, german, StringC(u"a"), none, none, none);
    SysLog.Error2NotRepeat(english, german, StringC(u"b"), none, none, none);
    // One memory serves every family.
    SysLog.LogNotRepeat(StringC(u"bad a"), none, none, none, none);
    // A filtered call is not remembered.
    SysLog.setReportLevel(0x02);
    // Level 0x01 misses the mask 0x02, so this call leaves no trace. The next one has the same
    // text and must still be written, which would fail if filtering came after remembering.
    SysLog.Warn2NotRepeat(0x01, StringC(u"later"), StringC(u"later"), none, none, none, none);
    SysLog.Warn2NotRepeat(0x02, StringC(u"later"), StringC(u"later"), none, none, none, none);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "07:05:09 bad a\n07:05:09 bad b\n07:05:09 later\n");
    EXPECT_TRUE(SysLog.isPriorityError());
}

// The plain log call has already stored "same", so the warning is suppressed as a repeat even
// though it belongs to another family, and a suppressed warning leaves the priority at info.
TEST_F(EventLogTest, RepeatedWarningDoesNotRaiseThePriority)
{
    SysLog.setOutputChannel(StringC(u"OUT"));
    testing::internal::CaptureStdout();
    SysLog.LogNotRepeat(StringC(u"same"), none, none, none, none);
    SysLog.WarnNotRepeat(StringC(u"same"), none, none, none, none);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(SysLog.isPriorityInfo());
}

// The text is read once: what an argument brings in is data and never taken for a placeholder, and
// what only looks like one stays as it is.
TEST_F(EventLogTest, PlaceholdersAreReplacedInOnePassOverTheText)
{
    struct Row
    {
        const char16_t* text;
        const char16_t* a1;
        const char16_t* a2;
        const char16_t* shown;
        const char* why;
    };
    // In the first row "%1%-%2%" with "%2%" and "x" gives "%2%-x"; a second pass over the result
    // would give "x-x". Only the numbers 1 to 4 are placeholders. In "%%1%%" the first percent
    // sign is copied, "%1%" becomes "x" and the last sign is copied, which gives "%x%".
    const Row rows[] = {
        {u"%1%-%2%", u"%2%", u"x", u"%2%-x", "a placeholder in an argument stays"},
        {u"'%1%' to '%2%'", u"D%2%x", u"in_C1_Q1", u"'D%2%x' to 'in_C1_Q1'",
         "a name quoted before a later one"},
        {u"%1%", u"50%2% off, %3%, %1%, %4%, %0%, %10%, %%", u"", u"50%2% off, %3%, %1%, %4%, %0%, %10%, %%",
         "the whole message as the one argument"},
        {u"%2%%1%", u"a", u"b", u"ba", "placeholders side by side, in any order"},
        {u"[%1%][%4%]%1%", u"", u"", u"[][]", "an empty argument removes its placeholder, each time"},
        {u"%%1%% %0% %5% %1 1% %", u"x", u"", u"%x% %0% %5% %1 1% %", "what only looks like one stays"},
        {u"50% of %1%%", u"x", u"", u"50% of x%", "a percent sign of the text"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(SysLog.TransMSG(StringC(row.text), StringC(row.a1), StringC(row.a2), none, none).view(),
                  std::u16string_view(row.shown));
    }
    // The rows above carry two arguments, so the third and fourth are checked here, each holding
    // the other's placeholder. Replacing them one after the other would turn "%3%/%4%" into
    // "%4%/%4%" and then "%3%/%3%".
    EXPECT_EQ(EventLogC::substitute(StringC(u"%3%/%4%"), none, none, StringC(u"%4%"), StringC(u"%3%")).view(),
              u"%4%/%3%");
}

// A value from data shows what would break the line as an escape; the message text keeps its own.
TEST_F(EventLogTest, ValuesShowLineBreaksAndControlsAsEscapes)
{
    struct Row
    {
        // A string with its own length, because one row holds a NUL, at which a plain pointer
        // would end the value.
        std::u16string value;
        const char16_t* shown;
        const char* why;
    };
    const Row rows[] = {
        {u"a\nb", u"a\\nb", "a line feed"},
        {u"a\rb", u"a\\rb", "a carriage return"},
        {u"a\r\nb", u"a\\r\\nb", "CR LF, each for itself"},
        {u"\x01x\x1f", u"\\x01x\\x1f", "other C0 controls as two hex digits"},
        {std::u16string(u"a\0b", 3), u"a\\x00b", "even NUL"},
        {u"a\u0085b", u"a\\x85b", "the next-line control"},
        {u"a\u007Fb", u"a\\x7fb", "DEL"},
        {u"\u0080a\u009B31mb\u009F", u"\\x80a\\x9b31mb\\x9f", "the C1 controls, the 8-bit CSI among them"},
        {u"\u00A0\u00FF~", u"\u00A0\u00FF~", "the characters on either side of them stay"},
        {u"a\u2028b\u2029", u"a\\u2028b\\u2029", "the line and paragraph separators"},
        {u"a\tb", u"a\tb", "a tab stays"},
        {u"m\xFCller\xDCFC", u"m\u00FCller\\xfc", "a raw byte of a name that was no UTF-8 shows as the byte"},
        {u"\xD800x\xDC7F", u"\\ud800x\\udc7f", "any other lone surrogate as itself"},
        {u"\U0001F600", u"\U0001F600", "a surrogate pair is a character"},
        {u"\\\\share\\a\\n.pdf", u"\\\\share\\a\\n.pdf", "backslashes stay as written"},
        {u"plain text", u"plain text", "plain text"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(SysLog.TransMSG(StringC(u"<%1%>"), StringC(row.value), none, none, none).view(),
                  u"<" + std::u16string(row.shown) + u">");
    }
    // Only arguments are escaped. The line feed in the message text itself passes through
    // unchanged.
    EXPECT_EQ(SysLog.TransMSG(StringC(u"own\ntext %1%"), StringC(u"x"), none, none, none).view(),
              u"own\ntext x");
}

// A note title that tries to forge a line of the program's own stays in the line that quotes it.
TEST_F(EventLogTest, AForgedLineInAValueStaysInItsLine)
{
    SysLog.setOutputChannel(StringC(u"run.log"));
    const StringC title(u"x\n10:00:00 DOCUMENT 'FAKE' GENERATED TO 'fake.pdf'\r\n");
    SysLog.Log2(StringC(u"note '%1%' written"), StringC(u"Notiz '%1%' geschrieben"), title, none, none, none);
    SysLog.Warn(StringC(u"%1% and %2%"), StringC(u"\u2028a"), StringC(u"b\x01"), none, none);
    SysLog.setOutputChannel(StringC());
    // The leading line feed is the empty line written when the log file is opened, here even
    // though the file is new.
    EXPECT_EQ(fileContent("run.log"),
              "\n07:05:09 note 'x\\n10:00:00 DOCUMENT 'FAKE' GENERATED TO 'fake.pdf'\\r\\n' written\n"
              "07:05:09 \\u2028a and b\\x01\n");
}

TEST_F(EventLogTest, GermanTextsWhenGermanIsChosen)
{
    SysLog.setOutputChannel(StringC(u"OUT"));
    SysLog.setLanguageGER();
    testing::internal::CaptureStdout();
    SysLog.Log2(StringC(u"file %1%"), StringC(u"Datei %1%"), StringC(u"x"), none, none, none);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "07:05:09 Datei x\n");

    // The exception picks its text by the log's language and fills the placeholders as a log line
    // does: "kein %1%" with "Geld" gives "kein Geld".
    const EventLogExceptionC exception(-7, StringC(u"no %1%"), StringC(u"kein %1%"), StringC(u"Geld"), none, none,
                                       none);
    EXPECT_EQ(exception.getErrnum(), -7);
    EXPECT_EQ(exception.getErrmsg().view(), u"kein Geld");
    SysLog.setLanguageENG();
    EXPECT_EQ(EventLogExceptionC(1, StringC(u"no %1%"), StringC(u"kein %1%"), StringC(u"x"), none, none, none)
                  .getErrmsg()
                  .view(),
              u"no x");
}

TEST_F(EventLogTest, SimpleException)
{
    const EventLogC::Exception fromText(3, StringC(u"t"));
    // The byte 0xE4 is no UTF-8 on its own; it is read as Latin-1 and becomes U+00E4.
    const EventLogC::Exception fromBytes(4, "b\xE4");
    EXPECT_EQ(fromText.get_errnum(), 3);
    EXPECT_EQ(fromBytes.get_errmsg().view(), u"b\u00E4");
}

TEST_F(EventLogTest, LogFileIsAppendedAfterAnEmptyLine)
{
    // The temporary stream closes at the end of this statement, so the old content is on disk
    // before the log opens the file.
    std::ofstream("run.log") << "old\n";
    // Only the exact upper-case names choose standard output.
    SysLog.setOutputChannel(StringC(u"out"));
    EXPECT_EQ(SysLog.getOutputLogFileName().view(), u"out");
    SysLog.setOutputChannel(StringC(u"run.log"));
    SysLog.Log(StringC(u"one"), none, none, none, none);
    EXPECT_EQ(fileContent("run.log"), "old\n\n07:05:09 one\n") << "lines reach the file at once";
    // Choosing the channel is enough to create the file; no line was logged to it.
    EXPECT_TRUE(std::filesystem::exists("out"));
    SysLog.setOutputChannel(StringC());
    EXPECT_TRUE(SysLog.getOutputLogFileName().is_null());
}

// Held lines reach the file whole and in order: at a line of a later second, with a warning or an
// error, at 64 KiB, and when the log is closed (as the end of a run does).
TEST_F(EventLogTest, HeldLinesAreWrittenTogetherAtTheNextSecondAWarningOrTheClose)
{
    SysLog.setOutputChannel(StringC(u"run.log"));
    SysLog.holdLines(true);
    SysLog.Log(StringC(u"one"), none, none, none, none);
    SysLog.Log(StringC(u"two"), none, none, none, none);
    EXPECT_EQ(fileContent("run.log"), "\n") << "lines of one second are held";
    // Time moves only when a test sets it. The line of the new second pushes out the two older
    // ones and is itself held, until the warning writes it along with its own line.
    fixedNow() = timeOfDay(14, 7, 5, 10);
    SysLog.Log(StringC(u"three"), none, none, none, none);
    EXPECT_EQ(fileContent("run.log"), "\n07:05:09 one\n07:05:09 two\n")
        << "a later second writes what was held";
    SysLog.Warn(StringC(u"careful"), none, none, none, none);
    EXPECT_EQ(fileContent("run.log"), "\n07:05:09 one\n07:05:09 two\n07:05:10 three\n07:05:10 careful\n");
    SysLog.Error(StringC(u"broken"), none, none, none, none);
    SysLog.Log(StringC(u"after"), none, none, none, none);
    // The file held 59 bytes before the error: 1 for the empty line, then 13, 13, 15 and 17 for
    // the four lines. "after" is missing because it is held again.
    EXPECT_EQ(fileContent("run.log").substr(59), "07:05:10 broken\n") << "an error is written at once, alone";

    const std::string filler(1000, 'x');
    // The clock stands still and no warning follows, so only size can force a write. Each line
    // takes 9 + 1000 + 1 = 1010 bytes, and 70 of them make 70700, more than the 65536 of 64 KiB.
    for (int i = 0; i < 70; ++i)
        SysLog.Log(StringC::fromUtf8String(filler), none, none, none, none);
    const std::string written = fileContent("run.log");
    EXPECT_GT(written.size(), 64u * 1024u) << "64 KiB are not held";
    EXPECT_EQ(written.back(), '\n') << "only whole lines are written";
    SysLog.setOutputChannel(StringC());
    // 59 bytes from before, 16 for "broken", 15 for "after" and the 70 long lines: nothing is lost
    // or written twice.
    EXPECT_EQ(fileContent("run.log").size(), 59u + 16u + 15u + 70u * 1010u) << "closing writes the rest";
}

// The log creates no missing directories. It reports the failure on standard output, without a
// time, and calls the process-exit function, which throws here so that the code -1 can be checked.
TEST_F(EventLogTest, LogFileThatCannotBeOpenedEndsTheRun)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(exitCodeOf([] { SysLog.setOutputChannel(StringC(u"no/such/dir/x.log")); }), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error opening log file 'no/such/dir/x.log'\n");
}

// Beginning with "GER" is not enough, as GERMAX shows, and case does not matter. Rows that expect
// false follow rows that expect true, so the call must also switch German off again.
TEST_F(EventLogTest, PlatformLanguage)
{
    struct Row {
        const char16_t* language;
        bool german;
    };
    const Row rows[] = {
        {u"German", true}, {u"germany", true}, {u"GERMAX", false}, {u"ger", true}, {u"de", false}, {u"C", false},
    };
    // The system object is shared by the whole program and the fixture does not reset it, so the
    // test puts the language back itself. A failed EXPECT does not leave the test, so the restore
    // is still reached.
    const StringC saved = OSSystem.language();
    for (const Row& row : rows) {
        OSSystem.language() = StringC(row.language);
        SysLog.setPlatformLanguage();
        // The flag and the length together identify the row: "German" and "GERMAX" are both 6 long
        // but differ in the flag.
        EXPECT_EQ(SysLog.isLanguageGER(), row.german) << "row with German " << row.german << ", length " << OSSystem.language().length();
    }
    OSSystem.language() = saved;
}

} // namespace
