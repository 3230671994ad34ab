// Dates and times. The calendar fields are kept as plain integers; everything that needs the
// local time zone asks the platform (mktime, localtime), and every local-time breakdown is made
// under one program-wide mutex because the platform hands back one shared result. Conversions
// between zones work on the true instant of the value (its fields read as UTC, shifted by its
// offset), so they are right in summer as well as in winter and do not depend on the season of
// the moment the program runs.
#include "core/DateTimeC.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include "core/StringC_numbers.h"

namespace {

// The one lock around the platform's local-time breakdown; its result is shared program-wide.
std::mutex date_mtx;

constexpr std::int64_t secondsPerDay = 86'400;
constexpr std::int64_t microsecondsPerDay = 86'400'000'000LL;
// Day arithmetic reads a date at this hour: far enough from midnight that a daylight-saving
// shift can never move the instant into another day.
constexpr int dayArithmeticHour = 11;

constexpr std::array<const char16_t*, 12> englishMonths = {
    u"January", u"February", u"March",     u"April",   u"May",      u"June",
    u"July",    u"August",   u"September", u"October", u"November", u"December"};
constexpr std::array<const char16_t*, 12> germanMonths = {
    u"Januar", u"Februar", u"M\u00e4rz", u"April",   u"Mai",      u"Juni",
    u"Juli",   u"August",  u"September", u"Oktober", u"November", u"Dezember"};
// Index 0 and 7 both name Sunday: callers count the week either from 0 or up to 7.
constexpr std::array<const char16_t*, 8> englishDays = {u"Sunday",   u"Monday", u"Tuesday",  u"Wednesday",
                                                        u"Thursday", u"Friday", u"Saturday", u"Sunday"};
// Saturday is "Sonnabend": printed letters carry it and customers expect it.
constexpr std::array<const char16_t*, 8> germanDays = {u"Sonntag",    u"Montag",  u"Dienstag",  u"Mittwoch",
                                                       u"Donnerstag", u"Freitag", u"Sonnabend", u"Sonntag"};

std::u16string_view view(const StringC& text)
{
    return {text.wc_str(), static_cast<std::size_t>(text.length())};
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isTrimmed(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

std::u16string trimmed(std::u16string_view text)
{
    while (!text.empty() && isTrimmed(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isTrimmed(text.back()))
        text.remove_suffix(1);
    return std::u16string(text);
}

// A field of a date or time text, read like every number of the program (leading blanks, sign).
int field(std::u16string_view text, std::size_t pos, std::size_t count)
{
    return static_cast<int>(stringc_detail::leadingLong(text.substr(pos, count)));
}

void appendNumber(std::u16string& out, long long value, int width)
{
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (value < 0)
        out += u'-';
    for (int i = static_cast<int>(digits.size()); i < width; ++i)
        out += u'0';
    out.append(digits.begin(), digits.end());
}

std::u16string number(long long value, int width = 0)
{
    std::u16string out;
    appendNumber(out, value, width);
    return out;
}

// --- the platform's clock and zone ----------------------------------------------------------

// Without TZ the C library re-reads the zone file's status on every mktime and localtime, a
// file-system call per date. Naming that same default zone file in TZ once loads the very same
// rules, and from then on each call only sees that TZ has not changed. A TZ set by the caller
// is left as it is.
void pinLocalZone()
{
    static const bool pinned = [] {
        if (std::getenv("TZ") == nullptr)
            setenv("TZ", ":/etc/localtime", 0);
        tzset();
        return true;
    }();
    (void)pinned;
}

std::optional<std::tm> breakdownLocal(std::time_t instant)
{
    pinLocalZone();
    std::lock_guard lock(date_mtx);
    // tzset as localtime would do, so a TZ changed meanwhile is still seen.
    tzset();
    std::tm broken{};
    if (localtime_r(&instant, &broken) == nullptr)
        return std::nullopt;
    return broken;
}

std::tm breakdownUTC(std::time_t instant)
{
    std::tm broken{};
    gmtime_r(&instant, &broken);
    return broken;
}

// mktime, with its one failure told apart from the instant one second before 1970.
std::optional<std::time_t> readLocal(std::tm& broken)
{
    pinLocalZone();
    errno = 0;
    std::time_t instant = std::mktime(&broken);
    if (instant == static_cast<std::time_t>(-1) && errno != 0)
        return std::nullopt;
    return instant;
}

std::tm brokenFields(const DateTimeC& value, int hour, int minute, int second, int isdst)
{
    std::tm broken{};
    broken.tm_mday = value.day;
    broken.tm_mon = value.month - 1;
    broken.tm_year = value.year - 1900;
    broken.tm_hour = hour;
    broken.tm_min = minute;
    broken.tm_sec = second;
    broken.tm_isdst = isdst;
    return broken;
}

bool currentlyDaylightSaving()
{
    auto now = breakdownLocal(std::time(nullptr));
    return now && now->tm_isdst > 0;
}

struct ZoneParts
{
    std::int64_t standard = 0;
    std::int64_t daylight = 0;
};

// The local zone at an instant, as minutes to add to local time to reach UTC.
ZoneParts localZoneAt(std::time_t instant, bool daylightSaving)
{
    ZoneParts zone;
    std::tm asUTC = breakdownUTC(instant);
    asUTC.tm_isdst = 0;
    if (auto read = readLocal(asUTC))
        zone.standard = (*read - instant) / 60;
    if (!daylightSaving)
        return zone;
    auto local = breakdownLocal(instant);
    if (!local)
        return zone;
    local->tm_isdst = 0;
    if (auto read = readLocal(*local))
        zone.daylight = (instant - *read) / 60;
    return zone;
}

// What the zone rules say of one local date and time: the calendar fields mktime derives and
// the zone in force at that moment.
struct LocalPlacement
{
    int weekday = 0;
    int dayOfYear = 0;
    ZoneParts zone;
};

std::optional<LocalPlacement> placeOnPlatform(const DateTimeC& value)
{
    std::tm standard = brokenFields(value, value.hour, value.minute, value.second, 0);
    std::optional<std::time_t> instant = readLocal(standard);
    std::optional<std::tm> found = instant ? breakdownLocal(*instant) : std::nullopt;
    if (!found)
        return std::nullopt;
    std::tm fields = brokenFields(value, value.hour, value.minute, value.second, found->tm_isdst);
    instant = readLocal(fields);
    if (!instant)
        return std::nullopt;
    return LocalPlacement{fields.tm_wday, fields.tm_yday + 1, localZoneAt(*instant, fields.tm_isdst > 0)};
}

// Placing a local time asks the zone rules up to six times, and documents read and write the
// same few dates over and over (run date, invoice date, due date). The last placements and local
// breakdowns are kept per thread, keyed by their fields or instant and by the TZ they were made
// under: a changed TZ empties the cache, so it answers exactly what the platform would (which
// itself reloads its rules only when TZ changes).
class ZoneRulesCache
{
  public:
    std::optional<LocalPlacement> placementOf(const DateTimeC& value)
    {
        followZone();
        const PlacementKey key{value.year, value.month, value.day, value.hour, value.minute, value.second};
        PlacementSlot& slot = placements[slotOf(key)];
        if (slot.used && slot.key == key)
            return slot.placement;
        std::optional<LocalPlacement> placed = placeOnPlatform(value);
        if (placed)
            slot = PlacementSlot{true, key, *placed};
        return placed;
    }

    std::optional<std::tm> localBreakdown(std::time_t instant)
    {
        followZone();
        BreakdownSlot& slot = breakdowns[static_cast<std::uint64_t>(instant) % slotCount];
        if (slot.used && slot.instant == instant)
            return slot.broken;
        std::optional<std::tm> broken = breakdownLocal(instant);
        if (broken)
            slot = BreakdownSlot{true, instant, *broken};
        return broken;
    }

  private:
    using PlacementKey = std::array<int, 6>;
    struct PlacementSlot
    {
        bool used = false;
        PlacementKey key{};
        LocalPlacement placement;
    };
    struct BreakdownSlot
    {
        bool used = false;
        std::time_t instant = 0;
        std::tm broken{};
    };
    static constexpr std::size_t slotCount = 64;

    void followZone()
    {
        pinLocalZone();
        const char* current = std::getenv("TZ");
        const std::string_view now = current != nullptr ? current : "";
        if (zoneKnown && now == zoneName)
            return;
        zoneName.assign(now);
        zoneKnown = true;
        placements.fill(PlacementSlot{});
        breakdowns.fill(BreakdownSlot{});
    }

    static std::size_t slotOf(const PlacementKey& key)
    {
        std::size_t hash = 0;
        for (int field : key)
            hash = hash * 31 + static_cast<unsigned>(field);
        return hash % slotCount;
    }

    std::string zoneName;
    bool zoneKnown = false;
    std::array<PlacementSlot, slotCount> placements{};
    std::array<BreakdownSlot, slotCount> breakdowns{};
};

ZoneRulesCache& zoneRulesCache()
{
    thread_local ZoneRulesCache cache;
    return cache;
}

std::optional<LocalPlacement> placementOf(const DateTimeC& value)
{
    return zoneRulesCache().placementOf(value);
}

// Calendar fields the zone conversions can place on the time line; a value without a date
// (a time of day alone) is converted as a time of day.
bool hasCalendarDate(const DateTimeC& value)
{
    return value.month >= 1 && value.month <= 12 && value.day >= 1 && value.day <= 31;
}

std::int64_t fieldsAsUTC(const DateTimeC& value)
{
    std::tm broken = brokenFields(value, value.hour, value.minute, value.second, 0);
    return timegm(&broken);
}

std::int64_t secondsOfDay(const DateTimeC& value)
{
    return (static_cast<std::int64_t>(value.hour) * 60 + value.minute) * 60 + value.second;
}

// --- reading ISO text ---------------------------------------------------------------------

bool isDateText(std::u16string_view text)
{
    auto at = [&](std::size_t index, char16_t c) { return text.size() > index && text[index] == c; };
    if (at(4, u'-') || at(2, u'-'))
        return true;
    if (at(2, u':'))
        return false;
    if ((text.size() >= 7 && text[6] == u',') || (text.size() >= 9 && text[8] == u','))
        return false;
    if (text.find_first_of(u"Z-+") != std::u16string_view::npos)
        return false;
    if (text.size() >= 4 && text.size() <= 6)
        return false;
    return text.size() == 8;
}

void splitZone(std::u16string& time, std::u16string& zone)
{
    auto cut = time.find_first_of(u"+-Z ");
    if (cut == std::u16string::npos)
        return;
    if (zone.empty())
        zone = trimmed(std::u16string_view(time).substr(cut));
    time.erase(cut);
}

const char16_t* zoneOffsetOf(std::u16string_view abbreviation)
{
    for (int i = 0; i < DATETIME_TimeZonesSize; ++i)
        if (abbreviation == DATETIME_TimeZones[i].abbreviation)
            return DATETIME_TimeZones[i].offset;
    return nullptr;
}

// --- writing templates --------------------------------------------------------------------

void replaceAll(std::u16string& text, std::u16string_view token, std::u16string_view by)
{
    for (auto at = text.find(token); at != std::u16string::npos; at = text.find(token, at + by.size()))
        text.replace(at, token.size(), by);
}

const char16_t* nameOf(const auto& names, int index)
{
    if (index < 0 || index >= static_cast<int>(names.size()))
        return u"";
    return names[static_cast<std::size_t>(index)];
}

// Weekday of the first day of a week count (0 Sunday ... 6 Saturday) turned into the shift that
// makes the first Monday-to-Sunday week with at least four days week 1.
int weekShift(int weekdayOfFirst)
{
    if (weekdayOfFirst >= 1 && weekdayOfFirst <= 4)
        return weekdayOfFirst - 1;
    return weekdayOfFirst - 8;
}

std::int64_t gregorianMicroseconds(const DateTimeC& value)
{
    // Day, month and year are checked in this order so that an unset value always reports its day.
    boost::gregorian::greg_day day(static_cast<unsigned short>(std::clamp(value.day, 0, 0xFFFF)));
    boost::gregorian::greg_month month(static_cast<unsigned short>(std::clamp(value.month, 0, 0xFFFF)));
    boost::gregorian::greg_year year(static_cast<unsigned short>(std::clamp(value.year, 0, 0xFFFF)));
    boost::gregorian::date date(year, month, day);
    std::int64_t count = static_cast<std::int64_t>(date.day_number()) * microsecondsPerDay;
    count += secondsOfDay(value) * 1'000'000;
    return count + static_cast<std::int64_t>(value.millisecond) * 1000;
}

} // namespace

// --- free functions -----------------------------------------------------------------------

std::tm* localtime_ts(long* time)
{
    std::lock_guard lock(date_mtx);
    std::time_t instant = *time;
    return std::localtime(&instant);
}

bool isDateNotTime(const StringC& text)
{
    return isDateText(view(text));
}

void separateTimeZone(StringC& time, StringC& zone)
{
    std::u16string time_text(view(time));
    std::u16string zone_text(view(zone));
    splitZone(time_text, zone_text);
    time = StringC(time_text);
    zone = StringC(zone_text);
}

bool operator<(const DateTimeC& a, const DateTimeC& b)
{
    return gregorianMicroseconds(a) < gregorianMicroseconds(b);
}
bool operator>(const DateTimeC& a, const DateTimeC& b)
{
    return gregorianMicroseconds(a) > gregorianMicroseconds(b);
}
bool operator<=(const DateTimeC& a, const DateTimeC& b)
{
    return gregorianMicroseconds(a) <= gregorianMicroseconds(b);
}
bool operator>=(const DateTimeC& a, const DateTimeC& b)
{
    return gregorianMicroseconds(a) >= gregorianMicroseconds(b);
}
bool operator==(const DateTimeC& a, const DateTimeC& b)
{
    return gregorianMicroseconds(a) == gregorianMicroseconds(b);
}
bool operator!=(const DateTimeC& a, const DateTimeC& b)
{
    return gregorianMicroseconds(a) != gregorianMicroseconds(b);
}

// --- state --------------------------------------------------------------------------------

void DateTimeC::init()
{
    *this = DateTimeC();
}

void DateTimeC::flush()
{
    *this = DateTimeC();
}

bool DateTimeC::isUsed() const
{
    return day != 0 || month != 0 || year != 0 || hour != 0 || minute != 0 || second != 0 || millisecond != 0;
}

void DateTimeC::setFromBreakdown(const std::tm& broken)
{
    day = broken.tm_mday;
    month = broken.tm_mon + 1;
    year = broken.tm_year + 1900;
    hour = broken.tm_hour;
    minute = broken.tm_min;
    second = broken.tm_sec;
    weekday = broken.tm_wday;
}

void DateTimeC::Now()
{
    timespec clock{};
    clock_gettime(CLOCK_REALTIME, &clock);
    auto broken = breakdownLocal(clock.tv_sec);
    if (!broken)
        return;
    setFromBreakdown(*broken);
    dayOfYear = broken->tm_yday + 1;
    millisecond = static_cast<int>(clock.tv_nsec / 1'000'000);
    ZoneParts zone = localZoneAt(clock.tv_sec, broken->tm_isdst > 0);
    standardOffset = zone.standard;
    daylightOffset = zone.daylight;
    zoneOffset = standardOffset + daylightOffset;
    utc = false;
}

void DateTimeC::completeDate()
{
    if (std::optional<LocalPlacement> placed = placementOf(*this)) {
        weekday = placed->weekday;
        dayOfYear = placed->dayOfYear;
        standardOffset = placed->zone.standard;
        daylightOffset = placed->zone.daylight;
    } else {
        // The platform cannot place the date: the zone is the one in force today.
        weekday = 0;
        dayOfYear = 0;
        ZoneParts zone = localZoneAt(std::time(nullptr), currentlyDaylightSaving());
        standardOffset = zone.standard;
        daylightOffset = zone.daylight;
    }
    if (utc) {
        zoneOffset = standardOffset = daylightOffset = 0;
        return;
    }
    zoneOffset = standardOffset + daylightOffset;
}

void DateTimeC::completeTime()
{
    if (utc && month == 0) {
        zoneOffset = standardOffset = daylightOffset = 0;
        return;
    }
    if (utc) {
        completeDate();
        return;
    }
    if (zoneOffset != 0)
        return;
    if (month != 0) {
        completeDate();
        return;
    }
    DateTimeC now;
    now.Now();
    zoneOffset = now.zoneOffset;
    standardOffset = now.standardOffset;
    daylightOffset = now.daylightOffset;
}

// --- reading text -------------------------------------------------------------------------

bool DateTimeC::setISODate(const StringC& date_text)
{
    std::u16string_view text = view(date_text);
    int y = 0, m = 0, d = 0;
    switch (text.size()) {
    case 8:
        y = field(text, 0, 4), m = field(text, 4, 2), d = field(text, 6, 2);
        break;
    case 10:
        if (text[4] != u'-' || text[7] != u'-')
            return false;
        y = field(text, 0, 4), m = field(text, 5, 2), d = field(text, 8, 2);
        break;
    case 6:
        // Two-digit years: 30 to 99 are the last century, 00 to 29 this one.
        y = field(text, 0, 2);
        y += y >= 30 ? 1900 : 2000;
        m = field(text, 2, 2), d = field(text, 4, 2);
        break;
    default:
        return false;
    }
    if (y < 0)
        return false;
    year = y;
    if (m < 1 || m > 12)
        return false;
    month = m;
    if (d < 1 || d > 31)
        return false;
    day = d;
    return true;
}

bool DateTimeC::setISOTime(const StringC& time_text)
{
    std::u16string_view text = view(time_text);
    auto at = [&](std::size_t index, char16_t c) { return text[index] == c; };
    int h = 0, m = 0, s = 0, ms = 0;
    switch (text.size()) {
    case 4:
        h = field(text, 0, 2), m = field(text, 2, 2);
        break;
    case 5:
        if (!at(2, u':'))
            return false;
        h = field(text, 0, 2), m = field(text, 3, 2);
        break;
    case 6:
        h = field(text, 0, 2), m = field(text, 2, 2), s = field(text, 4, 2);
        break;
    case 8:
        if (!at(2, u':') || !at(5, u':'))
            return false;
        h = field(text, 0, 2), m = field(text, 3, 2), s = field(text, 6, 2);
        break;
    case 10:
        if (!at(6, u','))
            return false;
        h = field(text, 0, 2), m = field(text, 2, 2), s = field(text, 4, 2), ms = field(text, 7, 3);
        break;
    case 12:
        if (!at(2, u':') || !at(5, u':') || !(at(8, u',') || at(8, u'.')))
            return false;
        h = field(text, 0, 2), m = field(text, 3, 2), s = field(text, 6, 2), ms = field(text, 9, 3);
        break;
    default:
        return false;
    }
    if (h < 0 || h > 23)
        return false;
    hour = h;
    if (m < 0 || m > 59)
        return false;
    minute = m;
    if (s < 0 || s > 59)
        return false;
    second = s;
    if (ms < 0 || ms > 999)
        return false;
    millisecond = ms;
    return true;
}

bool DateTimeC::setISOZone(StringC zone_text)
{
    std::u16string zone(view(zone_text));
    if (zone == u"CET")
        zone = u"+01:00";
    else if (zone == u"Z")
        zone = u"+00:00";
    else if (zone.front() != u'+' && zone.front() != u'-') {
        if (const char16_t* offset = zoneOffsetOf(zone))
            zone = offset;
    }
    if (zone.front() != u'+' && zone.front() != u'-')
        zone.insert(zone.begin(), u'+');
    int hours = 0, minutes = 0;
    switch (zone.size()) {
    case 3:
        hours = field(zone, 1, 2);
        break;
    case 5:
        hours = field(zone, 1, 2), minutes = field(zone, 3, 2);
        break;
    case 6:
        if (zone[3] != u':')
            return false;
        hours = field(zone, 1, 2), minutes = field(zone, 4, 2);
        break;
    default:
        return false;
    }
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59)
        return false;
    std::int64_t total = hours * 60 + minutes;
    zoneOffset = zone.front() == u'-' ? total : -total;
    // A text that names its zone says whether it is UTC: "Z" and +00:00 are, every other
    // offset is not, whatever the value held before.
    utc = zoneOffset == 0;
    if (utc)
        standardOffset = daylightOffset = 0;
    return true;
}

bool DateTimeC::setISO(const StringC& text)
{
    zoneOffset = standardOffset = daylightOffset = 0;
    StringC upper(text);
    upper.to_upper();
    upper.trim();
    std::u16string_view work = view(upper);

    // Trailing letters are a zone name ("CET", "Z"); a numeric zone stays with the time.
    std::size_t digits_end = work.size();
    while (digits_end > 0 && !isDigit(work[digits_end - 1]))
        --digits_end;
    std::u16string zone = trimmed(work.substr(digits_end));
    std::u16string rest = trimmed(work.substr(0, digits_end));

    std::u16string date, time;
    if (auto at = rest.find(u'T'); at != std::u16string::npos)
        date = rest.substr(0, at), time = rest.substr(at + 1);
    else if (auto blank = rest.find(u' '); blank != std::u16string::npos)
        date = rest.substr(0, blank), time = rest.substr(blank + 1);
    else if (isDateText(rest))
        date = rest;
    else
        time = rest;

    if (!date.empty() && !setISODate(StringC(date)))
        return false;
    if (time.empty()) {
        if (!date.empty())
            completeDate();
        return !date.empty();
    }
    splitZone(time, zone);
    bool time_ok = setISOTime(StringC(time));
    // The derived fields follow the date and time just read, so that the zone is the one in
    // force at that moment of that day.
    if (!date.empty())
        completeDate();
    if (!time_ok)
        return false;
    if (!zone.empty())
        return setISOZone(StringC(zone));
    completeTime();
    return true;
}

bool DateTimeC::setDate(const StringC& text)
{
    std::u16string_view work = view(text);
    if (work.find(u'.') == std::u16string_view::npos)
        return setISO(text);
    if (work.size() <= 7)
        return false;

    std::vector<std::u16string> parts;
    for (std::size_t start = 0;;) {
        std::size_t point = work.find(u'.', start);
        parts.emplace_back(work.substr(start, point == std::u16string_view::npos ? point : point - start));
        if (point == std::u16string_view::npos)
            break;
        start = point + 1;
    }
    // A year in front (2024.03.07) is not this form: let the ISO reader judge it.
    if (parts.size() == 3 && parts[0].size() > parts[2].size())
        return setISO(text);

    std::vector<std::u16string> fields;
    for (const auto& part : parts)
        if (auto value = trimmed(part); !value.empty())
            fields.push_back(std::move(value));
    if (fields.size() < 3)
        return false;
    int d = field(fields[0], 0, std::u16string::npos);
    int m = field(fields[1], 0, std::u16string::npos);
    int y = field(fields[2], 0, std::u16string::npos);
    if (d < 1 || d > 31 || m < 1 || m > 12 || y < 0)
        return false;
    day = d;
    month = m;
    year = y < 100 ? y + 2000 : y;
    zoneOffset = 0;
    completeDate();
    return true;
}

bool DateTimeC::setTime(const StringC& text)
{
    std::u16string_view work = view(text);
    if (!work.empty() && work.front() == u'T')
        work.remove_prefix(1);

    // Milliseconds are a fraction: cut to three digits and filled up on the right ("5" is 500).
    auto milliseconds = [](std::u16string_view digits) {
        std::u16string three(digits.substr(0, 3));
        three.resize(3, u'0');
        return field(three, 0, 3);
    };
    int h = 0, m = 0, s = 0, ms = 0;
    if (work.find(u':') != std::u16string_view::npos) {
        std::vector<std::u16string_view> parts;
        for (std::size_t start = 0;;) {
            std::size_t colon = work.find(u':', start);
            auto part = work.substr(start, colon == std::u16string_view::npos ? colon : colon - start);
            if (!part.empty())
                parts.push_back(part);
            if (colon == std::u16string_view::npos)
                break;
            start = colon + 1;
        }
        if (parts.size() > 0)
            h = field(parts[0], 0, std::u16string_view::npos);
        if (parts.size() > 1)
            m = field(parts[1], 0, std::u16string_view::npos);
        if (parts.size() > 2) {
            auto comma = parts[2].find(u',');
            s = field(parts[2].substr(0, comma), 0, std::u16string_view::npos);
            if (comma != std::u16string_view::npos)
                ms = milliseconds(parts[2].substr(comma + 1));
        }
        if (parts.size() > 3)
            ms = milliseconds(parts[3]);
    } else {
        auto pair = [&](std::size_t at) { return work.size() >= at + 2 ? field(work, at, 2) : 0; };
        h = pair(0), m = pair(2), s = pair(4);
        std::u16string_view rest = work.size() > 6 ? work.substr(6) : std::u16string_view();
        while (!rest.empty() && rest.back() == u' ')
            rest.remove_suffix(1);
        ms = milliseconds(rest);
    }
    // 24:00 and a leap second are accepted here: times of day come from data as well.
    if (h < 0 || h > 24 || m < 0 || m > 60 || s < 0 || s > 60 || ms < 0 || ms > 999)
        return false;
    hour = h;
    minute = m;
    second = s;
    millisecond = ms;
    zoneOffset = 0;
    completeTime();
    return true;
}

// --- writing text -------------------------------------------------------------------------

StringC DateTimeC::getISO(bool date, bool time, bool zone, bool separators)
{
    std::u16string out;
    if (date) {
        appendNumber(out, year, 0);
        if (separators)
            out += u'-';
        appendNumber(out, month, 2);
        if (separators)
            out += u'-';
        appendNumber(out, day, 2);
        if (time)
            out += u'T';
    }
    if (time) {
        appendNumber(out, hour, 2);
        if (separators)
            out += u':';
        appendNumber(out, minute, 2);
        if (separators)
            out += u':';
        appendNumber(out, second, 2);
    }
    if (zone) {
        if (!utc && zoneOffset == 0)
            completeTime();
        if (zoneOffset == 0) {
            out += u'Z';
        } else {
            // The offset counts towards UTC, the text away from it.
            out += zoneOffset < 0 ? u'+' : u'-';
            std::int64_t magnitude = zoneOffset < 0 ? -zoneOffset : zoneOffset;
            appendNumber(out, magnitude / 60, 2);
            if (separators)
                out += u':';
            appendNumber(out, magnitude % 60, 2);
        }
    }
    return StringC(out);
}

StringC DateTimeC::GetAsString(const StringC& pattern) const
{
    std::u16string out(view(pattern));
    std::u16string year_text = number(year);
    std::u16string short_year = year_text.size() > 2 ? year_text.substr(2) : year_text;
    std::u16string last_digit = year_text.size() > 3 ? year_text.substr(3) : year_text;
    replaceAll(out, u"$YYYY$", year_text);
    replaceAll(out, u"$YY$", short_year);
    replaceAll(out, u"$Y$", last_digit);
    replaceAll(out, u"$MM$", number(month, 2));
    replaceAll(out, u"$MONTH$", nameOf(englishMonths, month - 1));
    replaceAll(out, u"$MONAT$", nameOf(germanMonths, month - 1));
    replaceAll(out, u"$DD$", number(day, 2));
    replaceAll(out, u"$WD$", number(weekday));
    replaceAll(out, u"$DAY$", nameOf(englishDays, weekday));
    replaceAll(out, u"$TAG$", nameOf(germanDays, weekday));
    replaceAll(out, u"$HOUR$", number(hour, 2));
    replaceAll(out, u"$MIN$", number(minute, 2));
    replaceAll(out, u"$SEC$", number(second, 2));
    replaceAll(out, u"$MSEC$", number(millisecond, 3));
    return StringC(out);
}

StringC DateTimeC::DateTimeAsJFString() const
{
    std::u16string out = number(year) + number(month, 2) + number(day, 2) + u' ';
    out += number(hour, 2) + u':' + number(minute, 2) + u':' + number(second, 2);
    return StringC(out);
}

StringC DateTimeC::DateTimeAsString() const
{
    std::u16string out = number(day, 2) + u'.' + number(month, 2) + u'.' + number(year) + u' ';
    out += number(hour, 2) + u':' + number(minute, 2) + u':' + number(second, 2);
    return StringC(out);
}

StringC DateTimeC::DateTimeAsDirName() const
{
    std::u16string out = number(year) + number(month, 2) + number(day, 2);
    out += number(hour, 2) + number(minute, 2) + number(second, 2) + number(millisecond, 3);
    return StringC(out);
}

// --- calendar -----------------------------------------------------------------------------

bool DateTimeC::isLeapYear() const
{
    if (year % 400 == 0)
        return true;
    if (year % 100 == 0)
        return false;
    return year % 4 == 0;
}

int DateTimeC::getNumberOfDaysInMonth() const
{
    if (month < 1 || month > 12)
        return 0;
    if (month == 2 && isLeapYear())
        return 29;
    return DaysAtMonth[month];
}

int DateTimeC::getNumberOfDaysInYear() const
{
    return isLeapYear() ? 366 : 365;
}

int DateTimeC::getWeekOfMonth() const
{
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return 0;
    DateTimeC first = *this;
    first.day = 1;
    first.completeDate();
    int a = day + weekShift(first.weekday);
    return a <= 0 ? 0 : (a - 1) / 7 + 1;
}

int DateTimeC::getWeekOfYear()
{
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return 0;
    if (dayOfYear == 0)
        completeDate();
    DateTimeC january;
    january.year = year;
    january.month = 1;
    january.day = 1;
    january.completeDate();
    int shift = weekShift(january.weekday);
    int e = dayOfYear + shift;
    if (e <= 0) {
        DateTimeC december;
        december.year = year - 1;
        december.month = 12;
        december.day = 31;
        return december.getWeekOfYear();
    }
    int f = (e - 1) / 7;
    if (f == 52)
        return shift == 3 ? 53 : 1; // a 53rd week exists only in a year that begins on a Thursday
    return f + 1;
}

std::int64_t DateTimeC::elevenOClockInstant() const
{
    std::tm broken = brokenFields(*this, dayArithmeticHour, 0, 0, currentlyDaylightSaving() ? 1 : 0);
    return readLocal(broken).value_or(0);
}

void DateTimeC::shiftByDays(int days)
{
    std::tm broken = brokenFields(*this, dayArithmeticHour, 0, 0, currentlyDaylightSaving() ? 1 : 0);
    auto instant = readLocal(broken);
    if (!instant)
        return;
    if (auto shifted = breakdownLocal(*instant + days * secondsPerDay))
        setFromBreakdown(*shifted);
}

void DateTimeC::AddDay()
{
    shiftByDays(1);
}

void DateTimeC::MinusDay()
{
    shiftByDays(-1);
}

int DateTimeC::GetDiffDays(const DateTimeC& other) const
{
    // Whole days counted downwards, so that dates on both sides of 1970 count alike.
    auto day_number = [](std::int64_t instant) {
        std::int64_t quotient = instant / secondsPerDay;
        return instant % secondsPerDay < 0 ? quotient - 1 : quotient;
    };
    return static_cast<int>(day_number(elevenOClockInstant()) - day_number(other.elevenOClockInstant()));
}

int DateTimeC::compareDate(const DateTimeC& other) const
{
    auto sign = [](int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); };
    if (int c = sign(year, other.year))
        return c;
    if (int c = sign(month, other.month))
        return c;
    return sign(day, other.day);
}

int DateTimeC::GetSecondValue() const
{
    return ((day * 24 + hour) * 60 + minute) * 60 + second;
}

std::int64_t DateTimeC::GetMilSecondValue() const
{
    std::int64_t seconds = ((static_cast<std::int64_t>(day) * 24 + hour) * 60 + minute) * 60 + second;
    return seconds * 1000 + millisecond;
}

// --- zones --------------------------------------------------------------------------------

void DateTimeC::toUTC()
{
    if (utc)
        return;
    if (zoneOffset == 0)
        completeTime();
    if (hasCalendarDate(*this)) {
        setFromBreakdown(breakdownUTC(fieldsAsUTC(*this) + zoneOffset * 60));
    } else {
        std::tm broken = breakdownUTC(secondsOfDay(*this) + zoneOffset * 60);
        hour = broken.tm_hour, minute = broken.tm_min, second = broken.tm_sec;
        day = month = year = weekday = 0;
    }
    zoneOffset = standardOffset = daylightOffset = 0;
    utc = true;
}

void DateTimeC::toLocal()
{
    if (!utc && zoneOffset == 0)
        completeTime();
    if (hasCalendarDate(*this)) {
        if (auto local = zoneRulesCache().localBreakdown(fieldsAsUTC(*this) + zoneOffset * 60))
            setFromBreakdown(*local);
    } else {
        DateTimeC now;
        now.Now();
        std::tm broken = breakdownUTC(secondsOfDay(*this) + (zoneOffset - now.zoneOffset) * 60);
        hour = broken.tm_hour, minute = broken.tm_min, second = broken.tm_sec;
        day = month = year = weekday = 0;
    }
    zoneOffset = standardOffset = daylightOffset = 0;
    utc = false;
    completeTime();
}
