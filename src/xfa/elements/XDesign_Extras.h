#pragma once
// "desc" and "extras": named metadata items of an element, one typed list per item kind. An
// extras may hold further extras to any depth. Names are unique within each list: a later item
// of a kind and name replaces an earlier one and moves to the end.
#include "core/ListT.h"
#include "core/StringC.h"

class XML_Bit;
class ProtoPointerList;
class XDesign_Boolean;
class XDesign_Date;
class XDesign_DateTime;
class XDesign_Time;
class XDesign_Decimal;
class XDesign_ExData;
class XDesign_Float;
class XDesign_Integer;
class XDesign_Image;
class XDesign_Text;

class XDesign_Desc
{
  public:
    XDesign_Desc();
    XDesign_Desc(XML_Bit& element, ProtoPointerList& stack);
    XDesign_Desc(const XDesign_Desc& other);
    XDesign_Desc& operator=(const XDesign_Desc& other);
    ~XDesign_Desc();

    // Reads the element into the desc, adding to what it holds.
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    const XDesign_Boolean* FindBoolean(const StringC& name) const;
    const XDesign_Date* FindDate(const StringC& name) const;
    const XDesign_DateTime* FindDateTime(const StringC& name) const;
    const XDesign_Time* FindTime(const StringC& name) const;
    const XDesign_Decimal* FindDecimal(const StringC& name) const;
    const XDesign_ExData* FindExData(const StringC& name) const;
    const XDesign_Float* FindFloat(const StringC& name) const;
    const XDesign_Integer* FindInteger(const StringC& name) const;
    const XDesign_Image* FindImage(const StringC& name) const;
    const XDesign_Text* FindText(const StringC& name) const;

    StringC id;
    ListT<XDesign_Boolean> booleans;
    ListT<XDesign_Date> dates;
    ListT<XDesign_DateTime> dateTimes;
    ListT<XDesign_Time> times;
    ListT<XDesign_Decimal> decimals;
    ListT<XDesign_ExData> exDatas;
    ListT<XDesign_Float> floats;
    ListT<XDesign_Integer> integers;
    ListT<XDesign_Image> images;
    ListT<XDesign_Text> texts;
};

class XDesign_Extras
{
  public:
    XDesign_Extras();
    XDesign_Extras(XML_Bit& element, ProtoPointerList& stack);
    XDesign_Extras(const XDesign_Extras& other);
    XDesign_Extras& operator=(const XDesign_Extras& other);
    ~XDesign_Extras();

    // Reads the element into the extras, adding to what it holds; name and id become the element's.
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    // Depth first when `recursive`: the own list, then each nested extras' whole subtree in turn.
    const XDesign_Boolean* FindBoolean(const StringC& name, bool recursive) const;
    const XDesign_Date* FindDate(const StringC& name, bool recursive) const;
    const XDesign_DateTime* FindDateTime(const StringC& name, bool recursive) const;
    const XDesign_Time* FindTime(const StringC& name, bool recursive) const;
    const XDesign_Decimal* FindDecimal(const StringC& name, bool recursive) const;
    const XDesign_ExData* FindExData(const StringC& name, bool recursive) const;
    const XDesign_Float* FindFloat(const StringC& name, bool recursive) const;
    const XDesign_Integer* FindInteger(const StringC& name, bool recursive) const;
    const XDesign_Image* FindImage(const StringC& name, bool recursive) const;
    const XDesign_Text* FindText(const StringC& name, bool recursive) const;
    // A nested extras of that name (never this one): first the direct ones, then, when
    // `recursive`, below each of them in turn.
    const XDesign_Extras* FindExtras(const StringC& name, bool recursive) const;

    // This extras and every extras nested in it.
    long long countElements() const;

    StringC id;
    StringC name;
    ListT<XDesign_Boolean> booleans;
    ListT<XDesign_Date> dates;
    ListT<XDesign_DateTime> dateTimes;
    ListT<XDesign_Time> times;
    ListT<XDesign_Decimal> decimals;
    ListT<XDesign_ExData> exDatas;
    ListT<XDesign_Float> floats;
    ListT<XDesign_Integer> integers;
    ListT<XDesign_Image> images;
    ListT<XDesign_Text> texts;
    ListT<XDesign_Extras> extras;
};

// How an element reads an "extras" (or "desc") child into the list it holds: the list keeps one
// object, into which every such child is read in turn.
void readExtrasChild(ListT<XDesign_Extras>& list, XML_Bit& child, ProtoPointerList& stack);
void readDescChild(ListT<XDesign_Desc>& list, XML_Bit& child, ProtoPointerList& stack);
// How a graphic element (colour, edge, corner, fill part) reads its extras: for each "extras" child
// the list's one object reads the owning element itself, so its "use", id and item children.
void readExtrasOfElement(ListT<XDesign_Extras>& list, XML_Bit& element, ProtoPointerList& stack);
