#pragma once
// The settings of the SAP RDI input, read from the RDI ini file ("rdi.ini") at most once per run:
// the switches (GlRDI), the window order of each form, the line budgets of address paragraphs and
// the countries and languages of the address builder. The file is the operator's: unknown objects
// and keys pass silently, and the first entry of a country or language key is the one found.
#include <cstdint>

#include "core/HashListT.h"
#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;

class RDI_InterfaceC
{
  public:
    void reset() { *this = RDI_InterfaceC(); }

    std::int32_t loaded = 0;
    std::int32_t floatingCityLine = 1;
    // -1: no limit on the space lines of an address.
    std::int32_t maxSpaceLines = 0;
    std::int32_t newWindowRestartsPositions = 1;
    std::int32_t lineControl = 0;
    std::int32_t trimAllFields = 0;
    std::int32_t killEmptyFields = 1;
    std::int32_t killEmptyGlobals = 1;
    std::int32_t killFieldsContainsOnlySpaces = 1;
    std::int32_t killGlobalsContainsOnlySpaces = 1;
    std::int32_t killEmptyPositions = 1;
    std::int32_t suppressFixTextStrings = 0;
    std::int32_t simpleRDI = 0;
    std::int32_t insertZipFields = 1;
    std::int32_t insertAddressSourceFields = 0;
    std::int32_t uniqueAddressSourceFields = 1;
    std::int32_t killGUnderscore = 0;
    std::int32_t convertPositionToField = 0;
    std::int32_t ignoreCP = 0;
    std::int32_t ignoreLocation = 0;
    std::int32_t ignoreDistrict = 0;
    std::int32_t includeWindowName = 0;
    std::int32_t includeWindowNameInGlobalFields = 0;
    StringC mainWindow{u"MAIN"};
    StringC standardCP{u"ISO_8859_1"};
    StringC eol;
    StringC standardFromCountry;
    StringC standardToCountry;
    // Forms ("*" for all) whose data records keep only name and value.
    ListT<StringC> reduceRDI2SRDI;
};

// The windows of one form in the order the reader places their statements.
class RDI_WindowListC
{
  public:
    RDI_WindowListC() : windows(4, 4) {}
    // `windows` is split at "," and ";"; its parts, trimmed and upper-cased, are the window names.
    void Set(StringC name, StringC& windows);

    StringC formName;
    ListT<StringC> windows;
};

class RDI_FormsListC : public ListT<RDI_WindowListC>
{
  public:
    RDI_FormsListC() : ListT<RDI_WindowListC>(4, 4) {}
    void reset() { Flush(); }
};

struct RDI_AddressParagraph
{
    StringC name;
    std::int32_t floatingCityLine = 1;
    std::int32_t maxSpaceLines = -1;
    std::int32_t lines = 0;
};

class RDI_AddressParagraphsC : public ListT<RDI_AddressParagraph>
{
  public:
    RDI_AddressParagraphsC() : ListT<RDI_AddressParagraph>(4, 4) {}
    void reset() { Flush(); }
    // The paragraph of exactly this name, or null.
    const RDI_AddressParagraph* find(const StringC& name) const;
};

class RDI_Country
{
  public:
    const StringC& GetHashName() const { return key; }

    StringC key; // upper case
    StringC fullName;
    StringC shortCode;
    StringC languageKey; // upper case
    StringC cityLineTemplate;
    // The short code goes in front of the post code on the city line.
    std::int32_t countryOnCityLine = 0;
    // 0 to 5: the order of street and house numbers (see STXADDR).
    std::int32_t streetLayout = 1;
};

class RDI_CountryList
{
  public:
    // Trims and upper-cases `key` in place; the country of that key, or the default country.
    RDI_Country& GetCountry(StringC& key);
    void Add(RDI_Country* country) { countries_.AddAsPointer(country); }
    int count() const { return countries_.count(); }
    void reset();

  private:
    HashListT<StringC, RDI_Country> countries_;
    RDI_Country default_;
};

class RDI_Language
{
  public:
    const StringC& GetHashName() const { return key; }

    StringC key; // upper case
    StringC poBoxText;
    StringC coText;
};

class RDI_LanguageList
{
  public:
    // Both trim and upper-case `key` in place; empty for an empty or unknown key.
    StringC GetCOText(StringC& key) const;
    StringC GetPOBoxText(StringC& key) const;
    void Add(RDI_Language* language) { languages_.AddAsPointer(language); }
    int count() const { return languages_.count(); }
    void reset() { languages_.Flush(); }

  private:
    const RDI_Language* find(StringC& key) const;
    HashListT<StringC, RDI_Language> languages_;
};

extern RDI_CountryList GlRDI_CountryList;
extern RDI_LanguageList GlRDI_LanguageList;
extern RDI_FormsListC GlRDI_FormsList;
extern RDI_InterfaceC GlRDI;
extern RDI_AddressParagraphsC GlRDI_AddressParagraphs;

// Every RDI setting back to its default (not loaded). For tests and the run's reset.
void ResetRDISettings();

// Reads the RDI ini file through the run's search paths; `fileName` becomes its full name and
// GlRDI.loaded is set. A file that cannot be opened ends the run with -4.
void Read_RDI_INI(StringC& fileName);
// The bodies of the objects, each up to its closing line.
void Read_RDI(LineReaderC& reader);
void Read_RDIForms(LineReaderC& reader);
void Read_RDIAddressParagraphs(LineReaderC& reader);
void Read_RDIAddressParagraph(LineReaderC& reader, StringC& name);
void Read_LanguageList(LineReaderC& reader);
void Read_ContryList(LineReaderC& reader);
