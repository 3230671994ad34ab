// The plain setters of the locale records and the two built-in locales.
#include "text/locales/LocaleC.h"

#include "core/ListT.h"

namespace {

// Keeps a null character out of the symbol fields: a symbol passed as 0 is stored as a blank.
char16_t orBlank(char16_t c)
{
    return c == 0 ? u' ' : c;
}

// The pieces of a comma-separated list, empty pieces skipped and each piece stripped of blanks,
// set into the first names; names without a piece keep their value.
template <std::size_t N> void setNames(std::array<StringC, N>& names, const StringC& list)
{
    ListT<StringC> pieces;
    list.tokenizer(u',', pieces, true);
    // Counts the names filled, not the pieces read: "Jan, ,Feb" fills names[0] and names[1]
    // without a gap. Pieces beyond the size of the array are ignored.
    std::size_t next = 0;
    for (int i = 0; i < pieces.count() && next < N; ++i) {
        std::u16string_view piece = pieces[i].view();
        while (!piece.empty() && piece.front() == u' ')
            piece.remove_prefix(1);
        while (!piece.empty() && piece.back() == u' ')
            piece.remove_suffix(1);
        // The tokenizer doesn't drop a piece made of blanks only; it is empty only after the
        // stripping above.
        if (piece.empty())
            continue;
        names[next++] = StringC(piece);
    }
}

} // namespace

LocaleC::~LocaleC() = default;

void Locale_DatePatternsC::set(const StringC& fullPattern, const StringC& longPattern,
                               const StringC& medPattern, const StringC& shortPattern)
{
    full = fullPattern, long_ = longPattern, med = medPattern, short_ = shortPattern;
}

void Locale_TimePatternsC::set(const StringC& fullPattern, const StringC& longPattern,
                               const StringC& medPattern, const StringC& shortPattern)
{
    full = fullPattern, long_ = longPattern, med = medPattern, short_ = shortPattern;
}

void Locale_NumberPatternsC::set(const StringC& numeric_, const StringC& currency_, const StringC& percent_)
{
    numeric = numeric_, currency = currency_, percent = percent_;
}

// The five characters are stored as given apart from 0; nothing checks that decimal and grouping
// differ.
void Locale_NumberSymbolsC::set(char16_t decimal_, char16_t grouping_, char16_t percent_, char16_t minus_,
                                char16_t zero_)
{
    decimal = orBlank(decimal_);
    grouping = orBlank(grouping_);
    percent = orBlank(percent_);
    minus = orBlank(minus_);
    zero = orBlank(zero_);
}

// The decimal character is kept separately from the one in the number symbols, so a locale has to
// set both.
void Locale_CurrencySymbolsC::set(const StringC& symbol_, const StringC& isoname_, char16_t decimal_)
{
    symbol = symbol_;
    isoname = isoname_;
    decimal = orBlank(decimal_);
}

// Nothing is cleared first. When a record is set a second time with a shorter list, the names past
// the list's end are still those of the earlier call; an empty list changes none.
void Locale_CalendarSymbolsC::set(const StringC& name_, const StringC& months, const StringC& monthAbbrs,
                                  const StringC& days, const StringC& dayAbbrs, const StringC& meridiems,
                                  const StringC& eras)
{
    name = name_;
    setNames(monthNames, months);
    setNames(monthAbbreviations, monthAbbrs);
    setNames(dayNames, days);
    setNames(dayAbbreviations, dayAbbrs);
    setNames(meridiemNames, meridiems);
    setNames(eraNames, eras);
}

// Fills the record with fixed values through the setters above. Only the calendar lists are split
// at commas; commas in the date and number patterns belong to the pattern.
void LocaleC::set_en_US()
{
    name = u"en_US";
    // The description is German in both built-in locales.
    desc = u"Englisch (USA)";
    dateTimeSymbols = u"GyMdkHmsSEDFwWahKzZ";
    datePatterns.set(StringC(u"EEEE, MMMM D, YYYY"), StringC(u"MMMM D, YYYY"), StringC(u"MMM D, YYYY"),
                     StringC(u"M/D/YY"));
    timePatterns.set(StringC(u"h:MM:SS A Z"), StringC(u"h:MM:SS A Z"), StringC(u"h:MM:SS A"),
                     StringC(u"h:MM A"));
    numberPatterns.set(StringC(u"sz,zzz,zzz,zzz,zz9.zzzzzzzzzze+u"),
                       StringC(u"$z,zzz,zzz,zzz,zz9.99|($z,zz9.99)"), StringC(u"zzz,zz9%"));
    // In the order decimal, grouping, percent, minus, zero.
    numberSymbols.set(u'.', u',', u'%', u'-', u'0');
    currencySymbols.set(StringC(u"$"), StringC(u"USD"), u'.');
    // Position carries the meaning in these lists: index 0 is January, Sunday, AM and BC. A new
    // locale must keep this order, with the week starting on Sunday.
    calendarSymbols.set(
        StringC(u"gregorian"),
        StringC(u"January,February,March,April,May,June,July,August,September,October,November,"
                u"December"),
        StringC(u"Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec"),
        StringC(u"Sunday,Monday,Tuesday,Wednesday,Thursday,Friday,Saturday"),
        StringC(u"Sun,Mon,Tue,Wed,Thu,Fri,Sat"), StringC(u"AM,PM"), StringC(u"BC,AD"));
}

// Sets the same fields as set_en_US, with lists of the same lengths, so calling one after the
// other leaves no names of the first behind.
void LocaleC::set_de_DE()
{
    name = u"de_DE";
    desc = u"Deutsch (Deutschland)";
    dateTimeSymbols = u"GjMtkHmsSEDFwWahKzZ";
    datePatterns.set(StringC(u"EEEE, D. MMMM YYYY"), StringC(u"D. MMMM YYYY"), StringC(u"DD.MM.YYYY"),
                     StringC(u"DD.MM.YY"));
    timePatterns.set(StringC(u"H.MM' Uhr 'Z"), StringC(u"HH:MM:SS Z"), StringC(u"HH:MM:SS"),
                     StringC(u"HH:MM"));
    // Written with comma for grouping and point for decimals as in set_en_US, although the German
    // symbols set next are the other way round.
    numberPatterns.set(StringC(u"sz,zzz,zzz,zzz,zz9.zzzzzzzzzze+u"), StringC(u"z,zzz,zzz,zzz,zz9.99 $"),
                       StringC(u"zzz,zz9%"));
    numberSymbols.set(u',', u'.', u'%', u'-', u'0');
    // The decimal comma matches the one in the number symbols above.
    currencySymbols.set(StringC(u"\u20AC"), StringC(u"EUR"), u',');
    // The day names start with Sunday here too. The blank inside "v. Chr." stays, because only the
    // ends of a piece are stripped.
    calendarSymbols.set(
        StringC(u"gregorian"),
        StringC(u"Januar,Februar,M\u00E4rz,April,Mai,Juni,Juli,August,September,Oktober,November,"
                u"Dezember"),
        StringC(u"Jan,Feb,Mrz,Apr,Mai,Jun,Jul,Aug,Sep,Okt,Nov,Dez"),
        StringC(u"Sonntag,Montag,Dienstag,Mittwoch,Donnerstag,Freitag,Samstag"),
        StringC(u"So,Mo,Di,Mi,Do,Fr,Sa"), StringC(u"AM,PM"), StringC(u"v. Chr.,n. Chr."));
}
