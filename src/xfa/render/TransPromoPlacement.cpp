#include "xfa/render/TransPromoPlacement.h"

#include "config/PDFSettingsC.h"
#include "core/EventLogC.h"
#include "core/EventLogExceptionC.h"
#include "core/StringC.h"
#include "core/XFE_FontExceptionC.h"
#include "kits/pdfkit/KitError.h"
#include "text/ContentParagraphs.h"
#include "text/FieldContentAssociationListC.h"
#include "transpromo/TP_LAContentC.h"
#include "transpromo/TP_LayoutAreaC.h"
#include "transpromo/TP_LayoutAreaRefListC.h"
#include "transpromo/TP_ResourceC.h"
#include "transpromo/TP_ResourceFileListC.h"
#include "transpromo/TP_ResourceResultC.h"
#include "transpromo/TP_VariablesC.h"
#include "xfa/elements/XDesign_Content.h"
#include "xfa/elements/XDesign_Font.h"
#include "xfa/elements/XDesign_Image.h"
#include "xfa/elements/XDesign_Para.h"
#include "xfa/elements/XDesign_Value.h"
#include "xfa/render/FieldDrawing.h"
#include "xfa/template/XDesign_DrawField.h"
#include "xfa/template/XDesign_PageSubform.h"
#include "xfa/template/XDesign_Place.h"

#include <memory>

namespace {

// The exit code of a run that meets something not built yet: such a stop must end the run even
// inside a TransPromo area, not become one error line among others.
constexpr int kNotSupportedExitCode = -110;
// Layout areas below this width or height leave no room to draw into.
constexpr double kSmallestLayoutArea = 0.0001;

// Switches the field to a drawing kind for as long as it lives, and back to a TransPromo area.
class DrawingKind
{
  public:
    DrawingKind(XDesign_DrawField& field, int kind) : field_(field) { field_.kind = kind; }
    ~DrawingKind() { field_.kind = XDesign_KindTransPromoArea; }
    DrawingKind(const DrawingKind&) = delete;
    DrawingKind& operator=(const DrawingKind&) = delete;

  private:
    XDesign_DrawField& field_;
};

// Appends the text in the field's para and font. The document data in a result is escaped where
// it is evaluated, so only a text that is XML is read as rich text; any other stays plain.
void appendText(const XDesign_DrawField& field, ContentParagraphs& paragraphs, const StringC& text)
{
    ContentFont linked;
    if (field.font) {
        field.font->linkFont(linked.link);
        linked.baselineShift = field.font->baselineShift;
    }
    const ContentParaStyle style = field.para ? field.para->getContentStyle() : ContentParaStyle();
    if (isXMLContent(text))
        paragraphs.setFromString(style, linked, text, true);
    else
        paragraphs.setFromString(style, linked, text, false);
}

// The text of the first result placed under the field's reference name.
StringC resultTextOf(const XDesign_DrawField& field, const ListT<TP_ResourceResultC>& results)
{
    for (int i = 0; i < results.count(); ++i)
        if (results[i].placeName == field.refName)
            return results[i].contentText;
    return StringC();
}

// Gives the field a picture value of this href for as long as it lives, and its own value back.
class OwnPicture
{
  public:
    OwnPicture(XDesign_DrawField& field, const StringC& href) : field_(field), own_(std::move(field.value))
    {
        field_.value = std::make_unique<XDesign_Value>();
        field_.value->kind = XDesign_ValueImage;
        field_.value->getImage()->href = href;
    }
    ~OwnPicture() { field_.value = std::move(own_); }
    OwnPicture(const OwnPicture&) = delete;
    OwnPicture& operator=(const OwnPicture&) = delete;

  private:
    XDesign_DrawField& field_;
    std::unique_ptr<XDesign_Value> own_;
};

XDesign_Point drawBinary(PDFFileC& file, const float& frameHeight, XDesign_DrawField& field,
                         TP_ResourceC& resource, BVFieldList& pageFields, BVFieldList& ownFields,
                         const XDesign_Point& origin, const XDesign_Point& available,
                         ListT<TP_ResourceResultC>& results)
{
    DrawingKind image(field, XDesign_KindImageField);
    const StringC& href = resource.binaryContent.href;
    const StringC reference = href.is_used() ? href : field.text;
    if (reference.is_null())
        return {};
    // The file comes from the resource file, not from document data: it is shown as the field's own
    // picture, found like a design's href, so the search-path limit of data values does not refuse it.
    OwnPicture picture(field, reference);
    return applyField(field, file, frameHeight, StringC(), pageFields, ownFields, results, origin, available,
                      false);
}

XDesign_Point drawText(PDFFileC& file, const float& frameHeight, XDesign_DrawField& field,
                       const BVFieldList& pageFields, const BVFieldList& ownFields, const XDesign_Point& origin,
                       const XDesign_Point& available, const ListT<TP_ResourceResultC>& results)
{
    DrawingKind text(field, XDesign_KindTextField);
    ContentParagraphs paragraphs;
    const StringC value = resultTextOf(field, results);
    if (value.is_used())
        appendText(field, paragraphs, value);
    else if (field.richText)
        paragraphs = field.richText->toTemplateContent();
    if (paragraphs.paragraphs.count() == 0 && value.is_null() && field.text.is_used())
        appendText(field, paragraphs, field.text);
    if (GlPDFSettings.fieldsAllowFieldSubstitutions)
        paragraphs.substituteFields(pageFields, ownFields);
    if (paragraphs.paragraphs.count() == 0)
        return {};
    return applyField(field, file, frameHeight, paragraphs, origin, available, false, NIX_FCAL);
}

} // namespace

XDesign_Point applyTransPromoField(PDFFileC& file, const float& frameHeight, XDesign_DrawField& field,
                                   TP_ResourceC& resource, BVFieldList& pageFields, BVFieldList& ownFields,
                                   const XDesign_Point& origin, const XDesign_Point& available,
                                   ListT<TP_ResourceResultC>& results)
{
    try {
        switch (resource.resType) {
        case TP_ResourceC::BINARY:
            return drawBinary(file, frameHeight, field, resource, pageFields, ownFields, origin, available,
                              results);
        case TP_ResourceC::VARIABLE:
        case TP_ResourceC::RULE:
            return drawText(file, frameHeight, field, pageFields, ownFields, origin, available, results);
        default:
            // Supplements and white space have nothing to show in an area.
            return {};
        }
    } catch (const pdfkit::KitError& failure) {
        SysLog.Error2(StringC(u"internal PDFlib error [%1%] %2%: %3%"),
                      StringC(u"Fehler innerhalb der PDFlib [%1%] %2%: %3%"),
                      StringC(failure.get_errnum(), 10), StringC(failure.get_apiname().c_str()),
                      StringC(failure.get_errmsg().c_str()), StringC());
    } catch (const XFE_FontExceptionC& failure) {
        SysLog.Error(StringC(u"%1%"), failure.getMessage(), StringC(), StringC(), StringC());
    } catch (const EventLogExceptionC& failure) {
        if (failure.getErrnum() == kNotSupportedExitCode)
            throw;
        SysLog.Error(StringC(u"%1%"), failure.getErrmsg(), StringC(), StringC(), StringC());
    } catch (...) {
        // Whatever else an area's drawing throws costs only that area.
    }
    return {};
}

void applyTransPromoLayoutAreas(XDesign_PageSubform& pageArea, PDFFileC& file, ListT<TP_LAContentC>& contents,
                                BVFieldList& fields, const XDesign_Point& origin)
{
    const XDesign_Point available(pageArea.place.w, pageArea.place.h);
    for (int i = 0; i < contents.count(); ++i) {
        const TP_LAContentC& content = contents[i];
        const TP_LayoutAreaC& area = GlTP_LayoutAreaRefList.getLayoutArea(content.layoutAreaRef);
        const TP_DimensionC& box = area.dimension;
        // Compared in double: an area of the single-precision 0.0001 lies just below the limit.
        if (static_cast<double>(box.w) < kSmallestLayoutArea ||
            static_cast<double>(box.h) < kSmallestLayoutArea)
            continue;
        XDesign_DrawField field;
        field.kind = XDesign_KindTransPromoArea;
        field.name = area.name;
        field.refName = area.name;
        field.dynamic = true;
        field.place.x = box.x;
        field.place.y = box.y;
        field.place.w = box.w;
        field.place.h = box.h;
        TP_ResourceC& resource = GlTP_ResourceFileList.getResource(content.resourceIndex);
        TP_ResourceResultSetC results;
        results.AddAsPointer(
            std::make_unique<TP_ResourceResultC>(content.resourceIndex, content.contentText, area.name));
        applyTransPromoField(file, pageArea.place.h, field, resource, fields, fields, origin, available,
                             results);
    }
}
