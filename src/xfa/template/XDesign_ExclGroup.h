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

    // Reads "use", id, name, locale, presence and transient, the extras and desc children (each
    // kind merged into one record) and the child elements.
    void set(XML_Bit& element, ProtoPointerList& stack, const StringC& locale);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);
    // Presence and transient back to their defaults; the rest stays.
    void init();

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
    // 0 visible, 1 invisible, 2 hidden.
    int presence = 0;
    // The leading number of the "transient" attribute.
    int transient = 0;
    XDesign_ChildList children;
    ListT<XDesign_Extras> extras{4};
    ListT<XDesign_Desc> descs{4};
};
