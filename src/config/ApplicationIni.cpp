/*
 * Loads the settings objects of the application ini file by passing one shared line reader from
 * object to object. Read_JZ_INI takes an object's opening line and hands the reader to that
 * object's body reader, which has to consume the closing line so that the next line read is an
 * opening line again. Bodies are read by functions of this folder or by registered ones, which
 * must be in place before Read_JZ_INI runs. Without a reader the lines go to PendingIniObjects,
 * where ReportPendingIniObject looks them up once the run needs them.
 */
#include "config/ApplicationIni.h"

#include <climits>

#include "config/CSVC.h"
#include "config/IPDFC.h"
#include "config/IniBlock.h"
#include "config/PDFSettingsC.h"
#include "core/EventLogC.h"
#include "core/LineReaderC.h"
#include "core/SystemServices.h"

LineReaderC APPIniFile;
// These defaults hold when the file has no JOBID object; Read_JobID replaces and corrects them.
int JobIDBegin = 0;
int JobIDEnd = 60000;
ListT<PendingIniObjectC> PendingIniObjects;
IniObjectBodyReader LocalesIniReader = nullptr;
IniObjectBodyReader BarcodesIniReader = nullptr;
IniObjectBodyReader ProductionSplitIniReader = nullptr;
IniObjectBodyReader MaterialsObjectReader = nullptr;
IniObjectBodyReader PaperFormatsObjectReader = nullptr;

namespace {

constexpr int kOpenErrorExit = -4;
// Size of the range that Read_JobID builds when the file gives no usable end.
constexpr int kJobIdSpan = 60000;

constexpr LogMessage kOpenError{u"error opening APPLICATION INI file '%1%'",
                                u"Datei-Fehler beim Oeffnen der ANWENDUNG-INI-Datei '%1%'"};
constexpr LogMessage kLoading{u"loading APPLICATION INI file '%1%'", u"Lade ANWENDUNG-INI-Datei '%1%'"};
constexpr LogMessage kUnexpectedObject{u"unexpected base object word '%1%' in APPLICATION INI file at line %2%",
                                       u"Unerwartetes Basis-Objekt '%1%' im APPLICATION-INI-File auf Zeile %2%"};
constexpr LogMessage kUnexpectedJobId{u"unexpected key word '%1%' in JobID object at Line %2%",
                                      u"Unerwartetes Schluesselwort '%1%' im JobID-Objekt auf Zeile %2%"};
constexpr LogMessage kNotSupported{u"object '%1%' of the APPLICATION INI file (line %2%) is not supported yet",
                                   u"Das Objekt '%1%' der ANWENDUNG-INI-Datei (Zeile %2%) wird noch nicht unterstuetzt"};

// Keeps the lines of an object up to its closing line, nested blocks included.
void keepPendingObject(LineReaderC& reader, const StringC& name)
{
    // The caller has read the opening line and passes its first word in upper case. If the file
    // ends before the closing line, the object stays in the list with the lines found so far.
    PendingIniObjectC& object = PendingIniObjects.AddNew();
    object.name = name;
    // Taken before the body is read, so that a later error points to the opening line.
    object.position = reader.getPosition();
    // Starts at 1 for the opening line already consumed. A body of "B {", "x 1", "}", "}" takes
    // the depth to 2, back to 1 and to 0: the first three lines are kept, the last one ends the
    // object.
    int depth = 1;
    while (!reader.eof()) {
        StringC line = reader.read_line();
        line.trim();
        if (line.is_null())
            continue;
        if (line[0] == u'}') {
            if (--depth == 0)
                return;
        } else {
            ListT<StringC> words;
            // A nested block is recognised by "{" as the second word of its line; a brace
            // elsewhere does not change the depth.
            line.tokenizer(u' ', words, true);
            if (words.count() > 1 && words[1] == "{")
                ++depth;
        }
        // Lines are kept trimmed but in their own case; inner closing lines are included, so the
        // nesting can be read again later.
        object.lines.Add(line);
    }
}

using ObjectReader = void (*)(LineReaderC&);

struct BaseObject
{
    const char16_t* name;
    ObjectReader read; // null: kept for a later reader
};

constexpr BaseObject kBaseObjects[] = {
    {u"JOBID", Read_JobID}, {u"PDF", Read_PDF},      {u"BARCODES", nullptr},     {u"IPDF", Read_IPDF},
    {u"LOCALES", nullptr},  {u"MATERIALS", nullptr}, {u"PAPERFORMATS", nullptr}, {u"CSV", Read_CSV},
    {u"PRODUCTIONSPLIT", nullptr}};

// Objects whose readers live above this folder and are registered at start-up.
struct RegisteredObject
{
    const char16_t* name;
    // Points to the variable, not to the reader: the table is constant, while the variable may be
    // filled later at start-up.
    IniObjectBodyReader* read;
};

constexpr RegisteredObject kRegisteredObjects[] = {{u"LOCALES", &LocalesIniReader},
                                                   {u"BARCODES", &BarcodesIniReader},
                                                   {u"PRODUCTIONSPLIT", &ProductionSplitIniReader},
                                                   {u"MATERIALS", &MaterialsObjectReader},
                                                   {u"PAPERFORMATS", &PaperFormatsObjectReader}};

IniObjectBodyReader registeredReader(const StringC& name)
{
    // The result is null for an unknown name and also for a known one with no reader registered
    // yet; the caller keeps the object's lines in both cases.
    for (const RegisteredObject& object : kRegisteredObjects) {
        if (name == object.name)
            return *object.read;
    }
    return nullptr;
}

const BaseObject* findBaseObject(const StringC& name)
{
    for (const BaseObject& object : kBaseObjects) {
        if (name == object.name)
            return &object;
    }
    return nullptr;
}

} // namespace

void Read_JZ_INI(StringC& fileName)
{
    fileName = GetFullFileName(fileName);
    // The TCI file is read later, so entity resolution stands at its default, on.
    if (!APPIniFile.open(fileName, true))
        SysLog.Exit2(kOpenErrorExit, StringC(kOpenError.english), StringC(kOpenError.german), fileName, StringC(),
                     StringC(), StringC());
    SysLog.Log2(StringC(kLoading.english), StringC(kLoading.german), fileName, StringC(), StringC(), StringC());
    while (!APPIniFile.eof()) {
        StringC line = APPIniFile.read_line();
        if (line.is_null())
            continue;
        // Object names match in any case. This affects the opening line alone; the body lines are
        // read later from the file as they stand.
        line.to_upper();
        ListT<StringC> words;
        line.tokenizer(u' ', words, true);
        const StringC name = words.count() > 0 ? words[0] : StringC();
        const BaseObject* object = findBaseObject(name);
        // The word count is tested before the second word is touched. An unknown name, a missing
        // brace and a different second word all end the run here, so the object can be used
        // without a further test below.
        if (object == nullptr || words.count() < 2 || words[1] != "{")
            SysLog.Exit2(-104, StringC(kUnexpectedObject.english), StringC(kUnexpectedObject.german), name,
                         APPIniFile.getPosition(), StringC(), StringC());
        // A reader of this folder comes first, then a registered one; keeping the lines is the
        // last resort. Each branch must use up the body, or its lines would be taken for base
        // objects and end the run.
        if (object->read != nullptr)
            object->read(APPIniFile);
        else if (IniObjectBodyReader read = registeredReader(name))
            read(APPIniFile);
        else
            keepPendingObject(APPIniFile, name);
    }
    // Stands behind the loop, when the PDF objects of the file have been read.
    GlPDFSettings.profile(StringC(u"DEFAULT"));
}

void Read_JobID(LineReaderC& reader)
{
    IniLineC line;
    while (ReadIniBlockLine(reader, line)) {
        if (line.keyword == "FROM")
            JobIDBegin = line.word.to_int();
        else if (line.keyword == "TO")
            JobIDEnd = line.word.to_int();
        else
            IniUnexpectedKeyword(reader, kUnexpectedJobId, line.keyword);
    }
    // Checked after the whole block, since FROM and TO may come in either order. The beginning is
    // corrected first because the end is derived from it.
    if (JobIDBegin < 0)
        JobIDBegin = 0;
    // Also covers a lone FROM: with 70000 the end is still the default 60000, lies below the
    // beginning and becomes 130000. An end equal to the beginning is replaced as well.
    if (JobIDEnd < 0 || JobIDEnd <= JobIDBegin)
        // A begin near the top of the range would overflow; the range then ends at the top.
        JobIDEnd = JobIDBegin > INT_MAX - kJobIdSpan ? INT_MAX : JobIDBegin + kJobIdSpan;
}

bool ReportPendingIniObject(const StringC& name)
{
    bool found = false;
    // Goes on after a match, because the file may hold several objects of one name; each gets its
    // own error with its position. The list is left as it is, so asking again reports them again.
    for (int i = 0; i < PendingIniObjects.count(); ++i) {
        if (PendingIniObjects[i].name == name) {
            SysLog.Error2(StringC(kNotSupported.english), StringC(kNotSupported.german), name,
                          PendingIniObjects[i].position, StringC(), StringC());
            found = true;
        }
    }
    return found;
}
