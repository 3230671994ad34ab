#pragma once
// The SAP address builder: turns the parts of a postal address (names, street, house numbers, post
// codes, city, PO box, country, address type and line count) into the lines of an address block,
// by the country layouts and language texts of the RDI settings (RDI_InterfaceC.h), which must have
// been read before. One builder serves one address.
#include <array>

#include "core/ListT.h"
#include "core/StringC.h"

class RDI_Country;
class STXRDID;

class STXADDR
{
  public:
    // The forty parameters; the first twelve come from "STXADDRESS_" records, the rest from "ADRS"
    // records, and from TITLE_TEXT on they have a city-line placeholder ("$NAME1$").
    enum Parameter {
        TDPARGRAPH,
        TYPE,
        NUMBER,
        FROM_COUNT,
        RECEIVER_L,
        PRIORITY,
        DELIVERY,
        ANZZL,
        PERSONNUMB,
        COUNT_IRL,
        LANG_COUNT,
        NO_UPPER,
        TITLE_TEXT,
        NAME1,
        NAME2,
        NAME3,
        NAME4,
        TITLE_PERS,
        NAME_PERS,
        TITLE_COMP,
        DEPARTMENT,
        NAME_CO,
        STREET,
        HOUSE_NUM1,
        HOUSE_NUM2,
        STR_SUPPL1,
        STR_SUPPL2,
        STR_SUPPL3,
        CITY1,
        CITY2,
        HOME_CITY,
        POST_CODE1,
        POST_CODE2,
        POST_CODE3,
        PO_BOX,
        PO_BOX_LOC,
        PO_BOX_REG,
        LOCATION,
        REGION,
        COUNTRY,
        ParameterCount
    };
    static constexpr int kMaxLines = 10;

    STXADDR() = default;
    ~STXADDR() = default;

    StringC& operator[](Parameter p) { return parameters_[p]; }
    const StringC& operator[](Parameter p) const { return parameters_[p]; }

    // Offers one address record by its field name; 1 when it was taken as an address part. Once an
    // "ADRS" record came, "STXADDRESS_" records are no longer taken.
    int InsertTagIntoAddress(const StringC& fieldName, const StringC& value);
    // The same for a data record of the RDI input.
    int InsertTagIntoAddress(const STXRDID& record);

    // Lays the city line out as floating whatever the settings say (the Calc function ADDRESS).
    void setAlwaysFloatingCityLine(bool on) { alwaysFloating_ = on; }

    // The address text: at most ten lines joined by line feeds. Returns the country key used
    // (trimmed, upper case) and the post code used in the two arguments.
    StringC BuildAddress(StringC& countryKey, StringC& postCode);

    // Appends the PO box line, or the street supplements, street line and location by the
    // country's street layout. Sets poBoxCity for a PO box; may move the district into the lines.
    void BuildStreetLines(RDI_Country& country, ListT<StringC>& lines, const StringC& poBoxText,
                          StringC& poBoxCity, StringC& district);

    // The template with its placeholders replaced.
    StringC BuildCityLine(const StringC& cityTemplate, StringC& postCode, StringC& city,
                          StringC& shortCountry, StringC& fullCountry, StringC& region);

  private:
    void appendNameLines(int nameLines, const StringC& coText, ListT<StringC>& lines) const;
    void appendOrganisationLines(int nameLines, const StringC& coText, ListT<StringC>& lines) const;
    void appendPersonLines(int nameLines, const StringC& coText, ListT<StringC>& lines) const;
    void appendContactLines(int nameLines, const StringC& coText, ListT<StringC>& lines) const;
    StringC streetLine(int layout) const;
    bool has(Parameter p) const { return parameters_[p].is_used(); }

    std::array<StringC, ParameterCount> parameters_;
    bool addressPartBegun_ = false;
    bool alwaysFloating_ = false;
};
