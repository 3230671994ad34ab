#pragma once
// The template element "subformSet": a set of subforms. It holds its children through tagged children and
// copies them deeply with itself; its children are read by the child list.
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/template/XDesign_Child.h"

class XML_Bit;
class ProtoPointerList;
class XDesign_Extras;

class XDesign_SubformSet
{
  public:
    XDesign_SubformSet();
    XDesign_SubformSet(XML_Bit& element, ProtoPointerList& stack, const StringC& locale);
    XDesign_SubformSet(const XDesign_SubformSet& other);
    XDesign_SubformSet& operator=(const XDesign_SubformSet& other);
    ~XDesign_SubformSet();

    void init() { no = 0; }

    // Reads "use", id, name and locale, extras children.
    void set(XML_Bit& element, ProtoPointerList& stack, const StringC& locale);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    void buildRefNames(const StringC& parentRefName);
    bool existsTranspromoDefinitions() const;
    void ungroupAreas() { children.ungroupAreas(); }
    void calculateFieldOccurrence() { children.calculateFieldOccurrence(); }
    // Collects the subforms directly inside as if they stood at the top of the template, whatever
    // the level the set itself stands at.
    void findSubforms(XDesign_PageSubformLinkList& subforms, int level);
    long long countElements() const;

    StringC id;
    StringC name;
    StringC refName;
    StringC locale;
    int no = 0;
    XDesign_ChildList children;
    ListT<XDesign_Extras> extras;
};
