/*
 * Reads named metadata items into typed lists and finds them again by name. Both classes pass
 * their child elements through readItem, which creates the object for the element's kind, and
 * replaceByName, which keeps names unique within a list. Only an extras nests, so only its lookups
 * can descend, through findDeep or FindExtras. The free functions at the end let other elements
 * gather their metadata in a single object at index 0 of a list.
 */
#include "xfa/elements/XDesign_Extras.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"
#include "xfa/elements/XDesign_ExData.h"
#include "xfa/elements/XDesign_Image.h"
#include "xfa/elements/XDesign_ScalarItems.h"

namespace {

// Appends `item` after removing every item of the same name.
template <class T>
void replaceByName(ListT<T>& list, T* item)
{
    // Takes ownership at once, so the item is freed if anything below throws.
    std::unique_ptr<T> owned(item);
    // Runs backwards because each removal shifts the later entries down. Names a, b and a new a
    // end up as b, a. Items without a name equal one another, so just the last of them in a list
    // survives.
    for (int i = list.count() - 1; i >= 0; --i)
        if (list[i].name == owned->name)
            list.RemoveEntry(i);
    list.AddAsPointer(std::move(owned));
}

template <class T>
const T* findByName(const ListT<T>& list, const StringC& name)
{
    // Names are unique in a list, so the first hit is the only one. The pointer refers to the
    // list's own object and must not be used after that entry is replaced or the list is gone.
    for (int i = 0; i < list.count(); ++i)
        if (list[i].name == name)
            return &list[i];
    return nullptr;
}

// The item lists both classes share, read from one child; false when the name is not an item's.
template <class Holder>
bool readItem(Holder& holder, XML_Bit& child, ProtoPointerList& stack)
{
    // One template serves both classes because their lists bear the same member names; a new item
    // kind needs a list in each class and a branch here.
    const StringC& n = child.name;
    if (n == u"boolean")
        replaceByName(holder.booleans, new XDesign_Boolean(child, stack));
    else if (n == u"date")
        replaceByName(holder.dates, new XDesign_Date(child, stack));
    else if (n == u"dateTime")
        replaceByName(holder.dateTimes, new XDesign_DateTime(child, stack));
    else if (n == u"decimal")
        replaceByName(holder.decimals, new XDesign_Decimal(child, stack));
    else if (n == u"exData")
        replaceByName(holder.exDatas, new XDesign_ExData(child, stack));
    else if (n == u"float")
        replaceByName(holder.floats, new XDesign_Float(child, stack));
    else if (n == u"image")
        replaceByName(holder.images, new XDesign_Image(child, stack));
    else if (n == u"integer")
        replaceByName(holder.integers, new XDesign_Integer(child, stack));
    else if (n == u"text")
        replaceByName(holder.texts, new XDesign_Text(child, stack));
    else if (n == u"time")
        replaceByName(holder.times, new XDesign_Time(child, stack));
    else
        return false;
    // Both callers ignore the result, so a child of an unknown kind is skipped silently. An
    // "extras" inside a desc is such a case.
    return true;
}

// Looks a name up in one list of an extras and, when recursive, depth first in its nested extras.
template <class T>
const T* findDeep(const XDesign_Extras& extras, ListT<T> XDesign_Extras::*list, const StringC& name,
                  bool recursive)
{
    // The member pointer picks the list, and the same list is then searched at every level. A
    // level's own items win over nested ones, but the first nested extras is searched to the
    // bottom before the second: if A holds x two levels down and its sibling B holds x directly,
    // the one under A is found.
    if (const T* found = findByName(extras.*list, name))
        return found;
    if (!recursive)
        return nullptr;
    for (int i = 0; i < extras.extras.count(); ++i)
        if (const T* found = findDeep(extras.extras[i], list, name, true))
            return found;
    return nullptr;
}

} // namespace

// These are defined here although defaulted, because the header only declares the item types, and
// the lists need them complete to copy or destroy their entries. The same holds for the extras
// class below.
XDesign_Desc::XDesign_Desc() = default;
XDesign_Desc::XDesign_Desc(const XDesign_Desc& other) = default;
XDesign_Desc& XDesign_Desc::operator=(const XDesign_Desc& other) = default;
XDesign_Desc::~XDesign_Desc() = default;

XDesign_Desc::XDesign_Desc(XML_Bit& element, ProtoPointerList& stack)
{
    set(element, stack);
}

void XDesign_Desc::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    // The prototype's copy replaces everything the desc held, including items of an earlier read.
    // Without a use, the children are added to what is there.
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
    // Own items follow the prototype's and replace those of the same kind and name: texts a and b
    // from the prototype and an own a leave b, then the new a.
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind == XML_KindElement)
            readItem(*this, child, stack);
    }
}

void XDesign_Desc::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Desc* prototype = findPrototype(use, stack, &XDesign_Proto::FindDesc,
                                                      u"extras desc '%1%' not found",
                                                      u"Der Protype '%1%' vom Typ Desc konnte nicht gefunden werden")) {
        *this = *prototype;
        id.flush();
    }
}

// A desc has no nested level, so these lookups search a single list and return null when the name
// is missing.
const XDesign_Boolean* XDesign_Desc::FindBoolean(const StringC& n) const { return findByName(booleans, n); }
const XDesign_Date* XDesign_Desc::FindDate(const StringC& n) const { return findByName(dates, n); }
const XDesign_DateTime* XDesign_Desc::FindDateTime(const StringC& n) const { return findByName(dateTimes, n); }
const XDesign_Time* XDesign_Desc::FindTime(const StringC& n) const { return findByName(times, n); }
const XDesign_Decimal* XDesign_Desc::FindDecimal(const StringC& n) const { return findByName(decimals, n); }
const XDesign_ExData* XDesign_Desc::FindExData(const StringC& n) const { return findByName(exDatas, n); }
const XDesign_Float* XDesign_Desc::FindFloat(const StringC& n) const { return findByName(floats, n); }
const XDesign_Integer* XDesign_Desc::FindInteger(const StringC& n) const { return findByName(integers, n); }
const XDesign_Image* XDesign_Desc::FindImage(const StringC& n) const { return findByName(images, n); }
const XDesign_Text* XDesign_Desc::FindText(const StringC& n) const { return findByName(texts, n); }

XDesign_Extras::XDesign_Extras() = default;
XDesign_Extras::XDesign_Extras(const XDesign_Extras& other) = default;
XDesign_Extras& XDesign_Extras::operator=(const XDesign_Extras& other) = default;
XDesign_Extras::~XDesign_Extras() = default;

XDesign_Extras::XDesign_Extras(XML_Bit& element, ProtoPointerList& stack)
{
    set(element, stack);
}

void XDesign_Extras::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    // Assigned even when the attribute is missing, so neither name nor id is inherited from the
    // prototype.
    name = element.attributes.Find(u"name");
    id = element.attributes.Find(u"id");
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind != XML_KindElement)
            continue;
        // A nested extras of the same name is replaced as a whole, with its subtree; the two are
        // not merged.
        if (child.name == u"extras")
            replaceByName(extras, new XDesign_Extras(child, stack));
        else
            readItem(*this, child, stack);
    }
}

void XDesign_Extras::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    // The copy includes the nested extras, so the whole tree of the prototype is taken over.
    if (const XDesign_Extras* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindExtras, XDESIGN_MISSING("extras", "Extras"))) {
        *this = *prototype;
        id.flush();
    }
}

long long XDesign_Extras::countElements() const
{
    // Counts extras, not the items in them. Two nested extras, one of which holds another, give 1
    // + 1 + 2 = 4.
    long long total = 1;
    for (int i = 0; i < extras.count(); ++i)
        total += extras[i].countElements();
    return total;
}

// Here and in the lookups below, the member pointer alone decides the list and with it the item
// type; null means that no searched level has the name.
const XDesign_Boolean* XDesign_Extras::FindBoolean(const StringC& n, bool r) const
{
    return findDeep(*this, &XDesign_Extras::booleans, n, r);
}
const XDesign_Date* XDesign_Extras::FindDate(const StringC& n, bool r) const
{
    return findDeep(*this, &XDesign_Extras::dates, n, r);
}
const XDesign_DateTime* XDesign_Extras::FindDateTime(const StringC& n, bool r) const
{
    return findDeep(*this, &XDesign_Extras::dateTimes, n, r);
}
const XDesign_Time* XDesign_Extras::FindTime(const StringC& n, bool r) const
{
    return findDeep(*this, &XDesign_Extras::times, n, r);
}
const XDesign_Decimal* XDesign_Extras::FindDecimal(const StringC& n, bool r) const
{
    return findDeep(*this, &XDesign_Extras::decimals, n, r);
}
const XDesign_ExData* XDesign_Extras::FindExData(const StringC& n, bool r) const
{
    return findDeep(*this, &XDesign_Extras::exDatas, n, r);
}
const XDesign_Float* XDesign_Extras::FindFloat(const StringC& n, bool r) const
{
    return findDeep(*this, &XDesign_Extras::floats, n, r);
}
const XDesign_Integer* XDesign_Extras::FindInteger(const StringC& n, bool r) const
{
    return findDeep(*this, &XDesign_Extras::integers, n, r);
}
const XDesign_Image* XDesign_Extras::FindImage(const StringC& n, bool r) const
{
    return findDeep(*this, &XDesign_Extras::images, n, r);
}
const XDesign_Text* XDesign_Extras::FindText(const StringC& n, bool r) const
{
    return findDeep(*this, &XDesign_Extras::texts, n, r);
}

const XDesign_Extras* XDesign_Extras::FindExtras(const StringC& n, bool recursive) const
{
    // All direct children are compared before any is entered, so a direct match wins over a deeper
    // one of the same name, even one inside an earlier sibling.
    if (const XDesign_Extras* found = findByName(extras, n))
        return found;
    if (!recursive)
        return nullptr;
    for (int i = 0; i < extras.count(); ++i)
        if (const XDesign_Extras* found = extras[i].FindExtras(n, true))
            return found;
    return nullptr;
}

void readExtrasChild(ListT<XDesign_Extras>& list, XML_Bit& child, ProtoPointerList& stack)
{
    // The object is created for the first child and shared by later ones: their items add up,
    // equal names are replaced, and name and id are those of the last child read.
    if (list.count() == 0)
        list.AddNew();
    list[0].set(child, stack);
}

void readExtrasOfElement(ListT<XDesign_Extras>& list, XML_Bit& element, ProtoPointerList& stack)
{
    if (list.count() == 0)
        list.AddNew();
    // Since the owning element itself is read, its "extras" child becomes a nested extras, and
    // that child's items lie one level below list[0]; a lookup from there needs the recursive
    // flag. Reading the same element again makes no duplicates, as each item replaces its
    // namesake.
    list[0].set(element, stack);
}

void readDescChild(ListT<XDesign_Desc>& list, XML_Bit& child, ProtoPointerList& stack)
{
    // Several desc children share one object in the same way, and the id is that of the last.
    if (list.count() == 0)
        list.AddNew();
    list[0].set(child, stack);
}
