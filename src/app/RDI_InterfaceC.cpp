/*
 * Loads the SAP RDI settings from an ini file into the five globals defined below. Read_RDI_INI
 * looks for lines of the form "NAME {" and passes the reader on to the function for that object,
 * which takes lines until ReadIniBlockLine returns false; the position in the one shared reader is
 * therefore what ties the functions together. Switches and texts overwrite what GlRDI holds, while
 * forms, paragraphs, countries and languages are added to their lists, so ResetRDISettings has to
 * come before a second load that is to start afresh.
 */
#include "app/RDI_InterfaceC.h"

#include "config/CommonSettings.h"
#include "config/IniBlock.h"
#include "config/KeywordTable.h"
#include "core/EventLogC.h"
#include "core/LineReaderC.h"
#include "core/SystemServices.h"
#include "document/RunGlobals.h"

RDI_CountryList GlRDI_CountryList;
RDI_LanguageList GlRDI_LanguageList;
RDI_FormsListC GlRDI_FormsList;
RDI_InterfaceC GlRDI;
RDI_AddressParagraphsC GlRDI_AddressParagraphs;

namespace {

constexpr int kOpenErrorExit = -4;

constexpr LogMessage kOpenError{u"error opening RDI INI file '%1%'",
                                u"Datei-Fehler beim Oeffnen der RDI-INI-Datei '%1%'"};
constexpr LogMessage kLoading{u"loading RDI INI file '%1%'", u"Lade RDI-INI-File '%1%'"};
constexpr LogMessage kObsoleteNameCorrection{
    u"keyword XMLNameCorrection is obsolete and always on",
    u"Der Schalter XMLNameCorrection ist nicht mehr aktuell und immer aktiv"};

enum class SwitchKind { Bool, Int, AtLeastMinusOne };

// The pointer to member lets one statement in Read_RDI write to whichever integer setting the row
// names. Text settings do not fit this type and go through readTextKeyword.
struct SwitchRow
{
    const char16_t* keyword;
    std::int32_t RDI_InterfaceC::*member;
    SwitchKind kind;
};

// A keyword found here never reaches readTextKeyword. Both spellings of the fix text switch write
// the same member, so if an ini file holds both, the later line counts.
constexpr SwitchRow kSwitches[] = {
    {u"FLOATINGCITYLINE", &RDI_InterfaceC::floatingCityLine, SwitchKind::Bool},
    {u"MAXSPACELINES", &RDI_InterfaceC::maxSpaceLines, SwitchKind::AtLeastMinusOne},
    {u"NEWWINDOWRESTARTSPOSITIONS", &RDI_InterfaceC::newWindowRestartsPositions, SwitchKind::Bool},
    {u"LINECONTROL", &RDI_InterfaceC::lineControl, SwitchKind::Bool},
    {u"TRIMALLFIELDS", &RDI_InterfaceC::trimAllFields, SwitchKind::Bool},
    {u"KILLEMPTYFIELDS", &RDI_InterfaceC::killEmptyFields, SwitchKind::Int},
    {u"KILLEMPTYGLOBALS", &RDI_InterfaceC::killEmptyGlobals, SwitchKind::Int},
    {u"KILLFIELDSCONTAINSONLYSPACES", &RDI_InterfaceC::killFieldsContainsOnlySpaces, SwitchKind::Int},
    {u"KILLGLOBALSCONTAINSONLYSPACES", &RDI_InterfaceC::killGlobalsContainsOnlySpaces, SwitchKind::Int},
    {u"KILLEMPTYPOSITIONS", &RDI_InterfaceC::killEmptyPositions, SwitchKind::Int},
    {u"SUPPRESSFIXTEXTSTRINGS", &RDI_InterfaceC::suppressFixTextStrings, SwitchKind::Int},
    {u"SUPRESSFIXTEXTSTRINGS", &RDI_InterfaceC::suppressFixTextStrings, SwitchKind::Int},
    {u"SIMPLERDI", &RDI_InterfaceC::simpleRDI, SwitchKind::Int},
    {u"INSERTZIPFIELDS", &RDI_InterfaceC::insertZipFields, SwitchKind::Bool},
    {u"INSERTADDRESSSOURCEFIELDS", &RDI_InterfaceC::insertAddressSourceFields, SwitchKind::Bool},
    {u"UNIQUEADDRESSSOURCEFIELDS", &RDI_InterfaceC::uniqueAddressSourceFields, SwitchKind::Bool},
    {u"KILLGUNDERSCORE", &RDI_InterfaceC::killGUnderscore, SwitchKind::Bool},
    {u"CONVERTPOSITIONTOFIELD", &RDI_InterfaceC::convertPositionToField, SwitchKind::Int},
    {u"IGNORECP", &RDI_InterfaceC::ignoreCP, SwitchKind::Bool},
    {u"IGNORELOCATION", &RDI_InterfaceC::ignoreLocation, SwitchKind::Bool},
    {u"IGNOREDISTRICT", &RDI_InterfaceC::ignoreDistrict, SwitchKind::Bool},
    {u"INCLUDEWINDOWNAME", &RDI_InterfaceC::includeWindowName, SwitchKind::Bool},
    {u"INCLUDEWINDOWNAMEINGLOBALFIELDS", &RDI_InterfaceC::includeWindowNameInGlobalFields, SwitchKind::Bool},
};

// Brings the number into the range its setting allows: 5 becomes 1 for Bool, -7 becomes -1 for
// AtLeastMinusOne, and Int passes both through unchanged.
std::int32_t switchValue(SwitchKind kind, int number)
{
    switch (kind) {
    case SwitchKind::Bool:
        return number != 0 ? 1 : 0;
    case SwitchKind::AtLeastMinusOne:
        return number < 0 ? -1 : number;
    case SwitchKind::Int:
        break;
    }
    return number;
}

// A text setting that only a non-empty value replaces.
void setIfGiven(StringC& setting, const StringC& value)
{
    if (value.is_used())
        setting = value;
}

// The parts of `text` split at `separator`, each trimmed, empty ones kept.
ListT<StringC> trimmedFields(const StringC& text, char16_t separator)
{
    ListT<StringC> fields;
    // Empty parts must stay because Read_ContryList takes its fields by index: "Germany;;1" gives
    // three parts, and the 1 is still the third.
    text.tokenizer(separator, fields, false);
    for (int i = 0; i < fields.count(); ++i)
        fields[i].trim();
    return fields;
}

// The street layout a country key implies before its own entry names one.
std::int32_t layoutOfKey(const StringC& key)
{
    // A key in none of the lists below ends at layout 1, which is also the default of RDI_Country.
    for (const char16_t* zero : {u"US", u"CA", u"SG", u"AU", u"ZA", u"HK"})
        if (key == zero)
            return 0;
    if (key == u"FR")
        return 5;
    if (key == u"NL")
        return 3;
    if (key == u"JP" || key == u"KR")
        return 4;
    if (key == u"DE")
        return 2;
    return 1;
}

// The layout a country entry names, or -1 for a value that names none.
std::int32_t layoutOfValue(const StringC& value)
{
    struct Row
    {
        const char16_t* value;
        std::int32_t layout;
    };
    // The digits are codes of their own and not layout numbers: "1" gives layout 0 and "0" gives
    // layout 2. Converting the text to a number would therefore pick the wrong layout.
    constexpr Row kRows[] = {{u"1", 0},  {u"0", 2},  {u"FR", 5}, {u"US", 0},
                             {u"EU", 1}, {u"DE", 2}, {u"JP", 4}, {u"NL", 3}};
    for (const Row& row : kRows)
        if (value == row.value)
            return row.layout;
    return -1;
}

// The first blank-separated word of an object line as its key (upper case), and the rest.
void keyAndRest(const IniLineC& line, StringC& key, StringC& rest)
{
    key = line.keyword;
    rest = line.rest;
}

// Gets the lines whose keyword has no row in kSwitches. A keyword unknown here as well falls
// through the chain without a message.
void readTextKeyword(const IniLineC& line)
{
    if (line.keyword == u"MAINWINDOW") {
        // The upper-casing works in place, so it is done on a copy. A line without a value leaves
        // the default window name standing.
        StringC value(line.word);
        setIfGiven(GlRDI.mainWindow, value.to_upper());
    } else if (line.keyword == u"STANDARDCP") {
        setIfGiven(GlRDI.standardCP, line.word);
    } else if (line.keyword == u"EOL") {
        // Unlike its neighbours this setting also takes an empty value, so an EOL line without a
        // value clears an earlier one.
        GlRDI.eol = line.word;
    } else if (line.keyword == u"STANDARDFROMCOUNTRY") {
        setIfGiven(GlRDI.standardFromCountry, line.word);
    } else if (line.keyword == u"STANDARDTOCOUNTRY") {
        setIfGiven(GlRDI.standardToCountry, line.word);
    } else if (line.keyword == u"REDUCERDI2SRDI") {
        // Upper-casing comes before the split, so the stored form names are upper case however the
        // ini file writes them.
        StringC value(line.word);
        value.to_upper().tokenizer(u',', GlRDI.reduceRDI2SRDI, true);
    } else if (line.keyword == u"XMLNAMECORRECTION") {
        // The keyword is still recognised so that it can be answered with a message; it changes no
        // setting.
        SysLog.Log2(StringC(kObsoleteNameCorrection.english), StringC(kObsoleteNameCorrection.german),
                    StringC(), StringC(), StringC(), StringC());
    }
}

} // namespace

// Changes the caller's text in place and adds to the windows already held. From " main ;
// info,,Addr" the list gets MAIN, INFO and ADDR, in that order, which is the order the form's
// windows are placed in.
void RDI_WindowListC::Set(StringC name, StringC& windowText)
{
    formName = name;
    // After this only one separator is left, so a single split covers both.
    windowText.replace_all(u';', u',');
    ListT<StringC> parts = trimmedFields(windowText, u',');
    for (int i = 0; i < parts.count(); ++i)
        if (parts[i].is_used())
            windows.Add(parts[i].to_upper());
}

// With two paragraphs of one name the first is returned. The pointer leads into the list and must
// not be kept across a reset.
const RDI_AddressParagraph* RDI_AddressParagraphsC::find(const StringC& name) const
{
    for (int i = 0; i < count(); ++i)
        if ((*this)[i].name == name)
            return &(*this)[i];
    return nullptr;
}

// The result can be written to. An empty and an unknown key both lead to the one shared default
// country, so a change made through that reference shows up for later unknown keys too, until
// reset.
RDI_Country& RDI_CountryList::GetCountry(StringC& key)
{
    key.trim().to_upper();
    if (key.is_null())
        return default_;
    RDI_Country* country = countries_.Find(key);
    return country ? *country : default_;
}

void RDI_CountryList::reset()
{
    countries_.Flush();
    // Flushing the list alone would not do, since GetCountry hands out the default country by a
    // reference that callers can write through.
    default_ = RDI_Country();
}

// The key is normalised even when nothing is found, so the caller's text is changed either way.
const RDI_Language* RDI_LanguageList::find(StringC& key) const
{
    key.trim().to_upper();
    return key.is_null() ? nullptr : languages_.Find(key);
}

StringC RDI_LanguageList::GetCOText(StringC& key) const
{
    const RDI_Language* language = find(key);
    return language ? language->coText : StringC();
}

StringC RDI_LanguageList::GetPOBoxText(StringC& key) const
{
    const RDI_Language* language = find(key);
    return language ? language->poBoxText : StringC();
}

// Replacing GlRDI also puts its loaded mark back to 0. The lists have to be emptied together with
// it, or the next load would add its entries behind the old ones.
void ResetRDISettings()
{
    GlRDI.reset();
    GlRDI_FormsList.reset();
    GlRDI_AddressParagraphs.reset();
    GlRDI_CountryList.reset();
    GlRDI_LanguageList.reset();
}

// Expects the reader just behind the opening line of the object. When a switch is given twice, the
// later line wins.
void Read_RDI(LineReaderC& reader)
{
    IniLineC line;
    while (ReadIniBlockLine(reader, line)) {
        if (const SwitchRow* row = findKeywordRow(kSwitches, line.keyword))
            GlRDI.*(row->member) = switchValue(row->kind, line.word.to_int());
        else
            readTextKeyword(line);
    }
}

void Read_RDIForms(LineReaderC& reader)
{
    // Window lists may hold "&" and ";" as they are.
    const bool resolving = reader.getResolveEntities();
    reader.setResolveEntities(false);
    IniLineC line;
    StringC form, windows;
    while (ReadIniBlockLine(reader, line)) {
        keyAndRest(line, form, windows);
        // A form without windows gets no entry at all. Set may alter the windows text, which does
        // no harm because the next line overwrites it.
        if (form.is_used() && windows.is_used())
            GlRDI_FormsList.AddNew().Set(form, windows);
    }
    // The same reader goes on to the other objects, so it has to get back the mode it came with.
    reader.setResolveEntities(resolving);
}

// Takes the lines up to the inner closing line, so that the outer loop goes on behind the
// paragraph. Keywords left out keep the defaults of RDI_AddressParagraph, and even an empty body
// adds an entry. Negative numbers are limited: MAXSPACELINES -3 is stored as -1, LINES -3 as 0.
void Read_RDIAddressParagraph(LineReaderC& reader, StringC& name)
{
    RDI_AddressParagraph paragraph;
    paragraph.name = name;
    IniLineC line;
    while (ReadIniBlockLine(reader, line)) {
        const int number = line.word.to_int();
        if (line.keyword == u"FLOATINGCITYLINE")
            paragraph.floatingCityLine = number != 0 ? 1 : 0;
        else if (line.keyword == u"MAXSPACELINES")
            paragraph.maxSpaceLines = number < 0 ? -1 : number;
        else if (line.keyword == u"LINES")
            paragraph.lines = number < 0 ? 0 : number;
    }
    GlRDI_AddressParagraphs.Add(paragraph);
}

void Read_RDIAddressParagraphs(LineReaderC& reader)
{
    IniLineC line;
    while (ReadIniBlockLine(reader, line)) {
        ListT<StringC> words;
        line.rest.tokenizer(u' ', words, true);
        // For "PARAGRAPH addr {" the rest of the line is "addr {", so the name comes first and the
        // brace second. A name of two words fails this test. Names are stored in upper case, and
        // find expects them so.
        if (line.keyword == u"PARAGRAPH" && words.count() >= 2 && words[1] == u"{") {
            StringC name(words[0]);
            Read_RDIAddressParagraph(reader, name.to_upper());
        }
    }
}

void Read_ContryList(LineReaderC& reader)
{
    // The order is that of the fields behind the key. "SG Singapore;SG;0;E;;EU" leaves the city
    // template empty; the key alone would give layout 0, but EU in the last field makes it 1.
    enum Field { FullName, ShortCode, OnCityLine, Language, CityTemplate, Layout };
    IniLineC line;
    while (ReadIniBlockLine(reader, line)) {
        auto country = std::make_unique<RDI_Country>();
        country->key = line.keyword;
        country->streetLayout = layoutOfKey(country->key);
        ListT<StringC> fields = trimmedFields(line.rest, u';');
        const int n = fields.count();
        // Fields may be left off at the end of the line; each test guards its index, and a missing
        // field keeps the default.
        if (n > FullName)
            country->fullName = fields[FullName];
        if (n > ShortCode)
            country->shortCode = fields[ShortCode];
        if (n > OnCityLine)
            country->countryOnCityLine = fields[OnCityLine].to_int();
        if (n > Language)
            country->languageKey = fields[Language].to_upper();
        if (n > CityTemplate)
            country->cityLineTemplate = fields[CityTemplate];
        // A value that names no layout is ignored, and the layout implied by the key stays.
        if (n > Layout && layoutOfValue(fields[Layout]) >= 0)
            country->streetLayout = layoutOfValue(fields[Layout]);
        GlRDI_CountryList.Add(country.release());
    }
}

void Read_LanguageList(LineReaderC& reader)
{
    IniLineC line;
    while (ReadIniBlockLine(reader, line)) {
        auto language = std::make_unique<RDI_Language>();
        language->key = line.keyword;
        ListT<StringC> texts;
        line.rest.tokenizer(u';', texts, true);
        // The post office box text comes first and the c/o text second; a line with one text
        // leaves the other empty.
        if (texts.count() > 0)
            language->poBoxText = texts[0];
        if (texts.count() > 1)
            language->coText = texts[1];
        GlRDI_LanguageList.Add(language.release());
    }
}

void Read_RDI_INI(StringC& fileName)
{
    fileName = GetFullFileName(fileName);
    // The code below relies on Exit2 not returning. The name was already replaced by the full one,
    // so the message shows the path that was tried.
    if (!RDIIniFile.open(fileName, GlCommonSettings.resolveEntities != 0))
        SysLog.Exit2(kOpenErrorExit, StringC(kOpenError.english), StringC(kOpenError.german), fileName,
                     StringC(), StringC(), StringC());
    SysLog.Log2(StringC(kLoading.english), StringC(kLoading.german), fileName, StringC(), StringC(),
                StringC());
    while (!RDIIniFile.eof()) {
        StringC line = RDIIniFile.read_line();
        if (line.is_null())
            continue;
        line.to_upper();
        ListT<StringC> words;
        line.tokenizer(u' ', words, true);
        // The brace must be a word of its own: "rdi {" opens an object, "RDI{" does not. Lines
        // inside an unknown object arrive here too and are passed over unless they open a known
        // one.
        if (words.count() < 2 || words[1] != u"{")
            continue;
        if (words[0] == u"RDI")
            Read_RDI(RDIIniFile);
        else if (words[0] == u"RDIFORMS")
            Read_RDIForms(RDIIniFile);
        else if (words[0] == u"RDIADDRESS_PARAGRAPHS")
            Read_RDIAddressParagraphs(RDIIniFile);
        else if (words[0] == u"RDIADDRESS_COUNTRY")
            Read_ContryList(RDIIniFile);
        else if (words[0] == u"RDIADDRESS_LANGUAGE")
            Read_LanguageList(RDIIniFile);
    }
    RDIIniFile.close();
    // Set even when the file held no known object, since it records that the file was read and not
    // what was in it.
    GlRDI.loaded = 1;
}
