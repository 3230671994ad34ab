#pragma once
// The "picture" element: one picture clause, kept exactly as written. Its syntax is the locale
// services' business.
#include "core/StringC.h"

class XML_Bit;
class ProtoPointerList;

class XDesign_Picture
{
  public:
    XDesign_Picture() = default;
    XDesign_Picture(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }
    // Replaces id and pattern by the element's; a picture takes no "use".
    void set(XML_Bit& element, ProtoPointerList& stack);
    // The take-over every stored kind offers; reading never calls it for a picture.
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    StringC id;
    StringC pattern;
};
