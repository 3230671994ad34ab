/*
 * Reads one chart axis: a prototype first, then the element's attributes, then its children, each
 * step writing over what the earlier ones left. Range and step are kept as text, and an empty
 * attribute leaves the value already held. Locale and font work differently, since both are set
 * anew from the element or the chart on each read, whatever a prototype brought.
 */
#include "xfa/charts/XDesign_ChartAxis.h"

#include "statements/ILocales.h"
#include "xfa/charts/XDesign_ChartPattern.h"

#include <array>

namespace {

constexpr std::array<XDesign_ChartKeyword, 2> kFits{{
    {u"unit", XDesign_ChartAxisFitUnit},
    {u"size", XDesign_ChartAxisFitSize},
}};

// Replaces `member` by the attribute's text when that is not empty.
void readText(const XML_Bit& element, const char16_t* name, StringC& member)
{
    // An empty attribute counts as absent here, so an element cannot clear a prototype's min, max
    // or interval by writing an empty value.
    const StringC& text = element.attributes.Find(name);
    if (text.length() > 0)
        member = text;
}

} // namespace

XDesign_ChartAxis::XDesign_ChartAxis(XML_Bit& element, ProtoPointerList& stack, StringC handedLocale)
{
    XDesign_Font defaultFont;
    set(element, stack, std::move(handedLocale), defaultFont);
}

void XDesign_ChartAxis::set(XML_Bit& element, ProtoPointerList& stack, StringC handedLocale,
                            XDesign_Font& chartFont)
{
    beginChartElement(*this, element, stack);
    readAttributes(element, handedLocale);
    font = chartFont;
    forEachChartChild(element, [&](XML_Bit& child) {
        if (child.name == u"edge")
            edge.set(child, stack);
        else if (child.name == u"font")
            font.set(child, stack);
        else if (child.name == u"picture")
            picture.set(child, stack);
    });
}

void XDesign_ChartAxis::readAttributes(const XML_Bit& element, const StringC& handedLocale)
{
    const XML_AttributList& a = element.attributes;
    applyChartKeyword(kChartPresences, a.Find(u"presence"), presence);
    applyChartKeyword(kFits, a.Find(u"fit"), fit);
    const StringC& own = a.Find(u"locale");
    // Must be settled before the lookup below, which checks the name finally chosen.
    locale = own.length() > 0 ? own : handedLocale;
    // An unknown name ends the run here, while the design is read. The table exists from the
    // program's start; only the template classes used alone (tests) run without it.
    if (pGlLocales != nullptr)
        pGlLocales->findLocale(locale);
    readText(element, u"min", min);
    readText(element, u"max", max);
    readText(element, u"interval", interval);
    // A gap out of range is ignored, not limited: "500" is taken, while "501" or "-1" leaves the
    // prototype's gap or the default 70.
    if (const StringC& text = a.Find(u"gap"); text.length() > 0) {
        const int value = text.to_int();
        if (value >= 0 && value <= kMaxGap)
            gap = value;
    }
}

void XDesign_ChartAxis::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    takeChartPrototype(*this, use, stack, &XDesign_Proto::FindChartAxis, XDESIGN_MISSING("axis", "Axis"));
}
