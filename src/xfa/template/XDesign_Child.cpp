/*
 * Keeps an element as a bare `void*` beside a code for its class, and finds the way back to the
 * class by a switch over that code. The setters store both together; copying, deleting and the
 * forwarded calls then go through `visit`, which runs a generic action on the element cast to its
 * class. Pointer and code must change together, as a wrong code would cast to the wrong class.
 */
#include "xfa/template/XDesign_Child.h"

#include "xfa/template/XDesign_Area.h"
#include "xfa/template/XDesign_ContentArea.h"
#include "xfa/template/XDesign_DrawField.h"
#include "xfa/template/XDesign_ExclGroup.h"
#include "xfa/template/XDesign_PageSet.h"
#include "xfa/template/XDesign_PageSubform.h"
#include "xfa/template/XDesign_SubformSet.h"

#include <memory>

namespace {

// Calls `action` with the element as its own class; nothing for an empty or unknown code.
template <class Action>
void visit(int type, void* element, Action&& action)
{
    if (element == nullptr)
        return;
    // A generic action is compiled for all seven classes, so a new kind needs a case here and must
    // offer the members the actions use, such as `name`, `no` and `countElements`.
    switch (type) {
    case XDesign_ChildArea:
        action(*static_cast<XDesign_Area*>(element));
        break;
    case XDesign_ChildExclGroup:
        action(*static_cast<XDesign_ExclGroup*>(element));
        break;
    case XDesign_ChildSubformSet:
        action(*static_cast<XDesign_SubformSet*>(element));
        break;
    case XDesign_ChildPageSet:
        action(*static_cast<XDesign_PageSet*>(element));
        break;
    case XDesign_ChildContentArea:
        action(*static_cast<XDesign_ContentArea*>(element));
        break;
    case XDesign_ChildDrawField:
        action(*static_cast<XDesign_DrawField*>(element));
        break;
    case XDesign_ChildPageSubform:
        action(*static_cast<XDesign_PageSubform*>(element));
        break;
    default:
        break;
    }
}

} // namespace

// The parent "|form[0]", the name "item" and the number 2 give "|form[0]|item[2]"; with an empty
// parent the result still starts with the bar.
StringC xdesignRefName(const StringC& parent, const StringC& name, int no)
{
    StringC result(parent);
    result += u"|";
    result += name;
    result += u"[";
    result += StringC(no, 10);
    result += u"]";
    return result;
}

// The member defaults apply first, so the assignment finds nothing to delete. The taken-over flag
// is not copied and starts false.
XDesign_Child::XDesign_Child(const XDesign_Child& other)
{
    *this = other;
}

XDesign_Child::~XDesign_Child()
{
    reset();
}

XDesign_Child& XDesign_Child::operator=(const XDesign_Child& other)
{
    // Without this check the reset below would delete the very element that is to be copied.
    if (this == &other)
        return *this;
    reset();
    void* copy = nullptr;
    visit(other.type_, other.element_, [&](const auto& source) {
        using Element = std::decay_t<decltype(source)>;
        copy = new Element(source);
    });
    // Null when the source is empty; this child then stays empty as well. Code and pointer are set
    // only once the copy exists, so a copy that throws leaves an empty child behind.
    if (copy != nullptr) {
        type_ = other.type_;
        element_ = copy;
    }
    return *this;
}

void XDesign_Child::reset()
{
    // Deleting through the real class runs its destructor, which a delete of the `void*` could not
    // do. Clearing both members afterwards makes a second reset do nothing.
    visit(type_, element_, [](auto& element) { delete &element; });
    element_ = nullptr;
    type_ = XDesign_ChildNone;
}

// As in the setters below, the old pointer is overwritten and not deleted, so an element already
// held here would be lost.
void XDesign_Child::setAsPointer(XDesign_Area* element)
{
    type_ = XDesign_ChildArea;
    element_ = element;
}
void XDesign_Child::setAsPointer(XDesign_PageSubform* element)
{
    type_ = XDesign_ChildPageSubform;
    element_ = element;
}
void XDesign_Child::setAsPointer(XDesign_SubformSet* element)
{
    type_ = XDesign_ChildSubformSet;
    element_ = element;
}
void XDesign_Child::setAsPointer(XDesign_PageSet* element)
{
    type_ = XDesign_ChildPageSet;
    element_ = element;
}
void XDesign_Child::setAsPointer(XDesign_ContentArea* element)
{
    type_ = XDesign_ChildContentArea;
    element_ = element;
}
void XDesign_Child::setAsPointer(XDesign_ExclGroup* element)
{
    type_ = XDesign_ChildExclGroup;
    element_ = element;
}
void XDesign_Child::setAsPointer(XDesign_DrawField* element)
{
    type_ = XDesign_ChildDrawField;
    element_ = element;
}

// The code is compared before the cast, here and in the getters below. The child keeps ownership
// of what it returns.
XDesign_Area* XDesign_Child::getAsArea() const
{
    return type_ == XDesign_ChildArea ? static_cast<XDesign_Area*>(element_) : nullptr;
}
XDesign_PageSubform* XDesign_Child::getAsPageSubform() const
{
    return type_ == XDesign_ChildPageSubform ? static_cast<XDesign_PageSubform*>(element_) : nullptr;
}
XDesign_SubformSet* XDesign_Child::getAsSubformSet() const
{
    return type_ == XDesign_ChildSubformSet ? static_cast<XDesign_SubformSet*>(element_) : nullptr;
}
XDesign_PageSet* XDesign_Child::getAsPageSet() const
{
    return type_ == XDesign_ChildPageSet ? static_cast<XDesign_PageSet*>(element_) : nullptr;
}
XDesign_ContentArea* XDesign_Child::getAsContentArea() const
{
    return type_ == XDesign_ChildContentArea ? static_cast<XDesign_ContentArea*>(element_) : nullptr;
}
XDesign_ExclGroup* XDesign_Child::getAsExclGroup() const
{
    return type_ == XDesign_ChildExclGroup ? static_cast<XDesign_ExclGroup*>(element_) : nullptr;
}
XDesign_DrawField* XDesign_Child::getAsDrawField() const
{
    return type_ == XDesign_ChildDrawField ? static_cast<XDesign_DrawField*>(element_) : nullptr;
}

// An empty child gives an empty name, just as an unnamed element does; only `getType` tells the
// two apart.
StringC XDesign_Child::getName() const
{
    StringC name;
    visit(type_, element_, [&](const auto& element) { name = element.name; });
    return name;
}

// An empty child answers 0, which is also the number of a first occurrence.
int XDesign_Child::getNo() const
{
    int no = 0;
    visit(type_, element_, [&](const auto& element) { no = element.no; });
    return no;
}

void XDesign_Child::setNo(int no)
{
    visit(type_, element_, [&](auto& element) { element.no = no; });
}

StringC XDesign_Child::getEnumeratedName() const
{
    StringC result = getName();
    result += u"[";
    result += StringC(getNo(), 10);
    result += u"]";
    return result;
}

void XDesign_Child::buildRefNames(const StringC& parentRefName)
{
    visit(type_, element_, [&](auto& element) { element.buildRefNames(parentRefName); });
}

bool XDesign_Child::existsTranspromoDefinitions() const
{
    bool exists = false;
    visit(type_, element_, [&](const auto& element) { exists = element.existsTranspromoDefinitions(); });
    return exists;
}

long long XDesign_Child::countElements() const
{
    long long count = 0;
    visit(type_, element_, [&](const auto& element) { count = element.countElements(); });
    return count;
}

// Only codes and pointers change places, so pointers to the elements themselves stay valid and
// each element still has one owner.
void XDesign_Child::swapElement(XDesign_Child& other) noexcept
{
    std::swap(type_, other.type_);
    std::swap(element_, other.element_);
}
