/*
 * Turns attributes of chart elements into member values and sets the starting look of a level
 * line. A keyword that is not found leaves the member alone, so defaults or prototype values must
 * be in place before the lookup; a length has no such fallback and comes back as 0.
 */
#include "xfa/charts/XDesign_ChartPattern.h"

#include "xfa/elements/XDesign_Edge.h"
#include "xfa/elements/XDesign_Presence.h"

#include <array>

namespace {

constexpr std::array<XDesign_ChartKeyword, 3> kPresenceWords{{
    {u"visible", XDesign_PresenceVisible},
    {u"invisible", XDesign_PresenceInvisible},
    {u"hidden", XDesign_PresenceHidden},
}};

} // namespace

const std::span<const XDesign_ChartKeyword> kChartPresences{kPresenceWords};

void applyChartKeyword(std::span<const XDesign_ChartKeyword> table, const StringC& word, int& member)
{
    for (const XDesign_ChartKeyword& row : table)
        if (word.view() == row.word) {
            member = row.code;
            return;
        }
}

float chartLength(const XML_Bit& element, const char16_t* name)
{
    const StringC& text = element.attributes.Find(name);
    return text.length() > 0 ? text.convert2pt(StringC::MeasureInch) : 0.0f;
}

void hideChartLevel(XDesign_Edge& level)
{
    // Presence and cap alone are touched here; the level's other settings stay.
    level.presence = XDesign_PresenceHidden;
    level.cap = XDesign_CapButt;
}

void readChartLevel(XDesign_Edge& level, XML_Bit& element, ProtoPointerList& stack)
{
    level.presence = XDesign_PresenceVisible;
    level.set(element, stack);
}
