#pragma once
// A "pageArea" or a "subform" of a template: its box, its properties, its prototype stores and
// its children, all owned and copied deeply with it. The template's child-list reader fills
// `children`; this class reads its head, its "proto" children and its keep, margin, extras, desc
// and content-area children.
#include "core/HashListT.h"
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/template/XDesign_Child.h"
#include "xfa/template/XDesign_FieldOccurrence.h"
#include "xfa/template/XDesign_KeepMargin.h"
#include "xfa/template/XDesign_Place.h"

#include <memory>

class XML_Bit;
class ProtoPointerList;
class XDesign_Proto;
class XDesign_Extras;
class XDesign_Desc;
class XDesign_ContentArea;
class XDesign_Border;
class XDesign_Para;

class XDesign_PageSubform
{
  public:
    XDesign_PageSubform();
    XDesign_PageSubform(XML_Bit& element, ProtoPointerList& stack, const StringC& locale);
    XDesign_PageSubform(const XDesign_PageSubform& other);
    XDesign_PageSubform& operator=(const XDesign_PageSubform& other);
    ~XDesign_PageSubform();

    // The stores of the "proto" children are searchable while the element's properties are read;
    // when it is done the stack is back where it was, so no cell outlives the reading.
    void set(XML_Bit& element, ProtoPointerList& stack, const StringC& locale);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    void buildRefNames(const StringC& parentRefName);
    bool existsTranspromoDefinitions() const;
    // The element, its children and the prototypes of its stores.
    long long countElements() const;

    XDesign_Place place;
    StringC id;
    StringC refName;
    StringC name;
    StringC locale;
    int no = 0;
    int numbered = 1;
    int allowMacro = 0;
    // The positions of the data fields below this element, by field name.
    HashListT<StringC, XDesign_FieldOccurrence> fieldOccurrences;
    std::unique_ptr<XDesign_Border> border;
    ListT<XDesign_Proto> protos;
    XDesign_Margin margin;
    std::unique_ptr<XDesign_Para> para;
    XDesign_Keep keep;
    ListT<XDesign_Extras> extras;
    ListT<XDesign_ContentArea> contentAreas;
    ListT<XDesign_Desc> descs;
    XDesign_ChildList children;
    // true for "subform", false for "pageArea"
    bool isSubform = false;
    int presence = 0;
    int layout = 0;
    int rotation = 0;
};
