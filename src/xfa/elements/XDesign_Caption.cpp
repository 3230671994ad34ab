/*
 * Reads a caption over whatever it already holds: first the prototype, then the attributes, then
 * font, para and extras, and the value last. The reserve decides in the end whether the caption
 * can show, so it overrules the presence read before it. The value is kept either as plain text in
 * `text` or as rich text in `content`, and `valueKind` tells which one applies.
 */
#include "xfa/elements/XDesign_Caption.h"

#include "config/PDFSettingsC.h"
#include "core/XML_Bit.h"
#include "statements/ILocales.h"
#include "xfa/elements/ProtoUse.h"
#include "xfa/elements/XDesign_StyleText.h"

#include <array>
#include <string_view>

namespace {

// A caption shows only with more room than this, in points.
constexpr double kVisibleReserve = 0.0001;

struct Keyword {
    std::u16string_view word;
    int code;
};

constexpr std::array<Keyword, 5> kPlacements{{
    {u"left", XDesign_CaptionLeft},
    {u"top", XDesign_CaptionTop},
    {u"right", XDesign_CaptionRight},
    {u"bottom", XDesign_CaptionBottom},
    {u"inline", XDesign_CaptionInline},
}};

constexpr std::array<Keyword, 3> kPresences{{
    {u"visible", XDesign_PresenceVisible},
    {u"invisible", XDesign_PresenceInvisible},
    {u"hidden", XDesign_PresenceHidden},
}};

template <std::size_t N>
void applyKeyword(const std::array<Keyword, N>& table, const StringC& word, int& member)
{
    // A word not in the table leaves the member alone, so a prototype's value or the default
    // survives.
    for (const Keyword& row : table)
        if (word.view() == row.word) {
            member = row.code;
            return;
        }
}

} // namespace

XDesign_Caption::XDesign_Caption(XML_Bit& element, ProtoPointerList& stack, const StringC& locale)
{
    set(element, stack, locale);
}

void XDesign_Caption::init()
{
    reserve = 0;
    placement = XDesign_CaptionLeft;
    presence = XDesign_PresenceVisible;
}

void XDesign_Caption::set(XML_Bit& element, ProtoPointerList& stack, const StringC& locale_in_force)
{
    tidyElement(element);
    const XML_AttributList& a = element.attributes;
    const StringC& use = a.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = a.Find(u"id");
    applyKeyword(kPlacements, a.Find(u"placement"), placement);
    applyKeyword(kPresences, a.Find(u"presence"), presence);
    if (const StringC& room = a.Find(u"reserve"); room.length() > 0)
        reserve = room.convert2pt(StringC::MeasureInch);
    // Must follow the reading of the reserve. A reserve of 0.00005 ends as hidden here; one of
    // exactly 0 passes through here too and is turned to invisible further down.
    if (!(static_cast<double>(reserve) > kVisibleReserve))
        presence = XDesign_PresenceHidden;
    // One of the two names always replaces the locale that came with a prototype.
    const StringC& own = a.Find(u"locale");
    locale = own.length() > 0 ? own : locale_in_force;
    // The table exists from the program's start; only the template classes used alone (tests)
    // run without it.
    if (pGlLocales != nullptr)
        pGlLocales->findLocale(locale);
    // No room at all, the state of a caption without "reserve", is invisible rather than hidden.
    if (reserve == 0)
        presence = XDesign_PresenceInvisible;

    // The value waits for a second pass because rich text is built with the caption's font and
    // para, which may follow the value in the document.
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind != XML_KindElement)
            continue;
        if (child.name == u"font")
            font.set(child, stack);
        else if (child.name == u"para")
            para.set(child, stack);
        else if (child.name == u"extras")
            readExtrasChild(extras, child, stack);
    }
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind == XML_KindElement && child.name == u"value") {
            // The first "value" element ends the search; later ones are not read.
            readValue(child, stack);
            return;
        }
    }
}

void XDesign_Caption::readValue(XML_Bit& value, ProtoPointerList& stack)
{
    tidyElement(value);
    // A value holding character data only has no child nodes: it gives the caption no value.
    if (value.children.count() == 0)
        return;
    XML_Bit& first = value.children[0];
    // A child that is neither "exData" nor "text" is read as the kind already held, for instance
    // from a prototype. With no kind held, it is left unread below.
    const bool richText = first.name == u"exData" || (first.name != u"text" && valueKind == XDesign_CaptionRichText);
    if (richText) {
        valueKind = XDesign_CaptionRichText;
        content.set(first, font, para, true);
        // Entities are resolved only when the setting asks for it and the template is not marked
        // as XDP; plain text follows the same rule.
        if (!stack.isXDP && GlPDFSettings.xftResolveEntities)
            content.ResolveEntities();
        return;
    }
    if (first.name == u"text")
        valueKind = XDesign_CaptionPlainText;
    first.KillFillTextBits(true);
    first.KillPI(true);
    if (valueKind != XDesign_CaptionPlainText)
        return;
    text = first.text;
    if (!stack.isXDP && GlPDFSettings.xftResolveEntities)
        text.resolveEntitys();
}

void XDesign_Caption::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    // The copy replaces everything, including the font the owner put in beforehand, so it has to
    // run before the element's own attributes and children. Without a matching prototype the
    // caption stays as it was.
    if (const XDesign_Caption* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindCaption, XDESIGN_MISSING("caption", "caption"))) {
        *this = *prototype;
        id.flush();
    }
}
