#pragma once
// Two small locales of the tests' own behind pGlLocales: "de_DE" (decimal comma, dot groups, dates
// DD.MM.YYYY) and "en_US" (decimal point, comma groups, dates MM/DD/YYYY), default "de_DE". They
// record the pictures they are handed, so that tests see what a Calc function passed on.
//
// Number pictures are read loosely: an empty picture reads a plain decimal number; any other drops
// the group characters, reads the decimal mark, and takes trailing letters as the unit when the
// picture has U or u. Output writes as many decimals as the picture has 9 (required) and z
// (optional) letters after its '.', and the unit after a blank when the picture has U or u.
#include <algorithm>
#include <charconv>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/DateTimeC.h"
#include "core/DecimalFloat.h"
#include "core/EventLogC.h"
#include "core/StringC.h"
#include "statements/ILocale.h"
#include "statements/ILocales.h"

namespace calc_fake {

class TestLocale final : public ILocale
{
  public:
    TestLocale(char16_t decimal, char16_t group, const char16_t* datePattern)
        : decimal_(decimal), group_(group), datePattern_(datePattern)
    {
    }

    DecimalFloat getNumberInput(const StringC& text, const StringC& picture, StringC& unit,
                                bool throwErrors) const override
    {
        pictures.emplace_back(picture.view());
        StringC number = text;
        if (picture.is_used()) {
            if (hasUnit(picture)) {
                int end = number.length();
                while (end > 0 && isUnitLetter(number[end - 1]))
                    --end;
                if (end < number.length()) {
                    unit.substring(number, end, number.length() - end);
                    unit.trim();
                    number.remove(end, number.length() - end);
                }
            }
            number.remove_all(group_);
            number.replace_all(decimal_, u'.');
            number.trim();
        }
        try {
            return DecimalFloat(number);
        } catch (const std::runtime_error&) {
            if (throwErrors)
                throw;
            return DecimalFloat();
        }
    }

    StringC getNumberOutput(long double value, const StringC& picture, const StringC& unit) const override
    {
        pictures.emplace_back(picture.view());
        int required = 0;
        int optional = 0;
        int point = picture.find(u'.');
        for (int i = point < 0 ? picture.length() : point + 1; i < picture.length(); ++i) {
            required += picture[i] == u'9';
            optional += picture[i] == u'z';
        }
        char digits[128];
        auto end = std::to_chars(digits, digits + sizeof digits, static_cast<double>(value),
                                 std::chars_format::fixed, required + optional)
                       .ptr;
        std::string text(digits, end);
        for (int drop = optional; drop > 0 && text.back() == '0'; --drop)
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
        StringC out(text);
        out.replace_all(u'.', decimal_);
        if (hasUnit(picture) && unit.is_used())
            out.append(u' ').append(unit);
        return out;
    }

    StringC getNumberOutput(const DecimalFloat& value, const StringC& picture, const StringC& unit) const override
    {
        exactOutputs.emplace_back(value.toString().view());
        return getNumberOutput(value.toLongDouble(), picture, unit);
    }

    StringC getDateTimeInput(const StringC& dateTime, const StringC&) const override { return dateTime; }
    StringC getDateTimeOutput(const StringC& dateTime, const StringC& picture, DateTimeE kind,
                              bool) const override
    {
        lastKind = kind;
        return written(dateTime, picture, u" $HOUR$:$MIN$");
    }
    StringC getTimeOutput(const StringC& time, const StringC& picture, bool) const override
    {
        pictures.emplace_back(picture.view());
        if (picture.is_null())
            return time;
        if (!time.contains(u':'))
            throw std::runtime_error("value can not be formatted because it's not an ISO Date/Time format");
        return StringC(u"T ") + time;
    }
    StringC getDateOutput(const StringC& date, const StringC& picture, bool) const override
    {
        return written(date, picture, u"");
    }

    const StringC& GetHashName() const override { return name_; }
    char16_t GetNumberSymbolsDecimal() const override { return decimal_; }
    char16_t GetNumberSymbolsGrouping() const override { return group_; }
    char16_t GetNumberSymbolsMinus() const override { return u'-'; }
    const StringC& GetCurrencySymbolsSymbol() const override { return name_; }
    const StringC& GetCurrencySymbolsIsoname() const override { return name_; }
    char16_t GetCurrencySymbolsDecimal() const override { return decimal_; }

    mutable std::vector<std::u16string> pictures;
    // The exact values handed to the decimal form of getNumberOutput, as text.
    mutable std::vector<std::u16string> exactOutputs;
    mutable int lastKind = -1;

  private:
    // Whether the pattern (inside "num{...}" when so written) has the unit letter.
    static bool hasUnit(const StringC& picture)
    {
        std::u16string_view pattern = picture.view();
        pattern.remove_prefix(std::min(pattern.size(), pattern.find(u'{') + 1));
        return pattern.find_first_of(u"uU") != std::u16string_view::npos;
    }
    static bool isUnitLetter(char16_t c) { return !(c >= u'0' && c <= u'9') && c != u'.' && c != u','; }

    StringC written(const StringC& value, const StringC& picture, const char16_t* timePart) const
    {
        pictures.emplace_back(picture.view());
        if (picture.is_null())
            return value;
        DateTimeC date;
        if (!date.setISO(value))
            throw std::runtime_error("value can not be formatted because it's not an ISO Date/Time format");
        return date.GetAsString(StringC(datePattern_) + StringC(timePart));
    }

    char16_t decimal_;
    char16_t group_;
    const char16_t* datePattern_;
    StringC name_;
};

class TestLocales final : public ILocales
{
  public:
    TestLocales()
    {
        previous_ = pGlLocales;
        pGlLocales = this;
    }
    ~TestLocales() override { pGlLocales = previous_; }
    TestLocales(const TestLocales&) = delete;
    TestLocales& operator=(const TestLocales&) = delete;

    int GetLanguage() const override { return 0; }
    StringC GetDefaultLocale() const override { return StringC(u"de_DE"); }
    void set(XML_Bit&) override {}
    void read(ILineReader&) override {}
    void setLanguageGER() override {}
    void setLanguageENG() override {}
    const ILocale& findLocale(const StringC& name) const override
    {
        if (name.is_null() || name == u"ambient")
            return german;
        if (name == u"de_DE")
            return german;
        if (name == u"en_US")
            return english;
        SysLog.Exit2(-4001, StringC(u"unkown locale name '%1%'"), StringC(u"unbekannte Locale-Einstellung '%1%'"),
                     name, StringC(), StringC(), StringC());
    }

    TestLocale german{u',', u'.', u"$DD$.$MM$.$YYYY$"};
    TestLocale english{u'.', u',', u"$MM$/$DD$/$YYYY$"};

  private:
    ILocales* previous_ = nullptr;
};

} // namespace calc_fake
