// The option loop: one table of options in the order in which an argument is compared with them,
// one look-up, the value rule in one place, and a short handler per option that can assume its value
// is read. The usage text is a table of its own (CommandLineUsage.cpp).
#include "app/CommandLineOptions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "config/JobData.h"
#include "config/OutputInterfaceC.h"
#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/LineReaderC.h"
#include "core/SystemServices.h"
#include "document/RunGlobals.h"
#include "outfiles/FileDescriptorListType.h"
#include "statements/EstimatePCI.h"

namespace {

// Option names are compared after the argument is cut to this many characters; the value of an
// option follows them.
constexpr int kOptionNameLength = 4;

constexpr int kUnknownOptionExitCode = -1;
constexpr int kWorkingPathExitCode = -4;

enum class Value {
    None, // never takes a value, never consumes the next argument
    Text, // the value rule
    Name, // the value rule, read as a file name
    Path, // the value rule, read as a file name, then a trailing '/'
};

using OptionHandler = void (*)(CommandLineC& commandLine, StringC& value);

struct OptionRow
{
    std::u16string_view name;
    Value value;
    OptionHandler act;
};

bool isOption(const char* argument)
{
    return argument[0] == '-';
}

StringC argumentText(const char* argument)
{
    StringC text;
    text.from_local(BytestringC(argument));
    return text;
}

// A name names the bytes it was given, whether or not they are text of the locale: read as local
// text, Latin-1 bytes on a UTF-8 system would turn into the UTF-8 name of another file.
StringC argumentName(const char* argument)
{
    StringC name;
    name.from_FileName(BytestringC(argument));
    return name;
}

using ArgumentReader = StringC (*)(const char*);

// The value of the option at `index`, read by `read` (see GetFontsIniFileNameFromCommandLine).
StringC optionValue(int argc, char** argv, int& index, ArgumentReader read)
{
    StringC value = read(argv[index]);
    value.remove(0, std::min(value.length(), kOptionNameLength));
    if (value.is_null() && index + 1 < argc && !isOption(argv[index + 1])) {
        ++index;
        value = read(argv[index]);
    }
    return value;
}

StringC optionKey(const StringC& argument)
{
    StringC key = argument;
    key.to_upper();
    if (key.length() > kOptionNameLength)
        key.remove(kOptionNameLength, key.length() - kOptionNameLength);
    return key;
}

// --- handlers ------------------------------------------------------------------------------------

void help(CommandLineC& commandLine, StringC&)
{
    commandLine.help = true;
}

constexpr char16_t kVersionText[] = u"Brevantis version %1%, Build:%2%, Compiler:%3%";

void version(CommandLineC& commandLine, StringC&)
{
    if (SysLog.lacksWorkingFolder()) {
        commandLine.version = true;
        return;
    }
    VersionInfoWithPdfLib(kVersionText);
}

void debugPdf(CommandLineC&, StringC&)
{
    RunSettings.DebugPDF = 1;
}

void estimatePci(CommandLineC&, StringC&)
{
    EstimatePCI = 1;
}

void noDocumentSort(CommandLineC&, StringC&)
{
    DocumentRun.NoDocumentSort = 1;
}

void volFile(CommandLineC&, StringC&)
{
    FileDescriptorList.VolumeFiles = true;
}

void acceptedOnly(CommandLineC&, StringC&) {}

void language(CommandLineC&, StringC& value)
{
    // Only these two spellings select German: job scripts have always written one of them.
    if (value.startsWith("GER") || value.startsWith("ger"))
        SysLog.setLanguageGER();
    else
        SysLog.setLanguageENG();
}

void messageKinds(CommandLineC&, StringC& value)
{
    SysLog.setReportLevel(EventLogC::reportMaskOf(value));
}

void controlFileCodePage(CommandLineC&, StringC& value)
{
    LineReaderCodePage = value;
}

void workingPath(CommandLineC&, StringC& value)
{
    // Running on in another directory than the job asked for would write its files elsewhere.
    if (!SetCurrentWorkingPath(value))
        SysLog.Exit2(kWorkingPathExitCode, StringC(u"error changing to working path '%1%'"),
                     StringC(u"Fehler beim Wechsel in das Arbeitsverzeichnis '%1%'"), value, StringC(),
                     StringC(), StringC());
    // A relative path named the directory as seen from where the run started; from now on the
    // working directory itself is that directory.
    const StringC path = value.startsWith(u"/") ? value : GetCurrentWorkingPath();
    GlOutputInterface.outputPath = path;
    GlOutputInterface.archivePath = path;
}

// Options whose value is kept as it is in one setting of the run or path of the output interface.
template <StringC RunSettingsC::*setting> void runSetting(CommandLineC&, StringC& value)
{
    RunSettings.*setting = value;
}

template <StringC OutputInterfaceC::*path> void outputInterfacePath(CommandLineC&, StringC& value)
{
    GlOutputInterface.*path = value;
}

void designPath(CommandLineC&, StringC& value)
{
    GlOutputInterface.searchPaths.Add(value);
}

void fontPath(CommandLineC&, StringC& value)
{
    GlOutputInterface.fontPaths.Add(value);
}

void logChannel(CommandLineC&, StringC& value)
{
    SysLog.setOutputChannel(value);
}

void globalVariable(CommandLineC&, StringC& value)
{
    // A value cannot hold '=': pieces after the second are dropped.
    ListT<StringC> pieces;
    value.tokenizer(u'=', pieces, /*skipEmpty=*/true);
    if (pieces.count() == 0)
        return;
    StringC name = pieces[0];
    name.to_upper();
    StringC text = pieces.count() > 1 ? pieces[1] : StringC();
    text.resolveEntitys();
    CommandLineVars.AddVarAsGLOBAL(name, text);
}

void startPoint(CommandLineC&, StringC& value)
{
    RunSettings.StartPoint.setISO(value);
}

bool isResponseFileType(const StringC& type)
{
    return type == u"JETFORM" || type == u"NONE" || type == u"XML";
}

// An (upper-cased) type that names no response file leaves the type as it was.
void selectResponseFile(const StringC& type)
{
    if (type == u"JETFORM") {
        SysLog.setResponseFileTypeJetForm();
    } else if (type == u"NONE") {
        SysLog.setResponseFileTypeNONE();
    } else if (type == u"XML") {
        SysLog.setResponseFileTypeXML();
        SysLog.setResponseFileName(StringC(u"brevantis.response"));
    }
}

// The type was chosen before any option acted, from the last valid "-RSP" of the whole command line:
// choosing again here would let the options read so far decide for a run that ends among them.
void responseFileType(CommandLineC&, StringC& value)
{
    value.to_upper();
    if (!isResponseFileType(value))
        SysLog.Error2(StringC(u"unknown response file type '%1%'"),
                      StringC(u"unbekannter ResponseFileType '%1%'"), value, StringC(), StringC(), StringC());
}

void responseFileKinds(CommandLineC&, StringC& value)
{
    SysLog.statistic.setKindFilter(value);
}

void ticketSwitches(TicketingVarsConfigC& config, StringC value)
{
    config.enabled = 1;
    value.to_upper();
    for (int i = 0; i < value.length(); ++i) {
        switch (value[i]) {
        case u'M':
            config.metadata = 1;
            break;
        case u'A':
            config.archive = 1;
            break;
        case u'T':
            config.transPromo = 1;
            break;
        case u'K':
            config.abstractMaterial = 1;
            break;
        case u'O':
            config.optimized = 1;
            break;
        case u'J':
            config.join = 1;
            break;
        default:
            SysLog.Warn2(StringC(u"unknown xft class '%1%' will be ignored"),
                         StringC(u"XFT-Klasse '%1%' ist unbekannt und wird ignoriert"), StringC(value[i]),
                         StringC(), StringC(), StringC());
        }
    }
}

void xtfTicket(CommandLineC&, StringC& value)
{
    ticketSwitches(RunSettings.TicketingVarsConfig, value);
}

void seriesTicket(CommandLineC&, StringC& value)
{
    ticketSwitches(RunSettings.SeriesTicketingVarsConfig, value);
}

// In the order in which an argument is compared with them; the first equal name acts.
constexpr std::array kOptions = {
    OptionRow{u"-?", Value::None, &help},
    OptionRow{u"-H", Value::None, &help},
    OptionRow{u"-V", Value::None, &version},
    OptionRow{u"-DBP", Value::None, &debugPdf},
    OptionRow{u"-DEB", Value::None, &debugPdf},
    OptionRow{u"-PCI", Value::None, &estimatePci},
    OptionRow{u"-NDS", Value::None, &noDocumentSort},
    OptionRow{u"-VOL", Value::None, &volFile},
    OptionRow{u"-STP", Value::None, &acceptedOnly},
    OptionRow{u"-LAN", Value::Text, &language},
    OptionRow{u"-LMT", Value::Text, &messageKinds},
    OptionRow{u"-AIC", Value::Text, &controlFileCodePage},
    OptionRow{u"-AWP", Value::Path, &workingPath},
    OptionRow{u"-AOP", Value::Path, &outputInterfacePath<&OutputInterfaceC::outputPath>},
    OptionRow{u"-AIP", Value::Path, &outputInterfacePath<&OutputInterfaceC::iniPath>},
    OptionRow{u"-AAP", Value::Path, &outputInterfacePath<&OutputInterfaceC::archivePath>},
    OptionRow{u"-ASP", Value::Path, &outputInterfacePath<&OutputInterfaceC::sourceCopyPath>},
    OptionRow{u"-ATP", Value::Path, &outputInterfacePath<&OutputInterfaceC::temporaryPath>},
    OptionRow{u"-AFP", Value::Path, &designPath},
    OptionRow{u"-ARP", Value::Path, &fontPath},
    OptionRow{u"-AGP", Value::Path, &designPath},
    OptionRow{u"-ALP", Value::Path, &designPath},
    OptionRow{u"-ALL", Value::Name, &logChannel},
    OptionRow{u"-ADV", Value::Text, &globalVariable},
    OptionRow{u"-IAP", Value::Name, &runSetting<&RunSettingsC::BrevantisINIS>},
    OptionRow{u"-IFO", Value::Name, &runSetting<&RunSettingsC::FontsINIS>},
    OptionRow{u"-IRD", Value::Name, &runSetting<&RunSettingsC::RDIINIs>},
    OptionRow{u"-IDP", Value::Name, &runSetting<&RunSettingsC::DPDVINIs>},
    OptionRow{u"-IED", Value::Name, &runSetting<&RunSettingsC::EntgeltDBFileName>},
    OptionRow{u"-IPS", Value::Name, &runSetting<&RunSettingsC::PSPINIs>},
    OptionRow{u"-SFT", Value::Text, &startPoint},
    OptionRow{u"-SSP", Value::Text, &startPoint},
    OptionRow{u"-RSP", Value::Text, &responseFileType},
    OptionRow{u"-FTR", Value::Text, &responseFileKinds},
    OptionRow{u"-XTF", Value::Text, &xtfTicket},
    OptionRow{u"-CSX", Value::Text, &seriesTicket},
    OptionRow{u"-FDH", Value::Name, &runSetting<&RunSettingsC::FixDebugHRef>},
    OptionRow{u"-ISF", Value::Name, &runSetting<&RunSettingsC::InsertionSetFileName>},
    OptionRow{u"-SPT", Value::Text, &runSetting<&RunSettingsC::StandardProductionType>},
};

const OptionRow* findOption(const StringC& argument)
{
    const StringC key = optionKey(argument);
    for (const OptionRow& row : kOptions)
        if (key.view() == row.name)
            return &row;
    return nullptr;
}

// The value of the option of `row` at `index` (see GetFontsIniFileNameFromCommandLine), a path with
// its trailing '/'; empty for an option without value.
StringC readValue(int argc, char** argv, int& index, const OptionRow& row)
{
    if (row.value == Value::None)
        return StringC();
    StringC value = optionValue(argc, argv, index, row.value == Value::Text ? argumentText : argumentName);
    if (row.value == Value::Path && value.is_used() && !value.endsWith(StringC(Sep)))
        value.append(Sep);
    return value;
}

// Whether a run could make the folder its working folder: a directory it may search.
bool canEnter(const StringC& folder)
{
    const std::string name = LocalFileName(folder);
    struct stat status
    {
    };
    return !name.empty() && ::stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           ::access(name.c_str(), X_OK) == 0;
}

// The folder that the "-AWP" options will have made the working folder, as far as each can be
// entered: each one is taken from the folder the one before led to, as changing into it does.
// Empty without "-AWP".
class WorkingFolderTrail
{
  public:
    void follow(const StringC& path)
    {
        if (stopped_)
            return;
        const StringC from = folder_.is_null() ? GetCurrentWorkingPath() : folder_;
        const StringC next = path.startsWith(u"/") ? path : from + path;
        // The run ends at a folder it cannot enter, in the folder it stands in; a folder named from
        // one that is not known is not known either.
        stopped_ = path.is_null() || !next.startsWith(u"/") || !canEnter(next);
        if (!stopped_)
            folder_ = next;
    }
    const StringC& folder() const { return folder_; }
    // Whether an "-AWP" folder cannot be entered: the run ends there, without a working folder.
    bool stopped() const { return stopped_; }

  private:
    StringC folder_;
    bool stopped_ = false;
};

} // namespace

void ChooseResponseFile(int argc, char** argv)
{
    WorkingFolderTrail workingFolder;
    for (int index = 1; index < argc; ++index) {
        if (!isOption(argv[index]))
            continue;
        const OptionRow* row = findOption(argumentText(argv[index]));
        if (row == nullptr)
            continue;
        StringC value = readValue(argc, argv, index, *row);
        if (row->name == u"-RSP") {
            // An unknown type is logged when the options act.
            value.to_upper();
            selectResponseFile(value);
        } else if (row->name == u"-AWP") {
            workingFolder.follow(value);
        }
    }
    SysLog.setResponseFolder(workingFolder.folder());
    if (workingFolder.stopped())
        SysLog.setNoWorkingFolder();
}

namespace {

// The names of "-ADV" variables whose values the log must not show.
constexpr std::array<std::u16string_view, 5> kSecretNameParts = {u"PASS", u"PWD", u"KEY", u"TOKEN",
                                                                 u"SECRET"};

bool namesSecret(const StringC& value)
{
    ListT<StringC> pieces;
    value.tokenizer(u'=', pieces, /*skipEmpty=*/true);
    if (pieces.count() < 2)
        return false;
    StringC name = pieces[0];
    name.to_upper();
    for (std::u16string_view part : kSecretNameParts)
        if (name.view().find(part) != std::u16string_view::npos)
            return true;
    return false;
}

// The value with everything after its first '=' replaced.
std::string maskedValue(const std::string& value)
{
    return value.substr(0, value.find('=') + 1) + "***";
}

} // namespace

StringC GetFontsIniFileNameFromCommandLine(int argc, char** argv, int& index)
{
    return optionValue(argc, argv, index, argumentText);
}

void ReadCommandLineOptions(int argc, char** argv, CommandLineC& commandLine)
{
    for (int index = 1; index < argc; ++index) {
        const StringC typed = argumentText(argv[index]);
        if (!isOption(argv[index])) {
            commandLine.positional.Add(argumentName(argv[index]));
            continue;
        }
        const OptionRow* row = findOption(typed);
        if (row == nullptr)
            SysLog.Exit2(kUnknownOptionExitCode, StringC(u"unknown command line option '%1%'"),
                         StringC(u"unbekannte Kommandozeilenoption '%1%'"), typed, StringC(), StringC(),
                         StringC());
        StringC value = readValue(argc, argv, index, *row);
        row->act(commandLine, value);
    }
    if (commandLine.version)
        VersionInfoWithPdfLib(kVersionText);
    // The run now stands in its working folder, which the response file follows from here on.
    SysLog.setResponseFolder(StringC());
}

void VersionInfoWithPdfLib(const std::u16string& text)
{
    const StringC message(text);
    SysLog.Exit2(0, message, message, ProductInfo.VersionOfProduct, ProductInfo.V_BUILD,
                 ProductInfo.V_COMPILER, StringC());
}

StringC LoggedCommandLine(int argc, char** argv)
{
    std::vector<std::string> shown(argv, argv + argc);
    for (int index = 1; index < argc; ++index) {
        if (!isOption(argv[index]))
            continue;
        const OptionRow* row = findOption(argumentText(argv[index]));
        if (row == nullptr || row->value == Value::None)
            continue;
        const int at = index;
        const StringC value = GetFontsIniFileNameFromCommandLine(argc, argv, index);
        if (row->name != u"-ADV" || !namesSecret(value))
            continue;
        if (index == at)
            shown[at] =
                shown[at].substr(0, kOptionNameLength) + maskedValue(shown[at].substr(kOptionNameLength));
        else
            shown[index] = maskedValue(shown[index]);
    }
    std::vector<char*> pointers;
    for (std::string& argument : shown)
        pointers.push_back(argument.data());
    return p_GetCommandLine(argc, pointers.data());
}
