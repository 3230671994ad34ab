#pragma once
// The "exData" item of a template: rich or foreign content, in practice an XHTML body. The item
// keeps a copy of its whole element (attributes and children) as its content, which the rich-text
// reader turns into paragraphs; its other fields are read as written.
#include "core/StringC.h"
#include "core/XML_Bit.h"

class ProtoPointerList;

enum XDesign_TransferEncoding : int {
    XDesign_TransferNone = 0,
    XDesign_TransferBase64 = 1,
};

class XDesign_ExData
{
  public:
    XDesign_ExData() = default;
    XDesign_ExData(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }
    // Maximum length -1, no transfer encoding, content type "text/plain"; id and name stay.
    void init();
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);
    // The kept element: an empty document node when the item had no child nodes.
    XML_Bit& get() { return content; }

    StringC id;
    StringC name;
    StringC contentType{u"text/plain"};
    int maxLength = -1;
    int transferEncoding = XDesign_TransferNone;
    XML_Bit content;
};
