#pragma once
// The chart "axis" element of a template. So far it holds what the prototype stores and the deep copies of
// its owners need: its id, the locale in force and the take-over of a prototype named by "use".
#include "core/StringC.h"

class XML_Bit;
class ProtoPointerList;

class XDesign_ChartAxis
{
  public:
    XDesign_ChartAxis() = default;
    XDesign_ChartAxis(XML_Bit& element, ProtoPointerList& stack, const StringC& locale) { set(element, stack, locale); }
    void set(XML_Bit& element, ProtoPointerList& stack, const StringC& locale);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    StringC id;
    StringC locale;
};
