// The barcode widget's reading (declared in xfa/elements/XDesign_Barcode.h): an XFA <barcode>
// through its attributes, a JetForm barcode through the named parameters of its children and the
// JetForm links of the BARCODES settings, and a prototype through "use".
#include "xfa/elements/XDesign_Barcode.h"

#include <span>

#include "core/EventLogC.h"
#include "core/XML_Bit.h"
#include "xfa/charts/BarcodeSettingsC.h"
#include "xfa/charts/KVBarcodeDefinitionC.h"
#include "xfa/elements/ProtoUse.h"
#include "xfa/elements/XDesign_Proto.h"

namespace {

// The archive that marks an element as a barcode of a JetForm design.
constexpr char16_t kJetFormArchive[] = u"jfbarcode.dll";
// These two must match the values of "AUTO" and "NONE" in the check-digit names, because they are
// stored in the definition without going through setCheckDigit.
constexpr int kCheckDigitAuto = 2;
constexpr int kCheckDigitNone = 1;

using Setter = void (*)(KVBarcodeDefinitionC&, const StringC&);

struct AttributeSetter
{
    const char16_t* attribute;
    Setter set;
};

// The lambda captures nothing, so it converts to the plain function pointer Setter, and it drops
// whatever the setter returns.
#define BARCODE_SETTER(setter) [](KVBarcodeDefinitionC& d, const StringC& v) { d.setter(v); }

// In the order they are applied: a later attribute wins over an earlier one that sets the same
// member ("ratio" over "wideNarrowRatio", "blackWidths" over "dataMatrixSquare").
const AttributeSetter kAttributeSetters[] = {
    {u"wideNarrowRatio", BARCODE_SETTER(setRatio)},
    {u"ratio", BARCODE_SETTER(setRatio)},
    {u"dataLength", BARCODE_SETTER(setDataLength)},
    {u"checksum", BARCODE_SETTER(setCheckDigit)},
    {u"startChar", BARCODE_SETTER(setStartChar)},
    {u"endChar", BARCODE_SETTER(setEndChar)},
    {u"dataMatrixSize", BARCODE_SETTER(setDMSize)},
    {u"aztecSize", BARCODE_SETTER(setAztecSize)},
    {u"aztecBinaryEncoding", BARCODE_SETTER(setAztecBinaryEncoding)},
    {u"aztecRuneMode", BARCODE_SETTER(setAztecRuneMode)},
    {u"aztecErrorCorrection", BARCODE_SETTER(setAztecErrorCorrection)},
    {u"aztecFormatSpecifier", BARCODE_SETTER(setAztecFormatSpecifier)},
    {u"qrCodeVersion", BARCODE_SETTER(setQRVersion)},
    {u"qrCodeMask", BARCODE_SETTER(setQRMask)},
    {u"qrCodeCharset", BARCODE_SETTER(setQRCharset)},
    {u"ai", BARCODE_SETTER(setAI)},
    {u"format", BARCODE_SETTER(setFormat)},
    // The module size of the matrix symbologies.
    {u"dataMatrixSquare", BARCODE_SETTER(setBlackWidths)},
    {u"blackWidths", BARCODE_SETTER(setBlackWidths)},
    {u"whiteWidths", BARCODE_SETTER(setWhiteWidths)},
    {u"rows", BARCODE_SETTER(setRows)},
    {u"columns", BARCODE_SETTER(setColumns)},
    {u"errorCorrectionLevel", BARCODE_SETTER(setErrorCorrectionLevel)},
    {u"addOnFormat", BARCODE_SETTER(setAddOnFormat)},
    {u"stringFormat", BARCODE_SETTER(setStringFormat)},
    {u"maxiCodeMode", BARCODE_SETTER(setMaxiCodeMode)},
    {u"maxiCodeUsePreamble", BARCODE_SETTER(setMaxiCodeUsePreamble)},
    {u"maxiCodePreamble", BARCODE_SETTER(setMaxiCodePreamble)},
    {u"maxiCodeSCMServiceClass", BARCODE_SETTER(setMaxiCodeSCMServiceClass)},
    {u"maxiCodeSCMCountryCode", BARCODE_SETTER(setMaxiCodeSCMCountryCode)},
    {u"maxiCodeSCMPostalCode", BARCODE_SETTER(setMaxiCodeSCMPostalCode)},
    {u"allignBottomText", BARCODE_SETTER(setAllignBottomText)},
    {u"fixStrokeWidth", BARCODE_SETTER(setFixStrokeWidth)},
    {u"dataMatrixSymbolNo", BARCODE_SETTER(setDMSymbolsNo)},
    {u"dataMatrixFileID", BARCODE_SETTER(setDMFileID)},
    {u"iso15434", BARCODE_SETTER(setISO15434)},
    {u"link", BARCODE_SETTER(setLink)},
};

#undef BARCODE_SETTER

// The two ratio attributes that open the table.
constexpr std::size_t kRatioSetters = 2;

// The text placement of a definition left at the standard one, by the JetForm text placement.
int placementOfJetForm(int jetFormPlacement)
{
    // Placement 1 and unknown numbers end in the default and leave the standard placement. 0 is
    // different: it switches the text off, and it is also what a barcode without a TextPlacement
    // parameter has.
    switch (jetFormPlacement) {
    case 0:
        return 1; // no text
    case 2:
        return 5; // below, embedded
    case 3:
        return 7; // below, partially embedded
    case 4:
        return 3; // below
    default:
        return 0;
    }
}

// Looks at direct children only; extras nested deeper are not picked up here.
void readExtras(ListT<XDesign_Extras>& extras, XML_Bit& element, ProtoPointerList& stack)
{
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind == XML_KindElement && child.name == u"extras")
            readExtrasChild(extras, child, stack);
    }
}

} // namespace

XDesign_Barcode::XDesign_Barcode() = default;

// Hands its own jetFormText to set() as the output, so text and jetFormText are one string there.
XDesign_Barcode::XDesign_Barcode(XML_Bit& element, ProtoPointerList& stack)
{
    set(element, stack, jetFormText);
}

XDesign_Barcode::XDesign_Barcode(const XDesign_Barcode& other)
{
    *this = other;
}

// Makes a deep copy, so that the two barcodes can change their definitions independently; a source
// without a definition leaves this one without. Nothing but the definition is taken over: id,
// extras and jetFormText keep what they had.
XDesign_Barcode& XDesign_Barcode::operator=(const XDesign_Barcode& other)
{
    if (this != &other)
        definition = other.definition ? std::make_unique<KVBarcodeDefinitionC>(*other.definition) : nullptr;
    return *this;
}

XDesign_Barcode::~XDesign_Barcode() = default;

void XDesign_Barcode::create()
{
    definition = std::make_unique<KVBarcodeDefinitionC>();
}

void XDesign_Barcode::flush()
{
    definition.reset();
}

// The steps build on each other. The prototype comes first, so that the element's own values
// overwrite it, and the id is read after it, because dissolveUse() clears the id. Completion comes
// last, since the readers treat 0 as still open and would no longer see it once defaults are
// filled in.
StringC& XDesign_Barcode::set(XML_Bit& element, ProtoPointerList& stack, StringC& text)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.is_used())
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
    readExtras(extras, element, stack);
    // A definition from the prototype or an earlier set() is kept and read over. The test is also
    // needed after a prototype was found, as that one may have had no definition.
    if (!definition)
        create();
    jetFormText.flush();
    if (element.attributes.Find(u"archive") == StringC(kJetFormArchive))
        readJetFormBarcode(element);
    else
        readXfaBarcode(element);
    definition->completeDefinition();
    text = jetFormText;
    return text;
}

void XDesign_Barcode::addExtras(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    readExtras(extras, element, stack);
}

// The layers go from general to specific: type, standard definition, then the element's
// attributes. An attribute that is missing or empty leaves the value of the layer below.
void XDesign_Barcode::readXfaBarcode(const XML_Bit& element)
{
    StringC typeName = element.attributes.Find(u"targetType");
    if (typeName.is_null())
        typeName = element.attributes.Find(u"type");
    if (typeName.is_used()) {
        typeName.to_upper();
        // Must stay ahead of the attribute setters, because a standard found under this name
        // replaces the whole definition, including what the prototype brought and the type just
        // set.
        definition->setType(typeName);
        // A name of the installation's standard barcodes brings that whole definition.
        if (const KVBarcodeDefinitionC* standard = GlBarcodeSettings.standards.Find(typeName))
            *definition = *standard;
    }
    StringC placement = element.attributes.Find(u"textLocation");
    if (placement.is_null())
        placement = element.attributes.Find(u"textPlace");
    const auto apply = [&](std::span<const AttributeSetter> setters) {
        for (const AttributeSetter& setter : setters) {
            const StringC& value = element.attributes.Find(setter.attribute);
            if (value.is_used())
                setter.set(*definition, value);
        }
    };
    // The text placement comes between the ratios and the data length in the reading order.
    const std::span<const AttributeSetter> setters(kAttributeSetters);
    // Applies the first kRatioSetters rows of the table, and the second call the rest from
    // "dataLength" on. A row added before "dataLength" needs that constant raised, or it is
    // applied after the text placement.
    apply(setters.first(kRatioSetters));
    if (placement.is_used())
        definition->setTextPlace(placement);
    apply(setters.subspan(kRatioSetters));
}

// Collects the parameters first, as their order among the children is free; of two with the same
// name the later one counts. The JetForm type then selects a link, whose name leads to a
// definition or a type.
void XDesign_Barcode::readJetFormBarcode(const XML_Bit& element)
{
    int jetFormType = 0;
    int jetFormPlacement = 0;
    StringC maxChars;
    for (int i = 0; i < element.children.count(); ++i) {
        const XML_Bit& child = element.children[i];
        if (child.kind != XML_KindElement)
            continue;
        const StringC& name = child.attributes.Find(u"name");
        const StringC& value = child.text;
        if (name == StringC(u"Type"))
            jetFormType = value.to_int();
        else if (name == StringC(u"TextPlacement"))
            jetFormPlacement = value.to_int();
        else if (name == StringC(u"MaxChars"))
            maxChars = value;
        else if (name == StringC(u"Text"))
            jetFormText = value;
    }
    const BarcodeJetFormLinkC link = GlBarcodeSettings.jetFormBarcode(jetFormType);
    StringC name = link.name;
    name.to_upper();
    // Leaves before the definition is touched, so set() completes it as it stands. A Text
    // parameter has already been stored and is still returned.
    if (name.is_null()) {
        SysLog.Error2NotRepeat(u"JetForm barcode type '%1%' with text placement '%2%' is unknown",
                               u"Der JetForm Barcode Typ '%1%', TextPlacement '%2%' ist unbekannt",
                               StringC(jetFormType, 10), StringC(jetFormPlacement, 10), StringC(), StringC());
        return;
    }
    // A definition found in the settings wins over a plain type name. If neither is known, the
    // error is logged and the parameters below are still applied.
    if (const KVBarcodeDefinitionC* named = GlBarcodeSettings.findBarcode(name))
        *definition = *named;
    else if (definition->setType(name) == 0)
        SysLog.Error2NotRepeat(u"barcode type '%1%' is unknown", u"Der Barcode Typ '%1%' ist unbekannt", name,
                               StringC(), StringC(), StringC());
    // From here on only members still at 0 are filled, so a named definition keeps its own length,
    // check digit and placement over the JetForm parameters.
    if (definition->dataLength == 0)
        definition->setDataLength(maxChars);
    if (definition->checkDigit == 0)
        definition->checkDigit = link.textFlag != 0 ? kCheckDigitAuto : kCheckDigitNone;
    // TextPlacement 2, for example, becomes 5, the value of "BELOWEMBEDDED".
    if (definition->textPlace == 0)
        definition->textPlace = placementOfJetForm(jetFormPlacement);
}

// Without a matching prototype the object stays as it was, id included. With one, its definition
// is copied, so that later attributes change this barcode and not the prototype.
void XDesign_Barcode::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Barcode* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindBarcode, XDESIGN_MISSING("barcode", "Barcode"))) {
        *this = *prototype;
        id.flush();
    }
}
