/*
 * Reads the root element of a design into the template and builds the reference names below it.
 * Reading takes name and locale first, then desc and extras, and last the child list, with one
 * prototype stack shared by the readers. Reference names use the stored name, so they are built
 * after reading.
 */
#include "xfa/template/XDesign_Template.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/ProtoUse.h"
#include "xfa/elements/XDesign_Extras.h"

XDesign_Template::XDesign_Template() = default;
XDesign_Template::~XDesign_Template() = default;

void XDesign_Template::set(XML_Bit& element, bool isXDP, const StringC& defaultLocale,
                           const StringC& designName)
{
    tidyElement(element);
    name = element.attributes.Find(u"name");
    xmlns = element.attributes.Find(u"xmlns");
    // The stores stay with the page areas and subforms that own them; the stack only points at them
    // while the template is read.
    ProtoPointerList stack;
    stack.isXDP = isXDP;
    stack.designName = designName;
    const StringC& own_locale = element.attributes.Find(u"locale");
    // The element's own locale wins over the default: "de_DE" here with a default of "en_US" gives
    // "de_DE", which the child list then receives.
    locale = own_locale.length() > 0 ? own_locale : defaultLocale;
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind != XML_KindElement)
            continue;
        if (child.name == u"desc")
            readDescChild(descs, child, stack);
        else if (child.name == u"extras")
            readExtrasChild(extras, child, stack);
    }
    children.set(element, stack, locale);
    children.enumerateNames();
}

void XDesign_Template::buildRefNames(const StringC& prefix)
{
    // Must be set before the loop, which passes it to the children as their prefix.
    refName = xdesignRefName(prefix, name, number);
    for (int i = 0; i < children.count(); ++i)
        children[i].buildRefNames(refName);
}
