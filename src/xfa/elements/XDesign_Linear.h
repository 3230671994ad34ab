#pragma once
// The "linear" gradient of a template. So far it holds what the prototype stores and the deep copies of
// its owners need: its id and the take-over of a prototype named by "use".
#include "core/StringC.h"

class XML_Bit;
class ProtoPointerList;

class XDesign_Linear
{
  public:
    XDesign_Linear() = default;
    XDesign_Linear(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    StringC id;
};
