// The two outside sources of a locale: a Locale block of the application ini file's LOCALES object
// and a locale element of a design's localeSet. Both change only the fields they name, so a block
// for a built-in locale refines it instead of replacing it.
#include "text/locales/LocaleC.h"

#include "core/ILineReader.h"
#include "core/XML_Bit.h"
#include "text/locales/LocaleBlockReader.h"

namespace {

// ---- ini blocks

// The first code unit of a symbol's value; an empty value gives a blank.
char16_t symbolOf(const StringC& value)
{
    return value.is_null() ? u' ' : value[0];
}

// Pattern blocks: a line without a value is passed over, whatever its keyword.
template <class Patterns> void readPatterns(ILineReader& reader, const char16_t* object, Patterns& patterns)
{
    LocaleBlockReaderC block(reader, object);
    LocaleBlockLineC line;
    while (block.next(line)) {
        if (line.rest.is_null())
            continue;
        if (line.keyword == "FULL")
            patterns.full = line.rest;
        else if (line.keyword == "LONG")
            patterns.long_ = line.rest;
        else if (line.keyword == "MED")
            patterns.med = line.rest;
        else if (line.keyword == "SHORT")
            patterns.short_ = line.rest;
        else
            block.unexpected(line);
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

template <class Patterns> void setPatterns(Patterns& patterns, XML_Bit& element, const char16_t* childName)
{
    for (int i = 0; i < element.children.count(); ++i) {
        const XML_Bit& child = element.children[i];
        if (!isElement(child, childName))
            continue;
        const StringC& which = attributeOf(child, u"name");
        if (which == u"full")
            patterns.full = child.text;
        else if (which == u"long")
            patterns.long_ = child.text;
        else if (which == u"med")
            patterns.med = child.text;
        else if (which == u"short")
            patterns.short_ = child.text;
    }
}

} // namespace

// ---- ini blocks

void Locale_DatePatternsC::read(ILineReader& reader)
{
    readPatterns(reader, u"DatePatterns", *this);
}

void Locale_TimePatternsC::read(ILineReader& reader)
{
    readPatterns(reader, u"TimePatterns", *this);
}

void Locale_NumberPatternsC::read(ILineReader& reader)
{
    LocaleBlockReaderC block(reader, u"NumberPatterns");
    LocaleBlockLineC line;
    while (block.next(line)) {
        // The value is one word: a pattern with a blank cannot be given here.
        if (line.second.is_null())
            continue;
        if (line.keyword == "NUMERIC")
            numeric = line.second;
        else if (line.keyword == "CURRENCY")
            currency = line.second;
        else if (line.keyword == "PERCENT")
            percent = line.second;
        else
            block.unexpected(line);
    }
}

void Locale_NumberSymbolsC::read(ILineReader& reader)
{
    LocaleBlockReaderC block(reader, u"NumberSymbols");
    LocaleBlockLineC line;
    while (block.next(line)) {
        const char16_t symbol = symbolOf(line.second);
        if (line.keyword == "DECIMAL")
            decimal = symbol;
        else if (line.keyword == "GROUPING")
            grouping = symbol;
        else if (line.keyword == "PERCENT")
            percent = symbol;
        else if (line.keyword == "MINUS")
            minus = symbol;
        else if (line.keyword == "ZERO")
            zero = symbol;
        else
            block.unexpected(line);
    }
}

void Locale_CurrencySymbolsC::read(ILineReader& reader)
{
    LocaleBlockReaderC block(reader, u"CurrencySymbols");
    LocaleBlockLineC line;
    while (block.next(line)) {
        if (line.keyword == "SYMBOL")
            symbol = line.second;
        else if (line.keyword == "ISONAME")
            isoname = line.second;
        else if (line.keyword == "DECIMAL")
            decimal = symbolOf(line.second);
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
    setPatterns(*this, element, u"datePattern");
}

void Locale_TimePatternsC::set(XML_Bit& element)
{
    setPatterns(*this, element, u"timePattern");
}

void Locale_NumberPatternsC::set(XML_Bit& element)
{
    for (int i = 0; i < element.children.count(); ++i) {
        const XML_Bit& child = element.children[i];
        if (!isElement(child, u"numberPattern"))
            continue;
        const StringC& which = attributeOf(child, u"name");
        if (which == u"numeric")
            numeric = child.text;
        else if (which == u"currency")
            currency = child.text;
        else if (which == u"percent")
            percent = child.text;
    }
}

void Locale_NumberSymbolsC::set(XML_Bit& element)
{
    for (int i = 0; i < element.children.count(); ++i) {
        const XML_Bit& child = element.children[i];
        if (!isElement(child, u"numberSymbol"))
            continue;
        const StringC& which = attributeOf(child, u"name");
        if (which == u"decimal")
            decimal = symbolText(child);
        else if (which == u"grouping")
            grouping = symbolText(child);
        else if (which == u"percent")
            percent = symbolText(child);
        else if (which == u"minus")
            minus = symbolText(child);
        else if (which == u"zero")
            zero = symbolText(child);
    }
}

void Locale_CurrencySymbolsC::set(XML_Bit& element)
{
    for (int i = 0; i < element.children.count(); ++i) {
        const XML_Bit& child = element.children[i];
        if (!isElement(child, u"currencySymbol"))
            continue;
        const StringC& which = attributeOf(child, u"name");
        if (which == u"symbol")
            symbol = child.text;
        else if (which == u"isoname")
            isoname = child.text;
        else if (which == u"decimal")
            decimal = symbolText(child);
    }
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
