// The option loop: how an argument is recognised, how values are taken, and what each option sets.
#include "app/CommandLineOptions.h"

#include <string>
#include <vector>

#include "AppTesting.h"
#include "config/JobData.h"
#include "config/OutputInterfaceC.h"
#include "core/LineReaderC.h"
#include "outfiles/FileDescriptorListType.h"
#include "statements/EstimatePCI.h"

namespace {

// Runs the option loop alone. Most results land in program-wide settings, which the tests read
// directly; the returned CommandLineC carries the positional arguments and the help flag.
class CommandLineOptionsTest : public AppFixture
{
  protected:
    // Call it with a braced list, which builds the parameter in place. An Arguments object holds
    // pointers into its own strings, and a copy would still point into those of its source.
    CommandLineC read(Arguments arguments)
    {
        CommandLineC commandLine;
        // Comes before the option loop, so that an option ending the run there already finds the
        // response file chosen.
        ChooseResponseFile(arguments.argc(), arguments.argv());
        ReadCommandLineOptions(arguments.argc(), arguments.argv(), commandLine);
        return commandLine;
    }
    std::vector<std::string> positional(const CommandLineC& commandLine)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < commandLine.positional.count(); ++i)
            texts.push_back(narrow(commandLine.positional[i]));
        return texts;
    }
    std::vector<std::string> texts(const ListT<StringC>& list)
    {
        std::vector<std::string> result;
        for (int i = 0; i < list.count(); ++i)
            result.push_back(narrow(list[i]));
        return result;
    }
    // Returns the variables in the order they were added, duplicates included, and checks on the
    // way that each is a global.
    std::vector<std::pair<std::string, std::string>> variables()
    {
        std::vector<std::pair<std::string, std::string>> result;
        for (int i = 0; i < CommandLineVars.Size(); ++i) {
            EXPECT_EQ(CommandLineVars[i].type, jfGlobal);
            result.emplace_back(narrow(CommandLineVars[i].name), narrow(CommandLineVars[i].value));
        }
        return result;
    }
};

TEST_F(CommandLineOptionsTest, ValuesFollowTheNameOrAreTheNextArgument)
{
    // Joined to the name, lower case, and a trailing '/' added.
    read({"-aip/etc/cfg"});
    // The first four characters, "-aip", are the name and the rest, "/etc/cfg", is the value.
    EXPECT_EQ(narrow(GlOutputInterface.iniPath), "/etc/cfg/");
    ResetRunGlobals();
    // The next argument, which is then no positional argument.
    CommandLineC next = read({"-AIP", "/etc/cfg", "in.pdf"});
    EXPECT_EQ(narrow(GlOutputInterface.iniPath), "/etc/cfg/");
    EXPECT_EQ(positional(next), std::vector<std::string>{"in.pdf"});
    ResetRunGlobals();
    // An option is never a value: -AIP stays empty and the next option acts.
    read({"-AIP", "-NDS"});
    // An empty value gets no '/' at its end, which would otherwise have turned it into the root
    // folder.
    EXPECT_EQ(narrow(GlOutputInterface.iniPath), "");
    EXPECT_EQ(DocumentRun.NoDocumentSort, 1);
    ResetRunGlobals();
    // Options without a value never take the next argument.
    CommandLineC vol = read({"-VOL", "x.pdf"});
    EXPECT_TRUE(FileDescriptorList.VolumeFiles);
    EXPECT_EQ(positional(vol), std::vector<std::string>{"x.pdf"});
    ResetRunGlobals();
    // An empty argument is positional; a name is cut to four characters.
    CommandLineC empty = read({"", "-volx", "-DEBUG", "-pci"});
    EXPECT_EQ(positional(empty), std::vector<std::string>{""});
    // "-volx" acts as -VOL, its surplus x ignored, and "-DEBUG" acts as -DEB.
    EXPECT_TRUE(FileDescriptorList.VolumeFiles);
    EXPECT_EQ(RunSettings.DebugPDF, 1);
    EXPECT_EQ(EstimatePCI, 1);
}

TEST_F(CommandLineOptionsTest, UnknownOptionsEndTheRunNamingTheArgumentAsTyped)
{
    struct Case
    {
        std::string argument;
        const char* why;
    };
    const Case cases[] = {
        {"-", "a dash alone"},
        {"-HELP", "cut to -HEL, which is no option"},
        {"-Vx", "the short names match only as they are"},
        {"-xyz", "no such option"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The message shows the whole argument in its own case, not the four characters the loop
        // compared.
        catcher.expectRunEnds([&] { read({c.argument}); }, -1,
                              "unknown command line option '" + c.argument + "'");
    }
}

TEST_F(CommandLineOptionsTest, VersionEndsTheRunBeforeLaterArguments)
{
    catcher.expectRunEnds(
        [&] {
            // Two rules meet here: "-v" is not taken as the value of -AIP, so the ini path stays
            // empty, and the loop ends there, so -AOP is never reached.
            read({"-AIP", "-v", "-AOP", "/out"});
        },
        0, "Brevantis version 6.0.1000, Build:Release, Compiler:x64");
    EXPECT_EQ(narrow(GlOutputInterface.iniPath), "");
    EXPECT_EQ(narrow(GlOutputInterface.outputPath), "");
}

TEST_F(CommandLineOptionsTest, HelpIsAFlagForAfterTheLoop)
{
    EXPECT_TRUE(read({"-?"}).help);
    // The loop goes on after -h and returns normally; ending the run is left to the caller.
    EXPECT_TRUE(read({"-h", "in.pdf"}).help);
    EXPECT_FALSE(read({"in.pdf"}).help);
}

TEST_F(CommandLineOptionsTest, MessageKindsAreExactUpperCaseWords)
{
    struct Case
    {
        std::string value;
        unsigned mask;
    };
    // Each known word adds its bits: TCI is 0x01 and STA 0x80, together 0x81. An unknown word such
    // as XYZ adds nothing, and lower case counts as unknown.
    const Case cases[] = {
        {"TCI+STA", 0x81}, {"STA+ALL", 0xFFFF}, {"tci", 0}, {"GEN+XYZ+OUT", 0x12}, {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // A level that no case expects, so a mask of 0 proves that the option replaced the old
        // level rather than left it alone.
        SysLog.setReportLevel(0x1234);
        // The value is joined to the name, so the empty case is a bare "-LMT" with no argument
        // after it to take.
        read({"-LMT" + c.value});
        EXPECT_EQ(SysLog.getReportLevel(), c.mask);
    }
}

TEST_F(CommandLineOptionsTest, GlobalVariablesTakeTheFirstTwoPiecesBetweenEqualSigns)
{
    // "name=a=b" splits into name, a and b, and the third piece is dropped. In "-ADV=x" the empty
    // piece before the sign is skipped, so x becomes the name. The -ADV before -NDS gets no value
    // and adds no variable at all.
    read({"-ADV", "name=a=b", "-ADV=x", "-ADVy", "-ADV", "-NDS", "-ADVtwice=1", "-ADVtwice=2",
          "-ADVamp=a&amp;b"});
    // A repeated name is kept twice, in order, and "&amp;" in a value is resolved.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"NAME", "a"}, {"X", ""}, {"Y", ""}, {"TWICE", "1"}, {"TWICE", "2"}, {"AMP", "a&b"}};
    EXPECT_EQ(variables(), expected);
    EXPECT_EQ(DocumentRun.NoDocumentSort, 1);
}

TEST_F(CommandLineOptionsTest, TicketSwitchesAreEnabledAndWarnAboutUnknownLetters)
{
    catcher.logToFile();
    // "-XTF" has no letters of its own, and the next argument is an option, so it only enables the
    // ticket. In "-CSXmq" the m sets metadata and the q draws the warning, named in upper case.
    read({"-XTF", "-CSXmq"});
    const TicketingVarsConfigC& xtf = RunSettings.TicketingVarsConfig;
    EXPECT_EQ(xtf.enabled, 1);
    EXPECT_EQ(xtf.metadata + xtf.archive + xtf.transPromo + xtf.abstractMaterial + xtf.optimized + xtf.join,
              0);
    const TicketingVarsConfigC& series = RunSettings.SeriesTicketingVarsConfig;
    EXPECT_EQ(series.enabled, 1);
    EXPECT_EQ(series.metadata, 1);
    EXPECT_NE(catcher.log().find("unknown xft class 'Q' will be ignored"), std::string::npos);
    ResetRunGlobals();
    read({"-XTFmatkoj"});
    // The flags are summed to check them in one go: five letters besides the m, each adding 1. The
    // reserved fields have no letter among these and stay 0.
    EXPECT_EQ(RunSettings.TicketingVarsConfig.archive + RunSettings.TicketingVarsConfig.transPromo +
                  RunSettings.TicketingVarsConfig.abstractMaterial +
                  RunSettings.TicketingVarsConfig.optimized + RunSettings.TicketingVarsConfig.join,
              5);
    EXPECT_EQ(RunSettings.TicketingVarsConfig.reserved1 + RunSettings.TicketingVarsConfig.reserved2, 0);
}

TEST_F(CommandLineOptionsTest, ResponseFileTypes)
{
    catcher.logToFile();
    // Nothing is reset between these calls, so each type is seen replacing the one before it.
    read({"-RSP", "xml"});
    EXPECT_EQ(SysLog.getResponseFileType(), EventLogC::ResponseXML);
    read({"-RSPnone"});
    EXPECT_EQ(SysLog.getResponseFileType(), EventLogC::ResponseNone);
    // An unknown type is an error, and the type stays as it was.
    read({"-RSP", "pdf"});
    // Still the type from "-RSPnone" above. The unknown type is logged and does not end the run.
    EXPECT_EQ(SysLog.getResponseFileType(), EventLogC::ResponseNone);
    EXPECT_NE(catcher.log().find("unknown response file type 'PDF'"), std::string::npos);
    EXPECT_TRUE(SysLog.isPriorityError());
    read({"-RSP", "jetform"});
    EXPECT_EQ(SysLog.getResponseFileType(), EventLogC::ResponseJetForm);
}

TEST_F(CommandLineOptionsTest, PathsAndFileNames)
{
    // Everything goes on one command line, in both the joined and the separate form, so a value
    // taken wrongly would shift the options after it.
    read({"-AFP",    "forms", "-ALP/logos/", "-AGP", "graphics", "-ARP", "fonts", "-ARP", "more",  "-AOP",
          "out",     "-AAP",  "arch",        "-ASP", "sc",       "-ATP", "tmp",   "-AOP", "out2",  "-IAP",
          "app.ini", "-IFO",  "f.ini",       "-IRD", "r.ini",    "-IDP", "d.ini", "-IED", "e.db",  "-IPS",
          "p.ini",   "-ISF",  "i.xml",       "-AIC", "cp1252",   "-FDH", "href",  "-SPT", "letter"});
    // The form, logo and graphics paths share one list in command line order, while fonts have
    // their own. "/logos/" already ends in '/' and gets no second one.
    EXPECT_EQ(texts(GlOutputInterface.searchPaths),
              (std::vector<std::string>{"forms/", "/logos/", "graphics/"}));
    EXPECT_EQ(texts(GlOutputInterface.fontPaths), (std::vector<std::string>{"fonts/", "more/"}));
    // A later path of the same kind replaces the earlier one.
    EXPECT_EQ(narrow(GlOutputInterface.outputPath), "out2/");
    EXPECT_EQ(narrow(GlOutputInterface.archivePath), "arch/");
    EXPECT_EQ(narrow(GlOutputInterface.sourceCopyPath), "sc/");
    EXPECT_EQ(narrow(GlOutputInterface.temporaryPath), "tmp/");
    // File names are kept as typed: no '/' is added and no folder is put in front of them in the
    // option loop.
    EXPECT_EQ(narrow(RunSettings.BrevantisINIS), "app.ini");
    EXPECT_EQ(narrow(RunSettings.FontsINIS), "f.ini");
    EXPECT_EQ(narrow(RunSettings.RDIINIs), "r.ini");
    EXPECT_EQ(narrow(RunSettings.DPDVINIs), "d.ini");
    EXPECT_EQ(narrow(RunSettings.EntgeltDBFileName), "e.db");
    EXPECT_EQ(narrow(RunSettings.PSPINIs), "p.ini");
    EXPECT_EQ(narrow(RunSettings.InsertionSetFileName), "i.xml");
    EXPECT_EQ(narrow(LineReaderCodePage), "cp1252");
    EXPECT_EQ(narrow(RunSettings.FixDebugHRef), "href");
    EXPECT_EQ(narrow(RunSettings.StandardProductionType), "letter");
}

TEST_F(CommandLineOptionsTest, LanguageStartPointAndResponseKinds)
{
    // "german" counts in lower case but "Ger" does not, so the value is not simply folded to one
    // case before the comparison. "Ger" follows two German rows, which shows that an unknown word
    // switches German off instead of leaving the language as it was.
    const struct
    {
        std::string value;
        bool german;
    } languages[] = {{"GER", true}, {"german", true}, {"Ger", false}, {"ENG", false}, {"", false}};
    for (const auto& c : languages) {
        SCOPED_TRACE(c.value);
        read({"-LAN" + c.value});
        EXPECT_EQ(SysLog.isLanguageGER(), c.german);
    }
    read({"-SSP", "2024-05-01T10:30:00"});
    EXPECT_EQ(RunSettings.StartPoint.year, 2024);
    EXPECT_EQ(RunSettings.StartPoint.hour, 10);
    // -SFT sets the same start point as -SSP, so the later option wins.
    read({"-SFT2025-01-02T03:04:05"});
    EXPECT_EQ(RunSettings.StartPoint.year, 2025);
    read({"-FTR", "x o"});
    // The blank inside the value is dropped and the letters are put in upper case.
    EXPECT_EQ(narrow(SysLog.statistic.kindFilter), "XO");
}

TEST_F(CommandLineOptionsTest, WorkingPathChangesTheDirectoryOrEndsTheRun)
{
    // The file matters only for its folder: write() creates "sub" on the way.
    write("sub/.keep", "");
    read({"-AWP", "sub"});
    // Neither -AOP nor -AAP is given, so both paths follow the new working directory.
    EXPECT_EQ(narrow(GlOutputInterface.outputPath), directory.path("sub/"));
    EXPECT_EQ(narrow(GlOutputInterface.archivePath), directory.path("sub/"));
    EXPECT_EQ(std::filesystem::current_path().string() + "/", directory.path("sub/"));
    // Back to the test's own folder, from which the names below are looked up.
    std::filesystem::current_path(directory.path());
    // A folder that cannot be entered leaves the run without a working folder, and so without a
    // response file: standard output has its answer.
    const auto endsWithoutResponseFile = [&](auto&& readOptions, const std::string& message) {
        // googletest allows one capture of standard output at a time, so every call here must
        // reach GetCapturedStdout below before the next one starts.
        testing::internal::CaptureStdout();
        try {
            readOptions();
            ADD_FAILURE() << "the run did not end";
        } catch (const RunEnded& ended) {
            EXPECT_EQ(ended.code, -4);
        }
        // The code and the text stand directly next to each other in the output, with nothing
        // between them.
        EXPECT_NE(testing::internal::GetCapturedStdout().find("-4" + message), std::string::npos) << message;
        EXPECT_FALSE(std::filesystem::exists(directory.path("jetform.rsp")));
    };
    // The message shows the path with the added '/', whereas an empty value stays empty.
    endsWithoutResponseFile([&] { read({"-AWP", "missing"}); }, "error changing to working path 'missing/'");
    endsWithoutResponseFile([&] { read({"-AWP"}); }, "error changing to working path ''");
}

// An option that ends the run answers with the response file of the whole command line, in the folder
// its "-AWP" options lead to, wherever "-RSP" and "-AWP" stand. Where one of them cannot be entered the
// run has no working folder and no response file: standard output has its answer.
TEST_F(CommandLineOptionsTest, AnOptionThatEndsTheRunAnswersWithTheResponseFileOfTheWholeCommandLine)
{
    write("sub/deeper/.keep", "");
    struct Case
    {
        std::vector<std::string> arguments;
        int code;
        std::string response; // where the response file is, in the test's folder; empty: none
    };
    // A later -AWP starts from the folder of the earlier one, so "sub" then "deeper" leads to
    // sub/deeper. With -RSP XML and then PDF the unknown PDF changes nothing and XML stays. -V
    // normally ends with 0, but a working path after it that cannot be entered turns that into -4.
    const Case cases[] = {
        {{"-XYZ", "-RSP", "XML"}, -1, "brevantis.response"},
        {{"-ALL", "nodir/run.log", "-RSP", "xml"}, -1, "brevantis.response"},
        {{"-ALL", "nodir/run.log", "-AWP", "sub", "-RSP", "XML"}, -1, "sub/brevantis.response"},
        {{"-AWP", "sub", "-AWP", "deeper", "-XYZ", "-RSPjetform"}, -1, "sub/deeper/jetform.rsp"},
        {{"-AWP", "sub", "-AWP", "missing", "-RSP", "JETFORM"}, -4, ""},
        {{"-V", "-AWP", directory.path("sub/deeper"), "-RSP", "JETFORM"}, 0, "sub/deeper/jetform.rsp"},
        {{"-V", "-AWP", "missing", "-RSP", "JETFORM"}, -4, ""},
        {{"-XYZ", "-AWP", "-RSP", "XML", "-AWP", "sub"}, -1, ""},
        {{"-XYZ", "-RSP", "XML", "-RSP", "PDF"}, -1, "brevantis.response"},
    };
    for (const Case& c : cases) {
        std::string call;
        for (const std::string& argument : c.arguments)
            call += " " + argument;
        SCOPED_TRACE(call);
        // The previous case may have left the process in a subfolder, which would break the
        // relative -AWP names of this one.
        std::filesystem::current_path(directory.path());
        // The type is program-wide, so without this a case could pass on the -RSP of the one
        // before it.
        SysLog.setResponseFileTypeNONE();
        // Built by hand because Arguments takes only an initializer list, and these arguments come
        // from a vector. The strings must not grow once argv points into them.
        std::vector<std::string> texts = {"brevantis"};
        texts.insert(texts.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        for (std::string& text : texts)
            argv.push_back(text.data());
        argv.push_back(nullptr);
        try {
            // Both steps stand inside the try, so an end in either of them is caught.
            CommandLineC commandLine;
            ChooseResponseFile(static_cast<int>(texts.size()), argv.data());
            ReadCommandLineOptions(static_cast<int>(texts.size()), argv.data(), commandLine);
            ADD_FAILURE() << "the run did not end";
        } catch (const RunEnded& ended) {
            EXPECT_EQ(ended.code, c.code);
        }
        if (c.response.empty()) {
            // Looks for both file names in both folders, as a wrong answer could land in either.
            for (const char* answer :
                 {"jetform.rsp", "brevantis.response", "sub/jetform.rsp", "sub/brevantis.response"})
                EXPECT_FALSE(std::filesystem::exists(directory.path(answer))) << answer;
            continue;
        }
        ASSERT_TRUE(std::filesystem::exists(directory.path(c.response)));
        const std::string response = ScratchDirectory::read(directory.path(c.response));
        const std::string code = std::to_string(c.code);
        // The JetForm file has the code alone on its first line, and rfind from position 0 matches
        // only at the very start. The XML file carries it as an attribute.
        if (c.response.ends_with(".rsp"))
            EXPECT_EQ(response.rfind(code + "\n", 0), 0u) << response;
        else
            EXPECT_NE(response.find("returnCode=\"" + code + "\""), std::string::npos) << response;
        // Removed so that no later case can find it and pass by mistake.
        std::filesystem::remove(directory.path(c.response));
    }
    std::filesystem::current_path(directory.path());
}

TEST_F(CommandLineOptionsTest, SecretVariablesAreMaskedInTheLoggedCommandLine)
{
    // Covers the joined and the separate form of -ADV. "user" is an ordinary name and stays
    // readable, and "token=x" stays too because it belongs to -AIP, not to a variable.
    Arguments arguments({"-ADVdb_password=geheim", "-ADV", "api_key=123", "-ADV", "user=bob", "-AIP",
                         "token=x", "-ADVSecretWord=a=b", "in.pdf"});
    // Everything after the first '=' is replaced, so "a=b" leaves no trace of its second piece.
    EXPECT_EQ(narrow(LoggedCommandLine(arguments.argc(), arguments.argv())),
              "brevantis -ADVdb_password=*** -ADV api_key=*** -ADV user=bob -AIP token=x -ADVSecretWord=*** "
              "in.pdf");
}

TEST(UsageText, DescriptionsStartInColumn23)
{
    for (bool german : {false, true}) {
        const std::string text = UsageText(german);
        std::vector<std::string> lines;
        std::size_t start = 0;
        // Cuts the text at each line break. A rest without one at the end would not become a line,
        // so the text has to finish with a break.
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        ASSERT_GT(lines.size(), 7u);
        EXPECT_EQ(lines[1], "");
        EXPECT_EQ(lines[2], german ? " Syntax:" : " syntax:");
        EXPECT_EQ(lines[3], "  brevantis [Options] InputFile TCIFile");
        EXPECT_EQ(lines[4], "");
        EXPECT_EQ(lines[5], german ? " Optionen:" : " options:");
        EXPECT_EQ(lines[6], german ? "  -v                  Version von Brevantis"
                                   : "  -v                  version of Brevantis");
        EXPECT_EQ(lines.back(), "");
        // Starts at the first option and leaves out the last line, which is empty.
        for (std::size_t i = 6; i + 1 < lines.size(); ++i) {
            SCOPED_TRACE(lines[i]);
            ASSERT_GT(lines[i].size(), 22u);
            // Column 23 is index 22: the character before it must be blank and the one at it must
            // not, which also holds for lines that only continue a description.
            EXPECT_EQ(lines[i][21], ' ');
            EXPECT_NE(lines[i][22], ' ');
        }
        // A continuation line: 22 blanks and then one of the values of an option.
        EXPECT_NE(text.find("                      T=Trace\n"), std::string::npos);
        EXPECT_NE(text.find("  -ied FILENAME       " +
                            std::string(german ? "Filename der entgelt.db" : "file name of entgelt.db")),
                  std::string::npos);
    }
}

} // namespace
