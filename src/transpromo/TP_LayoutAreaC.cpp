/*
 * Reads layout areas with their boxes and resource links from XML, and turns an area into a result
 * for one document. Reading an area ends by entering its address in the run-wide register, so an
 * area must stay where it is from then on, and sets retire areas instead of deleting them. For a
 * result, the area's resource content is evaluated as a variable of the resource file, and the
 * value decides whether a resource number or plain text is recorded.
 */
#include "transpromo/TP_LayoutAreaC.h"

#include "core/XML_Bit.h"
#include "transpromo/TP_LayoutAreaRefListC.h"
#include "transpromo/TP_ResourceChoice.h"
#include "transpromo/TP_ResourceResultC.h"
#include "transpromo/TP_ResourceRuleVarC.h"
#include "transpromo/TP_XmlReading.h"

using transpromo::ReportUnknown;

void TP_DimensionC::setDimension(XML_Bit& element)
{
    init();
    x = transpromo::lengthInPoints(transpromo::attribute(element, u"x"));
    y = transpromo::lengthInPoints(transpromo::attribute(element, u"y"));
    w = transpromo::lengthInPoints(transpromo::attribute(element, u"w"));
    h = transpromo::lengthInPoints(transpromo::attribute(element, u"h"));
}

void TP_ResourceLinkC::init()
{
    content.flush();
    extension.flush();
}

void TP_ResourceLinkC::set(XML_Bit& element)
{
    init();
    transpromo::tidyAll(element);
    extension = transpromo::attribute(element, u"extension");
    // The element's own text is only the starting value; a "content" child replaces it, and the
    // last such child wins.
    content = element.text;
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        if (child.name == u"content")
            content = child.text;
        else
            transpromo::warnUnknownChild(child, element, ReportUnknown::Always);
    });
}

void TP_ResourceLinkSetC::set(XML_Bit& element)
{
    init();
    transpromo::tidyAll(element);
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        if (child.name == u"resource")
            links.AddNew().set(child);
        else
            transpromo::warnUnknownChild(child, element, ReportUnknown::Always);
    });
}

void TP_LayoutAreaC::init()
{
    dimension.init();
    name.flush();
    refIndex = -1;
    maxOccurrence = 1;
    resource.init();
}

void TP_LayoutAreaC::set(XML_Bit& element)
{
    init();
    transpromo::tidy(element);
    dimension.setDimension(element);
    name = transpromo::attribute(element, u"name");
    // nameServes compares exactly, so a look-up finds the area only when the wanted name is in
    // upper case too.
    name.to_upper();
    const StringC& occurrence = transpromo::attribute(element, u"maxOccurrence");
    // Without the attribute the 1 set by init stands.
    if (occurrence.is_used())
        maxOccurrence = occurrence.to_int();
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        if (child.name == u"resource")
            resource.set(child);
        else
            transpromo::warnUnknownChild(child, element, ReportUnknown::Always);
    });
    // init has put refIndex back to -1, so this takes a new number even when the same object is
    // read again, and the former number goes on pointing to this object.
    GlTP_LayoutAreaRefList.findOrCreate(*this);
}

void TP_LayoutAreaC::addToTranspromoResults(ListT<TP_ResourceResultC>& results,
                                            const StringC& resourceFileName,
                                            const JFStatementListReferenceList& scopes,
                                            const StringC& placeName, DateTimeC& startPoint,
                                            TP_ResourceHitsC& /*hits*/) const
{
    if (resource.content.is_null())
        return;
    TP_ResourceRuleVarC* variables = transpromo::ruleVariablesOf(resourceFileName);
    if (variables == nullptr)
        return;
    StringC value;
    // The return value is the number of the resource that defines the variable; it is needed only
    // when the value turns out to be text.
    const int definedBy = variables->calculateVar(resource.content, value, scopes, startPoint);
    int number = 0;
    if (transpromo::namesResource(value, number)) {
        // The prefix alone names no resource of the area.
        if (transpromo::namesResourceNumber(value))
            results.AddAsPointer(std::make_unique<TP_ResourceResultC>(number, placeName));
        // Leaving here also for the bare prefix keeps it from being recorded below as if it were
        // text.
        return;
    }
    results.AddAsPointer(std::make_unique<TP_ResourceResultC>(definedBy, value, placeName));
}

void TP_LayoutAreaSetC::init()
{
    transpromo::keepAll(layoutAreas, replaced_);
}

// There is no init here, unlike in the other sets, because areas add up; an owner that wants to
// start afresh calls init first.
void TP_LayoutAreaSetC::set(XML_Bit& element)
{
    transpromo::tidy(element);
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        // The area is created in the list and filled there, because set registers its address.
        // Filling a local one and copying it in would leave the register pointing to the local.
        if (child.name == u"layoutArea")
            layoutAreas.AddNew().set(child);
        else
            transpromo::warnUnknownChild(child, element, ReportUnknown::Always);
    });
}

TP_LayoutAreaC* TP_LayoutAreaSetC::getLayoutArea(const StringC& area)
{
    for (int i = 0; i < layoutAreas.count(); ++i)
        if (transpromo::nameServes(layoutAreas[i].name, area))
            return &layoutAreas[i];
    return nullptr;
}
