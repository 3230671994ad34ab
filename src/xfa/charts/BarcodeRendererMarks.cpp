// OMR marks as vertical lines, and RFID content as the XMP metadata of an empty form object laid
// over the field: nothing visible, but the page carries the value for the RFID writer.
#include "xfa/charts/BarcodeRendererC.h"

#include "config/PDFProfileC.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "pdfout/RDFElementC.h"
#include "xfa/charts/KVBarcodeDefinitionC.h"
#include "xfa/charts/KVBarcodeResultC.h"

#include <string>

namespace {

constexpr float kMarkHeightMinimum = 0.001f;
constexpr char16_t kRFIDFile[] = u"pvf/metadata/rfid.xmp";

// Metadata inside a PDF/A file stays readable without filters; elsewhere the profile decides.
bool compressesMetadata(const PDFProfileC* profile)
{
    return profile == nullptr || (!profile->isPDFA() && profile->compressXMP);
}

} // namespace

void BarcodeRendererC::drawOMR(const KVBarcodeResultC& result)
{
    const ListT<float>& black = definition_.blackWidths;
    const ListT<float>& white = definition_.whiteWidths;
    if (result.getMetaDataSize() == 0 || black.count() == 0 || white.count() == 0)
        return;
    beginPaths();
    fillAndStrokeInFontColour();
    const float markWidth = black[0];
    const float pitch = white[0];
    const float markHeight =
        definition_.fixHeight > kMarkHeightMinimum ? definition_.fixHeight : frame_.boxHeight;
    PDFlibAdapter& kit = file_.getAdapter();
    file_.setlinewidth(markWidth);
    float x = frame_.x + markWidth / 2;
    for (char16_t code : result.getMetaDataItem(0).view()) {
        if (code == u'A') {
            kit.moveto(x, frame_.y);
            kit.lineto(x, frame_.y + markHeight);
            kit.stroke();
        }
        x += pitch;
    }
}

void BarcodeRendererC::drawRFID(const KVBarcodeResultC& result)
{
    const StringC content = result.getMetaDataItem(0);
    if (content.length() == 0)
        return;
    RDFFieldList fields;
    fields.AddAsPointer(new RDFField(u"CONTENT", content));
    RDFElementC element;
    element.setKnownNameSpace(u"kvRFID");
    const XMPDocC packet;
    // The writer escapes the value: markup in the data stays text of the one property.
    StringC xmp = packet.toStringHeader();
    xmp.append(element.createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(fields));
    xmp.append(packet.toStringTrailer());
    const std::string bytes = XMPPacketBytes(xmp);

    PDFlibAdapter& kit = file_.getAdapter();
    kit.create_pvf(kRFIDFile, bytes.data(), bytes.size(), u"");
    const std::u16string options = compressesMetadata(file_.profile)
                                       ? u" metadata {filename pvf/metadata/rfid.xmp compress} "
                                       : u" metadata {filename pvf/metadata/rfid.xmp} ";
    const int form = kit.begin_template_ext(frame_.width, frame_.height, options);
    kit.end_template_ext(0, 0);
    kit.place_template(form, frame_.x, frame_.y, u"");
    kit.close_image(form);
    kit.delete_pvf(kRFIDFile);
}
