#pragma once
// The "value" element of a draw or field: the kind of content and one owned content object.
// Every scalar kind is kept as a text holding the element's raw text; the kind alone remembers
// which element it came from.
#include "core/StringC.h"

#include <memory>

class XML_Bit;
class ProtoPointerList;
class XDesign_Arc;
class XDesign_Image;
class XDesign_Line;
class XDesign_Rectangle;
class XDesign_ExData;
class XDesign_Text;

enum XDesign_ValueKind : int {
    XDesign_ValueNone = 0,
    XDesign_ValueArc = 1,
    XDesign_ValueBoolean = 2,
    XDesign_ValueDate = 3,
    XDesign_ValueDateTime = 4,
    XDesign_ValueDecimal = 5,
    XDesign_ValueExData = 6,
    XDesign_ValueFloat = 7,
    XDesign_ValueImage = 8,
    XDesign_ValueInteger = 9,
    XDesign_ValueLine = 10,
    XDesign_ValueRectangle = 11,
    XDesign_ValueText = 12,
    XDesign_ValueTime = 13,
};

class XDesign_Value
{
  public:
    XDesign_Value();
    XDesign_Value(XML_Bit& element, ProtoPointerList& stack, const StringC& locale);
    XDesign_Value(const XDesign_Value& other);
    XDesign_Value& operator=(const XDesign_Value& other);
    ~XDesign_Value();

    // The last child of a known kind decides the content; the locale is not read.
    void set(XML_Bit& element, ProtoPointerList& stack, const StringC& locale);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    // The content object of that class, made empty when the value has none; the kind stays.
    XDesign_Arc* getArc();
    XDesign_Image* getImage();
    XDesign_Line* getLine();
    XDesign_Rectangle* getRectangle();
    XDesign_ExData* getExData();
    XDesign_Text* getText();

    // The text form of the scalar kinds but boolean, the reference of an image, else empty.
    StringC getAsString() const;

    // Releases every content object; the id stays.
    void reset();
    // Forgets the content without releasing it: only for a value that holds none.
    void init();

    StringC id;
    int kind = XDesign_ValueNone;
    std::unique_ptr<XDesign_Arc> arc;
    std::unique_ptr<XDesign_Image> image;
    std::unique_ptr<XDesign_Line> line;
    std::unique_ptr<XDesign_Rectangle> rectangle;
    std::unique_ptr<XDesign_ExData> exData;
    std::unique_ptr<XDesign_Text> text;
};
