// Reading a container's child list and the per-level parts of the walks over a finished template.
//
// A container that took over a prototype holds copies of the prototype's children before its own
// child elements are read. Each element then overrides the child of the same name and occurrence
// number; children that no element overrides follow the element's own, in their order.
#include "xfa/template/XDesign_Child.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/template/XDesign_Area.h"
#include "xfa/template/XDesign_ContentArea.h"
#include "xfa/template/XDesign_DrawField.h"
#include "xfa/template/XDesign_ExclGroup.h"
#include "xfa/template/XDesign_PageSet.h"
#include "xfa/template/XDesign_PageSubform.h"
#include "xfa/template/XDesign_SubformSet.h"

#include <memory>

namespace {

// Finer than the type codes: draws and fields share one class but are read with a different data
// field flag, so they stay apart here.
enum class ChildKind { Area, Draw, Field, PageSubform, SubformSet, PageSet, ContentArea, ExclGroup, None };

// A subform and a page area give the same kind. Names such as "extras" or "desc" give None, which
// makes the list skip them.
ChildKind kindOf(const StringC& element_name)
{
    if (element_name == u"area")
        return ChildKind::Area;
    if (element_name == u"draw")
        return ChildKind::Draw;
    if (element_name == u"field")
        return ChildKind::Field;
    if (element_name == u"subform" || element_name == u"pageArea")
        return ChildKind::PageSubform;
    if (element_name == u"subformSet")
        return ChildKind::SubformSet;
    if (element_name == u"pageSet")
        return ChildKind::PageSet;
    if (element_name == u"contentArea")
        return ChildKind::ContentArea;
    if (element_name == u"exclGroup")
        return ChildKind::ExclGroup;
    return ChildKind::None;
}

// Gives the code that `getType` would report for the kind. Draw and field give the same one, so a
// field may override an inherited draw of its name and go on with that element.
int typeCodeOf(ChildKind kind)
{
    switch (kind) {
    case ChildKind::Area:
        return XDesign_ChildArea;
    case ChildKind::Draw:
    case ChildKind::Field:
        return XDesign_ChildDrawField;
    case ChildKind::PageSubform:
        return XDesign_ChildPageSubform;
    case ChildKind::SubformSet:
        return XDesign_ChildSubformSet;
    case ChildKind::PageSet:
        return XDesign_ChildPageSet;
    case ChildKind::ContentArea:
        return XDesign_ChildContentArea;
    case ChildKind::ExclGroup:
        return XDesign_ChildExclGroup;
    case ChildKind::None:
        break;
    }
    return XDesign_ChildNone;
}

// A child holding a new, default element of the kind.
std::unique_ptr<XDesign_Child> newChildOf(ChildKind kind)
{
    auto child = std::make_unique<XDesign_Child>();
    switch (kind) {
    case ChildKind::Area:
        child->setAsPointer(new XDesign_Area());
        break;
    case ChildKind::Draw:
    case ChildKind::Field:
        child->setAsPointer(new XDesign_DrawField());
        break;
    case ChildKind::PageSubform:
        child->setAsPointer(new XDesign_PageSubform());
        break;
    case ChildKind::SubformSet:
        child->setAsPointer(new XDesign_SubformSet());
        break;
    case ChildKind::PageSet:
        child->setAsPointer(new XDesign_PageSet());
        break;
    case ChildKind::ContentArea:
        child->setAsPointer(new XDesign_ContentArea());
        break;
    case ChildKind::ExclGroup:
        child->setAsPointer(new XDesign_ExclGroup());
        break;
    case ChildKind::None:
        break;
    }
    // For None the child is still empty; `set` filters that kind out before it gets here.
    return child;
}

// Legacy designs mark an image they show as a protected field; such a field is drawn like a draw.
bool isProtectedImageField(const XML_Bit& field)
{
    if (field.attributes.Find(u"access") != u"protected")
        return false;
    // Only an image directly inside a direct "value" child counts; one nested deeper, or in
    // another child, leaves the field a data field.
    for (int i = 0; i < field.children.count(); ++i) {
        const XML_Bit& value = field.children[i];
        if (value.kind != XML_KindElement || value.name != u"value")
            continue;
        for (int k = 0; k < value.children.count(); ++k)
            if (value.children[k].kind == XML_KindElement && value.children[k].name == u"image")
                return true;
    }
    return false;
}

// The kind must fit the class the child holds, since the getters return null for another class and
// their result is used unchecked. `set` ensures this by moving an inherited element only when the
// codes match and creating a new one otherwise.
void readInto(XDesign_Child& child, ChildKind kind, XML_Bit& element, ProtoPointerList& stack,
              const StringC& locale)
{
    switch (kind) {
    case ChildKind::Area:
        child.getAsArea()->set(element, stack, locale);
        break;
    case ChildKind::Draw:
        child.getAsDrawField()->set(element, stack, /*isDataField=*/false, locale, 0, 0);
        break;
    case ChildKind::Field: {
        // When the stack is marked as XDP, a protected image field stays a data field; otherwise
        // it is read with the flag false, as a draw is.
        const bool as_draw = !stack.isXDP && isProtectedImageField(element);
        child.getAsDrawField()->set(element, stack, /*isDataField=*/!as_draw, locale, 0, 0);
        break;
    }
    case ChildKind::PageSubform:
        child.getAsPageSubform()->set(element, stack, locale);
        break;
    case ChildKind::SubformSet:
        child.getAsSubformSet()->set(element, stack, locale);
        break;
    case ChildKind::PageSet:
        child.getAsPageSet()->set(element, stack, locale);
        break;
    case ChildKind::ContentArea:
        child.getAsContentArea()->set(element, stack);
        break;
    case ChildKind::ExclGroup:
        child.getAsExclGroup()->set(element, stack, locale);
        break;
    case ChildKind::None:
        break;
    }
}

// The box of a child whose position is relative to its container, or null.
XDesign_Place* movablePlaceOf(XDesign_Child& child)
{
    if (XDesign_DrawField* draw = child.getAsDrawField())
        return &draw->place;
    if (XDesign_PageSubform* page_subform = child.getAsPageSubform())
        return &page_subform->place;
    if (XDesign_ContentArea* content_area = child.getAsContentArea())
        return &content_area->place;
    // Areas, subform sets, page sets and exclusion groups end here and get no offset. Nested areas
    // are already dissolved when `ungroupAreas` asks.
    return nullptr;
}

} // namespace

// `count` holds the number last given out, so it is one less than the times the name was asked
// for: three requests for one name return 0, 1 and 2. Unnamed elements share the empty name and
// are counted together.
int XDesign_EnumerationCounterList::getNumberForName(const StringC& name)
{
    for (int i = 0; i < count(); ++i) {
        XDesign_EnumerationCounter& counter = (*this)[i];
        if (counter.name == name)
            return ++counter.count;
    }
    AddAsPointer(std::make_unique<XDesign_EnumerationCounter>(name));
    return 0;
}

// Expects the inherited children, if there are some, to be numbered already. With inherited A[0],
// B[0], A[1] and the child elements B, A, C, the first two take over B[0] and A[0], C is new and
// A[1] follows at the end, giving B, A, C, A. The caller must then enumerate the names again.
void XDesign_ChildList::set(XML_Bit& container, ProtoPointerList& stack, const StringC& locale)
{
    // Built apart from this list, so that the inherited children stay searchable until the last
    // element has been read.
    XDesign_ChildList merged;
    XDesign_EnumerationCounterList counters;
    for (int i = 0; i < container.children.count(); ++i) {
        XML_Bit& element = container.children[i];
        if (element.kind != XML_KindElement)
            continue;
        element.KillFillTextBits(false);
        element.KillPI(false);
        const ChildKind kind = kindOf(element.name);
        if (kind == ChildKind::None)
            continue; // the container's own set reads its other children
        const StringC& key = element.attributes.Find(u"name");
        // Counted for every recognised element, whether or not it overrides something, so the
        // second "A" looks for the inherited A[1] and not for A[0] again.
        const int number = counters.getNumberForName(key);
        std::unique_ptr<XDesign_Child> child;
        const int inherited = findNameAndNumber(key, number);
        if (inherited >= 0) {
            XDesign_Child& match = (*this)[inherited];
            // Set even when the kinds differ: the inherited child is then dropped with its
            // element, and a new child of the element's kind takes its place.
            match.takenOver = true;
            if (match.getType() == typeCodeOf(kind)) {
                // The inherited child is dropped below, so its element moves instead of being copied.
                child = std::make_unique<XDesign_Child>();
                // Leaves the inherited child empty but still flagged, while the new one keeps its
                // flag at false, as the flags are not exchanged.
                child->swapElement(match);
            }
        }
        if (!child)
            child = newChildOf(kind);
        // Reading comes after the move, so the element's own values are laid over the inherited
        // ones. For an area this repeats the merge one level down, with the inherited area's
        // children.
        XDesign_Child& added = *merged.AddAsPointer(std::move(child));
        readInto(added, kind, element, stack, locale);
    }
    // Moving a child out closes the gap in this list, so the index steps back to meet the child
    // that slid into its place.
    for (int i = 0; i < count(); ++i)
        if (!(*this)[i].takenOver)
            merged.AddAsPointer(MoveAsPointer(i--));
    // What is left in this list, the overridden children, goes to `merged` and is deleted with it
    // on return.
    swap(merged);
}

// Overwrites whatever numbers the children had: the names A, B, A become 0, 0, 1. Reference names
// contain these numbers, so they have to be built afterwards.
void XDesign_ChildList::enumerateNames()
{
    XDesign_EnumerationCounterList counters;
    for (int i = 0; i < count(); ++i) {
        XDesign_Child& child = (*this)[i];
        child.setNo(counters.getNumberForName(child.getName()));
    }
}

int XDesign_ChildList::findNameAndNumber(const StringC& name, int number) const
{
    for (int i = 0; i < count(); ++i) {
        const XDesign_Child& child = (*this)[i];
        // Such a child reports an empty name and the number 0, and would otherwise match the first
        // unnamed element.
        if (child.getType() == XDesign_ChildNone)
            continue; // a child whose element a merge has moved on
        if (child.getNo() != number)
            continue;
        // Draws and fields keep their names in upper case, so an element's own spelling of the name
        // still overrides the prototype's draw or field of that name.
        if (child.getName() == name || (child.getType() == XDesign_ChildDrawField && (child.getName() |= name)))
            return i;
    }
    return -1;
}

// First dissolves the areas inside each child, then those of this list. The children keep their
// numbers and reference names, so two children lifted from different areas can carry the same name
// and number.
void XDesign_ChildList::ungroupAreas()
{
    for (int i = 0; i < count(); ++i) {
        XDesign_Child& child = (*this)[i];
        if (XDesign_Area* area = child.getAsArea())
            area->ungroupAreas();
        else if (XDesign_ExclGroup* group = child.getAsExclGroup())
            group->ungroupAreas();
        else if (XDesign_SubformSet* subform_set = child.getAsSubformSet())
            subform_set->ungroupAreas();
        else if (XDesign_PageSet* page_set = child.getAsPageSet())
            page_set->ungroupAreas();
        else if (XDesign_PageSubform* page_subform = child.getAsPageSubform())
            page_subform->ungroupAreas();
    }
    // Each area's own list is free of areas by now, so the children lifted out of it need no
    // second look.
    int i = 0;
    while (i < count()) {
        XDesign_Area* area = (*this)[i].getAsArea();
        if (area == nullptr) {
            ++i;
            continue;
        }
        XDesign_ChildList& inner = area->children;
        const int moved = inner.count();
        // The front child is taken each time because the inner list shrinks. An area at (10, 20)
        // puts its draw at (5, 5) to (15, 25); with nested areas the inner offset is already
        // included.
        for (int k = 0; k < moved; ++k) {
            std::unique_ptr<XDesign_Child> child = inner.MoveAsPointer(0);
            if (XDesign_Place* place = movablePlaceOf(*child)) {
                place->x += area->place.x;
                place->y += area->place.y;
            }
            // The area stays at `i` until its list is empty, as its position and list are still in
            // use. With D, area(P, Q), E and `i` at 1, P goes to 2 and Q to 3, so their order is
            // kept.
            AddAtAsPointer(std::move(child), i + 1 + k);
        }
        // Deletes the area, now without children. In that example the list is D, P, Q, E and `i`
        // moves on to 3, which is E; after an empty area `i` stays and already points to the next
        // child.
        RemoveEntry(i);
        i += moved;
    }
}

// Descends into areas too, so it reaches the same containers before and after ungrouping. Draws,
// fields, content areas and exclusion groups are passed over.
void XDesign_ChildList::calculateFieldOccurrence()
{
    for (int i = 0; i < count(); ++i) {
        XDesign_Child& child = (*this)[i];
        if (XDesign_PageSubform* page_subform = child.getAsPageSubform())
            page_subform->calculateFieldOccurrence();
        else if (XDesign_SubformSet* subform_set = child.getAsSubformSet())
            subform_set->calculateFieldOccurrence();
        else if (XDesign_PageSet* page_set = child.getAsPageSet())
            page_set->calculateFieldOccurrence();
        else if (XDesign_Area* area = child.getAsArea())
            area->calculateFieldOccurrence();
    }
}

// Does not look into areas, so a page set or subform inside one is reached only after
// `ungroupAreas` has lifted it out. Page areas and subforms share a class, and both get the call.
void XDesign_ChildList::findPages(XDesign_PageSubformLinkList& pages)
{
    for (int i = 0; i < count(); ++i) {
        XDesign_Child& child = (*this)[i];
        if (XDesign_PageSet* page_set = child.getAsPageSet())
            page_set->findPages(pages);
        else if (XDesign_PageSubform* page_subform = child.getAsPageSubform())
            page_subform->findPages(pages);
    }
}

// Areas are not entered here either, so ungrouping has to come first. The level is handed on
// unchanged; a subform set does not receive the prefix.
void XDesign_ChildList::findSubforms(XDesign_PageSubformLinkList& subforms, int level, const StringC& prefix)
{
    for (int i = 0; i < count(); ++i) {
        XDesign_Child& child = (*this)[i];
        if (XDesign_SubformSet* subform_set = child.getAsSubformSet())
            subform_set->findSubforms(subforms, level);
        else if (XDesign_PageSubform* page_subform = child.getAsPageSubform())
            page_subform->findSubforms(subforms, level, prefix);
    }
}

bool XDesign_ChildList::existsTranspromoDefinitions() const
{
    // Stops at the first child that has one; an empty list gives false.
    for (int i = 0; i < count(); ++i)
        if ((*this)[i].existsTranspromoDefinitions())
            return true;
    return false;
}
