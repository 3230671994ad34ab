#pragma once
// The "pattern" fill of a template. So far it holds what the prototype stores and the deep copies of
// its owners need: its id and the take-over of a prototype named by "use".
#include "core/StringC.h"

class XML_Bit;
class ProtoPointerList;

class XDesign_Pattern
{
  public:
    XDesign_Pattern() = default;
    XDesign_Pattern(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    StringC id;
};
