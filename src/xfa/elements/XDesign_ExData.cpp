/*
 * Reads an exData item: prototype first, then the element's own attributes, then a copy of the
 * element itself as content. Nothing is decoded or checked against the length here.
 */
#include "xfa/elements/XDesign_ExData.h"

#include "xfa/elements/ProtoUse.h"

void XDesign_ExData::init()
{
    // The kept content is left untouched as well.
    maxLength = -1;
    transferEncoding = XDesign_TransferNone;
    contentType = u"text/plain";
}

void XDesign_ExData::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const XML_AttributList& a = element.attributes;
    const StringC& use = a.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    // Id and name are assigned even when the attribute is missing, so a prototype's name is not
    // inherited, whereas maximum length, content type, encoding and content stay the prototype's
    // unless the element brings its own.
    id = a.Find(u"id");
    name = a.Find(u"name");
    if (const StringC& length = a.Find(u"maxLength"); length.length() > 0)
        maxLength = length.to_int();
    if (const StringC& type = a.Find(u"contentType"); type.length() > 0)
        contentType = type;
    const StringC& encoding = a.Find(u"transferEncoding");
    if (encoding == u"none")
        transferEncoding = XDesign_TransferNone;
    else if (encoding == u"base64")
        transferEncoding = XDesign_TransferBase64;
    // An exData of text only has that text as its own and no child nodes: nothing is kept.
    if (element.children.count() > 0 && !element.emptyTag)
        content = element;
}

void XDesign_ExData::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_ExData* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindExData, XDESIGN_MISSING("exData", "ExData"))) {
        *this = *prototype;
        id.flush();
    }
}
