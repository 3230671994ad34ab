#pragma once
// A "draw" (static content of a template) or "field" (content filled from document data): its
// box, name, value, ui, caption, font, para, margin, border, format and the values derived once
// while it is read: the render kind, the plain-text value, the decimal symbol of its locale and
// the flags `dynamic` and `empty`. Drawing a page only reads these members and parses nothing.
//
// The element owns everything it holds; copies are deep and start without a content cache.
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/elements/XDesign_KeepMargin.h"
#include "xfa/template/XDesign_Occur.h"
#include "xfa/template/XDesign_Place.h"

#include <memory>

class PDFFileC;
class TP_LayoutAreaC;
class XML_Bit;
class ProtoPointerList;
class XDesign_Extras;
class XDesign_Desc;
class XDesign_Font;
class XDesign_Para;
class XDesign_Border;
class XDesign_Caption;
class XDesign_Value;
class XDesign_Content;
class XDesign_UI;
class XDesign_Format;
class XDesign_StaticContentCache;

// The render kind of a draw or field: the key by which the drawing dispatches. "Field" means an
// element read as filled from document data. 7 and 8 are not used.
enum XDesign_DrawFieldKind : int {
    XDesign_KindPlain = 0,
    XDesign_KindTextDraw = 1,
    XDesign_KindRichTextDraw = 2,
    XDesign_KindRectangleDraw = 3,
    XDesign_KindLineDraw = 4,
    XDesign_KindArcDraw = 5,
    XDesign_KindImageDraw = 6,
    XDesign_KindBarcodeDraw = 9,
    XDesign_KindBarcodeField = 10,
    XDesign_KindCheckButtonField = 11,
    XDesign_KindChoiceListField = 12,
    XDesign_KindDateTimeField = 13,
    XDesign_KindNumericField = 14,
    XDesign_KindPasswordField = 15,
    XDesign_KindTextField = 16,
    XDesign_KindRichTextField = 17,
    XDesign_KindImageField = 18,
    XDesign_KindButtonField = 19,
    XDesign_KindChartField = 20,
    XDesign_KindTransPromoArea = 21,
};

// A data field an element shows, by name and index (-1: none).
struct XDesign_ContainedField {
    StringC name;
    int index = -1;
};

class XDesign_DrawField
{
  public:
    XDesign_DrawField();
    // The defaults, then set(element, stack, isDataField, locale, 0, 0).
    XDesign_DrawField(XML_Bit& element, ProtoPointerList& stack, bool isDataField, const StringC& locale);
    XDesign_DrawField(const XDesign_DrawField& other);
    XDesign_DrawField& operator=(const XDesign_DrawField& other);
    ~XDesign_DrawField();

    // Reads a "draw" or "field" element over the values the object has. `isDataField` tells a
    // field filled from document data; `locale` is the enclosing container's, used when the
    // element has none of its own and handed to the ui; dx and dy move the box.
    void set(XML_Bit& element, ProtoPointerList& stack, bool isDataField, const StringC& locale, float dx,
             float dy);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);
    // Kind, number, flags, decimal symbol, opacity and presence back to their defaults; the
    // content cache is released.
    void init();

    void buildRefNames(const StringC& parentRefName);
    bool existsTranspromoDefinitions() const { return kind == XDesign_KindTransPromoArea; }
    long long countElements() const { return 1; }

    // A chart field's value drawn as its chart into the rectangle of `box`'s width and height whose
    // lower-left corner is `origin`; nothing for a value that is not a chart table. Defined with the
    // rendering (xfa/render/ChartDrawing.cpp, ChartBarDrawing.cpp). The renderers fill `unit` with the
    // unit the value's numbers carry.
    void applyChartField(PDFFileC& pdf, XDesign_Place& box, StringC& value, const XDesign_Point& origin);
    void applyChartHorizontalBar(PDFFileC& pdf, XDesign_Place& box, StringC& value,
                                 const XDesign_Point& origin, StringC& unit);
    void applyChartVerticalBar(PDFFileC& pdf, XDesign_Place& box, StringC& value, const XDesign_Point& origin,
                               StringC& unit);
    void applyChartVerticalStaple(PDFFileC& pdf, XDesign_Place& box, StringC& value,
                                  const XDesign_Point& origin, StringC& unit);
    // The pies (xfa/render/ChartPieDrawing.cpp).
    void applyChartCircle(PDFFileC& pdf, XDesign_Place& box, StringC& value, const XDesign_Point& origin,
                          StringC& unit);
    void applyChartCircle3D(PDFFileC& pdf, XDesign_Place& box, StringC& value, const XDesign_Point& origin,
                            StringC& unit);

    XDesign_Place place;
    int kind = XDesign_KindPlain;
    StringC refName;
    // The "name" attribute in upper case.
    StringC name;
    int no = 0;
    // The value as plain text.
    StringC text;
    StringC id;
    char16_t decimalPoint = u'.';
    StringC locale;
    // The text is resolved per document: field references, the inline link command, a
    // TransPromo area.
    bool dynamic = false;
    bool isXDP = true;
    // Nothing to draw.
    bool empty = false;
    // The layout area of the design's contribution whose content a TransPromo area shows; it
    // belongs to the contribution file, which outlives the templates. Null when not linked.
    TP_LayoutAreaC* transPromoArea = nullptr;
    std::unique_ptr<XDesign_Value> value;
    // The rich text of an exData value, read once with the element's font and para; never changed
    // afterwards, so copies share it.
    std::shared_ptr<const XDesign_Content> richText;
    std::unique_ptr<XDesign_Caption> caption;
    std::unique_ptr<XDesign_Font> font;
    XDesign_Margin margin;
    std::unique_ptr<XDesign_Border> border;
    std::unique_ptr<XDesign_Para> para;
    std::unique_ptr<XDesign_UI> ui;
    std::unique_ptr<XDesign_Format> format;
    XDesign_Keep keep;
    // The data binding (its picture reads the data value).
    XDesign_Bind bind;
    ListT<XDesign_ContainedField> containedFields{4};
    ListT<XDesign_Extras> extras{4};
    ListT<XDesign_Desc> descs{4};
    // 0 transparent to 1 opaque.
    float opacity = 1.0f;
    // 0 visible, 1 invisible, 2 hidden.
    int presence = 0;
    // 0 open, 1 protected, 2 readOnly.
    int access = 0;
    // Made by the drawing on first use of a static text or image, reused for the rest of the run.
    std::unique_ptr<XDesign_StaticContentCache> contentCache;

  private:
    void readAttributes(XML_Bit& element, ProtoPointerList& stack, bool isDataField, const StringC& locale,
                        float dx, float dy);
    void readChildren(XML_Bit& element, ProtoPointerList& stack, const StringC& locale, StringC& uiText);
    void readCaptions(XML_Bit& element, ProtoPointerList& stack);
    void applyLegacyLineSpacing();
    void deriveKindAndText();
    void readRichText();
    void correctLegacyLabelPosition();
    void mapFieldKind();
    void castBarcodeByName();
    void applyLegacyProtection();
    void applyLegacyBoundaries();
    void deriveDynamic(bool isDataField);
    void deriveEmpty();
};
