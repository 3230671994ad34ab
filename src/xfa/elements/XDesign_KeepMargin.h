#pragma once
// The "keep" property of a subform or field (intact, next and previous keep targets) and the
// "margin" property of a box (its four insets in points). Both are held as members by their
// owners and copied deeply with them.
#include "core/ListT.h"
#include "core/StringC.h"

class XML_Bit;
class ProtoPointerList;
class XDesign_Extras;

// Keep targets.
enum XDesign_KeepTarget : int { XDesign_KeepNone = 0, XDesign_KeepContentArea = 1, XDesign_KeepPageArea = 2 };

class XDesign_Keep
{
  public:
    XDesign_Keep();
    XDesign_Keep(XML_Bit& element, ProtoPointerList& stack);
    XDesign_Keep(const XDesign_Keep& other);
    XDesign_Keep& operator=(const XDesign_Keep& other);
    ~XDesign_Keep();

    void init();
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    StringC id;
    int intact = XDesign_KeepContentArea;
    int next = XDesign_KeepNone;
    int previous = XDesign_KeepNone;
    ListT<XDesign_Extras> extras{4};
};

class XDesign_Margin
{
  public:
    XDesign_Margin();
    XDesign_Margin(XML_Bit& element, ProtoPointerList& stack);
    XDesign_Margin(const XDesign_Margin& other);
    XDesign_Margin& operator=(const XDesign_Margin& other);
    ~XDesign_Margin();

    void init();
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    StringC id;
    float topInset = 0;
    float rightInset = 0;
    float bottomInset = 0;
    float leftInset = 0;
    ListT<XDesign_Extras> extras{4};
};
