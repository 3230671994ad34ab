/*
 * Builds forms from a contribution's XML tree and finds layout areas in them. The form set adds a
 * form for a "form" child, and that form hands its children, by element name, to the member that
 * reads that kind. A form without a name attribute takes its name from deeper down, in the
 * "txform" properties. The look-ups go through the forms in reading order and leave page, sub-form
 * and area names to the form's pages or sub-forms.
 */
#include "transpromo/TP_FormSetC.h"

#include "core/XML_Bit.h"
#include "transpromo/TP_XmlReading.h"
#include "transpromo/TP__PropertiesC.h"

using transpromo::ReportUnknown;

namespace {

// The key under which a design tool records the form's name.
constexpr const char16_t* kFormNameKey = u"XDP:FORMNAME";

} // namespace

// Members are reset one by one through their own init because pageSet.init sets its pages aside
// instead of deleting them: the run-wide register still points to their layout areas.
void TP_FormC::init()
{
    id.flush();
    name.flush();
    variableSet.init();
    pageSet.init();
    subformSet.init();
    supplementSet.init();
    whiteSpaceSet.init();
}

void TP_FormC::set(XML_Bit& element)
{
    init();
    transpromo::tidy(element);
    id = transpromo::attribute(element, u"id");
    name = transpromo::attribute(element, u"name");
    // The name attribute has to be read before this walk, since a "txform" is searched only while
    // the name is empty. A second page set in one form replaces the pages of the first, because
    // TP_PageSetC::set starts with its own init.
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        const StringC& kind = child.name;
        if (kind == u"sourceVariableSet" || kind == u"VariableSet")
            variableSet.set(child);
        else if (kind == u"pageSet" || kind == u"pages")
            pageSet.set(child);
        else if (kind == u"supplementSet")
            supplementSet.set(child);
        else if (kind == u"subFormSet")
            subformSet.set(child);
        else if (kind == u"whiteSpaceSet" || kind == u"whitespaceSet")
            whiteSpaceSet.set(child);
        else if (kind == u"schema")
            return;
        else if (kind == u"txform" && name.is_null())
            readFormNameOf(child);
        else
            transpromo::warnUnknownChild(child, element, ReportUnknown::InDebugOnly);
    });
}

// Only the revisions' properties matter here; anything else in a "txform" is passed over silently.
void TP_FormC::readFormNameOf(XML_Bit& txform)
{
    transpromo::tidy(txform);
    transpromo::forEachChildElement(txform, [&](XML_Bit& revision) {
        if (revision.name != u"txformRevision")
            return;
        transpromo::tidy(revision);
        transpromo::forEachChildElement(revision, [&](XML_Bit& child) {
            if (child.name != u"properties" && child.name != u"propertySet")
                return;
            TP__PropertiesC properties;
            properties.set(child);
            // The search does not stop at a match, so the last one wins: with "A" in the first
            // revision and "B" in the second, the form is named "B".
            for (int i = 0; i < properties.properties.count(); ++i)
                if (properties.properties[i].key == kFormNameKey)
                    name = properties.properties[i].value;
        });
    });
}

void TP_FormSetC::set(XML_Bit& element)
{
    init();
    transpromo::tidy(element);
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        if (child.name == u"form")
            forms.AddNew().set(child);
        else
            transpromo::warnUnknownChild(child, element, ReportUnknown::InDebugOnly);
    });
}

// A form that serves the name but lacks the area does not end the search. With an unnamed form
// first and "INVOICE" second, a request for "INVOICE" asks the unnamed form first and reaches the
// second only when that gives null.
TP_LayoutAreaC* TP_FormSetC::getLayoutAreaWhitespace(const StringC& form, const StringC& page,
                                                     const StringC& area)
{
    for (int i = 0; i < forms.count(); ++i) {
        if (!transpromo::nameServes(forms[i].name, form))
            continue;
        if (TP_LayoutAreaC* found = forms[i].pageSet.getLayoutAreaWhitespace(page, area))
            return found;
    }
    return nullptr;
}

TP_LayoutAreaC* TP_FormSetC::getLayoutAreaStatic(const StringC& form, const StringC& page,
                                                 const StringC& area)
{
    // Static and white-space areas both lie on pages, so one look-up answers for both.
    return getLayoutAreaWhitespace(form, page, area);
}

TP_LayoutAreaC* TP_FormSetC::getLayoutAreaDynamic(const StringC& form, const StringC& subform,
                                                  const StringC& area)
{
    for (int i = 0; i < forms.count(); ++i) {
        if (!transpromo::nameServes(forms[i].name, form))
            continue;
        if (TP_LayoutAreaC* found = forms[i].subformSet.getLayoutAreaDynamic(subform, area))
            return found;
    }
    return nullptr;
}
