// The run sequence in-process: what each stage does to the program-wide state and how a run ends.
#include "app/BrevantisRun.h"

#include <string>
#include <vector>

#include "AppTesting.h"
#include "app/CompleteProcessing.h"
#include "config/ApplicationIni.h"
#include "config/JobData.h"
#include "config/OutputInterfaceC.h"
#include "config/PDFSettingsC.h"
#include "config/TCIReader.h"
#include "core/DateTimeC.h"
#include "core/EventLogExceptionC.h"
#include "core/LineReaderC.h"
#include "core/SystemServices.h"
#include "outfiles/FileDescriptorListType.h"
#include "statements/CalcRunSettings.h"
#include "statements/CalcStartPoint.h"
#include "text/XFE_FontEnquireC.h"

namespace {

// The files the page-stream reader was handed, in order.
std::vector<std::string> processed;

// Takes the page-stream reader's place once a test registers it with setInputReader. It only notes
// the name, so the files a test hands over need no real pages.
void recordPageStream(StringC& fileName)
{
    processed.push_back(narrow(fileName));
}

// Runs the whole program against a scratch directory that already holds the default ini and TCI
// files, so a command line naming just an input file can get through to its end.
class BrevantisRunTest : public AppFixture
{
  protected:
    BrevantisRunTest()
    {
        // The list sits at namespace scope and outlives a test, so names from an earlier test
        // would otherwise show up here.
        processed.clear();
        catcher.logToFile();
        write("brevantis.ini", "JOBID {\n  FROM 1\n}\n");
        write("brevantis.tci", "COMMONSETTINGS {\n}\n");
    }
    // Runs the whole program, which must end with `code` and `message`.
    void run(std::initializer_list<std::string> arguments, int code, const std::string& message)
    {
        // Every end closes the log; each run appends to it again.
        catcher.logToFile();
        // The command owns the strings argv points into, so it has to live until the run has
        // ended.
        Arguments command(arguments);
        catcher.expectRunEnds([&] { RunBrevantis(command.argc(), command.argv()); }, code, message);
    }
    // Copies a list into a vector, so that one comparison covers its length, order and content and
    // a failure prints both sides.
    std::vector<std::string> texts(const ListT<StringC>& list)
    {
        std::vector<std::string> result;
        for (int i = 0; i < list.count(); ++i)
            result.push_back(narrow(list[i]));
        return result;
    }
    // The line break pins the end of the line but not its start: a log line may carry text in
    // front of `line`, none behind it.
    bool logged(const std::string& line) { return catcher.log().find(line + "\n") != std::string::npos; }
};

// Zero positional arguments end with -1 and three with -2. An option such as -H does not count as
// one of them.
TEST_F(BrevantisRunTest, TheNumberOfPositionalArgumentsIsChecked)
{
    run({}, -1, "no arguments given");
    run({"a", "b", "c"}, -2, "error in calling conventions: brevantis [Options] InputFile TCIFile");
    // Help wins over a valid command line, and the command line is logged before the end.
    run({"-H", "in.pdf"}, 0, "");
    EXPECT_TRUE(logged("brevantis -H in.pdf"));
}

TEST_F(BrevantisRunTest, AnEmptyInputCompletesTheJob)
{
    // A file of zero bytes: it can be opened, but has no first line to tell its kind from.
    write("e.pdf", "");
    run({"e.pdf"}, 0, "ok");
    EXPECT_TRUE(logged("first line of input file 'e.pdf' is empty"));
    EXPECT_TRUE(logged("no documents processed"));
    EXPECT_TRUE(logged("Brevantis version 6.0.1000 - Korvo 3.9"));
    // The TCI file of a run that names only its input file.
    EXPECT_EQ(texts(LoadedTCIFiles), std::vector<std::string>{directory.path("brevantis.tci")});
    // These globals still hold what the run set, because its end is caught inside the test and
    // nothing resets them until the fixture goes.
    EXPECT_EQ(narrow(ProductInfo.ProductAndVersion), "Brevantis 6.0.1000");
    EXPECT_EQ(narrow(FileDescriptorList.InputFileName), "e.pdf");
}

TEST_F(BrevantisRunTest, TheSearchPathsAreWorkingDirectoryIniPathThenDesignPaths)
{
    write("e.pdf", "");
    run({"-AFP", "forms", "-ALP", "logos", "e.pdf"}, 0, "ok");
    // Without -AIP the ini path keeps its place as an empty entry, so the design paths start at
    // index 2. Each of them has gained a '/' at its end.
    const std::vector<std::string> withoutIni = {directory.path(), "", "forms/", "logos/"};
    EXPECT_EQ(texts(GlOutputInterface.searchPaths), withoutIni);
    EXPECT_EQ(texts(TCIFile.includeDirectories()), withoutIni);
    EXPECT_EQ(texts(APPIniFile.includeDirectories()), withoutIni);
    EXPECT_EQ(texts(RDIIniFile.includeDirectories()), withoutIni);

    // Drops the paths of the first run, so the next list can hold those of the second command line
    // alone.
    ResetRunGlobals();
    write("cfg/app.ini", "JOBID {\n}\n");
    run({"-AIP", directory.path("cfg"), "-IAP", "app.ini", "-AGP", "graphics", "e.pdf", "brevantis.tci"}, 0,
        "ok");
    // The outer parentheses are needed: without them the preprocessor would split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(texts(GlOutputInterface.searchPaths),
              (std::vector<std::string>{directory.path(), directory.path("cfg/"), "graphics/"}));
    EXPECT_TRUE(logged("loading APPLICATION INI file '" + directory.path("cfg/app.ini") + "'"));
    // The further ini files are put into the ini path; the accounting store is not.
    EXPECT_EQ(narrow(RunSettings.RDIINIs), directory.path("cfg/rdi.ini"));
    EXPECT_EQ(narrow(RunSettings.DPDVINIs), directory.path("cfg/dpdv.ini"));
    EXPECT_EQ(narrow(RunSettings.PSPINIs), directory.path("cfg/psp.ini"));
    EXPECT_EQ(narrow(RunSettings.InsertionSetFileName), directory.path("cfg/insertionset.xml"));
    EXPECT_EQ(narrow(RunSettings.EntgeltDBFileName), "entgelt.db");
}

TEST_F(BrevantisRunTest, RelativeNamesAfterAWorkingPathAreTakenThere)
{
    // The ini, TCI and input files of this run lie in job/, so the run can find this input only
    // after -AWP has changed the directory.
    write("job/brevantis.ini", "JOBID {\n}\n");
    write("job/brevantis.tci", "COMMONSETTINGS {\n}\n");
    write("job/e.pdf", "");
    Arguments command({"-AWP", "job", "e.pdf"});
    try {
        // The end of the run arrives as a RunEnded exception, caught here directly; the response
        // file is then read from job/ below.
        RunBrevantis(command.argc(), command.argv());
    } catch (const RunEnded& ended) {
        EXPECT_EQ(ended.code, 0);
    }
    // The response file is written in the new working directory too.
    EXPECT_EQ(ScratchDirectory::read(directory.path("job/jetform.rsp")), "0\nok");
    // Entry 0 is the working directory, and it is the one after the change, not the one the
    // program was started in.
    EXPECT_EQ(texts(GlOutputInterface.searchPaths)[0], directory.path("job/"));
    EXPECT_EQ(texts(LoadedTCIFiles), std::vector<std::string>{directory.path("job/brevantis.tci")});
}

TEST_F(BrevantisRunTest, CommandLineVariablesReachTheControlFileReaders)
{
    write("e.pdf", "");
    run({"-ADV", "where=x", "e.pdf"}, 0, "ok");
    for (LineReaderC* reader : {&TCIFile, &APPIniFile, &RDIIniFile}) {
        // An assertion that stops the test, since the next two lines index entry 0. The name
        // arrives in upper case, the value as typed.
        ASSERT_EQ(reader->includeVariables().count(), 1);
        EXPECT_EQ(narrow(reader->includeVariables()[0].name), "WHERE");
        EXPECT_EQ(narrow(reader->includeVariables()[0].value), "x");
    }
}

TEST_F(BrevantisRunTest, AWildCardTakesEveryFileOfItsExtensionInByteOrder)
{
    setInputReader(InputReader::PageStream, {&recordPageStream});
    // Every file gets the same first line, so the name alone decides which ones the pattern takes.
    for (const char* name :
         {"b.pdf", "a.PDF", "A.pdf", "c.txt", "x.pdfx", "in/z.pdf", "in/y.Pdf", "in/n.tif"})
        write(name, "%PDF-1.7\n");
    run({"*.pdf"}, 0, "ok");
    // The extension matches in either case, so a.PDF is in, but x.pdfx is not, and the files in
    // the folder "in" are left out. Byte order puts 'A' (0x41) before 'a' (0x61), hence A.pdf
    // first.
    EXPECT_EQ(processed, (std::vector<std::string>{"A.pdf", "a.PDF", "b.pdf"}));
    // With a wild card the input file name is a fixed base name with the pattern's extension,
    // behind the pattern's folder if it has one.
    EXPECT_EQ(narrow(FileDescriptorList.InputFileName), "mulitble.pdf");

    processed.clear();
    ResetRunGlobals();
    setInputReader(InputReader::PageStream, {&recordPageStream});
    // The base name of the pattern plays no part.
    run({"in/q*.pdf"}, 0, "ok");
    // Neither name starts with 'q', yet both are taken; n.tif drops out by its extension.
    EXPECT_EQ(processed, (std::vector<std::string>{"in/y.Pdf", "in/z.pdf"}));
    EXPECT_EQ(narrow(FileDescriptorList.InputFileName), "in/mulitble.pdf");

    processed.clear();
    ResetRunGlobals();
    // Nothing matches: the job completes without documents.
    run({"in/*.jpg"}, 0, "ok");
    run({"in/*"}, 0, "ok");
    EXPECT_TRUE(processed.empty());
    EXPECT_TRUE(logged("no documents processed"));
}

TEST_F(BrevantisRunTest, ConfigurationFailuresEndTheRunBeforeAnyInput)
{
    setInputReader(InputReader::PageStream, {&recordPageStream});
    // The input exists and is not empty, so an empty `processed` at the end shows that the run
    // stopped before reading it.
    write("in.pdf", "%PDF-1.7\n");
    run({"in.pdf", "missing.tci"}, -4, "error opening TCI file 'missing.tci'");
    ResetRunGlobals();
    // The TCI message repeats the name as typed, whereas the ini message carries the full path,
    // here in the working directory because there is no -AIP.
    run({"-IAP", "none.ini", "in.pdf"}, -4,
        "error opening APPLICATION INI file '" + directory.path("none.ini") + "'");
    EXPECT_TRUE(processed.empty());
}

TEST_F(BrevantisRunTest, PostageWithoutAStoreServiceLeavesTheStoreAlone)
{
    // The fixture has reset RunServices, so a job that switches POSTALSERVICE on must complete
    // with no service registered.
    write("post.tci", "COMMONSETTINGS {\n  POSTALSERVICE 1\n}\n");
    write("e.pdf", "");
    run({"e.pdf", "post.tci"}, 0, "ok");
}

// The services of later subsystems are called at their steps.
std::vector<std::string> serviceCalls;

TEST_F(BrevantisRunTest, RegisteredServicesAreCalledAtTheirSteps)
{
    serviceCalls.clear();
    // The lambdas capture nothing and write to the list at namespace scope, so they refer to no
    // local of the test. The fixture's reset removes them afterwards.
    RunServices.setFontPaths = [](const ListT<StringC>& paths) {
        serviceCalls.push_back("font paths " + std::to_string(paths.count()));
    };
    RunServices.loadFontIniFile = [](const StringC& name) {
        serviceCalls.push_back("font ini " + narrow(name));
    };
    RunServices.setFontLanguage = [](bool german) {
        serviceCalls.push_back(german ? "fonts GER" : "fonts ENG");
    };
    RunServices.completeDocuments = [] { serviceCalls.push_back("complete documents"); };
    RunServices.sendOutFiles = [] { serviceCalls.push_back("send out files"); };
    write("e.pdf", "");
    run({"-LAN", "GER", "-ARP", "f", "-IFO", "my.ini", "e.pdf"}, 0, "ok");
    // The order is the point: the language comes before the font paths, these before the font ini
    // file, and the two completing steps last. The ini name reaches the service without a folder.
    EXPECT_EQ(serviceCalls, (std::vector<std::string>{"fonts GER", "font paths 1", "font ini my.ini",
                                                      "complete documents", "send out files"}));
    EXPECT_TRUE(logged("Es wurde kein Beleg verarbeitet"));

    // A font failure ends the run with the failure's code and text.
    ResetRunGlobals();
    // The first of the four parameters, "a.ttf", fills '%1%'. The next run has no -LAN, so it must
    // answer with the first text, the English one.
    RunServices.loadFontIniFile = [](const StringC&) {
        throw EventLogExceptionC(-4711, StringC(u"font file '%1%' missing"),
                                 StringC(u"Fontdatei '%1%' fehlt"), StringC(u"a.ttf"), StringC(), StringC(),
                                 StringC());
    };
    // There is no -IFO here, so the failure also shows that the font ini step runs without that
    // option.
    run({"e.pdf"}, -4711, "font file 'a.ttf' missing");
}

TEST_F(BrevantisRunTest, DebugPdfIgnoresMissingResources)
{
    // Seen while the run works: its end releases the fonts with the rest of the run.
    static bool fontsIgnore = false;
    // Both flags are static so that the lambda can set them without a capture, and start false so
    // that a service never called fails the test.
    static bool imagesIgnore = false;
    RunServices.completeDocuments = [] {
        fontsIgnore = FontEnquire.IgnoresNonExistingResources();
        imagesIgnore = GlPDFSettings.ignoreNonExistingImages;
    };
    write("e.pdf", "");
    run({"-DEB", "e.pdf"}, 0, "ok");
    EXPECT_TRUE(fontsIgnore);
    EXPECT_TRUE(imagesIgnore);
}

TEST_F(BrevantisRunTest, TheHooksGiveLowerFoldersTheRunsSettings)
{
    write("e.pdf", "");
    run({"-AIP", directory.path(), "-SSP", "2024-02-29T12:00:00", "e.pdf"}, 0, "ok");
    // Read after the run, through the provider it registered; the fixture sets that hook back to
    // null.
    const CalcRunSettings settings = currentCalcRunSettings();
    EXPECT_EQ(narrow(settings.iniPath), directory.path());
    ASSERT_EQ(settings.searchPaths.size(), 2u);
    // -AIP names the working directory itself, so entries 0 and 1 are the same folder. Index 1 is
    // the ini path.
    EXPECT_EQ(narrow(settings.searchPaths[1]), directory.path());
    EXPECT_EQ(narrow(settings.outputPath), directory.path());
    const DateTimeC start = CalcStartPoint();
    EXPECT_EQ(start.year, 2024);
    EXPECT_EQ(start.day, 29);
}

TEST_F(BrevantisRunTest, DocumentCountLines)
{
    struct Case
    {
        int count;
        const char* line;
    };
    const Case cases[] = {
        {0, "no documents processed"}, {1, "one document completed"}, {2, "2 documents completed"}};
    for (const Case& c : cases) {
        // Sets the count by hand instead of processing documents. The log keeps growing over the
        // cases, which works because each one expects a different line.
        DocumentRun.DocNumber = c.count;
        CompleteProcessing();
        EXPECT_TRUE(logged(c.line)) << c.line;
        // CompleteProcessing sets the count back to 0 once it has written its line.
        EXPECT_EQ(DocumentRun.DocNumber, 0);
    }
}

TEST_F(BrevantisRunTest, ElapsedTimeLines)
{
    LogElapsedTime(1);
    LogElapsedTime(61);
    LogElapsedTime(0);
    // Only 1 takes the singular; 0 is plural, and 61 is not broken into minutes.
    EXPECT_TRUE(logged("elapsed time: 1 second"));
    EXPECT_TRUE(logged("elapsed time: 61 seconds"));
    EXPECT_TRUE(logged("elapsed time: 0 seconds"));
    // The statistics kind alone keeps the line out of a log that asks for TCI messages only.
    SysLog.setReportLevel(0x1);
    // A value not used above, since the earlier lines are still in the log and would match.
    LogElapsedTime(5);
    EXPECT_FALSE(logged("elapsed time: 5 seconds"));
}

TEST(SecondsSinceEpoch, CountsAcrossMidnight)
{
    DateTimeC before;
    before.setISO(StringC(u"2024-12-31T23:59:59"));
    DateTimeC after;
    after.setISO(StringC(u"2025-01-01T00:00:01"));
    // One second up to midnight and one after it, across a change of day, month and year.
    EXPECT_EQ(SecondsSinceEpoch(after) - SecondsSinceEpoch(before), 2);
}

} // namespace
