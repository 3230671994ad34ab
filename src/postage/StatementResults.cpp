/*
 * Flushes and compares reports and supplies small text helpers. The order-document identifier is
 * assembled piece by piece, its numbers going through digits and from there to FillText, which
 * pads them to fixed widths.
 */
#include "postage/StatementResults.h"

#include "core/DateTimeC.h"
#include "core/EventLogC.h"
#include "postage/PostageState.h"

namespace {

constexpr int kEaidMinimumLength = 17;
constexpr int kFirstDash = 10;
constexpr int kSecondDash = 15;

// Pads in front with zeros and never cuts: 7 at width 4 gives "0007", 12345 stays "12345".
StringC digits(int value, int width)
{
    return FillText(StringC(value, 10), width, u'0', 0);
}

} // namespace

void dp_ProtokollC::flush()
{
    Protokoll.flush();
    Sendungsart.flush();
    Typ.flush();
    ID.flush();
}

bool dp_ProtokolleC::istBekannt(const dp_ProtokollC& report) const
{
    for (int i = 0; i < count(); ++i) {
        const dp_ProtokollC& known = (*this)[i];
        if ((known.ID == report.ID && known.Typ == report.Typ && known.Sendungsart == report.Sendungsart) ||
            known.Protokoll == report.Protokoll)
            return true;
    }
    return false;
}

bool isEAID(StringC const& text)
{
    // The length test must come first, since it makes indexes 10 and 15 valid; 17 characters also
    // leave at least one after the second dash.
    return text.length() >= kEaidMinimumLength && text[kFirstDash] == u'-' && text[kSecondDash] == u'-';
}

bool isDate(StringC const& text)
{
    DateTimeC date;
    if (!date.setDate(text))
        return false;
    return date.year >= 1000 && date.year <= 9999 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= 31;
}

StringC FillText(StringC text, int width, char16_t fill, int side)
{
    if (text.length() >= width)
        return text;
    const StringC padding(fill, width - text.length());
    return side == 0 ? padding + text : text + padding;
}

StringC Bilde_XMLKennzeichen(StringC const& customerNo, int number)
{
    // One clock reading serves date and time, so the two cannot fall on different sides of
    // midnight. 9:07:03 and 45 ms become "090703045".
    const DateTimeC now = EventLogC::currentTime();
    const StringC& communication = PostageState.KommunikationsEKP;
    StringC id(u"AM_");
    id += communication.is_used() ? communication : customerNo;
    id += u'_';
    id += digits(now.year, 4) + digits(now.month, 2) + digits(now.day, 2);
    id += u'_';
    id += digits(now.hour, 2) + digits(now.minute, 2) + digits(now.second, 2) + digits(now.millisecond, 3);
    id += u'_';
    if (communication.is_used()) {
        id += customerNo;
        id += u'#';
    }
    id += digits(number, 4);
    return id;
}
