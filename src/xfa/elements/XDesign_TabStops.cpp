/*
 * Reads tab stops and the tab interval from HTML attributes and converts them to and from the form
 * the text layout uses. setFromHTMLAttribute goes through the attributes in order; a stop list
 * replaces the stops read before it, so the last list wins, and an interval replaces the last one
 * only if it is large enough. The layout needs an interval above kMinInterval, which
 * settingInterval and readInterval both check before a value is stored. setFromContentTabStops
 * copies its source as it is, so the source must already keep the order and the interval limit.
 */
#include "xfa/elements/XDesign_TabStops.h"

#include "config/PDFSettingsC.h"
#include "core/EventLogC.h"
#include "core/StringC.h"
#include "core/XML_AttributList.h"
#include "text/ContentStyle.h"
#include "xfa/elements/XDesign_StyleText.h"

#include <array>
#include <string_view>

namespace {

struct AlignWord {
    std::u16string_view word;
    int alignment;
};

// The words of a stop list that switch the alignment of the positions after them.
constexpr std::array<AlignWord, 7> kAlignWords{{
    {u"left", XDesign_TabLeft},
    {u"s", XDesign_TabLeft},
    {u"center", XDesign_TabCenter},
    {u"c", XDesign_TabCenter},
    {u"right", XDesign_TabRight},
    {u"e", XDesign_TabRight},
    {u"decimal", XDesign_TabDecimal},
}};

// Just these three spellings count; "TabStops", for one, is passed over.
bool isStopListName(const StringC& name)
{
    return name == u"tabStops" || name == u"TABSTOPS" || name == u"tabstops";
}

} // namespace

// The setting takes the place of the header's initial 36 points, so constructing an object can
// already write the warning.
XDesign_TabStops::XDesign_TabStops() : interval(settingInterval()) {}

void XDesign_TabStops::init()
{
    stops.Flush();
    interval = settingInterval();
}

void XDesign_TabStops::flush()
{
    init();
}

float XDesign_TabStops::settingInterval()
{
    const double setting = GlPDFSettings.tabInterval;
    // Zero, negative and not-a-number settings fail this test as well and end at the 36 points
    // below.
    if (setting > kMinInterval)
        return static_cast<float>(setting);
    SysLog.Warn2NotRepeat(
        StringC(u"the text setting TABINTERVAL of %1% points is not above 0.001 points; 36 points are used"),
        StringC(u"Die Texteinstellung TABINTERVAL von %1% Punkten ist nicht größer als 0,001 Punkte; es werden "
                u"36 Punkte verwendet"),
        StringC(setting), StringC(), StringC(), StringC());
    return kDefaultInterval;
}

void XDesign_TabStops::setFromHTMLAttribute(XML_AttributList& attributes)
{
    for (int i = 0; i < attributes.count(); ++i) {
        const XML_Attribut& attribute = attributes[i];
        if (isStopListName(attribute.name)) {
            stops.Flush();
            readStopList(attribute.value);
            continue;
        }
        if (attribute.name != u"style" && attribute.name != u"STYLE")
            continue;
        for (const auto& [name, value] : styleDeclarations(attribute.value)) {
            if (name == u"tab-interval") {
                readInterval(value);
            } else if (name == u"tab-stops") {
                // readStopList appends and compares each position with the last stop, so stops
                // left over from an earlier list would make it drop smaller positions of the new
                // one.
                stops.Flush();
                readStopList(value);
            }
        }
    }
}

void XDesign_TabStops::readInterval(const StringC& value)
{
    // A bare number counts as inches: 0.5 gives 36 points.
    const float points = value.convert2pt(StringC::MeasureInch);
    if (points > kMinInterval) {
        interval = points;
        return;
    }
    // An interval this small would stop the tab rule from advancing; the one in force stays.
    SysLog.Warn2NotRepeat(StringC(u"the tab interval '%1%' is not above 0.001 points and is ignored"),
                          StringC(u"Das Tabulatorintervall '%1%' ist nicht größer als 0,001 Punkte und wird "
                                  u"ignoriert"),
                          value, StringC(), StringC(), StringC());
}

void XDesign_TabStops::readStopList(const StringC& words)
{
    // Each list starts with left alignment, and an alignment word holds until the next one: "1
    // center 2 3" gives left at 72 points, then center at 144 and at 216.
    int alignment = XDesign_TabLeft;
    for (const StringC& word : words.split(StringC(u" "))) {
        // Several blanks in a row leave empty pieces, which are neither a word nor a position.
        if (word.length() == 0)
            continue;
        bool isAlignWord = false;
        for (const AlignWord& row : kAlignWords) {
            if (word.view() == row.word) {
                alignment = row.alignment;
                isAlignWord = true;
                break;
            }
        }
        if (isAlignWord)
            continue;
        // Anything that is not an alignment word is tried as a length. "2 1 3" keeps 144 and 216
        // points; the 72 in between falls out, and the list is not sorted to make room for it.
        const float position = word.convert2pt(StringC::MeasureInch);
        // Stops stay strictly increasing; a position at or before the last one is dropped.
        if (position <= kMinInterval || (stops.count() > 0 && position <= stops[stops.count() - 1].position))
            continue;
        XDesign_TabStop& stop = stops.AddNew();
        stop.alignment = alignment;
        stop.position = position;
    }
}

ContentTabStops XDesign_TabStops::getContentTabStops() const
{
    ContentTabStops result;
    // Removes any stops a new ContentTabStops may start with, so that the result holds this
    // object's stops alone.
    result.stops.clear();
    // Alignments cross over as plain numbers, here and in the way back below, so the values of
    // XDesign_TabAlign must agree with those of the text layout.
    for (int i = 0; i < stops.count(); ++i)
        result.stops.push_back({.alignment = stops[i].alignment, .position = stops[i].position});
    result.defaultInterval = interval;
    return result;
}

void XDesign_TabStops::setFromContentTabStops(const ContentTabStops& source)
{
    stops.Flush();
    for (const ContentTabStop& stop : source.stops) {
        XDesign_TabStop& copy = stops.AddNew();
        copy.alignment = stop.alignment;
        copy.position = stop.position;
    }
    interval = source.defaultInterval;
}
