/*
 * Draws a barcode value into its area of a PDF and can lay a link over it. `drawBarcodeField`
 * handles the debug frame, the empty cases and the errors that end the run. In between, the
 * definition encodes the value into a result, the type number selects the renderer method that
 * draws this result, and `barcodeLinkTarget` turns the same value into a URI. The link step comes
 * last; it needs a non-empty encoding but not a renderer for the type.
 */
#include "xfa/charts/BarcodeFieldDrawing.h"

#include "config/PDFSettingsC.h"
#include "core/BytestringC.h"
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

#include <initializer_list>
#include <string>
#include <string_view>

namespace {

// The debug frame of a barcode area.
constexpr float kDebugRed = 1.0f;
constexpr float kDebugGreen = 0.5f;
constexpr float kDebugBlue = 0.25f;
// Longer link targets are refused rather than cut: a cut address leads elsewhere.
constexpr std::size_t kLinkTargetLimit = 2000;

using Renderer = void (BarcodeRendererC::*)(const KVBarcodeResultC&);

// The list does not own its numbers. Their array lives as long as the static table because the
// table is brace-initialised in place; a list assigned later from a temporary would dangle.
struct RendererOfTypes
{
    std::initializer_list<int> types;
    Renderer render;
};

// The renderer of each drawable type; every other type has none.
Renderer rendererOf(int type)
{
    static const RendererOfTypes kRenderers[] = {
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 18, 27, 28, 29, 30, 33, 46, 47, 48, 49, 58, 59, 60, 61},
         &BarcodeRendererC::draw1DSimple},
        {{10, 11, 12, 13, 14, 15, 17, 34, 35, 36, 37, 38, 39, 68, 69}, &BarcodeRendererC::drawEANUPC},
        {{54, 55}, &BarcodeRendererC::drawPDF417},
        {{56}, &BarcodeRendererC::drawMaxicode},
        {{57}, &BarcodeRendererC::drawQRCode},
        {{71}, &BarcodeRendererC::drawDataMatrix},
        {{75}, &BarcodeRendererC::drawAztec},
        {{76}, &BarcodeRendererC::drawOMR},
        {{77}, &BarcodeRendererC::drawRFID},
    };
    // The first entry that holds the type wins, so a type belongs in one list only. Type 56 yields
    // `drawMaxicode`; type 31 is in no list and yields null.
    for (const RendererOfTypes& entry : kRenderers)
        for (int t : entry.types)
            if (t == type)
                return entry.render;
    return nullptr;
}

bool isUriCharacter(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // '%' is in the set, so escapes already present in a value are kept: "%20" does not turn into
    // "%2520".
    static const std::string kOthers = "-._~:/?#[]@!$&'()*+,;=%";
    return kOthers.find(c) != std::string::npos;
}

void encodeAndDraw(BarcodeRendererC& renderer, KVBarcodeDefinitionC& definition, const StringC& fieldName,
                   const StringC& value, const BarcodeFrameC& frame, PDFFileC& file)
{
    KVBarcodeResultC result;
    try {
        // Only the encoding is covered by this handler; what the drawing below throws goes on to
        // the caller.
        definition.buildMetaText(value, result);
    } catch (const KVBarcodeDefinitionC::Exception& failure) {
        SysLog.Error2NotRepeat(StringC(u"%1% in field '%2%'"), StringC(u"%1% im Feld '%2%'"),
                               failure.getMessage(), fieldName, StringC(), StringC());
    }
    // A failed encoding is logged and control arrives here too, so this test is what stops a value
    // that left no rows, before both drawing and link.
    if (result.getMetaDataSize() == 0)
        return;
    const Renderer render = rendererOf(definition.type);
    if (render != nullptr)
        (renderer.*render)(result);
    else
        SysLog.Warn2NotRepeat(StringC(u"unknown barcode type isn't displayable"),
                              StringC(u"unbekannter Barcode-Typ besitzt keine Darstellung-Routine"),
                              StringC(), StringC(), StringC(), StringC());
    // Also reached when the type has no renderer: the link depends on the definition and the value
    // alone.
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
    // A negative id means no action to attach. The rectangle is given by two opposite corners and
    // spans `boxWidth` and `boxHeight`, not the `width` and `height` used for the debug frame.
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
    // The field's value comes from outside: a surrogate without its partner is encoded as U+FFFD.
    BytestringC bytes;
    bytes.encodeUTF8Replacing(value, /*bom=*/false);
    for (char byte : std::string_view(bytes.c_str(), static_cast<std::size_t>(bytes.length()))) {
        if (isUriCharacter(byte)) {
            encoded.push_back(byte);
        } else {
            // Without the cast a byte from 0x80 up could be negative and index outside `kHex`. The
            // byte 0xC3 splits into 12 and 3 and becomes "%C3".
            const auto b = static_cast<unsigned char>(byte);
            encoded += {'%', kHex[b >> 4], kHex[b & 15]};
        }
        // The limit applies to the encoded length, where one escaped byte counts three: 2000
        // characters pass, 2001 give an empty target.
        if (encoded.size() > kLinkTargetLimit)
            return StringC();
    }
    return StringC::fromUtf8String(encoded);
}

void drawBarcodeField(PDFFileC& file, KVBarcodeDefinitionC* definition, const XFE_FontLinkC& font,
                      const StringC& fieldName, const BarcodeFrameC& frame, const StringC& value)
{
    // Drawn before the tests for null and empty, so that the debug output shows the area of a
    // field without a barcode too.
    if (PDFOutputRun.debugPDF)
        file.drawDebugInformations(frame.x, frame.y, frame.width, frame.height, kDebugRed, kDebugGreen,
                                   kDebugBlue, StringC());
    if (definition == nullptr || value.length() == 0)
        return;
    BarcodeRendererC renderer(file, *definition, font, fieldName, frame);
    // The two handlers end the run, each with its own code. An EventLogExceptionC, such as the one
    // `resolveWidths` throws for a missing ratio, matches neither and leaves this function.
    try {
        encodeAndDraw(renderer, *definition, fieldName, value, frame, file);
    } catch (const pdfkit::KitError& failure) {
        SysLog.Exit2(-9001, StringC(u"internal PDFLib error in barcode module [%1%] %2%: %3%"),
                     StringC(u"Fehler innerhalb der PDFlib im Barcode Modul [%1%] %2%: %3%"),
                     StringC(failure.get_errnum(), 10), StringC(failure.get_apiname().c_str()),
                     StringC(failure.get_errmsg().c_str()), StringC());
    } catch (const XFE_FontExceptionC& failure) {
        SysLog.Exit(failure.getCode(), StringC(u"%1%"), failure.getMessage(), StringC(), StringC(),
                    StringC());
    }
}
