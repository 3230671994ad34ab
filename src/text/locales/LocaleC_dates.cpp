// Dates and times written through picture clauses. A picture is read left to right: a pattern
// letter takes the run of the same letter that follows it (up to its longest form), a few
// punctuation characters are copied, quoted text is copied without its apostrophes, and anything
// else makes the picture invalid. Every blank of the result becomes a no-break space, so that a
// date never breaks across lines where it is laid out.
#include "text/locales/LocaleC.h"

#include <string>
#include <string_view>

#include "core/DateTimeC.h"
#include "text/locales/LocaleException.h"

namespace {

constexpr char16_t kNoBreakSpace = u'\u00A0';

// The picture names and the pattern of the locale each stands for.
enum class PatternSize { full, long_, med, short_ };

struct PictureName
{
    std::u16string_view name;
    bool date; // else a time pattern
    PatternSize size;
};

// The names are compared exactly; "date.default{}" is the medium pattern.
constexpr PictureName kPictureNames[] = {
    {u"date.full{}", true, PatternSize::full},     {u"date.long{}", true, PatternSize::long_},
    {u"date.medium{}", true, PatternSize::med},    {u"date.short{}", true, PatternSize::short_},
    {u"date.default{}", true, PatternSize::med},   {u"time.full{}", false, PatternSize::full},
    {u"time.long{}", false, PatternSize::long_},   {u"time.medium{}", false, PatternSize::med},
    {u"time.short{}", false, PatternSize::short_}, {u"time.default{}", false, PatternSize::med},
};

const PictureName* pictureName(const StringC& picture)
{
    for (const PictureName& row : kPictureNames)
        if (picture.view() == row.name)
            return &row;
    return nullptr;
}

template <class Patterns> const StringC& patternOf(const Patterns& patterns, PatternSize size)
{
    switch (size) {
    case PatternSize::full:
        return patterns.full;
    case PatternSize::long_:
        return patterns.long_;
    case PatternSize::med:
        return patterns.med;
    case PatternSize::short_:
        return patterns.short_;
    }
    return patterns.med;
}

// "date{...}" or "time{...}" without its frame (the closing brace only when the text ends with it).
StringC unframed(const StringC& picture)
{
    std::u16string_view inner = picture.view().substr(5);
    if (!inner.empty() && inner.back() == u'}')
        inner.remove_suffix(1);
    return StringC(inner);
}

bool framedAs(const StringC& picture, std::u16string_view frame)
{
    return picture.view().starts_with(frame);
}

[[noreturn]] void invalidPicture(const StringC& picture)
{
    throw LocaleException::of(LocaleException::InvalidPattern, picture);
}

StringC withNoBreakSpaces(std::u16string& text)
{
    for (char16_t& c : text)
        if (c == u' ')
            c = kNoBreakSpace;
    return StringC(text);
}

std::u16string numberText(long long value, int width)
{
    std::u16string digits(StringC(value, 10).view());
    if (value >= 0 && static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), u'0');
    return digits;
}

// Reads a picture: the position, the run of one letter, and the characters both formatters share.
class PictureReader
{
  public:
    explicit PictureReader(const StringC& picture) : picture_(picture), text_(picture.view()) {}

    bool done() const { return at_ >= text_.size() || ended_; }
    char16_t current() const { return text_[at_]; }
    // The run of the current letter, at most `longest` long, and steps over it.
    std::size_t takeRun(std::size_t longest)
    {
        std::size_t n = 1;
        while (n < longest && at_ + n < text_.size() && text_[at_ + n] == text_[at_])
            ++n;
        at_ += n;
        return n;
    }
    // The whole run of the current letter, and steps over it.
    std::size_t takeWholeRun() { return takeRun(text_.size()); }
    bool startsWith(std::u16string_view frame) const { return text_.substr(at_).starts_with(frame); }
    void skip(std::size_t n) { at_ += n; }
    std::u16string_view rest() const { return text_.substr(at_); }

    // Copies punctuation and quoted text; false when the current character is none of them.
    bool copyCommon(std::u16string& out)
    {
        const char16_t c = current();
        switch (c) {
        case u' ':
        case u',':
        case u'-':
        case u'.':
        case u'/':
        case u':':
            out += c;
            ++at_;
            return true;
        case u'*':
        case u'+':
        case u'?':
            out += u' ';
            ++at_;
            return true;
        case u'\'': {
            const std::size_t close = text_.find(u'\'', at_ + 1);
            if (close == std::u16string_view::npos) {
                // An unclosed literal runs to the end of the picture.
                out.append(text_.substr(at_ + 1));
                ended_ = true;
                return true;
            }
            out.append(text_.substr(at_ + 1, close - at_ - 1));
            at_ = close + 1;
            return true;
        }
        default:
            return false;
        }
    }

    [[noreturn]] void invalid() const { invalidPicture(picture_); }

  private:
    const StringC& picture_;
    std::u16string_view text_;
    std::size_t at_ = 0;
    bool ended_ = false;
};

const StringC& nameAt(const StringC* names, int count, int index)
{
    static const StringC none;
    return index >= 0 && index < count ? names[index] : none;
}

// Day, month and week: no output for a value of 0, and a run longer than the longest form is
// passed over for such a value.
void appendOptional(std::u16string& out, int value, std::size_t run, std::size_t longest,
                    PictureReader& reader)
{
    if (value == 0)
        return;
    if (run > longest)
        reader.invalid();
    out += numberText(value, run == 2 ? 2 : 0);
}

std::u16string formatDate(DateTimeC& value, const StringC& picture, const Locale_CalendarSymbolsC& calendar)
{
    std::u16string out;
    PictureReader reader(picture);
    while (!reader.done()) {
        if (reader.copyCommon(out))
            continue;
        switch (reader.current()) {
        case u'D':
            appendOptional(out, value.day, reader.takeWholeRun(), 2, reader);
            break;
        case u'J':
            switch (reader.takeWholeRun()) {
            case 1:
                out += numberText(value.dayOfYear, 0);
                break;
            case 3:
                out += numberText(value.dayOfYear, 3);
                break;
            default:
                reader.invalid();
            }
            break;
        case u'M': {
            const std::size_t run = reader.takeWholeRun();
            if (value.month == 0)
                break;
            if (run <= 2)
                appendOptional(out, value.month, run, 2, reader);
            else if (run == 3)
                out += nameAt(calendar.monthAbbreviations.data(), 12, value.month - 1).view();
            else if (run == 4)
                out += nameAt(calendar.monthNames.data(), 12, value.month - 1).view();
            else
                reader.invalid();
            break;
        }
        case u'E':
            switch (reader.takeWholeRun()) {
            case 1:
                out += numberText(value.weekday + 1, 0);
                break;
            case 3:
                out += nameAt(calendar.dayAbbreviations.data(), 7, value.weekday).view();
                break;
            case 4:
                out += nameAt(calendar.dayNames.data(), 7, value.weekday).view();
                break;
            default:
                reader.invalid();
            }
            break;
        case u'Y':
            switch (reader.takeWholeRun()) {
            case 2: {
                const std::u16string year = numberText(value.year, 0);
                out += year.size() > 2 ? year.substr(2) : std::u16string();
                break;
            }
            case 4:
                out += numberText(value.year, 0);
                break;
            default:
                reader.invalid();
            }
            break;
        case u'G':
            reader.takeRun(1);
            out += calendar.eraNames[value.year < 0 ? 0 : 1].view();
            break;
        case u'w':
            reader.takeRun(1);
            out += numberText(value.getWeekOfMonth(), 0);
            break;
        case u'W': {
            const std::size_t run = reader.takeWholeRun();
            appendOptional(out, value.getWeekOfYear(), run, 2, reader);
            break;
        }
        default:
            reader.invalid();
        }
    }
    return out;
}

// The zone as the time pictures write it: "Z" or a sign and the hours and minutes.
std::u16string zoneText(DateTimeC& value, bool separators)
{
    return std::u16string(value.getISO(false, false, true, separators).view());
}

std::u16string formatTime(DateTimeC& value, const StringC& picture, const Locale_CalendarSymbolsC& calendar)
{
    std::u16string out;
    PictureReader reader(picture);
    auto hourLike = [&](int shown) {
        const std::size_t run = reader.takeWholeRun();
        if (run > 2)
            reader.invalid();
        out += numberText(shown, run == 2 ? 2 : 0);
    };
    while (!reader.done()) {
        if (reader.copyCommon(out))
            continue;
        switch (reader.current()) {
        case u'H':
            hourLike(value.hour == 24 ? 0 : value.hour);
            break;
        case u'K':
            hourLike(value.hour == 0 ? 24 : value.hour);
            break;
        case u'h':
            hourLike(value.hour % 12 == 0 ? 12 : value.hour % 12);
            break;
        case u'k':
            hourLike(value.hour % 12);
            break;
        case u'M':
            hourLike(value.minute);
            break;
        case u'S':
            hourLike(value.second);
            break;
        case u'F':
            if (reader.takeWholeRun() != 3)
                reader.invalid();
            out += numberText(value.millisecond, 3);
            break;
        case u'A':
            reader.takeRun(1);
            out += calendar.meridiemNames[value.hour < 12 ? 0 : 1].view();
            break;
        case u'Z': {
            reader.takeRun(1);
            const std::u16string zone = zoneText(value, true);
            out += u"GMT";
            if (zone != u"Z")
                out += zone;
            break;
        }
        case u'z':
            out += zoneText(value, reader.takeRun(2) == 2);
            break;
        default:
            reader.invalid();
        }
    }
    return out;
}

DateTimeC parsedValue(const StringC& text)
{
    DateTimeC value;
    if (!value.setISO(text))
        throw LocaleException::of(LocaleException::NotIsoDateTime);
    return value;
}

} // namespace

// ---- on values

StringC LocaleC::getDateOutput(DateTimeC& value, const StringC& picture, bool toLocal) const
{
    if (picture.is_null())
        return StringC();
    if (toLocal)
        value.toLocal();
    std::u16string out = formatDate(value, picture, calendarSymbols);
    return withNoBreakSpaces(out);
}

StringC LocaleC::getTimeOutput(DateTimeC& value, const StringC& picture, bool toLocal) const
{
    if (picture.is_null())
        return StringC();
    if (toLocal)
        value.toLocal();
    std::u16string out = formatTime(value, picture, calendarSymbols);
    return withNoBreakSpaces(out);
}

StringC LocaleC::getDateTimeOutput(DateTimeC& value, const StringC& picture, DateTimeE kind,
                                   bool toLocal) const
{
    if (toLocal)
        value.toLocal();
    if (picture.is_null())
        return StringC();
    if (kind == DateTimeDateOnly)
        return getDateOutput(value, picture, false);
    if (kind == DateTimeTimeOnly)
        return getTimeOutput(value, picture, false);

    std::u16string out;
    PictureReader reader(picture);
    while (!reader.done()) {
        if (reader.copyCommon(out))
            continue;
        const bool date = reader.startsWith(u"date{");
        if (!date && !reader.startsWith(u"time{"))
            reader.invalid();
        reader.skip(5);
        // The sub-picture runs to the first '}' outside quoted text, or to the end.
        const std::u16string_view rest = reader.rest();
        std::size_t end = 0;
        for (bool quoted = false; end < rest.size() && (quoted || rest[end] != u'}'); ++end)
            if (rest[end] == u'\'')
                quoted = !quoted;
        const StringC sub(rest.substr(0, end));
        out += (date ? getDateOutput(value, sub, false) : getTimeOutput(value, sub, false)).view();
        reader.skip(end < rest.size() ? end + 1 : end);
    }
    return withNoBreakSpaces(out);
}

// ---- on ISO texts

StringC LocaleC::getDateTimeInput(const StringC& dateTime, const StringC&) const
{
    return dateTime;
}

StringC LocaleC::getDateOutput(const StringC& date, const StringC& picture, bool toLocal) const
{
    if (picture.is_null())
        return date;
    StringC selected = picture;
    if (framedAs(picture, u"date{"))
        selected = unframed(picture);
    else if (const PictureName* named = pictureName(picture); named != nullptr && named->date)
        selected = patternOf(datePatterns, named->size);
    DateTimeC value = parsedValue(date);
    return getDateOutput(value, selected, toLocal);
}

StringC LocaleC::getTimeOutput(const StringC& time, const StringC& picture, bool toLocal) const
{
    if (picture.is_null())
        return time;
    StringC selected = picture;
    if (framedAs(picture, u"time{"))
        selected = unframed(picture);
    else if (const PictureName* named = pictureName(picture); named != nullptr && !named->date)
        selected = patternOf(timePatterns, named->size);
    DateTimeC value = parsedValue(time);
    return getTimeOutput(value, selected, toLocal);
}

StringC LocaleC::getDateTimeOutput(const StringC& dateTime, const StringC& picture, DateTimeE kind,
                                   bool toLocal) const
{
    if (picture.is_null())
        return dateTime;
    StringC selected = picture;
    DateTimeE selectedKind = kind;
    const PictureName* named = pictureName(picture);
    if (named != nullptr) {
        selected = named->date ? patternOf(datePatterns, named->size) : patternOf(timePatterns, named->size);
        // A combined call writes a named pattern as the date or time it is.
        if (kind != DateTimeDateOnly && kind != DateTimeTimeOnly)
            selectedKind = named->date ? DateTimeDateOnly : DateTimeTimeOnly;
    } else if ((framedAs(picture, u"date{") || framedAs(picture, u"time{")) &&
               (kind == DateTimeDateOnly || kind == DateTimeTimeOnly)) {
        selected = unframed(picture);
    }
    // A combined call keeps "date{...}" and "time{...}" whole: the combined picture reads them as
    // its sub-pictures, and more than one of them may follow.
    DateTimeC value = parsedValue(dateTime);
    return getDateTimeOutput(value, selected, selectedKind, toLocal);
}
