#pragma once
// The template element "pageSet": a set of page areas. It holds its children through tagged children and
// copies them deeply with itself; its children are read by the child list.
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/template/XDesign_Child.h"

class XML_Bit;
class ProtoPointerList;
class XDesign_Extras;

class XDesign_PageSet
{
  public:
    XDesign_PageSet();
    XDesign_PageSet(XML_Bit& element, ProtoPointerList& stack, const StringC& locale);
    XDesign_PageSet(const XDesign_PageSet& other);
    XDesign_PageSet& operator=(const XDesign_PageSet& other);
    ~XDesign_PageSet();

    void init() { no = 0; }

    // Reads "use", id, name and locale, extras children.
    void set(XML_Bit& element, ProtoPointerList& stack, const StringC& locale);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    void buildRefNames(const StringC& parentRefName);
    bool existsTranspromoDefinitions() const;
    void ungroupAreas() { children.ungroupAreas(); }
    void calculateFieldOccurrence() { children.calculateFieldOccurrence(); }
    // Collects the page areas below, nested page sets included.
    void findPages(XDesign_PageSubformLinkList& pages) { children.findPages(pages); }
    // Upper-cases the name in place and returns it.
    const StringC& GetHashName();
    long long countElements() const;

    StringC id;
    StringC name;
    StringC refName;
    StringC locale;
    int no = 0;
    XDesign_ChildList children;
    ListT<XDesign_Extras> extras;
};
