/*
 * Turns an image element into a reference to a picture plus the settings for showing it. set()
 * takes over a prototype first, then the element's own attributes, and then decides where the
 * picture comes from: a reference wins over text inside the element. Inline text is handed to the
 * global directory of inline resources, and the name it returns becomes the reference, so later
 * users see one kind of href and tell the two apart by isInline.
 */
#include "xfa/elements/XDesign_Image.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"
#include "xfa/elements/XDesign_InlineRecourceDir.h"

#include <array>
#include <string_view>

namespace {

struct Keyword
{
    std::u16string_view word;
    int code;
};

constexpr std::array<Keyword, 5> kAspects{{
    {u"fit", XDesign_AspectFit},
    {u"none", XDesign_AspectNone},
    {u"actual", XDesign_AspectActual},
    {u"width", XDesign_AspectWidth},
    {u"height", XDesign_AspectHeight},
}};

constexpr std::array<Keyword, 9> kAnchorTypes{{
    {u"topLeft", 0},
    {u"topCenter", 1},
    {u"topRight", 2},
    {u"middleLeft", 3},
    {u"middleCenter", 4},
    {u"middleRight", 5},
    {u"bottomLeft", 6},
    {u"bottomCenter", 7},
    {u"bottomRight", 8},
}};

// An absent or unknown word matches no row and leaves the member alone, so the prototype's value,
// or the earlier one, stays in force. The match is exact, including case.
template <std::size_t N>
void applyKeyword(const std::array<Keyword, N>& table, const StringC& word, int& member)
{
    for (const Keyword& row : table)
        if (word.view() == row.word) {
            member = row.code;
            return;
        }
}

void applyEncoding(const StringC& word, int& member)
{
    if (word == u"none")
        member = XDesign_TransferNone;
    else if (word == u"base64")
        member = XDesign_TransferBase64;
}

// The "href" of the attributes, else that of the last "link" child, even an empty one.
StringC referenceOf(const XML_Bit& element)
{
    StringC reference = element.attributes.Find(u"href");
    if (reference.length() > 0)
        return reference;
    for (int i = 0; i < element.children.count(); ++i) {
        const XML_Bit& child = element.children[i];
        if (child.kind == XML_KindElement && child.name == u"link")
            reference = child.attributes.Find(u"href");
    }
    return reference;
}

} // namespace

void XDesign_Image::init()
{
    aspect = XDesign_AspectFit;
    transferEncoding = XDesign_TransferBase64;
    contentPage = u"1";
    anchorType = 0;
}

void XDesign_Image::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const XML_AttributList& a = element.attributes;
    const StringC& use = a.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = a.Find(u"id");
    name = a.Find(u"name");
    applyKeyword(kAspects, a.Find(u"aspect"), aspect);
    applyKeyword(kAnchorTypes, a.Find(u"anchorType"), anchorType);

    // An element with neither reference nor text brings no picture of its own, so the prototype's
    // href, content type, encoding and page stay untouched.
    const StringC reference = referenceOf(element);
    if (reference.length() == 0 && element.text.length() == 0)
        return;
    href = reference;
    isInline = false;
    // A new picture must not inherit the type or encoding that described the prototype's picture,
    // so both are reset before the element's own words are applied.
    contentType.flush();
    transferEncoding = XDesign_TransferBase64;
    applyEncoding(a.Find(u"transferEncoding"), transferEncoding);
    if (const StringC& type = a.Find(u"contentType"); type.length() > 0)
        contentType = type;
    contentType.to_lower();
    if (contentType == u"image/pdf")
        contentType = u"application/pdf";
    if (const StringC& page = a.Find(u"contentPage"); page.length() > 0)
        contentPage = page;
    if (href.length() == 0) {
        bool isBase64 = transferEncoding == XDesign_TransferBase64;
        // For plain text this call also rewrites element.text as Base64, so the element no longer
        // holds its original characters afterwards.
        href = GlXDesign_InlineRecourceDir.FindOrLoadRes(element.text, isBase64);
        isInline = true;
    }
}

void XDesign_Image::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Image* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindImage, XDESIGN_MISSING("image", "Image"))) {
        *this = *prototype;
        id.flush();
    }
}
