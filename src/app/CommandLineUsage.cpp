// The usage text: a title, the syntax and one line per option in both languages. The layout (the
// description in the 23rd column, continuation lines indented alike) is what operators and the
// manuals' screenshots know.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/CommandLineOptions.h"
#include "core/BytestringC.h"
#include "core/EventLogC.h"

namespace {

// Descriptions begin after this many characters.
constexpr std::size_t kDescriptionColumn = 22;

// One printed line. The views own nothing, so they must point at text that outlives the table, as
// string literals do.
struct UsageRow
{
    std::u16string_view entry; // empty for a continuation line
    std::u16string_view english;
    std::u16string_view german;
};

// Rows are printed in this order, so a continuation row has to stand directly below its option.
// The table is not tied to kOptions in CommandLineOptions.cpp: an option added there shows up in
// the help only when a row is added here too. Umlauts are spelled out (fuer) because ascii() can
// carry nothing else.
constexpr UsageRow kUsageRows[] = {
    {u"-v", u"version of Brevantis", u"Version von Brevantis"},
    {u"-all LOGFILENAME", u"protocol for all activities (also STDOUT)",
     u"Protokoll aller Aktivietaeten (auch STDOUT)"},
    {u"-lan LAN", u"reporting language (GER or ENG)", u"Reporting-Language (GER oder ENG)"},
    {u"-lmt MT1[+MTn[...]]", u"log message type", u"Log-Message-Type siehe Handbuch"},
    {u"-rsp FILETYPE", u"response file type NONE, XML, JETFORM", u"ResponseFileType NONE, XML, JETFORM"},
    {u"-ftr XODRIT", u"FileTypes for XML resonse format", u"FileTypes fuers Response-Format XML"},
    {u"", u"X=XTF O=Output D=Postal R=DocRef/SAPRef I=Archiv",
     u"X=XTF O=Output D=DVFrei R=DocRef/SAPRef I=Archiv"},
    {u"", u"T=Trace", u"T=Trace"},
    {u"-awp PATH", u"working path", u"Arbeitsverzeichnis"},
    {u"-aap PATH", u"path to archive system", u"Pfad zum Archiv-System"},
    {u"-aip PATH", u"path to ini files", u"Pfad zu den INI-Dateien"},
    {u"-aop PATH", u"output path", u"Output Pfad"},
    {u"-asp PATH", u"source copy path", u"SourceCopy Pfad"},
    {u"-atp PATH", u"path to temporary files", u"Pfad fuer temporaere Dateien"},
    {u"-afp PATH", u"path to XFT, XDP und PDF forms (multiple allowed)",
     u"Pfad zu den XFT-, XDP- und PDF-Formularen (auch mehrfach)"},
    {u"-alp PATH", u"path to logo and bitmap files (multiple allowed)",
     u"Pfad zu den Logos und Bitmap-Dateien (auch mehrfach)"},
    {u"-arp PATH", u"replacement path to font files (multiple allowed)",
     u"Ersatzpfad fuer Font-Files (auch mehrfach)"},
    {u"-adv VNAME=CONT", u"definition of global variables (multiple allowed)",
     u"Definition globaler Variablen (auch mehrfach)"},
    {u"-aic CP", u"code page for TCI and INI files", u"CodePage fuer TCI und INI-Dateien"},
    {u"-ssp", u"set start point time for transpromo and postage",
     u"StartPoint-Zeit fuer TransPromo und Porto setzen"},
    {u"-deb", u"debug PDF generate additional infos into PDF",
     u"Debug PDF erzeugt im PDF zusaetzliche Infos"},
    {u"-stp", u"show generated PDF under Windows", u"Start unter Windows die erzeugten PDF"},
    {u"-pci", u"estimate PCI regulations", u"PCI Regeln werden beachtet"},
    {u"-spt PRODTYPE", u"Standard ProductionType", u"Standard ProductionType"},
    {u"-vol", u"generate a vol file per output file", u"Ausgabe einer VOL-Datei pro Ausgabe-Datei"},
    {u"-xtf [MATJOK]", u"generate ticketing as a separate XTF file",
     u"Ausgabe des Ticketings als separate XTF-Datei"},
    {u"", u"M=metadata A=archive T=transpromo", u"M=MetaDaten A=Archiv T=TransPromo"},
    {u"", u"J=join O=optimized", u"J=Join O=Optimiert K=AbstraktMaterial"},
    {u"-csx [MATOK]", u"generate ticketing for central series", u"Ausgabe des Ticketings fuer CentralSeries"},
    {u"", u"M=MetaDaten A=Archiv T=TransPromo", u"M=MetaDaten A=Archiv T=TransPromo"},
    {u"", u"O=Optimiert K=AbstractMaterial", u"O=Optimiert K=AbstraktMaterial"},
    {u"-iap FILENAME", u"file name of brevantis.ini", u"Filename der brevantis.ini"},
    {u"-ifo FILENAME", u"file name of fonts.ini", u"Filename der fonts.ini"},
    {u"-ird FILENAME", u"file name of rdi.ini", u"Filename der rdi.ini"},
    {u"-ips FILENAME", u"file name of psp.ini", u"Filename der psp.ini"},
    {u"-idp FILENAME", u"file name of dpdv.ini", u"Filename der dpdv.ini"},
    {u"-isf FILENAME", u"file name of Insertion Set File", u"Filename der Insertion Set Datei"},
    {u"-ied FILENAME", u"file name of entgelt.db", u"Filename der entgelt.db"},
};

// Narrows each UTF-16 unit to one char without conversion. A character beyond ASCII would come out
// wrong: a u-umlaut, 0xFC, would become that single byte, which is not valid UTF-8.
std::string ascii(std::u16string_view text)
{
    // Every text of the table is plain ASCII.
    return std::string(text.begin(), text.end());
}

// For "-lan LAN" the two leading blanks and 8 characters make 10, and 12 more blanks bring the
// line to 22, so the description starts in column 23. An empty entry yields 22 blanks, which is
// what indents continuation lines.
std::string optionLine(const UsageRow& row, bool german)
{
    std::string line = "  " + ascii(row.entry);
    // resize also shortens, so the maximum keeps an overlong entry whole; its description then
    // follows without a blank. The longest entry now, "-lmt MT1[+MTn[...]]", has 19 characters and
    // reaches 21, leaving one blank. An entry of 20 would already touch its description.
    line.resize(std::max(line.size(), kDescriptionColumn), ' ');
    return line + ascii(german ? row.german : row.english) + "\n";
}

} // namespace

// The language is a parameter, so the text can be built in either language without consulting or
// changing the log's setting.
std::string UsageText(bool german)
{
    std::string text = german ? "Brevantis - bereitet PDF- und TIFF-Dokumente fuer Druck und Versand auf\n"
                              : "Brevantis - prepares PDF and TIFF documents for print and dispatch\n";
    text += "\n";
    text += german ? " Syntax:\n" : " syntax:\n";
    // Shared by both languages. The order of the two names matters: positional arguments are
    // collected in command-line order, input file first.
    text += "  brevantis [Options] InputFile TCIFile\n\n";
    text += german ? " Optionen:\n" : " options:\n";
    for (const UsageRow& row : kUsageRows)
        text += optionLine(row, german);
    text += "\n";
    return text;
}

// Takes the language that holds at this moment. The "-h" handler merely sets a flag, so a caller
// that waits until ReadCommandLineOptions has returned also honours a "-lan" placed after "-h".
void useage()
{
    const std::string text = UsageText(SysLog.isLanguageGER());
    // Written by length as plain data, so a '%' in a description would need no escaping, as it
    // would in a printf format.
    std::fwrite(text.data(), 1, text.size(), stdout);
}
