#include "xfa/template/XDesign_PageSubform.h"

#include "xfa/elements/XDesign_Border.h"
#include "xfa/elements/XDesign_Extras.h"
#include "xfa/elements/XDesign_Para.h"
#include "xfa/template/ContainerParts.h"
#include "xfa/template/XDesign_ContentArea.h"
#include "xfa/template/XDesign_Proto.h"

XDesign_PageSubform::XDesign_PageSubform()
    : border(std::make_unique<XDesign_Border>()), para(std::make_unique<XDesign_Para>())
{
}

XDesign_PageSubform::XDesign_PageSubform(const XDesign_PageSubform& other)
    : place(other.place), id(other.id), refName(other.refName), name(other.name), locale(other.locale),
      no(other.no), numbered(other.numbered), allowMacro(other.allowMacro), fieldOccurrences(other.fieldOccurrences),
      border(std::make_unique<XDesign_Border>(*other.border)), protos(other.protos), margin(other.margin),
      para(std::make_unique<XDesign_Para>(*other.para)), keep(other.keep), extras(other.extras),
      contentAreas(other.contentAreas), descs(other.descs), children(other.children), isSubform(other.isSubform),
      presence(other.presence), layout(other.layout), rotation(other.rotation)
{
}

XDesign_PageSubform& XDesign_PageSubform::operator=(const XDesign_PageSubform& other)
{
    if (this == &other)
        return *this;
    // Built aside first, so that a failing copy leaves this element as it was.
    XDesign_PageSubform copy(other);
    place = copy.place;
    std::swap(id, copy.id);
    std::swap(refName, copy.refName);
    std::swap(name, copy.name);
    std::swap(locale, copy.locale);
    no = copy.no;
    numbered = copy.numbered;
    allowMacro = copy.allowMacro;
    fieldOccurrences.swap(copy.fieldOccurrences);
    border.swap(copy.border);
    protos.swap(copy.protos);
    std::swap(margin, copy.margin);
    para.swap(copy.para);
    std::swap(keep, copy.keep);
    extras.swap(copy.extras);
    contentAreas.swap(copy.contentAreas);
    descs.swap(copy.descs);
    children.swap(copy.children);
    isSubform = copy.isSubform;
    presence = copy.presence;
    layout = copy.layout;
    rotation = copy.rotation;
    return *this;
}

XDesign_PageSubform::~XDesign_PageSubform() = default;

XDesign_PageSubform::XDesign_PageSubform(XML_Bit& element, ProtoPointerList& stack, const StringC& locale)
    : XDesign_PageSubform()
{
    set(element, stack, locale);
}

void XDesign_PageSubform::set(XML_Bit& element, ProtoPointerList& stack, const StringC& locale_in_force)
{
    const int cells = stack.count();
    readContainerHead(*this, element, stack, locale_in_force);
    isSubform = element.name == u"subform";
    place.setPlace(element.attributes);
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind != XML_KindElement || child.name != u"proto")
            continue;
        // The store lives in the list from the start, so the stack never points at a moved copy.
        XDesign_Proto* store = protos.AddAsPointer(std::make_unique<XDesign_Proto>());
        store->set(child, stack, locale);
        stack.push(store);
    }
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind != XML_KindElement)
            continue;
        const StringC& n = child.name;
        if (n == u"margin")
            margin.set(child, stack);
        else if (n == u"keep")
            keep.set(child, stack);
        else if (n == u"border")
            border->set(child, stack);
        else if (n == u"para")
            para->set(child, stack);
        else if (n == u"extras")
            readExtrasChild(extras, child, stack);
        else if (n == u"desc")
            readDescChild(descs, child, stack);
        else if (n == u"contentArea")
            contentAreas.AddAsPointer(std::make_unique<XDesign_ContentArea>(child, stack));
    }
    stack.truncate(cells);
}

void XDesign_PageSubform::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    takeOverPrototype(*this, findPrototype(use, stack, &XDesign_Proto::FindPageSubform,
                                           XDESIGN_MISSING("pageArea or subform", "PageArea oder Suform")));
}

void XDesign_PageSubform::buildRefNames(const StringC& parentRefName)
{
    refName = xdesignRefName(parentRefName, name, no);
    buildChildRefNames(children, refName);
}

bool XDesign_PageSubform::existsTranspromoDefinitions() const
{
    return anyChildTranspromo(children);
}

long long XDesign_PageSubform::countElements() const
{
    long long total = 1 + countChildElements(children) + contentAreas.count();
    for (int i = 0; i < protos.count(); ++i)
        total += protos[i].countElements();
    return total;
}
