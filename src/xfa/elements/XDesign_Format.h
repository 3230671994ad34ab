#pragma once
// The "format" element of a field: its display picture and its extras (where the colour of a
// negative value is kept under "alternativeColor").
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/elements/XDesign_Picture.h"

class XML_Bit;
class ProtoPointerList;
class XDesign_Extras;

class XDesign_Format
{
  public:
    XDesign_Format();
    XDesign_Format(XML_Bit& element, ProtoPointerList& stack);
    XDesign_Format(const XDesign_Format& other);
    XDesign_Format& operator=(const XDesign_Format& other);
    ~XDesign_Format();

    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    StringC id;
    XDesign_Picture picture;
    ListT<XDesign_Extras> extras;
};
