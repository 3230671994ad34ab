// The top level of reading a TCI file: finding it, reading it once, recognising each base object by
// its header line and handing the object's body to the object's reader, and the check for named
// objects defined twice once the whole file has been read.
//
// The base objects are one table (TCIBaseObjects below): keyword, header form, reader, and whether a
// supplementary file may hold the object. An object whose reader this program does not have yet has
// no reader in its row: a TCI file holding it ends the run naming the object, so that nothing a TCI
// file asks for is ever skipped in silence.
#include "config/TCIReader.h"

#include <string>
#include <string_view>
#include <unordered_map>

#include "config/ApplicationIni.h"
#include "config/CONF_RecordC.h"
#include "config/CommonSettings.h"
#include "config/ConfigFailures.h"
#include "config/DocumentRec.h"
#include "config/DocumentSorter.h"
#include "config/DocumentVal.h"
#include "config/EnvelopeSortSystemTypeDef.h"
#include "config/FLDCalcBlockC.h"
#include "config/IPDFRecognitionC.h"
#include "config/MaterialExchangeSetC.h"
#include "config/OutputInterfaceC.h"
#include "config/PageClasses.h"
#include "config/Position.h"
#include "config/Substitute.h"
#include "config/SubstituteReader.h"
#include "config/TableSubforms.h"
#include "config/WorkItem.h"
#include "config/WorkListVariant.h"
#include "core/EventLogC.h"
#include "core/LineReaderC.h"
#include "core/SystemServices.h"

LineReaderC TCIFile;
ListT<StringC> LoadedTCIFiles(4);
StringC TCIDirectory;

namespace {

// The report level of the TCI messages.
constexpr unsigned kTciReportLevel = 1;
constexpr int kFileErrorExitCode = -4;
constexpr int kRedefinitionExitCode = -312;
// Header lines are cut into at most this many words: keyword, name and "{".
constexpr int kHeaderWords = 3;

// How the header line of a base object reads after its keyword.
enum class Header {
    Brace, // KEYWORD {
    Named, // KEYWORD name {
};

using ObjectReader = void (*)(LineReaderC& reader, StringC const& name);

struct BaseObjectRow
{
    std::u16string_view keyword;
    std::u16string_view alias = {}; // a second keyword for the same object; empty when none
    Header header;
    ObjectReader read;                  // null: recognised, but not readable by this program yet
    bool supplementary;                 // whether a supplementary TCI file may hold it
    std::u16string_view fixedName = {}; // the name a Brace header gives a named object
    // A reader a higher folder registers at start-up; when set, it reads the object instead of `read`.
    IniObjectBodyReader const* registered = nullptr;
};

// Readers of unnamed objects, under the common signature.
void readDocRec(LineReaderC& reader, StringC const&)
{
    Read_DocRec(reader);
}
void readPageClasses(LineReaderC& reader, StringC const&)
{
    Read_PageClasses(reader);
}
void readOutputInterface(LineReaderC& reader, StringC const&)
{
    Read_OutputInterface(reader);
}
void readCommonSettings(LineReaderC& reader, StringC const&)
{
    Read_CommonSettings(reader);
}
void readDocumentSorter(LineReaderC& reader, StringC const&)
{
    Read_DocumentSorter(reader);
}
void readIPDFRecognition(LineReaderC& reader, StringC const&)
{
    Read_IPDFRecognition(reader);
}
void readIPDFDoc(LineReaderC& reader, StringC const& name)
{
    GlIPDFDocs.Read(reader, name);
}
void readIPDFPage(LineReaderC& reader, StringC const& name)
{
    GlIPDFPages.Read(reader, name);
}

// In the order in which a header line is tested; the first row that matches is taken.
constexpr BaseObjectRow kBaseObjects[] = {
    {.keyword = u"DOCREC", .header = Header::Brace, .read = &readDocRec, .supplementary = false},
    {.keyword = u"DOCDEF", .header = Header::Named, .read = &Read_DocDef, .supplementary = true},
    {.keyword = u"POSITION", .header = Header::Named, .read = &Read_POSITION, .supplementary = true},
    {.keyword = u"TABLE", .header = Header::Named, .read = &Read_TABLESUBFORMS, .supplementary = true},
    {.keyword = u"PAGECLASSES", .header = Header::Brace, .read = &readPageClasses, .supplementary = false},
    {.keyword = u"OUTPUTINTERFACE",
     .header = Header::Brace,
     .read = &readOutputInterface,
     .supplementary = false},
    {.keyword = u"WORKLISTVARIANT",
     .header = Header::Named,
     .read = &Read_WorkListVariant,
     .supplementary = true},
    {.keyword = u"WORKITEM", .header = Header::Named, .read = &Read_WorkItem, .supplementary = true},
    {.keyword = u"ENVELOPESORTSYSTEM",
     .alias = u"ESS",
     .header = Header::Named,
     .read = &Read_EnvelopeSortSystem,
     .supplementary = true},
    {.keyword = u"SUBSTITUTE", .header = Header::Named, .read = &Read_Substitute, .supplementary = true},
    {.keyword = u"CALCBLOCK", .header = Header::Named, .read = &Read_CalcBlock, .supplementary = true},
    {.keyword = u"COMMONSETTINGS",
     .header = Header::Brace,
     .read = &readCommonSettings,
     .supplementary = false},
    {.keyword = u"DOCUMENTSORTER",
     .header = Header::Brace,
     .read = &readDocumentSorter,
     .supplementary = false},
    {.keyword = u"IPDFRECOGNITION",
     .alias = u"IPDFREC",
     .header = Header::Brace,
     .read = &readIPDFRecognition,
     .supplementary = false},
    {.keyword = u"IPDFFORM",
     .alias = u"IPDFDOC",
     .header = Header::Named,
     .read = &readIPDFDoc,
     .supplementary = false},
    {.keyword = u"IPDFPAGE", .header = Header::Named, .read = &readIPDFPage, .supplementary = false},
    {.keyword = u"MATERIALS",
     .header = Header::Brace,
     .read = nullptr,
     .supplementary = true,
     .registered = &MaterialsObjectReader},
    {.keyword = u"PAPERFORMATS",
     .header = Header::Brace,
     .read = nullptr,
     .supplementary = true,
     .registered = &PaperFormatsObjectReader},
    {.keyword = u"MATERIALEXCHANGESET",
     .header = Header::Brace,
     .read = &ReadMaterialExchangeSet,
     .supplementary = true,
     .fixedName = u"DEFAULT"},
    {.keyword = u"MATERIALEXCHANGESET",
     .header = Header::Named,
     .read = &ReadMaterialExchangeSet,
     .supplementary = true},
    {.keyword = u"RECORD", .header = Header::Named, .read = &Read_Record, .supplementary = true},
};

enum class FileKind { Main, Supplementary };

struct HeaderWords
{
    StringC first, second, third;
};

HeaderWords headerWordsOf(StringC const& line)
{
    ListT<StringC> words;
    line.tokenizer(u' ', words, /*skipEmpty=*/true);
    HeaderWords header;
    StringC* slots[kHeaderWords] = {&header.first, &header.second, &header.third};
    for (int i = 0; i < words.count() && i < kHeaderWords; ++i)
        *slots[i] = words[i];
    return header;
}

bool matches(BaseObjectRow const& row, HeaderWords const& words)
{
    bool const keyword_matches =
        words.first.view() == row.keyword || (!row.alias.empty() && words.first.view() == row.alias);
    if (!keyword_matches)
        return false;
    switch (row.header) {
    case Header::Brace:
        return words.second == u"{";
    case Header::Named:
        return words.second.is_used() && words.third == u"{";
    }
    return false;
}

BaseObjectRow const* findBaseObject(HeaderWords const& words, FileKind kind)
{
    for (BaseObjectRow const& row : kBaseObjects) {
        if (kind == FileKind::Supplementary && !row.supplementary)
            continue;
        if (matches(row, words))
            return &row;
    }
    return nullptr;
}

void readBaseObject(BaseObjectRow const& row, HeaderWords const& words)
{
    if (row.registered != nullptr && *row.registered != nullptr) {
        (*row.registered)(TCIFile);
        return;
    }
    if (row.read == nullptr)
        endConfigRun(kTciObjectNotSupportedExitCode, u"TCI object '%1%' at line %2% is not supported yet",
                     u"Das TCI-Objekt '%1%' auf Zeile %2% wird noch nicht unterstuetzt", words.first,
                     TCIFile.getPosition());
    StringC const name = row.header == Header::Named ? words.second : StringC(row.fixedName);
    row.read(TCIFile, name);
}

void readObjects(FileKind kind)
{
    while (!TCIFile.eof()) {
        StringC& line = TCIFile.read_line();
        if (line.is_null())
            continue;
        // Object names are upper-case because the whole header line is.
        line.to_upper();
        HeaderWords const words = headerWordsOf(line);
        BaseObjectRow const* row = findBaseObject(words, kind);
        if (row == nullptr)
            endConfigRun(kUnexpectedKeywordExitCode, u"unexpected base object '%1%' in TCI file at line %2%",
                         u"Unerwartetes Basis-Objekt '%1%' in der TCI-Datei auf Zeile %2% gefunden",
                         words.first, TCIFile.getPosition());
        readBaseObject(*row, words);
    }
}

void readTciFile(StringC& name, FileKind kind)
{
    name = FindRightFile(name);
    if (isTCILoaded(name))
        return;
    if (!TCIFile.open(name, GlCommonSettings.resolveEntities != 0))
        endConfigRun(kFileErrorExitCode, u"error opening TCI file '%1%'",
                     u"Datei-Fehler beim Oeffnen der TCI-Datei '%1%'", name);
    if (kind == FileKind::Main)
        SysLog.Log2(kTciReportLevel, StringC(u"loading TCI file '%1%'"), StringC(u"Lade TCI-File '%1%'"),
                    name, StringC(), StringC(), StringC());
    else
        SysLog.Log2(kTciReportLevel, StringC(u"loading supplementary TCI file '%1%'"),
                    StringC(u"Lade TCI-File '%1%' hinzu"), name, StringC(), StringC(), StringC());
    LoadedTCIFiles.Add(name);
    if (kind == FileKind::Main) {
        StringC base, extension;
        SplitFileName(name, TCIDirectory, base, extension);
    }
    readObjects(kind);
    TCIFile.close();
    CheckForDoubleEntries(name);
}

// --- double definitions -------------------------------------------------------------------------------

// One list of named objects whose names must be unique over all TCI files read.
struct NamedListRow
{
    int (*count)();
    StringC const& (*nameAt)(int index);
    char16_t const* english;
    char16_t const* german;
};

// In the order in which the lists are checked: DOCDEF, POSITION, WORKLISTVARIANT, WORKITEM,
// SUBSTITUTE, CALCBLOCK, ENVELOPESORTSYSTEM, MATERIALEXCHANGESET.
constexpr NamedListRow kNamedLists[] = {
    {[] { return GlDocumentList.count(); }, [](int i) -> StringC const& { return GlDocumentList[i].name; },
     u"TCI file '%2%' tryed to redefine DocDef '%1%'",
     u"Doppelte Definition des DocDef '%1%' beim Laden der TCI '%2%'"},
    {[] { return GlPositionList.count(); }, [](int i) -> StringC const& { return GlPositionList[i].name; },
     u"TCI file '%2%' tryed to redefine Position '%1%'",
     u"Doppelte Definition der Position '%1%' beim Laden der TCI '%2%'"},
    {[] { return GlWorkListVariantList.count(); },
     [](int i) -> StringC const& { return GlWorkListVariantList[i].name; },
     u"TCI file '%2%' tryed to redefine WorkListVariant '%1%'",
     u"Doppelte Definition der WorkListVariant '%1%' beim Laden der TCI '%2%'"},
    {[] { return GlWorkItemList.count(); }, [](int i) -> StringC const& { return GlWorkItemList[i].name; },
     u"TCI file '%2%' tryed to redefine WorkItem '%1%'",
     u"Doppelte Definition der WorkItem '%1%' beim Laden der TCI '%2%'"},
    {[] { return GlSubstituteList.count(); },
     [](int i) -> StringC const& { return GlSubstituteList[i].Name(); },
     u"TCI file '%2%' tryed to redefine Substitute '%1%'",
     u"Doppelte Definition der Substitute '%1%' beim Laden der TCI '%2%'"},
    {[] { return GlCalcBlockSet.count(); }, [](int i) -> StringC const& { return GlCalcBlockSet[i].name; },
     u"TCI file '%2%' tryed to redefine CalcBlock '%1%'",
     u"Doppelte Definition des CalcBlock '%1%' beim Laden der TCI '%2%'"},
    {[] { return GlEnvelopeSortSystemTypeDefList.count(); },
     [](int i) -> StringC const& { return GlEnvelopeSortSystemTypeDefList[i].name; },
     u"TCI file '%2%' tryed to redefine EnvelopeSortSystem '%1%'",
     u"Doppelte Definition des EnvelopeSortSystem '%1%' beim Laden der TCI '%2%'"},
    {[] { return GlMaterialExchangeSets.count(); },
     [](int i) -> StringC const& { return GlMaterialExchangeSets[i].name; },
     u"TCI file '%2%' tryed to redefine MaterialExchangeSet '%1%'",
     u"Doppelte Definition des MaterialExchangeSet '%1%' beim Laden der TCI '%2%'"},
};

// The first name (in list order) that a later item of the list repeats; null when all differ.
StringC const* firstRepeatedName(NamedListRow const& list)
{
    std::unordered_map<std::u16string_view, int> occurrences;
    int const n = list.count();
    for (int i = 0; i < n; ++i)
        ++occurrences[list.nameAt(i).view()];
    for (int i = 0; i < n; ++i) {
        if (occurrences[list.nameAt(i).view()] > 1)
            return &list.nameAt(i);
    }
    return nullptr;
}

} // namespace

void Read_TCI(StringC& name)
{
    readTciFile(name, FileKind::Main);
}

void Read_TCI_Plus(StringC& name)
{
    readTciFile(name, FileKind::Supplementary);
}

bool isTCILoaded(StringC const& name)
{
    for (int i = 0; i < LoadedTCIFiles.count(); ++i) {
        if (LoadedTCIFiles[i] == name)
            return true;
    }
    return false;
}

StringC FindRightFile(StringC const& name)
{
    StringC directory, base, extension;
    SplitFileName(name, directory, base, extension);
    auto const usable = [](StringC const& candidate) {
        return isTCILoaded(candidate) || FileExists(candidate);
    };
    if (directory.is_used()) {
        StringC const full = GetFullFileName(name);
        if (usable(full))
            return full;
    }
    // Before the main file is known its directory is empty: the working directory.
    StringC candidate = GetFullFileName(TCIDirectory + base + extension);
    if (usable(candidate))
        return candidate;
    ListT<StringC> const& search_paths = GlOutputInterface.searchPaths;
    for (int i = 0; i < search_paths.count(); ++i) {
        candidate = GetFullFileName(search_paths[i] + base + extension);
        if (usable(candidate))
            return candidate;
    }
    return name;
}

void CheckForDoubleEntries(StringC& name)
{
    for (NamedListRow const& list : kNamedLists) {
        if (StringC const* repeated = firstRepeatedName(list))
            endConfigRun(kRedefinitionExitCode, list.english, list.german, *repeated, name);
    }
}

void ResetTCI()
{
    TCIFile.close();
    LoadedTCIFiles.Flush();
    TCIDirectory.flush();
    GlDocumentRecList.Flush();
    GlPageClasses.Flush();
    GlWorkListVariantList.Flush();
    GlWorkItemList.Flush();
    GlEnvelopeSortSystemTypeDefList.Flush();
    GlOutputInterface.reset();
    GlDocumentSorter.reset();
    GlPositionList.Flush();
    GlSubstituteList.Flush();
    GlCalcBlockSet.Flush();
    GlCommonSettings.reset();
    GlIPDFRecognition.reset();
    GlIPDFDocs.Flush();
    GlIPDFPages.Flush();
    GlDocumentList.Flush();
    GlTableSubformsList.Flush();
    GlRecordFormat.Flush();
    GlMaterialExchangeSets.Flush();
    includeDescriptionInPaperConsumption = true;
}
