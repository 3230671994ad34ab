/*
 * Reads two small template elements into plain values: occurrence limits as integers, and a data
 * binding as a reference, two word codes and a picture. Both readers first strip the element of
 * what they do not need, then take the attributes, then walk the child elements. Limits and word
 * codes keep their earlier value when the design gives none.
 */
#include "xfa/template/XDesign_Occur.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/ProtoUse.h"
#include "xfa/elements/XDesign_Extras.h"
#include "xfa/elements/XDesign_Picture.h"

#include <array>
#include <string_view>

XDesign_Occur::XDesign_Occur() = default;
XDesign_Occur::XDesign_Occur(const XDesign_Occur& other) = default;
XDesign_Occur& XDesign_Occur::operator=(const XDesign_Occur& other) = default;
XDesign_Occur::~XDesign_Occur() = default;

void XDesign_Occur::init()
{
    min = 0;
    max = 0;
}

void XDesign_Occur::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    if (const StringC& value = element.attributes.Find(u"min"); value.length() > 0)
        min = value.to_int();
    if (const StringC& value = element.attributes.Find(u"max"); value.length() > 0)
        max = value.to_int();
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind == XML_KindElement && child.name == u"extras")
            readExtrasChild(extras, child, stack);
    }
}

namespace {

// The position of a word is its code, so the order must follow XDesign_BindMatch: "global" at
// index 2 is XDesign_MatchGlobal. The next table follows XDesign_BindNullType in the same way.
constexpr std::array<std::u16string_view, 4> kMatchWords = {u"once", u"none", u"global", u"dataRef"};
constexpr std::array<std::u16string_view, 4> kNullTypeWords = {u"delegate", u"xsi", u"exclude", u"empty"};

// Sets `code` to the index of the word among `words`; an unknown word leaves it.
void readWord(const StringC& value, const std::array<std::u16string_view, 4>& words, int& code)
{
    for (std::size_t i = 0; i < words.size(); ++i)
        if (value.view() == words[i])
            code = static_cast<int>(i);
}

} // namespace

XDesign_Bind::XDesign_Bind() : picture(std::make_unique<XDesign_Picture>()) {}

// Copies the picture itself, so two binds never share one. It relies on `picture` never being
// null, which the default constructor ensures.
XDesign_Bind::XDesign_Bind(const XDesign_Bind& other)
    : ref(other.ref), match(other.match), nullType(other.nullType),
      picture(std::make_unique<XDesign_Picture>(*other.picture))
{
}

XDesign_Bind& XDesign_Bind::operator=(const XDesign_Bind& other)
{
    if (this != &other) {
        // The full copy is made before any member changes, so an exception while copying leaves
        // this bind as it was.
        XDesign_Bind copy(other);
        std::swap(ref, copy.ref);
        match = copy.match;
        nullType = copy.nullType;
        picture.swap(copy.picture);
    }
    return *this;
}

XDesign_Bind::~XDesign_Bind() = default;

void XDesign_Bind::init()
{
    match = XDesign_MatchOnce;
    nullType = XDesign_NullDelegate;
}

void XDesign_Bind::set(XML_Bit& element)
{
    element.KillFillTextBits(true);
    element.KillPI(true);
    readWord(element.attributes.Find(u"match"), kMatchWords, match);
    readWord(element.attributes.Find(u"nullType"), kNullTypeWords, nullType);
    // Unlike the two codes, the reference is assigned without a test, so an earlier value is not
    // kept.
    ref = element.attributes.Find(u"ref");
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind != XML_KindElement || child.name != u"picture")
            continue;
        ProtoPointerList no_prototypes;
        picture->set(child, no_prototypes);
    }
}
