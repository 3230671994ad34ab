#include "xfa/template/XDesign_DrawField.h"

#include "config/PDFSettingsC.h"
#include "core/EventLogC.h"
#include "core/XML_Bit.h"
#include "statements/ILocale.h"
#include "statements/ILocales.h"
#include "xfa/charts/BarcodeSettingsC.h"
#include "xfa/charts/KVBarcodeDefinitionC.h"
#include "xfa/elements/XDesign_Border.h"
#include "xfa/elements/XDesign_Caption.h"
#include "xfa/elements/XDesign_Content.h"
#include "xfa/elements/XDesign_ExData.h"
#include "xfa/elements/XDesign_Extras.h"
#include "xfa/elements/XDesign_Font.h"
#include "xfa/elements/XDesign_Format.h"
#include "xfa/elements/XDesign_Para.h"
#include "xfa/elements/XDesign_ScalarItems.h"
#include "xfa/elements/XDesign_StyleText.h"
#include "xfa/elements/XDesign_UI.h"
#include "xfa/elements/XDesign_Value.h"
#include "xfa/template/ContainerParts.h"
#include "xfa/template/XDesign_StaticContentCache.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

namespace {

// Lengths and line heights count as set above these, in points.
constexpr float kSetWidth = 0.0001f;
constexpr float kSetLineHeight = 0.00001f;

// How far a legacy label is moved per rotation, in points: the box the old designer drew around a
// turned label was wider than its text by this margin on each side.
constexpr double kLabelInset = 3.6;
constexpr double kLabelInsetTwice = 7.2;

struct Keyword {
    std::u16string_view word;
    int code;
};

constexpr std::array<Keyword, 3> kPresences{{{u"visible", 0}, {u"invisible", 1}, {u"hidden", 2}}};
constexpr std::array<Keyword, 3> kAccesses{{{u"open", 0}, {u"protected", 1}, {u"readOnly", 2}}};

template <std::size_t N>
void applyKeyword(const std::array<Keyword, N>& table, const StringC& word, int& member)
{
    for (const Keyword& row : table)
        if (word.view() == row.word) {
            member = row.code;
            return;
        }
}

struct KindMapping {
    int from;
    int to;
};

// Value kinds and the render kinds they give; the scalar kinds leave the render kind.
constexpr std::array<KindMapping, 7> kValueKinds{{
    {XDesign_ValueNone, XDesign_KindPlain},
    {XDesign_ValueArc, XDesign_KindArcDraw},
    {XDesign_ValueExData, XDesign_KindRichTextDraw},
    {XDesign_ValueImage, XDesign_KindImageDraw},
    {XDesign_ValueLine, XDesign_KindLineDraw},
    {XDesign_ValueRectangle, XDesign_KindRectangleDraw},
    {XDesign_ValueText, XDesign_KindTextDraw},
}};

// Widget kinds and the field kinds they give.
constexpr std::array<KindMapping, 11> kWidgetKinds{{
    {XDesign_UIButton, XDesign_KindButtonField},
    {XDesign_UICheckButton, XDesign_KindCheckButtonField},
    {XDesign_UIChoiceList, XDesign_KindChoiceListField},
    {XDesign_UIDateTimeEdit, XDesign_KindDateTimeField},
    {XDesign_UINumericEdit, XDesign_KindNumericField},
    {XDesign_UIPasswordEdit, XDesign_KindPasswordField},
    {XDesign_UITextEdit, XDesign_KindTextField},
    {XDesign_UIImageEdit, XDesign_KindImageField},
    {XDesign_UIBarcode, XDesign_KindBarcodeField},
    {XDesign_UIChart, XDesign_KindChartField},
    {XDesign_UITransPromoArea, XDesign_KindTransPromoArea},
}};

template <std::size_t N>
void applyMapping(const std::array<KindMapping, N>& table, int from, int& kind)
{
    for (const KindMapping& row : table)
        if (row.from == from) {
            kind = row.to;
            return;
        }
}

template <class T>
std::unique_ptr<T> deepCopy(const std::unique_ptr<T>& source)
{
    return source ? std::make_unique<T>(*source) : nullptr;
}

} // namespace

XDesign_DrawField::XDesign_DrawField()
    : value(std::make_unique<XDesign_Value>()), caption(std::make_unique<XDesign_Caption>()),
      font(std::make_unique<XDesign_Font>()), border(std::make_unique<XDesign_Border>()),
      para(std::make_unique<XDesign_Para>()), ui(std::make_unique<XDesign_UI>()),
      format(std::make_unique<XDesign_Format>())
{
}

XDesign_DrawField::XDesign_DrawField(XML_Bit& element, ProtoPointerList& stack, bool isDataField,
                                     const StringC& locale_in_force)
    : XDesign_DrawField()
{
    set(element, stack, isDataField, locale_in_force, 0, 0);
}

XDesign_DrawField::XDesign_DrawField(const XDesign_DrawField& other)
    : place(other.place), kind(other.kind), refName(other.refName), name(other.name), no(other.no),
      text(other.text), id(other.id), decimalPoint(other.decimalPoint), locale(other.locale),
      dynamic(other.dynamic), isXDP(other.isXDP), empty(other.empty), transPromoArea(other.transPromoArea),
      value(deepCopy(other.value)),
      richText(other.richText), caption(deepCopy(other.caption)), font(deepCopy(other.font)),
      margin(other.margin), border(deepCopy(other.border)), para(deepCopy(other.para)),
      ui(deepCopy(other.ui)), format(deepCopy(other.format)), keep(other.keep), bind(other.bind),
      containedFields(other.containedFields), extras(other.extras), descs(other.descs),
      opacity(other.opacity), presence(other.presence), access(other.access)
{
}

XDesign_DrawField& XDesign_DrawField::operator=(const XDesign_DrawField& other)
{
    if (this == &other)
        return *this;
    XDesign_DrawField copy(other);
    place = copy.place;
    kind = copy.kind;
    std::swap(refName, copy.refName);
    std::swap(name, copy.name);
    no = copy.no;
    std::swap(text, copy.text);
    std::swap(id, copy.id);
    decimalPoint = copy.decimalPoint;
    std::swap(locale, copy.locale);
    dynamic = copy.dynamic;
    isXDP = copy.isXDP;
    empty = copy.empty;
    transPromoArea = copy.transPromoArea;
    value.swap(copy.value);
    richText = copy.richText;
    caption.swap(copy.caption);
    font.swap(copy.font);
    std::swap(margin, copy.margin);
    border.swap(copy.border);
    para.swap(copy.para);
    ui.swap(copy.ui);
    format.swap(copy.format);
    std::swap(keep, copy.keep);
    bind = copy.bind;
    containedFields.swap(copy.containedFields);
    extras.swap(copy.extras);
    descs.swap(copy.descs);
    opacity = copy.opacity;
    presence = copy.presence;
    access = copy.access;
    // The cache belongs to what this object drew before: a copy of another element starts without one.
    contentCache.reset();
    return *this;
}

XDesign_DrawField::~XDesign_DrawField() = default;

void XDesign_DrawField::init()
{
    kind = XDesign_KindPlain;
    no = 0;
    dynamic = false;
    empty = false;
    isXDP = true;
    decimalPoint = u'.';
    contentCache.reset();
    opacity = 1.0f;
    presence = 0;
}

// Reading runs as its steps: attributes, children, captions, then the values derived from them,
// each derivation working on the results of those before it.
void XDesign_DrawField::set(XML_Bit& element, ProtoPointerList& stack, bool isDataField,
                            const StringC& locale_in_force, float dx, float dy)
{
    readAttributes(element, stack, isDataField, locale_in_force, dx, dy);
    StringC uiText;
    readChildren(element, stack, locale_in_force, uiText);
    readCaptions(element, stack);
    applyLegacyLineSpacing();
    deriveKindAndText();
    if (uiText.length() > 0)
        text = uiText;
    if (isDataField)
        mapFieldKind();
    castBarcodeByName();
    applyLegacyProtection();
    if (ui->kind == XDesign_UIBarcode && font->typeface == u"Courier New")
        font->typeface = u"Courier";
    applyLegacyBoundaries();
    deriveDynamic(isDataField);
    if (kind == XDesign_KindTransPromoArea)
        dynamic = true;
    if (font->typeface == u"*NoPrint*")
        presence = 1;
    deriveEmpty();
}

void XDesign_DrawField::readAttributes(XML_Bit& element, ProtoPointerList& stack, bool isDataField,
                                       const StringC& locale_in_force, float dx, float dy)
{
    element.KillFillTextBits(false);
    element.KillPI(false);
    const XML_AttributList& a = element.attributes;
    if (const StringC& use = a.Find(u"use"); use.length() > 0)
        dissolveUse(use, stack);
    isXDP = stack.isXDP;
    id = a.Find(u"id");
    name = a.Find(u"name");
    name.to_upper();
    if (isDataField) {
        XDesign_ContainedField& own = containedFields.AddNew();
        own.name = name;
        own.index = -1;
    }
    place.setPlace(a);
    place.x += dx;
    place.y += dy;
    const StringC& own_locale = a.Find(u"locale");
    locale = own_locale.length() > 0 ? own_locale : locale_in_force;
    // The table exists from the program's start; only the template classes used alone (tests)
    // run without it, and keep the default symbol.
    if (pGlLocales != nullptr)
        decimalPoint = pGlLocales->findLocale(locale).GetNumberSymbolsDecimal();
    applyKeyword(kPresences, a.Find(u"presence"), presence);
    // An element placed before its parent's origin is not shown.
    if (place.x < 0 || place.y < 0)
        presence = 1;
    applyKeyword(kAccesses, a.Find(u"access"), access);
    if (const StringC& percent = a.Find(u"opacity"); percent.length() > 0) {
        const double fraction = percent.to_double() / 100.0;
        opacity = fraction < 0 ? 0.0f : fraction > 1 ? 1.0f : static_cast<float>(fraction);
    }
}

void XDesign_DrawField::readChildren(XML_Bit& element, ProtoPointerList& stack, const StringC& locale_in_force,
                                     StringC& uiText)
{
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind != XML_KindElement)
            continue;
        const StringC& tag = child.name;
        if (tag == u"border") {
            border->set(child, stack);
        } else if (tag == u"font") {
            font->set(child, stack);
        } else if (tag == u"margin") {
            margin.set(child, stack);
        } else if (tag == u"para" || tag == u"align") {
            para->set(child, stack);
        } else if (tag == u"value") {
            value->set(child, stack, locale);
        } else if (tag == u"format") {
            format->set(child, stack);
        } else if (tag == u"ui") {
            // The ui gets the container's locale, not the element's own.
            ui->set(child, stack, uiText, locale_in_force);
        } else if (tag == u"keep") {
            keep.set(child, stack);
        } else if (tag == u"bind") {
            bind.set(child);
        } else if (tag == u"desc") {
            readDescChild(descs, child, stack);
        } else if (tag == u"extras") {
            readExtrasChild(extras, child, stack);
        }
    }
}

// A caption starts from the element's final font, also from a "font" child that follows it.
void XDesign_DrawField::readCaptions(XML_Bit& element, ProtoPointerList& stack)
{
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind != XML_KindElement || child.name != u"caption")
            continue;
        caption->font = *font;
        caption->set(child, stack, locale);
    }
}

// Legacy designs keep the line spacing of a text in the "LineSpacingPoints" extras item of the
// text edit; without it the font's line height applies (0 here).
void XDesign_DrawField::applyLegacyLineSpacing()
{
    if (isXDP || para->lineHeight >= kSetLineHeight)
        return;
    const ListT<XDesign_Extras>& textEditExtras = ui->textEdit.extras;
    const XDesign_Float* spacing = textEditExtras.count() > 0
                                       ? textEditExtras[0].FindFloat(StringC(u"LineSpacingPoints"), false)
                                       : nullptr;
    para->lineHeight = spacing != nullptr ? static_cast<float>(spacing->get_double()) : 0.0f;
}

void XDesign_DrawField::deriveKindAndText()
{
    applyMapping(kValueKinds, value->kind, kind);
    correctLegacyLabelPosition();
    if (kind == XDesign_KindTextDraw) {
        text = value->getText()->get();
    } else if (kind == XDesign_KindRichTextDraw) {
        readRichText();
    } else {
        text = value->getAsString();
    }
}

// The rich text is read in copies of the element's font and para, which its root style must not
// change for the element's other texts. Its inline-command form is the value's text, which field
// references and data-driven drawing read.
void XDesign_DrawField::readRichText()
{
    auto content = std::make_shared<XDesign_Content>();
    XDesign_Font rootFont(font ? *font : XDesign_Font());
    XDesign_Para rootPara(para ? *para : XDesign_Para());
    content->set(value->getExData()->get(), rootFont, rootPara, isXDP);
    text = content->toInlineString();
    richText = std::move(content);
}

// The legacy designer placed turned labels by a box larger than their text.
void XDesign_DrawField::correctLegacyLabelPosition()
{
    if (!GlPDFSettings.xftCorrectLabelPosition || isXDP)
        return;
    if (kind != XDesign_KindTextDraw && kind != XDesign_KindRichTextDraw)
        return;
    auto less = [](float& member, double amount) { member = static_cast<float>(member - amount); };
    if (place.rotate == 90) {
        less(place.y, kLabelInset);
        less(place.w, kLabelInset);
        less(place.h, kLabelInsetTwice);
    } else if (place.rotate == 180) {
        less(place.x, kLabelInsetTwice);
        less(place.y, kLabelInset);
        less(place.w, kLabelInsetTwice);
        less(place.h, kLabelInset);
    } else if (place.rotate == 270) {
        less(place.x, kLabelInsetTwice);
        less(place.w, kLabelInset);
        less(place.h, kLabelInsetTwice);
    }
}

void XDesign_DrawField::mapFieldKind()
{
    if (kind == XDesign_KindRichTextDraw)
        kind = XDesign_KindRichTextField;
    else if (kind == XDesign_KindImageDraw)
        kind = XDesign_KindImageField;
    else if (kind == XDesign_KindTextDraw)
        kind = XDesign_KindTextField;
    applyMapping(kWidgetKinds, ui->kind, kind);
}

// A name carrying the cast tag asks for a barcode: the cast names a definition of the BARCODES
// settings (casts first) or a barcode type, and the field becomes a barcode field under the name
// without the cast.
void XDesign_DrawField::castBarcodeByName()
{
    BarcodeCastFieldC split;
    if (!GlBarcodeSettings.castField(name, split))
        return;
    const KVBarcodeDefinitionC* configured = nullptr;
    if (split.cast.is_used() && split.field.is_used()) {
        name = split.field;
        configured = GlBarcodeSettings.findBarcode(split.cast);
    }
    ui->barcode.create();
    KVBarcodeDefinitionC& definition = *ui->barcode.definition;
    if (configured)
        definition = *configured;
    else if (definition.setType(split.cast) == 0) {
        SysLog.Error2NotRepeat(u"barcode cast type '%1%' is unknown",
                               u"Der Barcode Cast Typ '%1%' ist unbekannt", split.cast, StringC(), StringC(),
                               StringC());
        return;
    }
    kind = XDesign_KindBarcodeField;
    ui->kind = XDesign_UIBarcode;
    containedFields.Flush();
    containedFields.AddNew().name = name;
    definition.completeDefinition();
}

// A protected barcode or image field of a legacy design is drawn as static content.
void XDesign_DrawField::applyLegacyProtection()
{
    if (isXDP || access != 1)
        return;
    if (kind == XDesign_KindBarcodeField)
        kind = XDesign_KindBarcodeDraw;
    else if (kind == XDesign_KindImageField)
        kind = XDesign_KindImageDraw;
    else
        return;
    containedFields.Flush();
    dynamic = false;
}

// Legacy designs gave fixed widths to texts that grow with their content: such a box grows from its
// alignment point instead, at least as wide as it was.
void XDesign_DrawField::applyLegacyBoundaries()
{
    if (isXDP || !GlPDFSettings.xftIgnoreBoundaries || !(place.w > kSetWidth) ||
        place.anchorType != XDesign_AnchorTopLeft)
        return;
    const bool textField = kind == XDesign_KindTextField || kind == XDesign_KindRichTextField;
    const bool turnedText = (kind == XDesign_KindTextDraw || kind == XDesign_KindRichTextDraw) && place.rotate != 0;
    if (!textField && !turnedText)
        return;
    const double width = place.w;
    const double radians = static_cast<double>(place.rotate) * std::numbers::pi / 180.0;
    double share = 0;
    switch (para->hAlign) {
    case XDesign_HAlignLeft:
        break;
    case XDesign_HAlignCenter:
        share = 0.5;
        place.anchorType = XDesign_AnchorTopCenter;
        break;
    case XDesign_HAlignRight:
        share = 1.0;
        place.anchorType = XDesign_AnchorTopRight;
        break;
    default:
        return;
    }
    place.minW = static_cast<float>(width);
    place.w = 0;
    place.x = static_cast<float>(place.x + std::cos(radians) * width * share);
    place.y = static_cast<float>(place.y - std::sin(radians) * width * share);
}

void XDesign_DrawField::deriveDynamic(bool isDataField)
{
    // The rich text and the barcode's link option are not held yet: the plain text decides.
    if (dynamic || text.length() == 0)
        return;
    const StringC& stepIn = GlPDFSettings.stepIn;
    if (!isDataField && GlPDFSettings.textsAllowFieldSubstitutions && stepIn.length() > 0 && text.contains(stepIn))
        dynamic = true;
    else if (text.contains(u"\\link"))
        dynamic = true;
}

// The rich text is not held yet: the text, the element's own border and the frame of its text
// edit decide.
void XDesign_DrawField::deriveEmpty()
{
    const bool noRichText = !richText || richText->paragraphs.count() == 0;
    const bool noCaptionText = !caption || caption->content.paragraphs.count() == 0;
    if (noRichText && text.length() == 0 && !(border && border->isToBear()) && noCaptionText &&
        !ui->textEdit.border.isToBear())
        empty = true;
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
