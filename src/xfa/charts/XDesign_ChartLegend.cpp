#include "xfa/charts/XDesign_ChartLegend.h"

#include "statements/ILocale.h"
#include "statements/ILocales.h"
#include "xfa/charts/XDesign_ChartPattern.h"
#include "xfa/elements/XDesign_Presence.h"

#include <array>

namespace {

constexpr std::array<XDesign_ChartKeyword, 5> kPlacements{{
    {u"left", XDesign_ChartLegend::PlacementLeft},
    {u"top", XDesign_ChartLegend::PlacementTop},
    {u"right", XDesign_ChartLegend::PlacementRight},
    {u"bottom", XDesign_ChartLegend::PlacementBottom},
    {u"corner", XDesign_ChartLegend::PlacementCorner},
}};

} // namespace

XDesign_ChartLegend::XDesign_ChartLegend(XML_Bit& element, ProtoPointerList& stack,
                                         const StringC& handedLocale)
{
    init();
    XDesign_Font defaultFont;
    set(element, stack, handedLocale, defaultFont);
}

void XDesign_ChartLegend::init()
{
    space = 0;
    placement = PlacementRight;
    presence = 0;
    // Without a "border" child a legend lies on white.
    border.presence = XDesign_PresenceVisible;
    border.fill.fillType = XDesign_FillSolid;
    border.fill.color.color = BasicColorC();
    border.fill.color.color.red = border.fill.color.color.green = border.fill.color.color.blue = 255;
}

void XDesign_ChartLegend::set(XML_Bit& element, ProtoPointerList& stack, const StringC& handedLocale,
                              XDesign_Font& inherited)
{
    beginChartElement(*this, element, stack);
    const XML_AttributList& a = element.attributes;
    applyChartKeyword(kPlacements, a.Find(u"placement"), placement);
    applyChartKeyword(kChartPresences, a.Find(u"presence"), presence);
    // The locale is always the element's or the chart's, never a prototype's. An unknown name ends
    // the run here; the table exists from the program's start, only the template classes used alone
    // (tests) run without it.
    const StringC& own = a.Find(u"locale");
    locale = own.length() > 0 ? own : handedLocale;
    if (pGlLocales != nullptr)
        decimalSymbol = pGlLocales->findLocale(locale).GetNumberSymbolsDecimal();
    if (a.Find(u"space").length() > 0)
        space = chartLength(element, u"space");
    font = inherited;
    forEachChartChild(element, [&](XML_Bit& child) {
        if (child.name == u"font")
            font.set(child, stack);
        else if (child.name == u"border")
            border.set(child, stack);
    });
}

void XDesign_ChartLegend::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    takeChartPrototype(*this, use, stack, &XDesign_Proto::FindChartLegend,
                       XDESIGN_MISSING("legend", "Legend"));
}
