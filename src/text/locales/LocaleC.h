#pragma once
// One named locale: its date, time and number patterns, its number, currency and calendar symbols,
// and the picture operations over them. A locale is filled by its built-in data, by a Locale block
// of the application ini file's LOCALES object or by a design's locale element; each source sets
// only what it names, so a later source refines an earlier one.
//
// The picture operations live in files of their own: dates and times in LocaleC_dates.cpp,
// numbers in LocaleC_numbers.cpp; the readers of the ini blocks and design elements in
// LocaleC_readers.cpp.
#include <array>

#include "core/StringC.h"
#include "statements/ILocale.h"

class DateTimeC;
class ILineReader;
class XML_Bit;

struct Locale_DatePatternsC
{
    StringC full, long_, med, short_;

    void set(const StringC& fullPattern, const StringC& longPattern, const StringC& medPattern,
             const StringC& shortPattern);
    void set(XML_Bit& datePatterns);
    void read(ILineReader& reader);
};

struct Locale_TimePatternsC
{
    StringC full, long_, med, short_;

    void set(const StringC& fullPattern, const StringC& longPattern, const StringC& medPattern,
             const StringC& shortPattern);
    void set(XML_Bit& timePatterns);
    void read(ILineReader& reader);
};

struct Locale_NumberPatternsC
{
    StringC numeric, currency, percent;

    void set(const StringC& numeric, const StringC& currency, const StringC& percent);
    void set(XML_Bit& numberPatterns);
    void read(ILineReader& reader);
};

struct Locale_NumberSymbolsC
{
    char16_t decimal = u'.';
    char16_t grouping = u',';
    char16_t percent = 0; // kept, read by no picture
    char16_t minus = u'-';
    char16_t zero = u'0'; // kept, read by no picture

    // A code unit of 0 is kept as a blank.
    void set(char16_t decimal, char16_t grouping, char16_t percent, char16_t minus, char16_t zero);
    void set(XML_Bit& numberSymbols);
    void read(ILineReader& reader);
};

struct Locale_CurrencySymbolsC
{
    StringC symbol, isoname;
    char16_t decimal = u'.';

    // A decimal of 0 is kept as a blank.
    void set(const StringC& symbol, const StringC& isoname, char16_t decimal);
    void set(XML_Bit& currencySymbols);
    void read(ILineReader& reader);
};

struct Locale_CalendarSymbolsC
{
    StringC name;
    std::array<StringC, 12> monthNames, monthAbbreviations;
    std::array<StringC, 7> dayNames, dayAbbreviations; // from Sunday
    std::array<StringC, 2> meridiemNames;              // before noon, after noon
    std::array<StringC, 2> eraNames;                   // before year 1, from year 1

    // Each list is one comma-separated text; names without a piece keep their value.
    void set(const StringC& name, const StringC& monthNames, const StringC& monthAbbreviations,
             const StringC& dayNames, const StringC& dayAbbreviations, const StringC& meridiemNames,
             const StringC& eraNames);
    void set(XML_Bit& calendarSymbols);
    void read(ILineReader& reader);
};

class LocaleC : public ILocale
{
  public:
    // Every text empty, decimal '.', grouping ',', minus '-', zero '0', currency decimal '.'.
    LocaleC() = default;
    ~LocaleC() override;

    void set_en_US();
    void set_de_DE();
    // Fills the locale from a design's locale element.
    void set(XML_Bit& locale);
    // Reads the body of a Locale block of the ini file, up to its closing line.
    void read(ILineReader& reader, const StringC& name);

    // ---- numbers (LocaleC_numbers.cpp)
    DecimalFloat getNumberInput(const StringC& text, const StringC& picture, StringC& unit,
                                bool rethrow) const override;
    StringC getNumberOutput(long double value, const StringC& picture, const StringC& unit) const override;
    StringC getNumberOutput(const DecimalFloat& value, const StringC& picture,
                            const StringC& unit) const override;
    // The picture a text or name stands for: "num{...}" loses its frame, the names give the
    // locale's patterns or the fixed default and integer pictures.
    StringC selectNumberPicture(const StringC& picture) const;

    // ---- dates and times (LocaleC_dates.cpp)
    StringC getDateTimeInput(const StringC& dateTime, const StringC& picture) const override;
    StringC getDateTimeOutput(const StringC& dateTime, const StringC& picture, DateTimeE kind,
                              bool toLocal) const override;
    StringC getTimeOutput(const StringC& time, const StringC& picture, bool toLocal) const override;
    StringC getDateOutput(const StringC& date, const StringC& picture, bool toLocal) const override;
    // The same on a value; with toLocal the value is first converted to local time.
    StringC getDateOutput(DateTimeC& value, const StringC& picture, bool toLocal) const;
    StringC getTimeOutput(DateTimeC& value, const StringC& picture, bool toLocal) const;
    StringC getDateTimeOutput(DateTimeC& value, const StringC& picture, DateTimeE kind, bool toLocal) const;

    // ---- fields
    const StringC& GetHashName() const override { return name; }
    const StringC& GetName() const { return name; }
    char16_t GetNumberSymbolsDecimal() const override { return numberSymbols.decimal; }
    char16_t GetNumberSymbolsGrouping() const override { return numberSymbols.grouping; }
    char16_t GetNumberSymbolsMinus() const override { return numberSymbols.minus; }
    const StringC& GetCurrencySymbolsSymbol() const override { return currencySymbols.symbol; }
    const StringC& GetCurrencySymbolsIsoname() const override { return currencySymbols.isoname; }
    char16_t GetCurrencySymbolsDecimal() const override { return currencySymbols.decimal; }

    StringC name;
    StringC desc;
    StringC dateTimeSymbols; // kept, read by no picture
    Locale_DatePatternsC datePatterns;
    Locale_TimePatternsC timePatterns;
    Locale_NumberPatternsC numberPatterns;
    Locale_NumberSymbolsC numberSymbols;
    Locale_CurrencySymbolsC currencySymbols;
    Locale_CalendarSymbolsC calendarSymbols;
};
