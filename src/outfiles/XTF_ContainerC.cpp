// The ticket tree itself: building, copying, searching and renumbering containers.
#include "outfiles/XTF_ContainerC.h"

#include <array>

namespace {

// Indexed by the numeric value of TypeE, so the order must follow the enum: sheet is 4 and gives
// the fifth entry.
constexpr std::array<const char16_t*, 6> typeNames{u"group", u"job", u"doc", u"channel", u"sheet", u"page"};

} // namespace

const char16_t* XTF_TypeName(XTF_ContainerC::TypeE type)
{
    // at() throws std::out_of_range for a value outside 0 to 5.
    return typeNames.at(static_cast<std::size_t>(type));
}

// The members' own initial values are the initial state init() restores.
XTF_ContainerC::XTF_ContainerC() = default;

XTF_ContainerC::~XTF_ContainerC() = default;

XTF_ContainerC::XTF_ContainerC(const XTF_ContainerC& other)
{
    *this = other;
}

XTF_ContainerC& XTF_ContainerC::operator=(const XTF_ContainerC& other)
{
    if (this == &other)
        return *this;
    copyOwnMembers(other);
    // Each copied child is itself a deep copy, parent link as in its source.
    containers = other.containers;
    return *this;
}

// Parent and type are reset too, so a container initialised inside a tree loses its upward link
// although its parent still holds it.
void XTF_ContainerC::init()
{
    name.clear();
    envelope.clear();
    insertions.Flush();
    insertionsPresent = false;
    for (int i = 0; i < XTF_SheetPageAttributesC::kTextAttributeCount; ++i)
        attributes.textAttribute(i).clear();
    attributes.duplex = XTF_DuplexNotSet;
    href = StringC();
    from = 0;
    to = 0;
    varSets.Flush();
    containers.Flush();
    parent = nullptr;
    type = group;
}

// Takes everything except the children. A new member has to be added here and, unless it starts
// out empty by other means, in init() as well.
void XTF_ContainerC::copyOwnMembers(const XTF_ContainerC& source)
{
    name = source.name;
    envelope = source.envelope;
    insertions = source.insertions;
    insertionsPresent = source.insertionsPresent;
    attributes = source.attributes;
    href = source.href;
    from = source.from;
    to = source.to;
    varSets = source.varSets;
    parent = source.parent;
    type = source.type;
}

XTF_ContainerC* XTF_ContainerC::addContainer(const StringC& childName, TypeE childType)
{
    XTF_ContainerC& child = containers.AddNew();
    child.name.value = childName;
    child.type = childType;
    child.parent = this;
    return &child;
}

void XTF_ContainerC::copyWithoutChilds(const XTF_ContainerC& source)
{
    // Copying from itself must not reach init(), which would wipe the values before they are read;
    // dropping the children is all that is needed.
    if (this == &source) {
        containers.Flush();
        return;
    }
    init();
    copyOwnMembers(source);
}

StringC XTF_ContainerC::getParentDocName() const
{
    for (const XTF_ContainerC* container = this; container != nullptr; container = container->parent)
        if (container->type == doc)
            return container->name.value;
    return StringC();
}

XTF_ContainerC* XTF_ContainerC::getLast()
{
    XTF_ContainerC* container = this;
    while (container->containers.count() > 0)
        container = &container->containers[container->containers.count() - 1];
    return container;
}

XTF_ContainerC::TypeE XTF_ContainerC::getPatentType() const
{
    // The search starts at the parent, so the container's own type plays no part.
    for (const XTF_ContainerC* ancestor = parent; ancestor != nullptr; ancestor = ancestor->parent)
        if (ancestor->type != group)
            return ancestor->type;
    return group;
}

int XTF_ContainerC::getPageNo() const
{
    if (type == page)
        return 1;
    int pages = 0;
    for (int i = 0; i < containers.count(); ++i)
        pages += containers[i].getPageNo();
    return pages;
}

// After a deep copy the children still point at the source's containers; passing this down
// replaces those links level by level.
void XTF_ContainerC::setParentRecursive(XTF_ContainerC* newParent)
{
    parent = newParent;
    for (int i = 0; i < containers.count(); ++i)
        containers[i].setParentRecursive(this);
}

void XTF_ContainerC::correctPageNo(const StringC& fileHref, int offset, StringC& currentHref)
{
    // The reference is not restored on return, so an href named in one child stays in force for
    // the siblings after it until another container names its own.
    if (href.is_used())
        currentHref = href;
    if (type == page && currentHref == fileHref) {
        // Zero stands for a number not given and stays zero. With offset 4, a page from 1 to 2
        // becomes 5 to 6, while from 3 with to 0 becomes 7 and 0.
        if (from > 0)
            from += offset;
        if (to > 0)
            to += offset;
        return;
    }
    for (int i = 0; i < containers.count(); ++i)
        containers[i].correctPageNo(fileHref, offset, currentHref);
}
