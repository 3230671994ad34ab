/*
 * Turns a value element into a kind and a matching content object, copies values deeply and gives
 * out their text. set() works in layers: it empties the value, lays the prototype named by the use
 * attribute underneath, then lets the element's own children replace what the prototype brought. A
 * child of a known kind passes through reset() first, so its content never sits beside older
 * content. The getters work outside that rule, since they create an object without changing the
 * kind.
 */
#include "xfa/elements/XDesign_Value.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"
#include "xfa/elements/XDesign_Arc.h"
#include "xfa/elements/XDesign_ExData.h"
#include "xfa/elements/XDesign_Image.h"
#include "xfa/elements/XDesign_Line.h"
#include "xfa/elements/XDesign_Rectangle.h"
#include "xfa/elements/XDesign_ScalarItems.h"

namespace {

// Makes a separate object through T's copy constructor, so two values never share content; an
// empty pointer stays empty.
template <class T>
std::unique_ptr<T> copyOf(const std::unique_ptr<T>& source)
{
    return source ? std::make_unique<T>(*source) : nullptr;
}

template <class T>
T* made(std::unique_ptr<T>& content)
{
    if (!content)
        content = std::make_unique<T>();
    return content.get();
}

struct KindWord {
    const char16_t* word;
    int kind;
};
// The eight words without a case of their own in set(), such as decimal or boolean, are stored as
// a text.
const KindWord kKindWords[] = {
    {u"arc", XDesign_ValueArc},         {u"boolean", XDesign_ValueBoolean},
    {u"date", XDesign_ValueDate},       {u"dateTime", XDesign_ValueDateTime},
    {u"decimal", XDesign_ValueDecimal}, {u"exData", XDesign_ValueExData},
    {u"float", XDesign_ValueFloat},     {u"image", XDesign_ValueImage},
    {u"integer", XDesign_ValueInteger}, {u"line", XDesign_ValueLine},
    {u"rectangle", XDesign_ValueRectangle}, {u"text", XDesign_ValueText},
    {u"time", XDesign_ValueTime},
};

} // namespace

XDesign_Value::XDesign_Value() = default;

XDesign_Value::XDesign_Value(XML_Bit& element, ProtoPointerList& stack, const StringC& locale)
{
    set(element, stack, locale);
}

XDesign_Value::XDesign_Value(const XDesign_Value& other)
{
    *this = other;
}

XDesign_Value& XDesign_Value::operator=(const XDesign_Value& other)
{
    // Without this test reset() would release the very objects that are about to be copied.
    if (this == &other)
        return *this;
    reset();
    id = other.id;
    kind = other.kind;
    arc = copyOf(other.arc);
    image = copyOf(other.image);
    line = copyOf(other.line);
    rectangle = copyOf(other.rectangle);
    exData = copyOf(other.exData);
    text = copyOf(other.text);
    return *this;
}

// Stands here because deleting the content objects needs their complete classes, which the header
// only declares.
XDesign_Value::~XDesign_Value() = default;

void XDesign_Value::reset()
{
    arc.reset();
    image.reset();
    line.reset();
    rectangle.reset();
    exData.reset();
    text.reset();
    kind = XDesign_ValueNone;
}

void XDesign_Value::init()
{
    // Meant for a value without content; one that holds some releases it rather than losing it.
    reset();
}

void XDesign_Value::set(XML_Bit& element, ProtoPointerList& stack, const StringC& /*locale*/)
{
    reset();
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    // Comes before the id and the children, because the assignment in dissolveUse() overwrites the
    // whole value.
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind != XML_KindElement)
            continue;
        for (const KindWord& entry : kKindWords) {
            if (child.name != entry.word)
                continue;
            // Drops what the prototype or an earlier sibling left: a text child followed by an
            // image child ends with the image alone and kind 8.
            reset();
            switch (entry.kind) {
            case XDesign_ValueArc:
                arc = std::make_unique<XDesign_Arc>(child, stack);
                break;
            case XDesign_ValueExData:
                exData = std::make_unique<XDesign_ExData>(child, stack);
                break;
            case XDesign_ValueImage:
                image = std::make_unique<XDesign_Image>(child, stack);
                break;
            case XDesign_ValueLine:
                line = std::make_unique<XDesign_Line>(child, stack);
                break;
            case XDesign_ValueRectangle:
                rectangle = std::make_unique<XDesign_Rectangle>(child, stack);
                break;
            default:
                text = std::make_unique<XDesign_Text>(child, stack);
                break;
            }
            kind = entry.kind;
            break;
        }
    }
}

void XDesign_Value::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Value* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindValue, XDESIGN_MISSING("value", "Value"))) {
        *this = *prototype;
        // The copied id names the prototype, not this value; set() assigns the element's own id
        // afterwards.
        id.flush();
    }
}

// Asking a text value for its image leaves both objects in place with kind still 12, so
// getAsString() goes on giving the text.
XDesign_Arc* XDesign_Value::getArc() { return made(arc); }
XDesign_Image* XDesign_Value::getImage() { return made(image); }
XDesign_Line* XDesign_Value::getLine() { return made(line); }
XDesign_Rectangle* XDesign_Value::getRectangle() { return made(rectangle); }
XDesign_ExData* XDesign_Value::getExData() { return made(exData); }
XDesign_Text* XDesign_Value::getText() { return made(text); }

StringC XDesign_Value::getAsString() const
{
    switch (kind) {
    case XDesign_ValueDate:
    case XDesign_ValueDateTime:
    case XDesign_ValueDecimal:
    case XDesign_ValueFloat:
    case XDesign_ValueInteger:
    case XDesign_ValueText:
    case XDesign_ValueTime:
        return text ? text->value : StringC();
    case XDesign_ValueImage:
        return image ? image->href : StringC();
    default:
        return StringC();
    }
}
