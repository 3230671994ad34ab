#include "xfa/render/FieldDrawing.h"

#include "config/BasicColorC.h"
#include "config/PDFSettingsC.h"
#include "core/DecimalFloat.h"
#include "core/EventLogC.h"
#include "core/EventLogExceptionC.h"
#include "core/StringC.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "statements/ILocale.h"
#include "statements/ILocales.h"
#include "text/ContentParagraphs.h"
#include "text/FieldContentAssociationListC.h"
#include "text/FieldSubstitution.h"
#include "text/locales/LocaleException.h"
#include "transpromo/TP_ResourceFileListC.h"
#include "transpromo/TP_ResourceResultC.h"
#include "xfa/elements/XDesign_Arc.h"
#include "xfa/elements/XDesign_Border.h"
#include "xfa/elements/XDesign_Caption.h"
#include "xfa/elements/XDesign_Extras.h"
#include "xfa/elements/XDesign_Font.h"
#include "xfa/elements/XDesign_Format.h"
#include "xfa/elements/XDesign_Line.h"
#include "xfa/elements/XDesign_Para.h"
#include "xfa/elements/XDesign_Picture.h"
#include "xfa/elements/XDesign_Presence.h"
#include "xfa/elements/XDesign_Rectangle.h"
#include "xfa/elements/XDesign_ScalarItems.h"
#include "xfa/elements/XDesign_UI.h"
#include "xfa/elements/XDesign_Value.h"
#include "xfa/render/BarcodeFieldDrawing.h"
#include "xfa/render/ImageFields.h"
#include "xfa/render/RegionSet.h"
#include "xfa/render/RenderKinds.h"
#include "xfa/render/StaticImages.h"
#include "xfa/render/TransPromoPlacement.h"
#include "xfa/template/XDesign_DrawField.h"
#include "xfa/template/XDesign_Occur.h"
#include "xfa/template/XDesign_StaticContentCache.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

// Below this a width, height or caption reserve counts as not set.
constexpr float kUnset = 0.0001f;

// The laid-out static text of a text draw, kept by the draw for the rest of the run.
class StaticTextLayout : public XDesign_StaticContentCache
{
  public:
    RegionSet regions;
    ContentParagraphs value;
    ContentParagraphs caption;
};

bool isVisible(const XDesign_DrawField& element) { return element.presence == XDesign_PresenceVisible; }

// A typeface beginning with "*" draws neither value nor caption: such a text is not built at all,
// since the font engine need not know the name.
bool drawsNoText(const XDesign_DrawField& element)
{
    return element.font && element.font->typeface.startsWith(u"*");
}

// Appends the text to the paragraphs in the element's para and `font`, unless it draws no text.
void setText(const XDesign_DrawField& element, ContentParagraphs& paragraphs, XDesign_Font& font,
             const StringC& text, bool inlineCommands)
{
    if (drawsNoText(element))
        return;
    ContentFont linked;
    font.linkFont(linked.link);
    linked.baselineShift = font.baselineShift;
    paragraphs.setFromString(element.para ? element.para->getContentStyle() : ContentParaStyle(), linked, text,
                             inlineCommands);
}

// The element's rich text as read from its template, unless it draws no text.
void setRichText(const XDesign_DrawField& element, ContentParagraphs& paragraphs)
{
    if (!drawsNoText(element))
        paragraphs = element.richText->toTemplateContent();
}

TextRenderingTypeE renderingTypeOf(const XDesign_DrawField& element)
{
    if (!element.isXDP)
        return RenderingXft;
    return static_cast<TextRenderingTypeE>(GlPDFSettings.xdpPlacingMethod);
}

ContentFont contentFont(XDesign_Font& font)
{
    ContentFont result;
    font.linkFont(result.link);
    result.baselineShift = font.baselineShift;
    return result;
}

// Trims, breaks and measures the paragraphs in `box`; a growable width or height of the box takes
// the laid-out size.
void layOut(const XDesign_DrawField& element, ContentParagraphs& paragraphs, XDesign_Place& box)
{
    ContentPlace place;
    place.w = box.w;
    place.h = box.h;
    place.minW = box.minW;
    place.maxW = box.maxW;
    place.minH = box.minH;
    place.maxH = box.maxH;
    paragraphs.trimSpaceRun();
    paragraphs.reorderBiDi();
    paragraphs.calculateDimensionAndLineBreaks(place, renderingTypeOf(element), element.refName,
                                               element.decimalPoint,
                                               GlPDFSettings.expandObjectsToMaxAvailableWidth);
    box.w = place.w;
    box.h = place.h;
    box.minW = place.minW;
    box.maxW = place.maxW;
    box.minH = place.minH;
    box.maxH = place.maxH;
}

// A box that would grow with content it does not lay out takes its lower limit, else its upper one.
void fillInSize(XDesign_Place& place)
{
    if (place.w < kUnset)
        place.w = place.minW >= kUnset ? place.minW : place.maxW;
    if (place.h < kUnset)
        place.h = place.minH >= kUnset ? place.minH : place.maxH;
}

bool captionShows(const XDesign_DrawField& element)
{
    const XDesign_Caption* caption = element.caption.get();
    if (caption == nullptr || caption->presence != XDesign_PresenceVisible || !(caption->reserve > kUnset))
        return false;
    if (caption->valueKind == XDesign_CaptionRichText)
        return caption->content.paragraphs.count() > 0;
    return caption->valueKind == XDesign_CaptionPlainText && caption->text.length() > 0;
}

// The caption's paragraphs laid out in the caption box; false when the caption is not drawn.
bool buildCaption(XDesign_DrawField& element, RegionSet& regions, ContentParagraphs& paragraphs)
{
    if (!captionShows(element) || drawsNoText(element))
        return false;
    XDesign_Caption& caption = *element.caption;
    if (caption.valueKind == XDesign_CaptionRichText)
        paragraphs = caption.content.toTemplateContent();
    else
        paragraphs.setFromString(caption.para.getContentStyle(), contentFont(caption.font), caption.text,
                                 false);
    XDesign_Place box = regions.caption;
    layOut(element, paragraphs, box);
    return true;
}

// Whether a link leads where a link annotation may: a web page or a mail address.
bool isLinkableUri(const StringC& uri)
{
    static const char16_t* const kSchemes[] = {u"http:", u"https:", u"mailto:"};
    return std::any_of(std::begin(kSchemes), std::end(kSchemes),
                       [&](const char16_t* scheme) { return uri.startsWithIgnoreCases(scheme); });
}

// Steps before the content: opacity, the outer box's corner (turning the coordinate system for a
// rotated element), the border around the outer box and the content box's corner. A border that
// rich text brings with its paragraphs (`textBorder`) stands in for the element's own.
void beginDrawing(XDesign_DrawField& element, PDFFileC& file, RegionSet& regions, const float& parentHeight,
                  const XDesign_Point& origin, XDesign_Point& outerCorner, XDesign_Point& contentCorner,
                  const XDesign_Border* textBorder = nullptr)
{
    const int state = file.graphic_states.findOrCreate(file, element.opacity, file.on_page);
    if (state >= 0)
        file.graphic_states.set(file, state, file.on_page);
    float height = parentHeight;
    regions.box.PrepareForDraw(file, height, origin, outerCorner);
    const XDesign_Border* border = textBorder != nullptr ? textBorder : element.border.get();
    if (border != nullptr && border->isToBear())
        border->apply(file, outerCorner.x, outerCorner.y, regions.box.w, regions.box.h);
    float outerHeight = regions.box.h;
    regions.content.PrepareForDraw(file, outerHeight, outerCorner, contentCorner);
}

// A text field's widget frames its content box, inside the element's own border.
void applyTextEditBorder(const XDesign_DrawField& element, PDFFileC& file, const RegionSet& regions,
                         const XDesign_Point& contentCorner)
{
    if (element.ui == nullptr)
        return;
    const XDesign_Border& border = element.ui->textEdit.border;
    if (border.isToBear())
        border.apply(file, contentCorner.x, contentCorner.y, regions.content.w, regions.content.h);
}

// Steps after the content: the caption (laid out here unless `caption` is given), the link over
// the outer box, the debug frame and the undoing of the outer box's turn.
void endDrawing(XDesign_DrawField& element, PDFFileC& file, RegionSet& regions, const XDesign_Point& outerCorner,
                ContentParagraphs* caption, const StringC& link)
{
    ContentParagraphs temporary;
    ContentParagraphs* captionText = caption;
    if (captionText == nullptr && buildCaption(element, regions, temporary))
        captionText = &temporary;
    if (captionText != nullptr && captionShows(element)) {
        float outerHeight = regions.box.h;
        XDesign_Point captionCorner;
        regions.caption.PrepareForDraw(file, outerHeight, outerCorner, captionCorner);
        applyXHTMLText(element, file, regions.caption, *captionText, captionCorner);
    }

    if (link.length() > 0) {
        if (!isLinkableUri(link)) {
            SysLog.Warn2NotRepeat(
                StringC(u"link '%1%' of '%2%' is neither http, https nor mailto: no link annotation"),
                StringC(u"Link '%1%' von '%2%' ist weder http, https noch mailto: keine Link-Annotation"), link,
                element.refName, StringC(), StringC());
        } else {
            PDFlibAdapter& kit = file.getAdapter();
            const int action = file.link_actions.findOrCreateID(link, kit);
            if (action >= 0)
                kit.add_link_annotation(outerCorner.x, outerCorner.y, outerCorner.x + regions.box.w,
                                        outerCorner.y + regions.box.h, action, false);
        }
    }

    if (PDFOutputRun.debugPDF)
        file.drawDebugInformations(outerCorner.x, outerCorner.y, regions.box.w, regions.box.h,
                                   kDebugDrawFieldColour.red, kDebugDrawFieldColour.green,
                                   kDebugDrawFieldColour.blue, element.name);
    regions.box.ResetFromDraw(file);
}

// The rectangle, line or arc of a draw's value, into the content box at its corner; nothing for a
// value of another kind. A rectangle's hand changes the box it is given: it gets a working copy.
void applyGraphic(XDesign_DrawField& element, PDFFileC& file, const XDesign_Place& content,
                  const XDesign_Point& corner, const StringC& fieldValue)
{
    if (element.kind == XDesign_KindChartField) {
        XDesign_Place box = content;
        StringC chartText = fieldValue;
        element.applyChartField(file, box, chartText, corner);
        return;
    }
    // A barcode shows the field's value, a barcode draw its own text.
    if (element.kind == XDesign_KindBarcodeField || element.kind == XDesign_KindBarcodeDraw) {
        applyBarcode(element, file, content, fieldValue, corner);
        return;
    }
    if (element.kind == XDesign_KindImageDraw) {
        XDesign_Place box = content;
        box.x = 0;
        box.y = box.h;
        checkupStaticImages(element, file);
        applyStaticImage(element, file, box, corner);
        return;
    }
    XDesign_Value* value = element.value.get();
    if (value == nullptr)
        return;
    switch (element.kind) {
    case XDesign_KindRectangleDraw:
        if (value->kind == XDesign_ValueRectangle) {
            XDesign_Place box = content;
            value->getRectangle()->apply(file, corner.x, corner.y, box.w, box.h);
        }
        break;
    case XDesign_KindLineDraw:
        if (value->kind == XDesign_ValueLine)
            value->getLine()->apply(file, corner.x, corner.y, content.w, content.h);
        break;
    case XDesign_KindArcDraw:
        if (value->kind == XDesign_ValueArc) {
            const XDesign_Para* para = element.para.get();
            value->getArc()->apply(file, corner.x, corner.y, content.w, content.h,
                                   para ? para->hAlign : XDesign_HAlignLeft,
                                   para ? para->vAlign : XDesign_VAlignTop);
        }
        break;
    default:
        break;
    }
}

const StringC& hrefOf(const XDesign_DrawField& element)
{
    static const StringC none;
    return element.ui ? element.ui->href : none;
}

// An element that shows no content of its own, or a graphic (rectangle, line, arc) drawn into its
// content box: its size filled in where it gives none, measured, and, unless simulating, drawn as
// its frame with its link around the graphic.
// `value` is what a barcode or chart field shows.
XDesign_Point applyFrame(XDesign_DrawField& element, PDFFileC& file, const float& parentHeight,
                         const XDesign_Point& origin, const XDesign_Point& available, bool simulate,
                         const StringC& value = StringC())
{
    XDesign_Point room = element.place.calculateInternalBox(available);
    fillInSize(element.place);
    RegionSet regions;
    regions.precalculate(element, room);
    regions.postcalculate(element, room);
    if (simulate)
        return element.place.calculateExternalBox(room);

    XDesign_Point outerCorner, contentCorner;
    beginDrawing(element, file, regions, parentHeight, origin, outerCorner, contentCorner);
    applyGraphic(element, file, regions.content, contentCorner, value);
    endDrawing(element, file, regions, outerCorner, nullptr, hrefOf(element));
    return element.place.calculateExternalBox(room);
}

// An image field: the frame as for other kinds, the picture its value chooses in the content box,
// and the link the value may name in place of the field's own.
XDesign_Point applyImageFrame(XDesign_DrawField& element, PDFFileC& file, const float& parentHeight,
                              const XDesign_Point& origin, const XDesign_Point& available, bool simulate,
                              const StringC& value, const ImageFieldData& data)
{
    XDesign_Point room = element.place.calculateInternalBox(available);
    fillInSize(element.place);
    RegionSet regions;
    regions.precalculate(element, room);
    regions.postcalculate(element, room);
    if (simulate)
        return element.place.calculateExternalBox(room);

    XDesign_Point outerCorner, contentCorner;
    beginDrawing(element, file, regions, parentHeight, origin, outerCorner, contentCorner);
    StringC link = hrefOf(element);
    applyImageField(element, file, regions.content, contentCorner, value, link, data);
    endDrawing(element, file, regions, outerCorner, nullptr, link);
    return element.place.calculateExternalBox(room);
}

// --- formatted values ------------------------------------------------------------------------

void dateTimeError(const XDesign_DrawField& element, const ILocaleException& error)
{
    SysLog.Error2NotRepeat(StringC(u"date/time format error in field '%1%': %2%"),
                           StringC(u"Date/Time-Formatfehler im Feld '%1%': %2%"), element.refName,
                           error.get_errmsg(), StringC(), StringC());
}

void numericError(const XDesign_DrawField& element, const ILocaleException& error)
{
    SysLog.Error2NotRepeat(StringC(u"numeric format error in field '%1%': %2%"),
                           StringC(u"Numeric-Formatfehler im Feld '%1%': %2%"), element.refName,
                           error.get_errmsg(), StringC(), StringC());
}

StringC formatDateTime(const XDesign_DrawField& element, const ILocale& locale, const StringC& value,
                       const StringC& display, const StringC& data)
{
    StringC canonical;
    try {
        canonical = locale.getDateTimeInput(value, data);
    } catch (const ILocaleException& error) {
        dateTimeError(element, error);
        return value;
    }
    if (canonical.length() == 0)
        return StringC();
    ILocale::DateTimeE kind;
    switch (element.value ? element.value->kind : XDesign_ValueNone) {
    case XDesign_ValueDateTime:
        kind = ILocale::DateTimeCombined;
        break;
    case XDesign_ValueDate:
        kind = ILocale::DateTimeDateOnly;
        break;
    case XDesign_ValueTime:
        kind = ILocale::DateTimeTimeOnly;
        break;
    default:
        return StringC();
    }
    try {
        return locale.getDateTimeOutput(canonical, display, kind, true);
    } catch (const ILocaleException& error) {
        dateTimeError(element, error);
        return value;
    }
}

// The colour a negative number is written in: the first non-empty "alternativeColor" text of the
// format's extras; empty when there is none.
StringC alternativeColour(const XDesign_DrawField& element)
{
    if (!element.format)
        return StringC();
    const StringC key(u"alternativeColor");
    const ListT<XDesign_Extras>& extras = element.format->extras;
    for (int i = 0; i < extras.count(); ++i) {
        const XDesign_Text* text = extras[i].FindText(key, true);
        if (text != nullptr && text->value.length() > 0)
            return text->value;
    }
    return StringC();
}

// The formatted number; `negative` tells whether the colour rule for negative numbers applies.
StringC formatNumber(const XDesign_DrawField& element, const ILocale& locale, const StringC& value,
                     const StringC& display, const StringC& data, bool& negative)
{
    negative = false;
    StringC unit;
    long double number = 0;
    try {
        // Read with errors on: a value the data picture does not read is reported, never taken as 0.
        number = locale.getNumberInput(value, data, unit, true).toLongDouble();
        negative = number < 0;
    } catch (const ILocaleException& error) {
        numericError(element, error);
        if (data.length() > 0)
            return value;
        number = 0;
    } catch (const std::runtime_error& error) {
        SysLog.Exit2(-18003, StringC(u"invalid numeric value in field '%1%': %2%"),
                     StringC(u"Ungültiger numerischer Wert im Feld '%1%': %2%"), element.refName,
                     StringC::fromUtf8String(error.what()), StringC(), StringC());
    }
    const StringC& picture = display.length() > 0 ? display : data;
    try {
        return locale.getNumberOutput(number, picture, unit);
    } catch (const ILocaleException& error) {
        numericError(element, error);
    }
    if (picture.length() == 0)
        return value;
    try {
        return locale.getNumberOutput(number, StringC(), unit);
    } catch (const ILocaleException&) {
        return value;
    }
}

} // namespace

// --- the operations ------------------------------------------------------------------------------

void applyXHTMLText(XDesign_DrawField& element, PDFFileC& file, XDesign_Place& box, ContentParagraphs& paragraphs,
                    const XDesign_Point& corner)
{
    if (drawsNoText(element))
        return;
    const float total = paragraphs.totalHeight;
    float top = corner.y + box.h;
    switch (element.para ? element.para->vAlign : XDesign_VAlignTop) {
    case XDesign_VAlignMiddle:
        top = corner.y + 0.5f * total + 0.5f * box.h;
        break;
    case XDesign_VAlignBottom:
        top = corner.y + total;
        break;
    default:
        break;
    }
    ContentPlace place;
    place.w = box.w;
    place.h = box.h;
    for (int i = 0; i < paragraphs.paragraphs.count(); ++i)
        paragraphs.paragraphs[i].apply(file, place, paragraphs.renderingType, top, corner.x);
    if (PDFOutputRun.debugPDF)
        file.drawDebugInformations(corner.x, corner.y, box.w, box.h, kDebugDrawFieldColour.red,
                                   kDebugDrawFieldColour.green, kDebugDrawFieldColour.blue, StringC());
}

XDesign_Point applyStaticText(XDesign_DrawField& element, PDFFileC& file, const float& parentHeight,
                              const XDesign_Point& origin, const XDesign_Point& available, bool simulate)
{
    if (!isVisible(element))
        return {};
    XDesign_Point room = element.place.calculateInternalBox(available);

    auto* layout = dynamic_cast<StaticTextLayout*>(element.contentCache.get());
    if (layout != nullptr) {
        layout->regions.postcalculate(element, room);
    } else {
        auto made = std::make_unique<StaticTextLayout>();
        layout = made.get();
        element.contentCache = std::move(made);
        if (element.kind == XDesign_KindRichTextDraw && element.richText)
            setRichText(element, layout->value);
        else
            setText(element, layout->value, *element.font, element.text, GlPDFSettings.textsAllowInlineCommands);
        layout->regions.precalculate(element, room);
        layOut(element, layout->value, layout->regions.content);
        layout->regions.postcalculate(element, room);
        buildCaption(element, layout->regions, layout->caption);
    }
    if (simulate)
        return element.place.calculateExternalBox(room);

    RegionSet& regions = layout->regions;
    XDesign_Point outerCorner, contentCorner;
    beginDrawing(element, file, regions, parentHeight, origin, outerCorner, contentCorner,
                 layout->value.getBorder());
    applyXHTMLText(element, file, regions.content, layout->value, contentCorner);
    endDrawing(element, file, regions, outerCorner, &layout->caption, hrefOf(element));
    return element.place.calculateExternalBox(room);
}

XDesign_Point applyStaticPart(XDesign_DrawField& element, PDFFileC& file, const float& parentHeight,
                              const XDesign_Point& origin, const XDesign_Point& available, bool simulate)
{
    if (!isVisible(element))
        return {};
    switch (element.kind) {
    case XDesign_KindBarcodeDraw:
        return applyFrame(element, file, parentHeight, origin, available, simulate, element.text);
    default:
        break;
    }
    return applyFrame(element, file, parentHeight, origin, available, simulate);
}

XDesign_Point applyField(XDesign_DrawField& element, PDFFileC& file, const float& parentHeight,
                         ContentParagraphs& content, const XDesign_Point& origin, const XDesign_Point& available,
                         bool simulate, FieldContentAssociationListC& associations)
{
    if (!isVisible(element) || (element.containedFields.count() == 0 && !element.dynamic))
        return {};
    if (!isTextKind(element.kind))
        return applyFrame(element, file, parentHeight, origin, available, simulate);
    XDesign_Point room = element.place.calculateInternalBox(available);
    RegionSet regions;
    regions.precalculate(element, room);
    layOut(element, content, regions.content);
    if (simulate && associations.record) {
        auto recorded = std::make_unique<ContentParagraphs>();
        // The list owns what it records: the laid-out paragraphs move over, the caller keeps an
        // empty text it does not read again on a measuring run.
        recorded->paragraphs.swap(content.paragraphs);
        recorded->totalHeight = content.totalHeight;
        recorded->maxWidth = content.maxWidth;
        recorded->renderingType = content.renderingType;
        associations.add(element.name, std::move(recorded));
    }
    regions.postcalculate(element, room);
    if (simulate)
        return element.place.calculateExternalBox(room);

    XDesign_Point outerCorner, contentCorner;
    beginDrawing(element, file, regions, parentHeight, origin, outerCorner, contentCorner,
                 content.getBorder());
    applyTextEditBorder(element, file, regions, contentCorner);
    applyXHTMLText(element, file, regions.content, content, contentCorner);
    endDrawing(element, file, regions, outerCorner, nullptr, hrefOf(element));
    return element.place.calculateExternalBox(room);
}

XDesign_Point applyField(XDesign_DrawField& element, PDFFileC& file, const float& parentHeight, const StringC& value,
                         BVFieldList& pageFields, BVFieldList& ownFields, ListT<TP_ResourceResultC>& results,
                         const XDesign_Point& origin, const XDesign_Point& available, bool simulate)
{
    if (!isVisible(element))
        return {};
    switch (element.kind) {
    case XDesign_KindBarcodeField:
        return applyFrame(element, file, parentHeight, origin, available, simulate, value);
    case XDesign_KindImageField:
        return applyImageFrame(element, file, parentHeight, origin, available, simulate, value,
                               ImageFieldData{pageFields, ownFields, results});
    default:
        // A chart is drawn into the content box; a TransPromo area is only measured here.
        break;
    }
    return applyFrame(element, file, parentHeight, origin, available, simulate, value);
}

XDesign_Point applyFieldPattern(XDesign_DrawField& element, PDFFileC& file, const float& parentHeight,
                                const StringC& value, const XDesign_Point& origin, const XDesign_Point& available,
                                bool simulate, FieldContentAssociationListC& associations)
{
    ContentParagraphs paragraphs;
    const StringC display = element.format ? element.format->picture.pattern : StringC();
    const StringC data = element.bind.picture ? element.bind.picture->pattern : StringC();
    XDesign_Font* font = element.font.get();
    XDesign_Font coloured;
    bool build = true;
    StringC text;
    if (display.length() == 0) {
        text = value;
    } else if (value.length() == 0) {
        build = false;
    } else if (pGlLocales == nullptr) {
        // Only the drawing classes used alone (tests) run without a locale table.
        text = value;
    } else {
        const ILocale& locale = pGlLocales->findLocale(element.locale);
        if (element.kind == XDesign_KindDateTimeField) {
            text = formatDateTime(element, locale, value, display, data);
        } else {
            bool negative = false;
            text = formatNumber(element, locale, value, display, data, negative);
            if (negative) {
                const StringC colour = alternativeColour(element);
                if (colour.length() > 0) {
                    coloured = *element.font;
                    coloured.textColor().setFromHTMLAttribute(colour);
                    font = &coloured;
                }
            }
        }
    }
    if (build)
        setText(element, paragraphs, *font, text, GlPDFSettings.fieldsAllowInlineCommands);
    return applyField(element, file, parentHeight, paragraphs, origin, available, simulate, associations);
}

// --- the choice of operation for a child of a sub-form ---------------------------------------------

namespace {

// Builds the text and replaces its field references by the values of the page's and the row's
// fields. Inline commands are read after substitution, so that those of a value take effect too.
void setSubstitutedText(const XDesign_DrawField& element, ContentParagraphs& paragraphs, const StringC& text,
                        bool inlineCommands, const BVFieldList& pageFields, const BVFieldList& ownFields)
{
    if (text.find_first_of(FieldSubstitutionRules::ofRun().startCharacters) < 0) {
        setText(element, paragraphs, *element.font, text, inlineCommands);
        return;
    }
    setText(element, paragraphs, *element.font, text, false);
    paragraphs.substituteFields(pageFields, ownFields);
    if (inlineCommands)
        paragraphs.resolveInlineSequenzes();
}

} // namespace

namespace {

// A TransPromo area of the template draws every result placed under its reference name, each with
// the resource it chose.
XDesign_Point applyTransPromoResults(XDesign_DrawField& element, PDFFileC& file, const float& parentHeight,
                                     BVFieldList& pageFields, BVFieldList& ownFields,
                                     ListT<TP_ResourceResultC>& results, const XDesign_Point& origin,
                                     const XDesign_Point& available)
{
    XDesign_Point drawn;
    for (int i = 0; i < results.count(); ++i)
        if (results[i].placeName == element.refName)
            drawn = applyTransPromoField(file, parentHeight, element,
                                         GlTP_ResourceFileList.getResource(results[i].resourceIndex), pageFields,
                                         ownFields, origin, available, results);
    return drawn;
}

} // namespace

XDesign_Point applyDrawField(XDesign_DrawField& element, PDFFileC& file, const float& parentHeight,
                             const StringC* linkedValue, BVFieldList& pageFields, BVFieldList& ownFields,
                             ListT<TP_ResourceResultC>& results, const XDesign_Point& origin,
                             const XDesign_Point& available, bool simulate, FieldContentAssociationListC& associations)
{
    const bool field = element.containedFields.count() > 0;
    if (!field && !element.dynamic) {
        if (element.kind == XDesign_KindTextDraw || element.kind == XDesign_KindRichTextDraw)
            return applyStaticText(element, file, parentHeight, origin, available, simulate);
        return applyStaticPart(element, file, parentHeight, origin, available, simulate);
    }
    if (!field) {
        // A draw whose text refers to data: its text (a rich text's inline-command form).
        ContentParagraphs paragraphs;
        setSubstitutedText(element, paragraphs, element.text, GlPDFSettings.textsAllowInlineCommands, pageFields,
                           ownFields);
        return applyField(element, file, parentHeight, paragraphs, origin, available, simulate, associations);
    }

    switch (element.kind) {
    case XDesign_KindBarcodeField:
    case XDesign_KindImageField:
    case XDesign_KindChartField:
        if (linkedValue != nullptr)
            return applyField(element, file, parentHeight, *linkedValue, pageFields, ownFields, results, origin,
                              available, simulate);
        if (element.kind == XDesign_KindChartField || element.text.length() > 0) {
            // An image field without a value shows no image: it gets the empty value.
            const StringC value = element.kind == XDesign_KindImageField ? StringC() : element.text;
            return applyField(element, file, parentHeight, value, pageFields, ownFields, results, origin,
                              available, simulate);
        }
        return {};
    case XDesign_KindDateTimeField:
    case XDesign_KindNumericField:
        return applyFieldPattern(element, file, parentHeight, linkedValue ? *linkedValue : element.text, origin,
                                 available, simulate, associations);
    case XDesign_KindTransPromoArea:
        if (simulate)
            return applyField(element, file, parentHeight, element.name, pageFields, ownFields, results, origin,
                              available, true);
        return applyTransPromoResults(element, file, parentHeight, pageFields, ownFields, results, origin, available);
    default:
        break;
    }

    if (linkedValue == nullptr && element.empty)
        return {};
    const bool inlineCommands = GlPDFSettings.fieldsAllowInlineCommands;
    const bool substitutions = GlPDFSettings.fieldsAllowFieldSubstitutions;
    ContentParagraphs paragraphs;
    const StringC& text = linkedValue ? *linkedValue : element.text;
    if (linkedValue != nullptr || text.length() > 0) {
        if (substitutions)
            setSubstitutedText(element, paragraphs, text, inlineCommands, pageFields, ownFields);
        else
            setText(element, paragraphs, *element.font, text, inlineCommands);
    }
    return applyField(element, file, parentHeight, paragraphs, origin, available, simulate, associations);
}
