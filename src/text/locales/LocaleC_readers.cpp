// The two outside sources of a locale: a Locale block of the application ini file's LOCALES object
// and a locale element of a design's localeSet. Both change only the fields they name, so a block
// for a built-in locale refines it instead of replacing it.
#include "text/locales/LocaleC.h"

#include "config/KeywordTable.h"
#include "core/ILineReader.h"
#include "core/XML_Bit.h"
#include "text/locales/LocaleBlockReader.h"

namespace {

// ---- keyword tables: the ini keyword, the design element's name value, and the field it sets

template <class Record> struct TextField
{
    const char16_t* keyword;
    const char16_t* name;
    StringC Record::*field;
};

template <class Record> struct SymbolField
{
    const char16_t* keyword;
    const char16_t* name;
    char16_t Record::*field;
};

template <class Record>
constexpr TextField<Record> kPatternFields[] = {
    {u"FULL", u"full", &Record::full},
    {u"LONG", u"long", &Record::long_},
    {u"MED", u"med", &Record::med},
    {u"SHORT", u"short", &Record::short_},
};

constexpr TextField<Locale_NumberPatternsC> kNumberPatternFields[] = {
    {u"NUMERIC", u"numeric", &Locale_NumberPatternsC::numeric},
    {u"CURRENCY", u"currency", &Locale_NumberPatternsC::currency},
    {u"PERCENT", u"percent", &Locale_NumberPatternsC::percent},
};

constexpr SymbolField<Locale_NumberSymbolsC> kNumberSymbolFields[] = {
    {u"DECIMAL", u"decimal", &Locale_NumberSymbolsC::decimal},
    {u"GROUPING", u"grouping", &Locale_NumberSymbolsC::grouping},
    {u"PERCENT", u"percent", &Locale_NumberSymbolsC::percent},
    {u"MINUS", u"minus", &Locale_NumberSymbolsC::minus},
    {u"ZERO", u"zero", &Locale_NumberSymbolsC::zero},
};

constexpr TextField<Locale_CurrencySymbolsC> kCurrencyTextFields[] = {
    {u"SYMBOL", u"symbol", &Locale_CurrencySymbolsC::symbol},
    {u"ISONAME", u"isoname", &Locale_CurrencySymbolsC::isoname},
};

constexpr SymbolField<Locale_CurrencySymbolsC> kCurrencySymbolFields[] = {
    {u"DECIMAL", u"decimal", &Locale_CurrencySymbolsC::decimal},
};

// The row whose design name is `name`; null when none is.
template <class Row, std::size_t N> const Row* findNamedRow(const Row (&rows)[N], const StringC& name)
{
    for (const Row& row : rows)
        if (name.view() == row.name)
            return &row;
    return nullptr;
}

// ---- ini blocks

// The first code unit of a symbol's value; an empty value gives a blank.
char16_t symbolOf(const StringC& value)
{
    return value.is_null() ? u' ' : value[0];
}

// Pattern blocks: a line without a value is passed over, whatever its keyword. The value is the
// rest of the line, or one word where `oneWord` is set.
template <class Record, std::size_t N>
void readTexts(ILineReader& reader, const char16_t* object, Record& record,
               const TextField<Record> (&fields)[N], bool oneWord)
{
    LocaleBlockReaderC block(reader, object);
    LocaleBlockLineC line;
    while (block.next(line)) {
        const StringC& value = oneWord ? line.second : line.rest;
        if (value.is_null())
            continue;
        const TextField<Record>* row = findKeywordRow(fields, line.keyword);
        if (row == nullptr)
            block.unexpected(line);
        record.*(row->field) = value;
    }
}

// Whether the rest of a line opens a sub-block.
bool opensBlock(const LocaleBlockLineC& line)
{
    return line.rest == "{";
}

// ---- design elements

const StringC& attributeOf(const XML_Bit& element, const char16_t* name)
{
    return element.attributes.Find(name);
}

bool isElement(const XML_Bit& node, const char16_t* name)
{
    return node.kind == XML_KindElement && node.name == name;
}

// A symbol element's text: its first code unit after the blanks at both ends are gone; an empty
// text gives a blank.
char16_t symbolText(const XML_Bit& element)
{
    StringC text = element.text;
    text.trim();
    return symbolOf(text);
}

// The texts of the child elements, whatever their names, set into the first names.
template <std::size_t N> void setNames(std::array<StringC, N>& names, const XML_Bit& list)
{
    std::size_t next = 0;
    for (int i = 0; i < list.children.count() && next < N; ++i)
        if (list.children[i].kind == XML_KindElement)
            names[next++] = list.children[i].text;
}

// Each child element of that name whose name attribute is in the table sets its field: texts as
// they are, symbols as their first code unit.
template <class Record, std::size_t N>
void setTexts(Record& record, const XML_Bit& element, const char16_t* childName,
              const TextField<Record> (&fields)[N])
{
    for (int i = 0; i < element.children.count(); ++i) {
        const XML_Bit& child = element.children[i];
        if (!isElement(child, childName))
            continue;
        if (const TextField<Record>* row = findNamedRow(fields, attributeOf(child, u"name")))
            record.*(row->field) = child.text;
    }
}

template <class Record, std::size_t N>
void setSymbols(Record& record, const XML_Bit& element, const char16_t* childName,
                const SymbolField<Record> (&fields)[N])
{
    for (int i = 0; i < element.children.count(); ++i) {
        const XML_Bit& child = element.children[i];
        if (!isElement(child, childName))
            continue;
        if (const SymbolField<Record>* row = findNamedRow(fields, attributeOf(child, u"name")))
            record.*(row->field) = symbolText(child);
    }
}

} // namespace

// ---- ini blocks

void Locale_DatePatternsC::read(ILineReader& reader)
{
    readTexts(reader, u"DatePatterns", *this, kPatternFields<Locale_DatePatternsC>, false);
}

void Locale_TimePatternsC::read(ILineReader& reader)
{
    readTexts(reader, u"TimePatterns", *this, kPatternFields<Locale_TimePatternsC>, false);
}

void Locale_NumberPatternsC::read(ILineReader& reader)
{
    // The values are one word: a pattern with a blank cannot be given here.
    readTexts(reader, u"NumberPatterns", *this, kNumberPatternFields, true);
}

void Locale_NumberSymbolsC::read(ILineReader& reader)
{
    LocaleBlockReaderC block(reader, u"NumberSymbols");
    LocaleBlockLineC line;
    while (block.next(line)) {
        const SymbolField<Locale_NumberSymbolsC>* row = findKeywordRow(kNumberSymbolFields, line.keyword);
        if (row == nullptr)
            block.unexpected(line);
        this->*(row->field) = symbolOf(line.second);
    }
}

void Locale_CurrencySymbolsC::read(ILineReader& reader)
{
    LocaleBlockReaderC block(reader, u"CurrencySymbols");
    LocaleBlockLineC line;
    while (block.next(line)) {
        if (const auto* text = findKeywordRow(kCurrencyTextFields, line.keyword))
            this->*(text->field) = line.second;
        else if (const auto* symbol = findKeywordRow(kCurrencySymbolFields, line.keyword))
            this->*(symbol->field) = symbolOf(line.second);
        else
            block.unexpected(line);
    }
}

void Locale_CalendarSymbolsC::read(ILineReader& reader)
{
    LocaleBlockReaderC block(reader, u"CalendarSymbols");
    LocaleBlockLineC line;
    const StringC none;
    while (block.next(line)) {
        if (line.rest.is_null())
            continue;
        if (line.keyword == "NAME")
            name = line.rest;
        else if (line.keyword == "MONTHNAMES")
            set(name, line.rest, none, none, none, none, none);
        else if (line.keyword == "MONTHNAMESABBR")
            set(name, none, line.rest, none, none, none, none);
        else if (line.keyword == "DAYNAMES")
            set(name, none, none, line.rest, none, none, none);
        else if (line.keyword == "DAYNAMESABBR")
            set(name, none, none, none, line.rest, none, none);
        else if (line.keyword == "MERIDIEMNAMES")
            set(name, none, none, none, none, line.rest, none);
        else if (line.keyword == "ERANAMES")
            set(name, none, none, none, none, none, line.rest);
        else
            block.unexpected(line);
    }
}

void LocaleC::read(ILineReader& reader, const StringC& localeName)
{
    name = localeName;
    LocaleBlockReaderC block(reader, u"Locale");
    LocaleBlockLineC line;
    while (block.next(line)) {
        if (line.keyword == "DESCRIPTION" || line.keyword == "DESC")
            desc = line.rest;
        else if (line.keyword == "DATETIMESYMBOLS")
            dateTimeSymbols = line.rest;
        else if (!opensBlock(line))
            block.unexpected(line);
        else if (line.keyword == "DATEPATTERNS")
            datePatterns.read(reader);
        else if (line.keyword == "TIMEPATTERNS")
            timePatterns.read(reader);
        else if (line.keyword == "NUMBERPATTERNS")
            numberPatterns.read(reader);
        else if (line.keyword == "CURRENCYSYMBOLS")
            currencySymbols.read(reader);
        else if (line.keyword == "CALENDARSYMBOLS")
            calendarSymbols.read(reader);
        else if (line.keyword == "NUMBERSYMBOLS")
            numberSymbols.read(reader);
        else
            block.unexpected(line);
    }
}

// ---- design elements

void Locale_DatePatternsC::set(XML_Bit& element)
{
    setTexts(*this, element, u"datePattern", kPatternFields<Locale_DatePatternsC>);
}

void Locale_TimePatternsC::set(XML_Bit& element)
{
    setTexts(*this, element, u"timePattern", kPatternFields<Locale_TimePatternsC>);
}

void Locale_NumberPatternsC::set(XML_Bit& element)
{
    setTexts(*this, element, u"numberPattern", kNumberPatternFields);
}

void Locale_NumberSymbolsC::set(XML_Bit& element)
{
    setSymbols(*this, element, u"numberSymbol", kNumberSymbolFields);
}

void Locale_CurrencySymbolsC::set(XML_Bit& element)
{
    setTexts(*this, element, u"currencySymbol", kCurrencyTextFields);
    setSymbols(*this, element, u"currencySymbol", kCurrencySymbolFields);
}

void Locale_CalendarSymbolsC::set(XML_Bit& element)
{
    name = attributeOf(element, u"name");
    for (int i = 0; i < element.children.count(); ++i) {
        const XML_Bit& child = element.children[i];
        const bool abbreviated = attributeOf(child, u"abbr") == u"1";
        if (isElement(child, u"monthNames"))
            setNames(abbreviated ? monthAbbreviations : monthNames, child);
        else if (isElement(child, u"dayNames"))
            setNames(abbreviated ? dayAbbreviations : dayNames, child);
        else if (isElement(child, u"meridiemNames"))
            setNames(meridiemNames, child);
        else if (isElement(child, u"eraNames"))
            setNames(eraNames, child);
    }
}

void LocaleC::set(XML_Bit& element)
{
    name = attributeOf(element, u"name");
    desc = attributeOf(element, u"desc");
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind != XML_KindElement)
            continue;
        if (child.name == u"dateTimeSymbols")
            dateTimeSymbols = child.text;
        else if (child.name == u"datePatterns")
            datePatterns.set(child);
        else if (child.name == u"timePatterns")
            timePatterns.set(child);
        else if (child.name == u"numberPatterns")
            numberPatterns.set(child);
        else if (child.name == u"numberSymbols")
            numberSymbols.set(child);
        else if (child.name == u"currencySymbols")
            currencySymbols.set(child);
        else if (child.name == u"calendarSymbols")
            calendarSymbols.set(child);
    }
}
