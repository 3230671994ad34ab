#pragma once
// A "draw" or a "field" of a template: its box and its property elements, all owned and copied
// deeply with it. The reading of the rendering's own properties (border, para, caption, ui) and
// the drawing come with the rendering.
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/template/XDesign_KeepMargin.h"
#include "xfa/template/XDesign_Place.h"

#include <memory>

class XML_Bit;
class ProtoPointerList;
class XDesign_Extras;
class XDesign_Desc;
class XDesign_Font;
class XDesign_Para;
class XDesign_Border;
class XDesign_Caption;
class XDesign_Value;
class XDesign_UI;

// A field a draw or field refers to, by name and index.
struct XDesign_ContainedField {
    StringC name;
    int index = 0;
};

class XDesign_DrawField
{
  public:
    XDesign_DrawField();
    XDesign_DrawField(XML_Bit& element, ProtoPointerList& stack, const StringC& locale, bool field);
    XDesign_DrawField(const XDesign_DrawField& other);
    XDesign_DrawField& operator=(const XDesign_DrawField& other);
    ~XDesign_DrawField();

    // Reads "use", id, name, locale, the box and the property children.
    void set(XML_Bit& element, ProtoPointerList& stack, const StringC& locale, bool field);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    void buildRefNames(const StringC& parentRefName);
    bool existsTranspromoDefinitions() const { return transpromoArea; }
    long long countElements() const { return 1; }

    XDesign_Place place;
    StringC id;
    StringC name;
    StringC refName;
    StringC locale;
    int no = 0;
    bool isField = false;
    // Whether the element is a TransPromo area.
    bool transpromoArea = false;
    std::unique_ptr<XDesign_Font> font;
    std::unique_ptr<XDesign_Para> para;
    XDesign_Margin margin;
    XDesign_Keep keep;
    std::unique_ptr<XDesign_Border> border;
    std::unique_ptr<XDesign_Caption> caption;
    std::unique_ptr<XDesign_Value> value;
    std::unique_ptr<XDesign_UI> ui;
    ListT<XDesign_Extras> extras;
    ListT<XDesign_Desc> descs;
    ListT<XDesign_ContainedField> containedFields;
};
