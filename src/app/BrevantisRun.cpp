// The run sequence. RunBrevantis reads as the list of its steps; each step is one function below,
// named for what it achieves, in the order in which the run takes them.
#include "app/BrevantisRun.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLineOptions.h"
#include "app/CompleteProcessing.h"
#include "app/InputDispatch.h"
#include "app/JFDataStream.h"
#include "app/RDI_File.h"
#include "app/RunServices.h"
#include "app/UncaughtFailures.h"
#include "config/ApplicationIni.h"
#include "config/CommonSettings.h"
#include "config/JobData.h"
#include "config/OutputInterfaceC.h"
#include "config/PDFSettingsC.h"
#include "config/TCIReader.h"
#include "core/BytestringC.h"
#include "core/DateTimeC.h"
#include "core/EventLogC.h"
#include "core/EventLogExceptionC.h"
#include "core/LineReaderC.h"
#include "core/OutputFileC.h"
#include "core/RunElapsed.h"
#include "core/RunScratchFiles.h"
#include "core/RunStopSignals.h"
#include "core/SystemServices.h"
#include "document/RunGlobals.h"
#include "outfiles/FileDescriptorListType.h"
#include "pdfout/PDFFileC.h"
#include "statements/EstimatePCI.h"
#include "statements/ILocales.h"
#include "text/XFE_FontEnquireC.h"

namespace {

// Message kind of the run's statistics lines ("-LMT STA").
constexpr unsigned kStatisticsKind = 0x80;
constexpr int kNoArgumentsExitCode = -1;
constexpr int kCallingConventionsExitCode = -2;

// The TCI file of a run that names only its input file.
constexpr const char16_t* kDefaultTciFile = u"brevantis.tci";
// The name output naming uses for the input of a wild card: the spelling is what stored output
// names and the scripts that read them know.
constexpr const char16_t* kWildCardName = u"mulitble";

// With postage on, how long a successful run waits before its end (pauseAfterPostage).
constexpr int kPostagePauseSeconds = 2;

bool postageIsOn()
{
    return GlCommonSettings.postalService != 0;
}

// The control-file readers that get the search paths and the "-ADV" variables, in this order.
std::vector<LineReaderC*> controlFileReaders()
{
    std::vector<LineReaderC*> readers;
    if (RunServices.postageIniReader)
        readers.push_back(RunServices.postageIniReader);
    if (RunServices.postalServiceIniReader)
        readers.push_back(RunServices.postalServiceIniReader);
    readers.push_back(&RDIIniFile);
    readers.push_back(&APPIniFile);
    readers.push_back(&TCIFile);
    return readers;
}

StringC inIniPath(const StringC& fileName)
{
    return CombinePathAndFileName(GlOutputInterface.iniPath, fileName);
}

// File names in the order of their bytes, so that one set of input files always makes one job.
void sortByBytes(ListT<StringC>& names)
{
    std::vector<std::pair<std::string, int>> keys;
    for (int i = 0; i < names.count(); ++i) {
        const BytestringC bytes(names[i]);
        keys.emplace_back(std::string(bytes.c_str(), static_cast<std::size_t>(bytes.length())), i);
    }
    std::sort(keys.begin(), keys.end());
    ListT<StringC> sorted;
    for (const auto& key : keys)
        sorted.Add(names[key.second]);
    names = sorted;
}

class BrevantisRun
{
  public:
    BrevantisRun(int argc, char** argv) : argc_(argc), argv_(argv) {}

    [[noreturn]] void run()
    {
        takeStartTime();
        initApplication();
        // The response's name is judged before anything can end the run, the options included.
        ChooseResponseFile(argc_, argv_);
        SysLog.judgeAnswerName();
        ReadCommandLineOptions(argc_, argv_, commandLine_);
        SysLog.endIfAnswerNameRefused();
        SysLog.prepareAnswer();
        buildSearchPaths();
        chooseServiceLanguage();
        checkArguments();
        logStart();
        // A stop that came while the program started: the earlier run's response file is gone, and
        // this run answers for itself before it reads any control file.
        EndRunIfStopped();
        passVariablesToReaders();
        readApplicationIni();
        loadFonts();
        readTci();
        loadPostageStore();
        processInput();
        EndRunIfStopped();
        CompleteProcessing();
        pauseAfterPostage();
        LogElapsedTime(SecondsSinceEpoch(EventLogC::currentTime()) - RunSettings.StartTimeReminder);
        removeWorkingFiles();
        SysLog.Exit2(0, StringC(u"ok"), StringC(u"ok"), StringC(), StringC(), StringC(), StringC());
    }

  private:
    // The run's working files go before its end begins, while its log still takes warnings, so that
    // one that cannot be removed is named there; the keeping of the run removes what is left.
    void removeWorkingFiles() { RemoveRunScratchFilesNamingWhatStays(); }

    // A successful run that booked postage waits a while before it ends, so that a run started
    // right after it sees the accounting store complete; a run that booked nothing has nothing to
    // wait for. The pause is part of the run, counted in its elapsed time, and comes before its end
    // begins: nothing of the end waits on it. A stop that comes during it lets the run finish.
    void pauseAfterPostage()
    {
        if (postageIsOn() && RunServices.postageStoreBooked != nullptr && RunServices.postageStoreBooked())
            PauseWholly(kPostagePauseSeconds);
    }

    void takeStartTime() { RunSettings.StartTimeReminder = SecondsSinceEpoch(EventLogC::currentTime()); }

    // Working directory, ini path, then the design and logo paths of the options in their order.
    void buildSearchPaths()
    {
        ListT<StringC>& paths = GlOutputInterface.searchPaths;
        paths.AddAtAsPointer(std::make_unique<StringC>(GlOutputInterface.iniPath), 0);
        paths.AddAtAsPointer(std::make_unique<StringC>(GetCurrentWorkingPath()), 0);
        for (LineReaderC* reader : controlFileReaders())
            reader->includeDirectories() = paths;
        if (RunServices.setInvoicePaths)
            RunServices.setInvoicePaths(paths);
    }

    void chooseServiceLanguage()
    {
        const bool german = SysLog.isLanguageGER();
        if (RunServices.setFontLanguage)
            RunServices.setFontLanguage(german);
        if (RunServices.setLocalesLanguage)
            RunServices.setLocalesLanguage(german);
    }

    void checkArguments()
    {
        const int count = commandLine_.positional.count();
        if (!commandLine_.help && (count == 1 || count == 2))
            return;
        useage();
        logCommandLine();
        if (commandLine_.help)
            SysLog.Exit(0, StringC(), StringC(), StringC(), StringC(), StringC());
        if (count == 0)
            SysLog.Exit2(kNoArgumentsExitCode, StringC(u"no arguments given"),
                         StringC(u"Keine Argumente uebergeben"), StringC(), StringC(), StringC(), StringC());
        SysLog.Exit2(kCallingConventionsExitCode,
                     StringC(u"error in calling conventions: brevantis [Options] InputFile TCIFile"),
                     StringC(u"Fehler in den Aufrufkonventionen: brevantis [Options] InputFile TCIFile"),
                     StringC(), StringC(), StringC(), StringC());
    }

    void logCommandLine()
    {
        // Through a placeholder, so that the log takes nothing in the command line for one.
        SysLog.Log(StringC(u"%1%"), LoggedCommandLine(argc_, argv_), StringC(), StringC(), StringC());
    }

    void logStart()
    {
        SysLog.setProgramName(StringC(u"Brevantis"));
        SysLog.setProgramVersion(ProductInfo.VersionOfProduct);
        SysLog.Log2(StringC(u"Brevantis version %1% - Korvo %2%"),
                    StringC(u"Brevantis Version %1% - Korvo %2%"), ProductInfo.VersionOfProduct,
                    ProductInfo.VersionOfKorvo, StringC(), StringC());
        const DateTimeC today = EventLogC::currentTime();
        const StringC date =
            today.GetAsString(SysLog.isLanguageGER() ? StringC(u"$TAG$, der $DD$. $MONAT$ $YYYY$")
                                                     : StringC(u"$DAY$ the $DD$. $MONTH$ $YYYY$"));
        logCommandLine();
        SysLog.Log2(StringC(u"today is %1%"), StringC(u"Heute ist %1%"), date, StringC(), StringC(),
                    StringC());
    }

    void passVariablesToReaders()
    {
        const std::vector<LineReaderC*> readers = controlFileReaders();
        for (int i = 0; i < CommandLineVars.Size(); ++i)
            for (LineReaderC* reader : readers)
                reader->includeVariables().set(CommandLineVars[i].name, CommandLineVars[i].value);
    }

    void readApplicationIni()
    {
        StringC name = inIniPath(RunSettings.BrevantisINIS);
        Read_JZ_INI(name);
        RunSettings.RDIINIs = inIniPath(RunSettings.RDIINIs);
        RunSettings.DPDVINIs = inIniPath(RunSettings.DPDVINIs);
        RunSettings.PSPINIs = inIniPath(RunSettings.PSPINIs);
        RunSettings.InsertionSetFileName = inIniPath(RunSettings.InsertionSetFileName);
    }

    void loadFonts()
    {
        const StringC name = inIniPath(RunSettings.FontsINIS);
        try {
            if (RunServices.setFontPaths)
                RunServices.setFontPaths(GlOutputInterface.fontPaths);
            if (RunServices.loadFontIniFile)
                RunServices.loadFontIniFile(name);
        } catch (const EventLogExceptionC& failure) {
            // A run without its fonts cannot lay out a single page: it ends here.
            SysLog.Exit(failure.getErrnum(), StringC(u"%1%"), failure.getErrmsg(), StringC(), StringC(),
                        StringC());
        }
        PDFOutputRun.debugPDF = RunSettings.DebugPDF != 0;
        PDFOutputRun.productAndVersion = ProductInfo.ProductAndVersion;
        if (RunSettings.DebugPDF != 0) {
            GlPDFSettings.ignoreNonExistingImages = true;
            FontEnquire.SetIgnoreNonExistingResources(true);
        }
    }

    void readTci()
    {
        const ListT<StringC>& positional = commandLine_.positional;
        FileDescriptorList.InputFileName = positional[0];
        StringC name = positional.count() == 2 ? positional[1] : StringC(kDefaultTciFile);
        Read_TCI(name);
    }

    void loadPostageStore()
    {
        if (!postageIsOn() || RunServices.readPostageStore == nullptr)
            return;
        RunServices.readPostageStore();
    }

    void processInput()
    {
        StringC input = commandLine_.positional[0];
        if (!input.contains(u'*')) {
            ProcessDataFile(input);
            return;
        }
        for (StringC& file : wildCardFiles(input))
            ProcessDataFile(file);
    }

    // Every file of the pattern's directory whose name ends in the pattern's extension (point and
    // three letters, any case); the base name of the pattern plays no part.
    std::vector<StringC> wildCardFiles(const StringC& pattern)
    {
        StringC directory, base, extension;
        SplitFileName(pattern, directory, base, extension);
        FileDescriptorList.InputFileName = directory + StringC(kWildCardName) + extension;
        ListT<StringC> found;
        FindNewDocs(directory, extension, found);
        sortByBytes(found);
        std::vector<StringC> files;
        for (int i = 0; i < found.count(); ++i) {
            StringC file = found[i];
            // A pattern without a directory takes the files under their plain names.
            if (directory.is_null() && file.startsWith("./"))
                file.remove(0, 2);
            files.push_back(file);
        }
        return files;
    }

    int argc_;
    char** argv_;
    CommandLineC commandLine_;
};

} // namespace

void initApplication()
{
    if (RunServices.createLocales)
        pGlLocales = RunServices.createLocales();
    if (RunServices.initializeInvoices)
        RunServices.initializeInvoices();
    EstimatePCI = 0;
    RunSettings.StartPoint = EventLogC::currentTime();
    ProductInfo.ProductAndVersion = StringC(u"Brevantis ") + ProductInfo.VersionOfProduct;
    ProductInfo.VersionNumber = ProductInfo.VersionOfProduct;
    SysLog.setPlatformLanguage();
    setJFCodePage(StringC(u"local"));
    RDIInput.reset();
    RDIInput.CharConverterIRDI.setCodePage(BytestringC::cpLatin1);
    DocumentRun.NoDocumentSort = 0;
    RunSettings.DebugPDF = 0;
    const StringC workingPath = GetCurrentWorkingPath();
    GlOutputInterface.outputPath = workingPath;
    GlOutputInterface.archivePath = workingPath;
    if (RunServices.createInvoiceDocumentIfAbsent)
        RunServices.createInvoiceDocumentIfAbsent();
}

void RunBrevantis(int argc, char** argv)
{
    RegisterRunHooks();
    try {
        BrevantisRun(argc, argv).run();
    } catch (...) {
        // Once the end is written, a throw is the process-exit function's own way out (a test's),
        // or a fault of releasing the run: it is not a second end of the run.
        if (SysLog.runHasEnded())
            throw;
        EndRunWithUncaughtFailure(std::current_exception());
    }
}

std::int64_t SecondsSinceEpoch(const DateTimeC& time)
{
    constexpr std::int64_t kMillisecondsPerSecond = 1000;
    return RunElapsed::absoluteMilliseconds(time) / kMillisecondsPerSecond;
}

void LogElapsedTime(std::int64_t seconds)
{
    const StringC number(std::to_string(seconds));
    if (seconds == 1)
        SysLog.Log2(kStatisticsKind, StringC(u"elapsed time: %1% second"),
                    StringC(u"benoetigte Zeit: %1% Sekunde"), number, StringC(), StringC(), StringC());
    else
        SysLog.Log2(kStatisticsKind, StringC(u"elapsed time: %1% seconds"),
                    StringC(u"benoetigte Zeit: %1% Sekunden"), number, StringC(), StringC(), StringC());
}
