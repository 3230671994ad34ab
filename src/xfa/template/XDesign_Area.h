#pragma once
// The template element "area": a positioned group of children. It holds its children through tagged children and
// copies them deeply with itself; its children are read by the child list.
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/template/XDesign_Child.h"
#include "xfa/template/XDesign_Place.h"

class XML_Bit;
class ProtoPointerList;
class XDesign_Extras;
class XDesign_Desc;

class XDesign_Area
{
  public:
    XDesign_Area();
    XDesign_Area(XML_Bit& element, ProtoPointerList& stack, const StringC& locale);
    XDesign_Area(const XDesign_Area& other);
    XDesign_Area& operator=(const XDesign_Area& other);
    ~XDesign_Area();

    void init() { no = 0; }

    // Reads "use", id, name and locale, the box, extras and desc children.
    void set(XML_Bit& element, ProtoPointerList& stack, const StringC& locale);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    void buildRefNames(const StringC& parentRefName);
    bool existsTranspromoDefinitions() const;
    void ungroupAreas() { children.ungroupAreas(); }
    void calculateFieldOccurrence() { children.calculateFieldOccurrence(); }
    long long countElements() const;

    XDesign_Place place;
    StringC id;
    StringC name;
    StringC refName;
    StringC locale;
    int no = 0;
    XDesign_ChildList children;
    ListT<XDesign_Extras> extras;
    ListT<XDesign_Desc> descs;
};
