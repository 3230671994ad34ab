/*
 * Stores the element's text untrimmed as the pattern; set looks at no "use" attribute, so a
 * prototype's pattern comes in through a direct call of dissolveUse.
 */
#include "xfa/elements/XDesign_Picture.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"

void XDesign_Picture::set(XML_Bit& element, ProtoPointerList& /*stack*/)
{
    id = element.attributes.Find(u"id");
    pattern = element.text;
}

void XDesign_Picture::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Picture* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindPicture, XDESIGN_MISSING("picture", "Picture"))) {
        *this = *prototype;
        id.flush();
    }
}
