#include "xfa/charts/BarcodeFieldDrawing.h"

#include "config/PDFSettingsC.h"
#include "core/EventLogC.h"
#include "core/StringC.h"
#include "core/XFE_FontExceptionC.h"
#include "kits/pdfkit/KitError.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "text/XFE_FontLinkC.h"
#include "xfa/charts/BarcodeRendererC.h"
#include "xfa/charts/KVBarcodeDefinitionC.h"
#include "xfa/charts/KVBarcodeResultC.h"

#include <string>

namespace {

// The debug frame of a barcode area.
constexpr float kDebugRed = 1.0f;
constexpr float kDebugGreen = 0.5f;
constexpr float kDebugBlue = 0.25f;
// Longer link targets are refused rather than cut: a cut address leads elsewhere.
constexpr std::size_t kLinkTargetLimit = 2000;

using Renderer = void (BarcodeRendererC::*)(const KVBarcodeResultC&);

Renderer rendererOf(int type)
{
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 16:
    case 18:
    case 27:
    case 28:
    case 29:
    case 30:
    case 33:
    case 46:
    case 47:
    case 48:
    case 49:
    case 58:
    case 59:
    case 60:
    case 61:
        return &BarcodeRendererC::draw1DSimple;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 17:
    case 34:
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
    case 68:
    case 69:
        return &BarcodeRendererC::drawEANUPC;
    case 54:
    case 55:
        return &BarcodeRendererC::drawPDF417;
    case 56:
        return &BarcodeRendererC::drawMaxicode;
    case 57:
        return &BarcodeRendererC::drawQRCode;
    case 71:
        return &BarcodeRendererC::drawDataMatrix;
    case 75:
        return &BarcodeRendererC::drawAztec;
    case 76:
        return &BarcodeRendererC::drawOMR;
    case 77:
        return &BarcodeRendererC::drawRFID;
    default:
        return nullptr;
    }
}

bool isUriCharacter(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    static const std::string kOthers = "-._~:/?#[]@!$&'()*+,;=%";
    return kOthers.find(c) != std::string::npos;
}

void encodeAndDraw(BarcodeRendererC& renderer, KVBarcodeDefinitionC& definition, const StringC& fieldName,
                   const StringC& value, const BarcodeFrameC& frame, PDFFileC& file)
{
    KVBarcodeResultC result;
    try {
        definition.buildMetaText(value, result);
    } catch (const KVBarcodeDefinitionC::Exception& failure) {
        SysLog.Error2NotRepeat(StringC(u"%1% in field '%2%'"), StringC(u"%1% im Feld '%2%'"),
                               failure.getMessage(), fieldName, StringC(), StringC());
    }
    if (result.getMetaDataSize() == 0)
        return;
    const Renderer render = rendererOf(definition.type);
    if (render != nullptr)
        (renderer.*render)(result);
    else
        SysLog.Warn2NotRepeat(StringC(u"unknown barcode type isn't displayable"),
                              StringC(u"unbekannter Barcode-Typ besitzt keine Darstellung-Routine"),
                              StringC(), StringC(), StringC(), StringC());
    if (!definition.link)
        return;
    const StringC target = barcodeLinkTarget(value);
    if (target.length() == 0) {
        SysLog.Warn2NotRepeat(
            StringC(u"link target of barcode field '%1%' is not a web or mail address; no link added"),
            StringC(u"Linkziel des Barcode-Feldes '%1%' ist keine Web- oder Mail-Adresse; kein Link"),
            fieldName, StringC(), StringC(), StringC());
        return;
    }
    PDFlibAdapter& kit = file.getAdapter();
    const int action = file.link_actions.findOrCreateID(target, kit);
    if (action >= 0)
        kit.add_link_annotation(frame.x, frame.y, frame.x + frame.boxWidth, frame.y + frame.boxHeight, action,
                                GlPDFSettings.linkBorder);
}

} // namespace

StringC barcodeLinkTarget(const StringC& value)
{
    static const char16_t* const kSchemes[] = {u"http://", u"https://", u"mailto:"};
    bool linkable = false;
    for (const char16_t* scheme : kSchemes)
        linkable = linkable || value.startsWithIgnoreCases(scheme);
    if (!linkable)
        return StringC();
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (char byte : value.toStdUtf8String()) {
        if (isUriCharacter(byte)) {
            encoded.push_back(byte);
        } else {
            const auto b = static_cast<unsigned char>(byte);
            encoded += {'%', kHex[b >> 4], kHex[b & 15]};
        }
        if (encoded.size() > kLinkTargetLimit)
            return StringC();
    }
    return StringC::fromUtf8String(encoded);
}

void drawBarcodeField(PDFFileC& file, KVBarcodeDefinitionC* definition, const XFE_FontLinkC& font,
                      const StringC& fieldName, const BarcodeFrameC& frame, const StringC& value)
{
    if (PDFOutputRun.debugPDF)
        file.drawDebugInformations(frame.x, frame.y, frame.width, frame.height, kDebugRed, kDebugGreen,
                                   kDebugBlue, StringC());
    if (definition == nullptr || value.length() == 0)
        return;
    BarcodeRendererC renderer(file, *definition, font, fieldName, frame);
    try {
        encodeAndDraw(renderer, *definition, fieldName, value, frame, file);
    } catch (const pdfkit::KitError& failure) {
        SysLog.Exit2(-9001, StringC(u"internal PDFLib error in barcode module [%1%] %2%: %3%"),
                     StringC(u"Fehler innerhalb der PDFlib im Barcode Modul [%1%] %2%: %3%"),
                     StringC(failure.get_errnum(), 10), StringC(failure.get_apiname().c_str()),
                     StringC(failure.get_errmsg().c_str()), StringC());
    } catch (const XFE_FontExceptionC& failure) {
        SysLog.Exit(failure.getCode(), failure.getMessage(), StringC(), StringC(), StringC(), StringC());
    }
}
