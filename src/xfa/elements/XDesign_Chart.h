#pragma once
// The "chart" element of a template. So far it holds what the prototype stores and the deep copies of
// its owners need: its id, the locale in force and the take-over of a prototype named by "use".
#include "core/StringC.h"

class XML_Bit;
class ProtoPointerList;

class XDesign_Chart
{
  public:
    XDesign_Chart() = default;
    XDesign_Chart(XML_Bit& element, ProtoPointerList& stack, const StringC& locale) { set(element, stack, locale); }
    void set(XML_Bit& element, ProtoPointerList& stack, const StringC& locale);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    StringC id;
    StringC locale;
};
