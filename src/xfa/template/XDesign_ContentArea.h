#pragma once
// A "contentArea" of a page area: a box into which the layout flows content. It has no children.
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/template/XDesign_Place.h"

class XML_Bit;
class ProtoPointerList;
class XDesign_Extras;

class XDesign_ContentArea
{
  public:
    XDesign_ContentArea();
    XDesign_ContentArea(XML_Bit& element, ProtoPointerList& stack);
    XDesign_ContentArea(const XDesign_ContentArea& other);
    XDesign_ContentArea& operator=(const XDesign_ContentArea& other);
    ~XDesign_ContentArea();

    // Clears the template-kind and TransPromo marks; the rest stays.
    void init();
    // Reads "use", id, name, the box and the extras children.
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    void buildRefNames(const StringC& parentRefName);
    bool existsTranspromoDefinitions() const { return transpromo; }
    long long countElements() const { return 1; }

    XDesign_Place place;
    StringC id;
    StringC name;
    StringC refName;
    int no = 0;
    // Set for a content area of an XDP template, clear for one of a legacy template.
    bool templateKind = true;
    ListT<XDesign_Extras> extras{4};
    // Whether this content area is a TransPromo area.
    bool transpromo = false;
};
