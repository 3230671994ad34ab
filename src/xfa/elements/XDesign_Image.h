#pragma once
// The "image" item of a template. So far it holds what the prototype stores and the deep copies of
// its owners need: its id, its name, its reference and the take-over of a prototype named by "use".
#include "core/StringC.h"

class XML_Bit;
class ProtoPointerList;

class XDesign_Image
{
  public:
    XDesign_Image() = default;
    XDesign_Image(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    StringC id;
    StringC name;
    // The picture the item names ("href").
    StringC href;
};
