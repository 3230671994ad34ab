#include "xfa/template/XDesign_DrawField.h"

#include "xfa/elements/XDesign_Border.h"
#include "xfa/elements/XDesign_Caption.h"
#include "xfa/elements/XDesign_Extras.h"
#include "xfa/elements/XDesign_Font.h"
#include "xfa/elements/XDesign_Para.h"
#include "xfa/elements/XDesign_UI.h"
#include "xfa/elements/XDesign_Value.h"
#include "xfa/template/ContainerParts.h"

namespace {

template <class T>
std::unique_ptr<T> deepCopy(const std::unique_ptr<T>& source)
{
    return source ? std::make_unique<T>(*source) : nullptr;
}

} // namespace

XDesign_DrawField::XDesign_DrawField()
    : font(std::make_unique<XDesign_Font>()), para(std::make_unique<XDesign_Para>()),
      border(std::make_unique<XDesign_Border>()), caption(std::make_unique<XDesign_Caption>()),
      value(std::make_unique<XDesign_Value>()), ui(std::make_unique<XDesign_UI>())
{
}

XDesign_DrawField::XDesign_DrawField(const XDesign_DrawField& other)
    : place(other.place), id(other.id), name(other.name), refName(other.refName), locale(other.locale),
      no(other.no), isField(other.isField), transpromoArea(other.transpromoArea), font(deepCopy(other.font)),
      para(deepCopy(other.para)), margin(other.margin), keep(other.keep), border(deepCopy(other.border)),
      caption(deepCopy(other.caption)), value(deepCopy(other.value)), ui(deepCopy(other.ui)),
      extras(other.extras), descs(other.descs), containedFields(other.containedFields)
{
}

XDesign_DrawField& XDesign_DrawField::operator=(const XDesign_DrawField& other)
{
    if (this != &other) {
        XDesign_DrawField copy(other);
        std::swap(place, copy.place);
        std::swap(id, copy.id);
        std::swap(name, copy.name);
        std::swap(refName, copy.refName);
        std::swap(locale, copy.locale);
        no = copy.no;
        isField = copy.isField;
        transpromoArea = copy.transpromoArea;
        font.swap(copy.font);
        para.swap(copy.para);
        std::swap(margin, copy.margin);
        std::swap(keep, copy.keep);
        border.swap(copy.border);
        caption.swap(copy.caption);
        value.swap(copy.value);
        ui.swap(copy.ui);
        extras.swap(copy.extras);
        descs.swap(copy.descs);
        containedFields.swap(copy.containedFields);
    }
    return *this;
}

XDesign_DrawField::~XDesign_DrawField() = default;

XDesign_DrawField::XDesign_DrawField(XML_Bit& element, ProtoPointerList& stack, const StringC& locale, bool field)
    : XDesign_DrawField()
{
    set(element, stack, locale, field);
}

void XDesign_DrawField::set(XML_Bit& element, ProtoPointerList& stack, const StringC& locale_in_force, bool field)
{
    readContainerHead(*this, element, stack, locale_in_force);
    isField = field;
    place.setPlace(element.attributes);
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind != XML_KindElement)
            continue;
        const StringC& n = child.name;
        if (n == u"font")
            font->set(child, stack);
        else if (n == u"margin")
            margin.set(child, stack);
        else if (n == u"keep")
            keep.set(child, stack);
        else if (n == u"value")
            value->set(child, stack, locale);
        else if (n == u"para")
            para->set(child, stack);
        else if (n == u"border")
            border->set(child, stack);
        else if (n == u"caption")
            caption->set(child, stack, locale);
        else if (n == u"ui")
            ui->set(child, stack, locale);
        else if (n == u"extras")
            readExtrasChild(extras, child, stack);
        else if (n == u"desc")
            readDescChild(descs, child, stack);
    }
}

void XDesign_DrawField::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    takeOverPrototype(*this, findPrototype(use, stack, &XDesign_Proto::FindDrawField,
                                           XDESIGN_MISSING("draw or field", "Draw oder Field")));
}

void XDesign_DrawField::buildRefNames(const StringC& parentRefName)
{
    refName = xdesignRefName(parentRefName, name, no);
}
