/*
 * Reads the pages of a form with their medium, content areas and layout areas, and finds a layout
 * area by page and area name. A set resets itself, reads its attributes and then passes known
 * children down to the next level; unknown ones are reported. Layout areas are registered while
 * they are read, so pages are moved aside, not deleted, when a page set is read again.
 */
#include "transpromo/TP_PageSetC.h"

#include "core/XML_Bit.h"
#include "transpromo/TP_XmlReading.h"

using transpromo::ReportUnknown;

namespace {

// Children of elements that have none of their own are reported always.
void reportEveryChild(XML_Bit& element)
{
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        transpromo::warnUnknownChild(child, element, ReportUnknown::Always);
    });
}

} // namespace

void TP_MediumC::set(XML_Bit& element)
{
    init();
    transpromo::tidy(element);
    width = transpromo::lengthInPoints(transpromo::attribute(element, u"width"));
    height = transpromo::lengthInPoints(transpromo::attribute(element, u"height"));
    reportEveryChild(element);
}

void TP_ContentAreaC::set(XML_Bit& element)
{
    init();
    transpromo::tidy(element);
    dimension.setDimension(element);
    reportEveryChild(element);
}

void TP_ContentAreaSetC::set(XML_Bit& element)
{
    // A second content-area set in a page therefore replaces the first, while layout-area sets add
    // up.
    init();
    transpromo::tidy(element);
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        if (child.name == u"contentArea")
            contentAreas.AddNew().set(child);
        else
            transpromo::warnUnknownChild(child, element, ReportUnknown::Always);
    });
}

void TP_PageC::init()
{
    name.flush();
    id.flush();
    orientation = Portrait;
    finishing.flush();
    medium.init();
    contentAreaSet.init();
    // Needed before each reading, because TP_LayoutAreaSetC::set only appends: without it the
    // areas of the former reading would still be found.
    layoutAreaSet.init();
}

void TP_PageC::set(XML_Bit& element)
{
    init();
    transpromo::tidy(element);
    id = transpromo::attribute(element, u"id");
    name = transpromo::attribute(element, u"name");
    name.to_upper();
    StringC given = transpromo::attribute(element, u"orientation");
    given.to_upper();
    // A missing or unknown orientation leaves the Portrait set by init and is not reported.
    if (given == u"LANDSCAPE")
        orientation = Landscape;
    else if (given == u"PORTRAIT")
        orientation = Portrait;
    finishing = transpromo::attribute(element, u"finishing");
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        if (child.name == u"medium")
            medium.set(child);
        else if (child.name == u"contentAreaSet")
            contentAreaSet.set(child);
        else if (child.name == u"layoutAreaSet")
            layoutAreaSet.set(child);
        else
            transpromo::warnUnknownChild(child, element, ReportUnknown::Always);
    });
}

void TP_PageSetC::init()
{
    // The register holds plain pointers to the areas inside these pages, so deleting the pages
    // would leave its numbers pointing to freed memory.
    transpromo::keepAll(pages, replaced_);
    printMode = NotGiven;
}

void TP_PageSetC::set(XML_Bit& element)
{
    init();
    transpromo::tidy(element);
    StringC mode = transpromo::attribute(element, u"printMode");
    mode.to_upper();
    if (mode == u"SIMPLEX")
        printMode = Simplex;
    else if (mode == u"DUPLEX")
        printMode = Duplex;
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        // The page is filled in its place in the list, since its areas register their addresses
        // during set.
        if (child.name == u"page")
            pages.AddNew().set(child);
        else
            transpromo::warnUnknownChild(child, element, ReportUnknown::Always);
    });
}

// Both names must be in upper case to match. A page that serves the name but has no such area is
// passed over: with an unnamed page holding only "FOOTER" before page "P1" holding "LOGO", a
// request for "P1" and "LOGO" goes on to the second page.
TP_LayoutAreaC* TP_PageSetC::getLayoutAreaWhitespace(const StringC& page, const StringC& area)
{
    for (int i = 0; i < pages.count(); ++i) {
        if (!transpromo::nameServes(pages[i].name, page))
            continue;
        if (TP_LayoutAreaC* found = pages[i].layoutAreaSet.getLayoutArea(area))
            return found;
    }
    return nullptr;
}
