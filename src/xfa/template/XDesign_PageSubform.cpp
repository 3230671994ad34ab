/*
 * Reads a page area or subform from its XML element and later serves the walks that build
 * reference names, field positions and link lists. Reading has a fixed order, attributes,
 * prototype stores, properties, children, because the later steps look prototypes up in the stores
 * that the earlier ones pushed on the shared stack. For a page area the medium then fixes the page
 * size, and the content areas are copied out of the children. The walks handle this element first
 * and then go down through the child list.
 */
#include "xfa/template/XDesign_PageSubform.h"

#include "xfa/elements/XDesign_Border.h"
#include "xfa/elements/XDesign_Extras.h"
#include "xfa/elements/XDesign_Para.h"
#include "xfa/elements/XDesign_Proto.h"
#include "xfa/template/ContainerParts.h"
#include "xfa/template/XDesign_ContentArea.h"
#include "xfa/template/XDesign_DrawField.h"
#include "xfa/template/XDesign_PageSubformLink.h"

#include <array>
#include <string_view>

namespace {

constexpr std::array<std::u16string_view, 3> kPresenceWords = {u"visible", u"invisible", u"hidden"};
// The index of a word is its XDesign_Layout code, so the order is fixed: "table" stands at 4,
// which is XDesign_LayoutTable.
constexpr std::array<std::u16string_view, 6> kLayoutWords = {u"position", u"lr-tb", u"rl-tb", u"tb", u"table", u"row"};

// Sets `code` to the index of `value` among `words`; an unknown word leaves it as it was.
template <std::size_t N>
void readWord(const StringC& value, const std::array<std::u16string_view, N>& words, int& code)
{
    for (std::size_t i = 0; i < N; ++i)
        if (value.view() == words[i])
            code = static_cast<int>(i);
}

} // namespace

// Border and para exist from construction on, so set and the copy constructor dereference them
// without a null test.
XDesign_PageSubform::XDesign_PageSubform()
    : border(std::make_unique<XDesign_Border>()), para(std::make_unique<XDesign_Para>())
{
}

// The two pointers are cloned, not shared. Members are listed by hand, so a new field must be
// added here and in the assignment, or copies silently get its default.
XDesign_PageSubform::XDesign_PageSubform(const XDesign_PageSubform& other)
    : place(other.place), id(other.id), refName(other.refName), name(other.name), basisFile(other.basisFile),
      locale(other.locale), no(other.no), numbered(other.numbered), allowMacro(other.allowMacro),
      fieldOccurrences(other.fieldOccurrences), border(std::make_unique<XDesign_Border>(*other.border)),
      protos(other.protos), medium(other.medium), margin(other.margin),
      para(std::make_unique<XDesign_Para>(*other.para)), occur(other.occur), keep(other.keep), extras(other.extras),
      contentAreas(other.contentAreas), descs(other.descs), children(other.children), basisType(other.basisType),
      isSubform(other.isSubform), presence(other.presence), layout(other.layout), rotation(other.rotation)
{
}

XDesign_PageSubform& XDesign_PageSubform::operator=(const XDesign_PageSubform& other)
{
    if (this == &other)
        return *this;
    // Built aside first, so that a failing copy leaves this element as it was.
    XDesign_PageSubform copy(other);
    // Swapping hands the old contents to `copy`, which frees them on return; plain numbers are
    // simply assigned.
    place = copy.place;
    std::swap(id, copy.id);
    std::swap(refName, copy.refName);
    std::swap(name, copy.name);
    std::swap(basisFile, copy.basisFile);
    std::swap(locale, copy.locale);
    no = copy.no;
    numbered = copy.numbered;
    allowMacro = copy.allowMacro;
    fieldOccurrences.swap(copy.fieldOccurrences);
    border.swap(copy.border);
    protos.swap(copy.protos);
    std::swap(medium, copy.medium);
    std::swap(margin, copy.margin);
    para.swap(copy.para);
    std::swap(occur, copy.occur);
    std::swap(keep, copy.keep);
    extras.swap(copy.extras);
    contentAreas.swap(copy.contentAreas);
    descs.swap(copy.descs);
    children.swap(copy.children);
    basisType = copy.basisType;
    isSubform = copy.isSubform;
    presence = copy.presence;
    layout = copy.layout;
    rotation = copy.rotation;
    return *this;
}

// Defined here because the header merely forward-declares the border and para types, and
// unique_ptr needs them complete to delete them.
XDesign_PageSubform::~XDesign_PageSubform() = default;

XDesign_PageSubform::XDesign_PageSubform(XML_Bit& element, ProtoPointerList& stack, const StringC& locale)
    : XDesign_PageSubform()
{
    set(element, stack, locale);
}

void XDesign_PageSubform::init()
{
    no = 0;
    numbered = 1;
    allowMacro = true;
    basisType = XDesign_BasisXDP;
    isSubform = true;
    presence = XDesign_PresenceVisible;
    layout = XDesign_LayoutPosition;
    rotation = 0;
}

void XDesign_PageSubform::set(XML_Bit& element, ProtoPointerList& stack, const StringC& locale_in_force)
{
    const int cells = stack.count();
    readContainerHead(*this, element, stack, locale_in_force);
    // Set after the head is read, so the element's own name decides over whatever
    // readContainerHead left here; any name but "subform" counts as a page area.
    isSubform = element.name == u"subform";
    basisType = stack.isXDP ? XDesign_BasisXDP : XDesign_BasisXFT;
    place.setPlace(element.attributes);
    readWord(element.attributes.Find(u"presence"), kPresenceWords, presence);
    readWord(element.attributes.Find(u"layout"), kLayoutWords, layout);
    // Anything but "1" or "0", a missing attribute included, keeps the current setting.
    const StringC& macro = element.attributes.Find(u"allowMacro");
    if (macro == u"1")
        allowMacro = true;
    else if (macro == u"0")
        allowMacro = false;
    if (const StringC& numbering = element.attributes.Find(u"numbered"); numbering.length() > 0)
        numbered = numbering.to_int();

    // Prototype stores get a loop of their own so that a property standing before the "proto" in
    // the XML can still use it.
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
        if (n == u"border")
            border->set(child, stack);
        else if (n == u"medium")
            medium.set(child, stack);
        else if (n == u"margin")
            margin.set(child, stack);
        else if (n == u"occur")
            occur.set(child, stack);
        else if (n == u"keep")
            keep.set(child, stack);
        else if (n == u"para")
            para->set(child, stack);
        else if (n == u"desc")
            readDescChild(descs, child, stack);
        else if (n == u"extras")
            readExtrasChild(extras, child, stack);
    }
    children.set(element, stack, locale);
    children.enumerateNames();

    if (!isSubform) {
        // The medium overrides any w and h read from the attributes. With sides 595 and 842,
        // landscape gives w 842 and h 595, otherwise w 595 and h 842.
        const bool landscape = medium.orientation == XDesign_Landscape;
        place.w = landscape ? medium.longSide : medium.shortSide;
        place.h = landscape ? medium.shortSide : medium.longSide;
        // Rebuilt from the children alone: a page area that took over a prototype holds the
        // prototype's content areas among its children already, so they must not stand twice.
        contentAreas.Flush();
        // These are copies: a later change to a content area among the children does not reach
        // them.
        for (int i = 0; i < children.count(); ++i)
            if (const XDesign_ContentArea* content_area = children[i].getAsContentArea())
                contentAreas.AddAsPointer(std::make_unique<XDesign_ContentArea>(*content_area));
    }
    // Also drops the cells that XDesign_Proto::set pushed for itself and left on the stack.
    stack.truncate(cells);
}

// Page areas and subforms share one prototype list, so `use` may name either kind.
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

// A field found in children 2 and 5 gets one record holding 2 and then 5. Nothing is cleared
// beforehand, so a second run would append the positions again, and the indexes hold only while
// `children` keeps its order.
void XDesign_PageSubform::calculateFieldOccurrence()
{
    for (int i = 0; i < children.count(); ++i) {
        XDesign_Child& child = children[i];
        const XDesign_DrawField* draw = child.getAsDrawField();
        if (draw == nullptr)
            continue; // the containers are walked by the child list below
        for (int f = 0; f < draw->containedFields.count(); ++f) {
            const StringC& field = draw->containedFields[f].name;
            if (XDesign_FieldOccurrence* known = fieldOccurrences.Find(field))
                known->occurrences.AddNew() = i;
            else
                fieldOccurrences.AddAsPointer(std::make_unique<XDesign_FieldOccurrence>(field, i));
        }
    }
    children.calculateFieldOccurrence();
}

// Called with level -1, it links nothing and hands down an empty prefix. At level 0 a subform
// named "Invoice" is linked and hands "Invoice" down, so a named subform inside it is not linked;
// an unnamed one passes the empty prefix on, which lets those below it be linked.
void XDesign_PageSubform::findSubforms(XDesign_PageSubformLinkList& subforms, int level, const StringC& prefix)
{
    if (prefix.is_null() && !name.is_null() && level != -1)
        subforms.AddAsPointer(std::make_unique<XDesign_PageSubformLink>(this));
    StringC inner_prefix;
    if (level >= 0) {
        inner_prefix = prefix;
        inner_prefix += name;
    }
    children.findSubforms(subforms, level + 1, inner_prefix);
}

void XDesign_PageSubform::findPages(XDesign_PageSubformLinkList& pages)
{
    if (!isSubform) {
        pages.AddAsPointer(std::make_unique<XDesign_PageSubformLink>(this));
        if (contentAreas.count() == 0) {
            XDesign_ContentArea& whole_page = contentAreas.AddNew();
            whole_page.place.w = place.w;
            whole_page.place.h = place.h;
        }
    }
    children.findPages(pages);
}

bool XDesign_PageSubform::existsTranspromoDefinitions() const
{
    return children.existsTranspromoDefinitions();
}

long long XDesign_PageSubform::countElements() const
{
    // The content areas are separate copies and so are counted in their own right; a store adds
    // its prototypes but not itself.
    long long total = 1 + countChildElements(children) + contentAreas.count();
    for (int i = 0; i < protos.count(); ++i)
        total += protos[i].countElements();
    return total;
}
