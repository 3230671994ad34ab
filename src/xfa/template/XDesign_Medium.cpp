/*
 * Turns the attributes of a medium element into a sheet: two sides in points, a stock name and an
 * orientation code. Values are laid over what the medium already holds, so an absent or empty
 * attribute keeps the earlier one.
 */
#include "xfa/template/XDesign_Medium.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"
#include "xfa/elements/XDesign_Extras.h"

XDesign_Medium::XDesign_Medium() = default;
XDesign_Medium::XDesign_Medium(const XDesign_Medium& other) = default;
XDesign_Medium& XDesign_Medium::operator=(const XDesign_Medium& other) = default;
XDesign_Medium::~XDesign_Medium() = default;

// Resets the two sides and the orientation only; stock and extras keep what they hold.
void XDesign_Medium::init()
{
    shortSide = kDefaultShort;
    longSide = kDefaultLong;
    orientation = XDesign_Portrait;
}

void XDesign_Medium::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const XML_AttributList& attributes = element.attributes;
    if (const StringC& value = attributes.Find(u"stock"); value.length() > 0)
        stock = value;
    if (const StringC& value = attributes.Find(u"short"); value.length() > 0)
        shortSide = value.convert2pt(StringC::MeasureInch);
    if (const StringC& value = attributes.Find(u"long"); value.length() > 0)
        longSide = value.convert2pt(StringC::MeasureInch);
    // Any other word, or none, leaves the orientation alone. Landscape only sets the code:
    // shortSide and longSide are not swapped here.
    const StringC& turn = attributes.Find(u"orientation");
    if (turn == u"landscape")
        orientation = XDesign_Landscape;
    else if (turn == u"portrait")
        orientation = XDesign_Portrait;
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind == XML_KindElement && child.name == u"extras")
            readExtrasChild(extras, child, stack);
    }
}
