#pragma once
// The "ui" element of a template. So far it holds what the prototype stores and the deep copies of
// its owners need: its id, the locale in force and the take-over of a prototype named by "use".
#include "core/StringC.h"

class XML_Bit;
class ProtoPointerList;

class XDesign_UI
{
  public:
    XDesign_UI() = default;
    XDesign_UI(XML_Bit& element, ProtoPointerList& stack, const StringC& locale) { set(element, stack, locale); }
    void set(XML_Bit& element, ProtoPointerList& stack, const StringC& locale);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    StringC id;
    StringC locale;
};
