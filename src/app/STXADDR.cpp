/*
 * Collects the named parts of a postal address from the fields of a data stream and lays them out
 * as text within a given number of lines. InsertTagIntoAddress files each value in parameters_;
 * once the fields are in, BuildAddress does the rest. It settles line budget, countries and
 * language texts, lets planLines share out the budget, then appends name, street and city lines to
 * one list, which it joins at the end. The layout depends on the GlRDI settings and the country,
 * language and paragraph lists, so these must be filled before BuildAddress runs.
 */
#include "app/STXADDR.h"

#include "app/STXRDI.h"

#include <algorithm>
#include <initializer_list>

#include "app/RDI_InterfaceC.h"

namespace {

// A name's index is its STXADDR parameter, so this order must follow that enumeration; a name
// moved alone would file values under the wrong part. The names up to NO_UPPER are looked up for
// STXADDRESS_ fields, those from TITLE_TEXT on for ADRS fields.
constexpr char16_t const* kParameterNames[STXADDR::ParameterCount] = {
    u"TDPARGRAPH", u"TYPE",       u"NUMBER",     u"FROM_COUNT", u"RECEIVER_L", u"PRIORITY",   u"DELIVERY",
    u"ANZZL",      u"PERSONNUMB", u"COUNT_IRL",  u"LANG_COUNT", u"NO_UPPER",   u"TITLE_TEXT", u"NAME1",
    u"NAME2",      u"NAME3",      u"NAME4",      u"TITLE_PERS", u"NAME_PERS",  u"TITLE_COMP", u"DEPARTMENT",
    u"NAME_CO",    u"STREET",     u"HOUSE_NUM1", u"HOUSE_NUM2", u"STR_SUPPL1", u"STR_SUPPL2", u"STR_SUPPL3",
    u"CITY1",      u"CITY2",      u"HOME_CITY",  u"POST_CODE1", u"POST_CODE2", u"POST_CODE3", u"PO_BOX",
    u"PO_BOX_LOC", u"PO_BOX_REG", u"LOCATION",   u"REGION",     u"COUNTRY"};

constexpr int kFirstAddressPart = STXADDR::TITLE_TEXT;
constexpr int kHeaderParts = STXADDR::NO_UPPER + 1;
// "ADRS", the address number and "_" (the records are named "ADRS1_NAME1" and the like).
constexpr int kAddressPrefixLength = 6;

// Parts written one after the other, separated by one blank, also when empty.
StringC joined(std::initializer_list<const StringC*> parts)
{
    // An empty part still leaves its blank: an empty title and "Smith" give " Smith". Blanks at
    // the ends go when the lines are trimmed later, but doubled blanks inside a line stay.
    StringC line;
    bool first = true;
    for (const StringC* part : parts) {
        if (!first)
            line.append(u' ');
        line.append(*part);
        first = false;
    }
    return line;
}

void appendLine(ListT<StringC>& lines, const StringC& line)
{
    lines.Add(line);
}

void removeEmptyLines(ListT<StringC>& lines)
{
    // Runs from the end so that taking a line out does not shift those still to be checked.
    for (int i = lines.count() - 1; i >= 0; --i)
        if (lines[i].is_null())
            lines.MoveAsPointer(i);
}

void trimLines(ListT<StringC>& lines)
{
    for (int i = 0; i < lines.count(); ++i)
        lines[i].trim();
}

const StringC& firstUsed(std::initializer_list<const StringC*> texts)
{
    for (const StringC* text : texts)
        if (text->is_used())
            return *text;
    // With no used text the last one is returned, even if empty, so the list must hold at least
    // one entry.
    return **(texts.end() - 1);
}

// How many lines of each kind an address of N lines gets.
struct LinePlan
{
    // Lines for names and street together; with 1 the street lines are left out.
    int nameLines = 0;
    // Earliest line for the city, counted from 1; it counts only when the city line does not
    // float.
    int cityLinePosition = 0;
    int spaceLines = 0;
    // The city line, plus the country name's line when 2; 0 puts the city on the first name line.
    int countryLines = 0;
};

LinePlan planLines(int n, int countryLines, int maxSpaceLines)
{
    LinePlan plan;
    plan.countryLines = countryLines;
    if (n == 1) {
        plan = {1, 0, 0, 0};
    } else if (n == 2) {
        plan = {1, 1, 0, 1};
    } else if (n == 3) {
        plan = {2, 2, 0, 1};
    } else if (n <= 5) {
        plan.nameLines = n - countryLines;
        plan.cityLinePosition = plan.nameLines + 1;
    } else {
        plan.nameLines = n - countryLines - 1;
        plan.cityLinePosition = std::min(n - countryLines, 6);
        plan.spaceLines = 1;
    }
    // -1 means no limit. A blank line taken away here is not added to the name lines.
    if (maxSpaceLines != -1)
        plan.spaceLines = std::min(plan.spaceLines, maxSpaceLines);
    return plan;
}

} // namespace

int STXADDR::InsertTagIntoAddress(const STXRDID& record)
{
    return InsertTagIntoAddress(record.fieldName, record.value);
}

// Returns 1 when the value was stored and 0 when the field was passed over. A part that comes
// twice keeps the later value.
int STXADDR::InsertTagIntoAddress(const StringC& fieldName, const StringC& value)
{
    if (fieldName.startsWith(u"ADRS")) {
        addressPartBegun_ = true;
        if (fieldName.length() <= kAddressPrefixLength)
            return 0;
        // The address number is skipped without being looked at, so ADRS1_NAME1 and ADRS2_NAME1
        // both fill NAME1.
        const std::u16string_view rest = fieldName.view().substr(kAddressPrefixLength);
        for (int p = kFirstAddressPart; p < ParameterCount; ++p)
            if (rest == kParameterNames[p]) {
                parameters_[p] = value;
                return 1;
            }
        return 0;
    }
    // After the first ADRS field, even one with an unknown part name, STXADDRESS_ fields are no
    // longer taken. The prefix is the 11 characters cut off below.
    if (addressPartBegun_ || !fieldName.startsWith(u"STXADDRESS_"))
        return 0;
    const std::u16string_view rest = fieldName.view().substr(11);
    for (int p = 0; p < kHeaderParts; ++p)
        if (rest == kParameterNames[p]) {
            parameters_[p] = value;
            return 1;
        }
    return 0;
}

// Packs the names more tightly the fewer lines there are. With nameLines 3 and a c/o name, the
// title and all four names share one line; from 5 on each used name gets its own, except that
// NAME3 and NAME4 share one when a c/o name follows. An empty title may add an empty line here,
// which BuildAddress removes.
void STXADDR::appendOrganisationLines(int nameLines, const StringC& coText, ListT<StringC>& lines) const
{
    const StringC& title = parameters_[TITLE_TEXT];
    const StringC& n1 = parameters_[NAME1];
    const StringC& n2 = parameters_[NAME2];
    const StringC& n3 = parameters_[NAME3];
    const StringC& n4 = parameters_[NAME4];
    const StringC& co = parameters_[NAME_CO];
    const bool withCO = has(NAME_CO);
    const bool names34 = has(NAME3) || has(NAME4);
    if (nameLines == 1) {
        appendLine(lines, n1);
    } else if (nameLines == 2) {
        appendLine(lines, withCO ? joined({&title, &n1, &coText, &co}) : joined({&title, &n1}));
    } else if (nameLines == 3) {
        if (withCO) {
            appendLine(lines, joined({&title, &n1, &n2, &n3, &n4}));
            appendLine(lines, joined({&coText, &co}));
        } else {
            appendLine(lines, joined({&title, &n1, &n2}));
            if (names34)
                appendLine(lines, joined({&n3, &n4}));
        }
    } else if (nameLines == 4) {
        if (withCO)
            appendLine(lines, joined({&title, &n1, &n2}));
        else {
            appendLine(lines, title);
            appendLine(lines, joined({&n1, &n2}));
        }
        if (names34)
            appendLine(lines, joined({&n3, &n4}));
        if (withCO)
            appendLine(lines, joined({&coText, &co}));
    } else {
        appendLine(lines, title);
        for (const StringC* name : {&n1, &n2})
            if (name->is_used())
                appendLine(lines, *name);
        if (!withCO) {
            for (const StringC* name : {&n3, &n4})
                if (name->is_used())
                    appendLine(lines, *name);
        } else {
            if (names34)
                appendLine(lines, joined({&n3, &n4}));
            appendLine(lines, joined({&coText, &co}));
        }
    }
}

// The title gets its own line only from nameLines 3 on; below that it stands before the name. The
// c/o line needs nameLines of at least 2.
void STXADDR::appendPersonLines(int nameLines, const StringC& coText, ListT<StringC>& lines) const
{
    const StringC& title = parameters_[TITLE_PERS];
    const StringC& name = parameters_[NAME_PERS];
    if (nameLines >= 3 && has(TITLE_PERS)) {
        appendLine(lines, title);
        appendLine(lines, name);
    } else if (nameLines >= 3 || !has(TITLE_PERS)) {
        appendLine(lines, name);
    } else {
        appendLine(lines, joined({&title, &name}));
    }
    if (nameLines >= 2 && has(NAME_CO))
        appendLine(lines, joined({&coText, &parameters_[NAME_CO]}));
}

void STXADDR::appendContactLines(int nameLines, const StringC& coText, ListT<StringC>& lines) const
{
    const StringC& comp = parameters_[TITLE_COMP];
    const StringC& n1 = parameters_[NAME1];
    const StringC& n2 = parameters_[NAME2];
    const StringC& n3 = parameters_[NAME3];
    const StringC& n4 = parameters_[NAME4];
    const StringC& co = parameters_[NAME_CO];
    const bool withCO = has(NAME_CO);
    const bool withPerson = has(NAME_PERS);
    const bool names34 = has(NAME3) || has(NAME4);
    // The department hangs on the person's line, as in "Dr. Jane Doe / Sales".
    StringC person = joined({&parameters_[TITLE_PERS], &parameters_[NAME_PERS]});
    if (has(DEPARTMENT)) {
        person.append(u" / ");
        person.append(parameters_[DEPARTMENT]);
    }
    if (nameLines == 1) {
        appendLine(lines, n1);
        return;
    }
    if (nameLines == 2) {
        appendLine(lines, joined({&comp, &n1, &coText, &co}));
        return;
    }
    if (nameLines == 3) {
        StringC organisation = joined({&comp, &n1});
        if (withCO && withPerson) {
            appendLine(lines, joined({&organisation, &parameters_[TITLE_PERS], &parameters_[NAME_PERS],
                                      &parameters_[DEPARTMENT]}));
            return;
        }
        if (names34)
            organisation = joined({&organisation, &n3, &n4});
        if (withCO) {
            appendLine(lines, organisation);
            appendLine(lines, joined({&coText, &co}));
        } else if (names34) {
            appendLine(lines, organisation);
            if (withPerson)
                appendLine(lines, person);
        } else {
            appendLine(lines, withPerson ? joined({&organisation, &person}) : organisation);
        }
        return;
    }
    // One line is held back, and one each for the c/o name and the person if present; the
    // organisation gets the rest. With nameLines 6 and both present that is 6 - 1 - 1 - 1 = 3.
    const int organisationLines = nameLines - 1 - (withCO ? 1 : 0) - (withPerson ? 1 : 0);
    if (organisationLines == 1) {
        appendLine(lines, joined({&n1, &n2}));
    } else if (organisationLines == 2) {
        if (names34) {
            appendLine(lines, joined({&comp, &n1, &n2}));
            appendLine(lines, joined({&n3, &n4}));
        } else {
            appendLine(lines, comp);
            appendLine(lines, joined({&n1, &n2}));
        }
    } else if (organisationLines == 3 || organisationLines == 4) {
        appendLine(lines, comp);
        if (names34) {
            appendLine(lines, joined({&n1, &n2}));
            appendLine(lines, joined({&n3, &n4}));
        } else {
            appendLine(lines, n1);
            if (has(NAME2))
                appendLine(lines, n2);
        }
    } else {
        appendLine(lines, comp);
        for (const StringC* name : {&n1, &n2, &n3, &n4})
            if (name->is_used())
                appendLine(lines, *name);
    }
    if (withPerson)
        appendLine(lines, person);
    if (withCO)
        appendLine(lines, joined({&coText, &co}));
}

// Types other than "1", "2" and "3" add no lines; BuildAddress makes the same test before it calls
// this, so a new type must be added in both places.
void STXADDR::appendNameLines(int nameLines, const StringC& coText, ListT<StringC>& lines) const
{
    const StringC& type = parameters_[TYPE];
    if (type == u"1")
        appendOrganisationLines(nameLines, coText, lines);
    else if (type == u"2")
        appendPersonLines(nameLines, coText, lines);
    else if (type == u"3")
        appendContactLines(nameLines, coText, lines);
}

// The layout decides where the house number goes. Street "High Street", numbers "12" and "B" give
// "12 High Street, B" for layout 0, "12, High Street, B" for 5 and "High Street" alone for 4.
StringC STXADDR::streetLine(int layout) const
{
    const StringC& street = parameters_[STREET];
    const StringC& h1 = parameters_[HOUSE_NUM1];
    const StringC& h2 = parameters_[HOUSE_NUM2];
    StringC line;
    if (layout == 4)
        return street;
    if (layout == 0 || layout == 5) {
        line = h1;
        if (line.is_used())
            line.append(layout == 0 ? u" " : u", ");
        line.append(street);
        if (has(HOUSE_NUM2)) {
            if (line.is_used())
                line.append(u", ");
            line.append(h2);
        }
        return line;
    }
    // The same parts give "High Street 12 / B" for layout 2, "High Street 12 B" for 3 and "High
    // Street 12, B" for the remaining layouts.
    const char16_t* supplementSeparator = layout == 2 ? u" / " : layout == 3 ? u" " : u", ";
    line = street;
    if (has(HOUSE_NUM1)) {
        if (line.is_used())
            line.append(u' ');
        line.append(h1);
    }
    if (has(HOUSE_NUM2)) {
        if (has(HOUSE_NUM1))
            line.append(supplementSeparator);
        line.append(h2);
    }
    return line;
}

// A post box replaces the street, its supplements and the location, unless DELIVERY is set. Its
// town goes back through poBoxCity; if that is empty, BuildAddress falls back to CITY1.
void STXADDR::BuildStreetLines(RDI_Country& country, ListT<StringC>& lines, const StringC& poBoxText,
                               StringC& poBoxCity, StringC& district)
{
    if (has(PO_BOX) && !has(DELIVERY)) {
        appendLine(lines, joined({&poBoxText, &parameters_[PO_BOX]}));
        poBoxCity = parameters_[PO_BOX_LOC];
    } else {
        const int layout = country.streetLayout;
        // Layout 2 gives the district a line of its own ahead of the street. Flushing it keeps
        // BuildAddress from adding it to the city again.
        if (layout == 2 && district.is_used()) {
            appendLine(lines, district);
            district.flush();
        }
        if (layout != 4)
            for (Parameter p : {STR_SUPPL1, STR_SUPPL2})
                if (has(p))
                    appendLine(lines, parameters_[p]);
        appendLine(lines, streetLine(layout));
        if (layout == 4) {
            for (Parameter p : {STR_SUPPL1, STR_SUPPL2, STR_SUPPL3})
                if (has(p))
                    appendLine(lines, parameters_[p]);
        } else if (has(STR_SUPPL3)) {
            appendLine(lines, parameters_[STR_SUPPL3]);
        }
        if (has(LOCATION) && !GlRDI.ignoreLocation)
            appendLine(lines, parameters_[LOCATION]);
    }
    // Trimming comes first, so that lines of nothing but blanks count as empty. Both steps also
    // cover the name lines already in the list, so they must run before BuildAddress adds its
    // spacing lines.
    trimLines(lines);
    removeEmptyLines(lines);
}

StringC STXADDR::BuildCityLine(const StringC& cityTemplate, StringC& postCode, StringC& city,
                               StringC& shortCountry, StringC& fullCountry, StringC& region)
{
    StringC line(cityTemplate);
    // The closing "$" belongs to the placeholder, so $CITY$ does not touch $CITY1$. The template
    // "$POST_CODE$ $CITY$" with "12345" and "Bonn" gives "12345 Bonn".
    auto replace = [&line](const char16_t* name, const StringC& value) {
        StringC placeholder(u"$");
        placeholder.append(name).append(u'$');
        line.replace_all(placeholder, value);
    };
    // The loop stops before the region parts because $REGION$ takes the region the caller chose,
    // which may come from PO_BOX_REG.
    for (int p = kFirstAddressPart; p <= PO_BOX_LOC; ++p)
        replace(kParameterNames[p], parameters_[p]);
    replace(u"LOCATION", parameters_[LOCATION]);
    replace(u"REGION", region);
    replace(u"COUNTRY", parameters_[COUNTRY]);
    replace(u"CITY", city);
    replace(u"POST_CODE", postCode);
    replace(u"SHORT_COUNTRY", shortCountry);
    replace(u"FULL_COUNTRY", fullCountry);
    return line;
}

// Returns the finished text and hands back the country key and the bare post code through its
// parameters. Missing countries are filled into parameters_ and stay there after the call.
StringC STXADDR::BuildAddress(StringC& countryKey, StringC& postCode)
{
    // The line budget.
    int lineCount = parameters_[ANZZL].to_int();
    int floating = GlRDI.floatingCityLine;
    int maxSpaceLines = GlRDI.maxSpaceLines;
    if (has(TDPARGRAPH)) {
        // A listed paragraph sets floating and spacing, and overrides ANZZL only if its own line
        // count is not 0. An unlisted one gets a floating city line without spacing, whatever the
        // general settings say.
        if (const RDI_AddressParagraph* paragraph = GlRDI_AddressParagraphs.find(parameters_[TDPARGRAPH])) {
            floating = paragraph->floatingCityLine;
            maxSpaceLines = paragraph->maxSpaceLines;
            if (paragraph->lines != 0)
                lineCount = paragraph->lines;
        } else {
            floating = 1;
            maxSpaceLines = 0;
        }
    }
    if (alwaysFloating_)
        floating = 1;
    // A missing, negative or too large count falls back to the maximum, so planLines gets at least
    // 1.
    if (lineCount <= 0 || lineCount > kMaxLines)
        lineCount = kMaxLines;

    // The countries.
    if (!has(FROM_COUNT))
        parameters_[FROM_COUNT] = GlRDI.standardFromCountry;
    if (!has(COUNTRY))
        parameters_[COUNTRY] = GlRDI.standardToCountry;
    // Without any receiving country the sender's is used, which makes the address domestic.
    countryKey = has(COUNTRY) ? parameters_[COUNTRY] : parameters_[FROM_COUNT];
    RDI_Country& country = GlRDI_CountryList.GetCountry(countryKey);
    const bool domestic = countryKey == parameters_[FROM_COUNT];
    // Both countries must be known: with no sending country the address is not domestic, yet its
    // city keeps its case.
    const bool upperForeign =
        has(COUNTRY) && has(FROM_COUNT) && parameters_[COUNTRY] != parameters_[FROM_COUNT] && !has(NO_UPPER);

    // The texts. A country that asks for its short code on the city line but has none is laid out
    // as one without, for this address only: the settings stay as the operator wrote them.
    StringC district = GlRDI.ignoreDistrict ? StringC() : parameters_[CITY2];
    const StringC defaultLanguage(u"DE");
    StringC languageKey = firstUsed({&parameters_[RECEIVER_L], &country.languageKey, &parameters_[COUNTRY],
                                     &parameters_[FROM_COUNT], &defaultLanguage});
    StringC coText, poBoxText;
    if (has(NAME_CO)) {
        // The lookup works on a copy, so the post box lookup below starts from the same language
        // key.
        StringC key(languageKey);
        coText = GlRDI_LanguageList.GetCOText(key);
        if (coText.is_null())
            coText = u"c/o";
    }
    if (has(PO_BOX) || has(PO_BOX_LOC)) {
        StringC key(languageKey);
        poBoxText = GlRDI_LanguageList.GetPOBoxText(key);
        if (poBoxText.is_null())
            poBoxText = u"PO Box";
    }
    const bool countryOnCityLine = country.countryOnCityLine != 0 && country.shortCode.is_used();

    // The line plan, the name and the street lines.
    const int countryLines = domestic ? 1 : countryOnCityLine ? 1 : 2;
    const LinePlan plan = planLines(lineCount, countryLines, maxSpaceLines);
    ListT<StringC> lines;
    StringC poBoxCity;
    const bool knownType =
        parameters_[TYPE] == u"1" || parameters_[TYPE] == u"2" || parameters_[TYPE] == u"3";
    if (knownType) {
        appendNameLines(plan.nameLines, coText, lines);
        if (plan.nameLines >= 2)
            BuildStreetLines(country, lines, poBoxText, poBoxCity, district);
        // With one name line BuildStreetLines did not run, so an empty name is removed here. The
        // spacing line must come afterwards or it would be removed too.
        removeEmptyLines(lines);
        if (plan.spaceLines > 0)
            appendLine(lines, StringC());
    }
    if (floating == 0)
        while (lines.count() < plan.cityLinePosition - 1)
            appendLine(lines, StringC());

    // The city line.
    bool thirdPostCode = false;
    // DELIVERY forces POST_CODE1, even if empty. Otherwise the order is POST_CODE2, POST_CODE1,
    // POST_CODE3, and only the last brings the post box region with it.
    if (has(DELIVERY))
        postCode = parameters_[POST_CODE1];
    else if (has(POST_CODE2))
        postCode = parameters_[POST_CODE2];
    else if (has(POST_CODE1))
        postCode = parameters_[POST_CODE1];
    else {
        postCode = parameters_[POST_CODE3];
        thirdPostCode = true;
    }
    StringC region = thirdPostCode ? parameters_[PO_BOX_REG] : parameters_[REGION];
    // A post box town is used as it is; only CITY1 gets the district, as in "Berlin-Mitte".
    StringC city = poBoxCity;
    if (city.is_null()) {
        city = parameters_[CITY1];
        if (district.is_used())
            city.append(u'-').append(district);
    }
    if (upperForeign)
        city.to_upper();
    const bool withTemplate = country.cityLineTemplate.is_used();
    StringC cityText;
    if (withTemplate)
        cityText = BuildCityLine(country.cityLineTemplate, postCode, city, country.shortCode,
                                 country.fullName, region);
    // This happens only with a budget of one line. Without a template the result looks like "Jane
    // Doe;12345 Bonn"; with no name line there is nothing to append to and the text stays empty.
    if (plan.countryLines == 0) {
        if (lines.count() > 0) {
            if (!withTemplate) {
                if (postCode.is_used())
                    cityText.append(u';').append(postCode);
                cityText.append(u' ').append(city);
            }
            lines[0].append(cityText);
        }
    } else {
        if (!withTemplate) {
            // A foreign address without a country line shows the short code here: "FR-75001
            // PARIS", or "FR PARIS" without a post code.
            if (plan.countryLines == 1 && !domestic) {
                cityText = country.shortCode;
                if (postCode.is_used())
                    cityText.append(u'-');
            }
            cityText.append(postCode).append(u' ').append(city);
        }
        appendLine(lines, cityText);
        if (plan.countryLines == 2)
            appendLine(lines, country.fullName);
    }

    // The text.
    StringC text;
    // Lines beyond the budget are cut from the end, so the country and city lines are the first to
    // go.
    const int used = std::min(lines.count(), lineCount);
    for (int i = 0; i < used; ++i) {
        lines[i].trim();
        // No line break is written while the text is still empty, so blank lines at the top
        // vanish, including the padding above a city that has no names before it. Blank lines
        // further down are kept.
        if (text.is_used())
            text.append(u'\n');
        text.append(lines[i]);
    }
    while (text.is_used() && (text[text.length() - 1] == u' ' || text[text.length() - 1] == u'\n'))
        text.remove(text.length() - 1, 1);
    if (!text.contains(u'\n'))
        text.trimLeading();
    return text;
}
