#pragma once
// The one way every chart element of a template is read. An element first loses its filler text
// and processing instructions, then takes over the prototype its "use" names (its own list entries
// deleted before the copy), and then always takes its own "id", so that it never keeps the id of a
// prototype. Its own attributes follow, keywords by table, and last its children by name, each
// handed to the member of that name.
#include "core/StringC.h"
#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"

class XDesign_Edge;

#include <span>
#include <string_view>

// One keyword of an attribute and the value it gives.
struct XDesign_ChartKeyword
{
    std::u16string_view word;
    int code;
};

// The visible / invisible / hidden keywords every chart element with a presence reads.
extern const std::span<const XDesign_ChartKeyword> kChartPresences;

// Sets `member` to the code of `word` in `table`, compared exactly; any other word, the empty one
// included, leaves `member` as it was.
void applyChartKeyword(std::span<const XDesign_ChartKeyword> table, const StringC& word, int& member);

// A series' or data point's level line before any "level" child: hidden, with a butt cap.
void hideChartLevel(XDesign_Edge& level);
// A "level" child shows the line: it is made visible before the element is read over it.
void readChartLevel(XDesign_Edge& level, XML_Bit& element, ProtoPointerList& stack);

// The attribute `name` as a length in points; a bare number counts as inches, an absent or empty
// attribute as 0.
float chartLength(const XML_Bit& element, const char16_t* name);

// Filler text and processing instructions removed, "use" resolved, `id` taken from the element.
template <class Element> void beginChartElement(Element& object, XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        object.dissolveUse(use, stack);
    object.id = element.attributes.Find(u"id");
}

// The prototype that `use` names, copied whole over `object` and its id emptied; a miss is reported
// once per id and leaves `object` as it was.
template <class Element>
void takeChartPrototype(Element& object, const StringC& use, ProtoPointerList& stack,
                        const Element* (XDesign_Proto::*find)(const StringC&) const, const char16_t* english,
                        const char16_t* german)
{
    if (const Element* prototype = findPrototype(use, stack, find, english, german)) {
        object = *prototype;
        object.id.flush();
    }
}

// Calls `read(child)` for every element child of `element`, in document order.
template <class Read> void forEachChartChild(XML_Bit& element, Read&& read)
{
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind == XML_KindElement)
            read(child);
    }
}
