#pragma once
// The template element "exclGroup": an exclusion group of fields. It holds its children through tagged children and
// copies them deeply with itself; its children are read by the child list.
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/template/XDesign_Child.h"

class XML_Bit;
class ProtoPointerList;
class XDesign_Extras;
class XDesign_Desc;

class XDesign_ExclGroup
{
  public:
    XDesign_ExclGroup();
    XDesign_ExclGroup(XML_Bit& element, ProtoPointerList& stack, const StringC& locale);
    XDesign_ExclGroup(const XDesign_ExclGroup& other);
    XDesign_ExclGroup& operator=(const XDesign_ExclGroup& other);
    ~XDesign_ExclGroup();

    // Reads "use", id, name and locale, extras and desc children.
    void set(XML_Bit& element, ProtoPointerList& stack, const StringC& locale);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    void buildRefNames(const StringC& parentRefName);
    bool existsTranspromoDefinitions() const;
    void ungroupAreas() { children.ungroupAreas(); }
    void calculateFieldOccurrence() { children.calculateFieldOccurrence(); }
    long long countElements() const;

    StringC id;
    StringC name;
    StringC refName;
    StringC locale;
    int no = 0;
    int presence = 0;
    bool transient = false;
    XDesign_ChildList children;
    ListT<XDesign_Extras> extras;
    ListT<XDesign_Desc> descs;
};
