#pragma once
// The "exData" item of a template. So far it holds what the prototype stores and the deep copies of
// its owners need: its id, its name and the take-over of a prototype named by "use".
#include "core/StringC.h"

class XML_Bit;
class ProtoPointerList;

class XDesign_ExData
{
  public:
    XDesign_ExData() = default;
    XDesign_ExData(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    StringC id;
    StringC name;
};
