/*
 * Checks one shipment before it is franked and fills in what it left out. is_ok works from top to
 * bottom: it tests the mandatory fields, looks up the sheets in MTMM, supplies missing dates,
 * compares them with the run's start day and ends with country code and postcode. The helpers
 * above it turn text into calendar days and back, so comparisons run on days and not on text. The
 * order matters, because later checks read fields that earlier steps have completed.
 */
#include "postage/SendungsInfo.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include "core/DateTimeC.h"
#include "inserter/MaterialTypsListC.h"
#include "postage/LKZs.h"
#include "statements/CalcStartPoint.h"

namespace {

using namespace std::chrono;

// The leading decimal digits of a text as a number; 0 when it starts with none. A run of more
// digits than an int holds stays at the largest value instead of wrapping.
long long leadingNumber(std::u16string_view text)
{
    long long value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            break;
        // Once the value has twelve digits, further ones are skipped, so it stays below
        // 1000000000000, inside long long yet far above the day, month and year limits.
        if (value < 100000000000LL)
            value = value * 10 + (c - u'0');
    }
    return value;
}

// DD.MM.YYYY as a calendar day; none when a part is missing, out of range or the day is not in
// the month (31.02. would otherwise travel into statements and make later comparisons throw).
std::optional<year_month_day> readDate(std::u16string_view text)
{
    std::size_t const first = text.find(u'.');
    if (first == std::u16string_view::npos || first == 0)
        return std::nullopt;
    std::size_t const second = text.find(u'.', first + 1);
    if (second == std::u16string_view::npos || second == first + 1 || second + 1 >= text.size())
        return std::nullopt;
    // Leading zeros are optional: "1.2.2024" gives day 1, month 2 and year 2024.
    long long const d = leadingNumber(text.substr(0, first));
    long long const m = leadingNumber(text.substr(first + 1, second - first - 1));
    long long const y = leadingNumber(text.substr(second + 1));
    // Tested before the casts below, so an oversized number is refused here and not narrowed into
    // a plausible one.
    if (d < 1 || d > 31 || m < 1 || m > 12 || y < 2000 || y > 2100)
        return std::nullopt;
    year_month_day const date{year(static_cast<int>(y)), month(static_cast<unsigned>(m)),
                              day(static_cast<unsigned>(d))};
    // 29.02.2023 is within the ranges above but fails here, while 29.02.2024 passes.
    if (!date.ok())
        return std::nullopt;
    return date;
}

StringC dateText(year_month_day const& date)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02u.%02u.%04d", static_cast<unsigned>(date.day()),
                  static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
    return StringC(std::string(buffer));
}

// The run's start day, taken on the first validation and kept for the run so that a run that
// passes midnight dates all its shipments alike.
year_month_day const& today()
{
    // A function-local static runs its initialiser once, on the first call; later calls return the
    // same day.
    static year_month_day const taken = [] {
        DateTimeC const start = CalcStartPoint();
        return year_month_day{year(start.year), month(static_cast<unsigned>(start.month)),
                              day(static_cast<unsigned>(start.day))};
    }();
    return taken;
}

// InfoPost and DialogPost are posted two days after processing, never on a weekend.
year_month_day postingDayAfter(year_month_day const& processing)
{
    // A Thursday plus two days is a Saturday and moves on to Monday; a Friday lands on Sunday and
    // moves to Monday too.
    sys_days posting = sys_days(processing) + days(2);
    while (weekday(posting) == Saturday || weekday(posting) == Sunday)
        posting += days(1);
    return year_month_day(posting);
}

// The sheets of the letter's make-up; none when the index names no make-up.
MaterialsC const* sheetsAt(int materialIndex)
{
    // nullptr covers the default index -1 as well as one past the end of MTMM; is_ok treats it
    // like a letter without sheets.
    if (materialIndex < 0 || materialIndex >= MTMM.count())
        return nullptr;
    return &MTMM[materialIndex].sheets;
}

bool fail(StringC& message, StringC const& text)
{
    // Returning false lets a check set its message and leave is_ok in one statement.
    message = text;
    return false;
}

} // namespace

dp_SendungsInfo::dp_SendungsInfo(StringC const& mandant, StringC const& sendungsart, StringC const& plz,
                                 StringC const& lkz, StringC const& dvBearbeitungstag,
                                 StringC const& einlieferungstag, StringC const& aktion,
                                 StringC const& qualifier, StringC const& uniqueProcessName,
                                 StringC const& dokument, bool isExtraSimplex, StringC const& buchungstext,
                                 int materialIndex)
    : Mandant(mandant), Sendungsart(sendungsart), PLZ(plz), LKZ(lkz), DVBearbeitungstag(dvBearbeitungstag),
      Einlieferungstag(einlieferungstag), Aktion(aktion), Qualifier(qualifier),
      UniqueProcessName(uniqueProcessName), Dokument(dokument), Buchungstext(buchungstext),
      IsExtraSimplex(isExtraSimplex), MaterialIndex(materialIndex)
{
}

void dp_SendungsInfo::setPrz(int behaelterPrez, int palettenPrez)
{
    BehaelterPrez = behaelterPrez;
    PalettenPrez = palettenPrez;
}

void dp_SendungsInfo::setKonsolidierer(StringC const& konsolidierer, StringC const& leitregion,
                                       int softwareKonsolidiererFileID, int sammlungsNr,
                                       float konsolidierRabatt, float konsolidierAufwand)
{
    Konsolidierer = konsolidierer;
    Leitregion = leitregion;
    SoftwareKonsolidiererFileID = softwareKonsolidiererFileID;
    SammlungsNr = sammlungsNr;
    KonsolidierRabatt = konsolidierRabatt;
    KonsolidierAufwand = konsolidierAufwand;
}

bool check_Datum(StringC text)
{
    return readDate(text.view()).has_value();
}

bool dp_SendungsInfo::is_ok(StringC& message)
{
    if (Mandant.is_null())
        return fail(message, u"DPDV-Freimachung: Das Feld Mandant ist nicht belegt");
    if (Sendungsart.is_null())
        return fail(message, u"DPDV-Freimachung: Das Feld Sendungsart ist nicht belegt");
    MaterialsC const* sheets = sheetsAt(MaterialIndex);
    if (sheets == nullptr || sheets->GetTotalNo() < 1)
        return fail(message, u"DPDV-Freimachung: Die Anzahl Blaetter ist kleiner als eins");
    if (sheets->GetTotalWeight() <= 0)
        return fail(message, u"DPDV-Freimachung: Das Gewicht ist kleiner/gleich null");

    // Missing dates are filled before the checks below, which so treat given and supplied dates
    // alike.
    if (DVBearbeitungstag.is_null())
        DVBearbeitungstag = dateText(today());
    if (Einlieferungstag.is_null()) {
        // INFOPOST processed on Thursday 06.06.2024 gets Monday 10.06.2024; other types get the
        // run's start day.
        bool const postedLater = Sendungsart == StringC(u"INFOPOST") || Sendungsart == StringC(u"DIALOGPOST");
        std::optional<year_month_day> const processing = readDate(DVBearbeitungstag.view());
        if (!postedLater)
            Einlieferungstag = dateText(today());
        else if (processing)
            Einlieferungstag = dateText(postingDayAfter(*processing));
    }
    // An unreadable processing date may have left Einlieferungstag empty above, so this test comes
    // first and names the real cause.
    std::optional<year_month_day> const processing = readDate(DVBearbeitungstag.view());
    if (!processing)
        return fail(message, u"DPDV-Freimachung: Das DV-Bearbeitungsdatum ist falsch (DD.MM.YYYY)");
    std::optional<year_month_day> const posting = readDate(Einlieferungstag.view());
    if (!posting)
        return fail(message, u"DPDV-Freimachung: Das Einlieferungssdatum ist falsch (DD.MM.YYYY)");
    // Compared with the run's start day, so a date of that day still passes after midnight.
    if (*processing < today())
        return fail(message, u"DPDV-Freimachung: Das DV-Bearbeitungsdatum liegt in der Vergangenheit");
    if (*posting < today())
        return fail(message, u"DPDV-Freimachung: Das Einlieferungssdatum liegt in der Vergangenheit");
    // Posting on the processing day itself is allowed.
    if (*posting < *processing)
        return fail(message, u"DPDV-Freimachung: Das Einlieferungssdatum liegt vor dem DV-Bearbeitungsdatum");

    if ((Sendungsart == StringC(u"INFOBRIEF") || Sendungsart == StringC(u"INFOPOST")) && Aktion.is_null())
        return fail(message, StringC(u"DPDV-Freimachung: Es wurde ein ") + Sendungsart +
                                 StringC(u" Dokument gefunden, das keiner Aktion zugeornet wurde"));

    // Normalised first, so that " de" and "DE" reach the tests below as the same text.
    LKZ.trim();
    LKZ.to_upper();
    if (LKZ.view().starts_with(u"*"))
        return fail(message, StringC(u"DPDV-Freimachung: Das LKZ ") + LKZ + StringC(u" ist nicht gueltig"));
    // A foreign code ends the validation here; the postcode rules below hold for Germany only,
    // which an empty code also means.
    if (!LKZ.is_null() && !GlDeutschlandLKZs.holds(LKZ))
        return true;

    // The leading zero drops out: "01067" gives 1067 and passes, "00999" gives 999 and fails as
    // region 00, and an empty or non-numeric text gives 0.
    long long const postcode = leadingNumber(PLZ.view());
    if (postcode == 0)
        return fail(message, u"DPDV-Freimachung: Die Postleitzahl 00000 gibt es nicht");
    if (postcode < 1000)
        return fail(message, u"DPDV-Freimachung: Die Leitregion 00 gibt es nicht");
    return true;
}
