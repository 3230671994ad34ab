// The invoice is read with the program's XML layer, which loads no external entity or DTD.
#include "pdfout/InvoiceMetadataService.h"

#include "core/XML_Parser.h"

#include <string_view>

namespace zugferd {
namespace pdfa {

namespace {

// Looks for the part anywhere in the name, so a namespace prefix in front of it does not matter.
// The comparison is case-sensitive, and an item without a name matches nothing.
bool nameContains(const cXML_Bit& item, std::u16string_view part)
{
    return item.elementName != nullptr &&
           std::u16string_view(item.elementName).find(part) != std::u16string_view::npos;
}

bool isElement(const cXML_Bit& item)
{
    return item.type == cXML_Start || item.type == cXML_Empty;
}

// Joins the text and CDATA pieces directly below the element in the order of its children; text of
// nested elements is left out. Nothing is trimmed, and setZUGFeRDInfos compares the result as a
// whole, so white space around an identifier counts.
StringC textOf(const cXML_Bit& element)
{
    StringC text;
    for (int i = 0; i < element.childCount; ++i) {
        const cXML_Bit& child = *element.children[i];
        if ((child.type == cXML_PCData || child.type == cXML_CData) && child.text1 != nullptr)
            text += child.text1;
    }
    return text;
}

// The guideline identifier in a document context element; the last one found wins.
void readGuideline(const cXML_Bit& context, StringC& guideline)
{
    for (int i = 0; i < context.childCount; ++i) {
        const cXML_Bit& parameter = *context.children[i];
        if (!isElement(parameter) || !nameContains(parameter, u"GuidelineSpecifiedDocumentContextParameter"))
            continue;
        // The identifier has to be a direct child of the parameter, which in turn is a direct
        // child of the context; deeper levels are not searched.
        for (int j = 0; j < parameter.childCount; ++j) {
            const cXML_Bit& id = *parameter.children[j];
            if (isElement(id) && nameContains(id, u"ID"))
                guideline = textOf(id);
        }
    }
}

// Looks at the root's children for the document context of either syntax.
void readRoot(const cXML_Bit& root, InvoiceMetadata& metadata, StringC& guideline)
{
    for (int i = 0; i < root.childCount; ++i) {
        const cXML_Bit& child = *root.children[i];
        if (!isElement(child))
            continue;
        // This name contains the one tested below, so it must come first. In the other order that
        // branch would take both syntaxes and the prefix would stay "fx".
        if (nameContains(child, u"SpecifiedExchangedDocumentContext")) {
            metadata.prefix = ExtensionSchemaPrefix::ZF;
            readGuideline(child, guideline);
        } else if (nameContains(child, u"ExchangedDocumentContext")) {
            readGuideline(child, guideline);
        }
    }
}

StringC guidelineOf(const BytestringC& invoiceXml, InvoiceMetadata& metadata)
{
    StringC guideline;
    cXML_ReadHandle* handle = nullptr;
    // A failed open can still leave a handle behind, which has to be closed here as well. The
    // guideline is returned unset.
    if (!cXML_OpenEstablishmentFromString(invoiceXml.c_str(), invoiceXml.length(), handle)) {
        if (handle != nullptr)
            cXML_CloseEstablishment(handle);
        return guideline;
    }
    // Items that are not elements are passed over. The end of the input or an error item stops the
    // loop, and a guideline found before that is still returned.
    while (cXML_ReadBit_Tree(handle)) {
        const cXML_Bit* item = handle->current;
        if (item == nullptr || item->type == cXML_EOF || item->type == cXML_Error)
            break;
        if (isElement(*item))
            readRoot(*item, metadata, guideline);
    }
    cXML_CloseEstablishment(handle);
    return guideline;
}

void setStandard(InvoiceMetadata& metadata, char16_t const* uri, char16_t const* version)
{
    metadata.namespaceURI = uri;
    metadata.version = version;
}

// Factur-X 1.0 when the file bears the Factur-X name, ZUGFeRD 2.0 otherwise.
void setStandardByFileName(InvoiceMetadata& metadata)
{
    // The name is compared exactly, case included: "factur-x.xml" gives version "1.0", while
    // "zugferd-invoice.xml" or any other name gives "2p0".
    if (metadata.documentFileName.view() == DocumentFileName::ZUGFERD_2P1)
        setStandard(metadata, ExtensionSchemaURI::FACTURX_1P0, u"1.0");
    else
        setStandard(metadata, ExtensionSchemaURI::ZUGFERD_2P0, u"2p0");
}

// A row with a null uri leaves both namespace and version to setStandardByFileName; its own
// version is then not read, so the two are null together.
struct ProfileRow
{
    char16_t const* guideline;
    char16_t const* uri; // null: by the file name
    char16_t const* version;
    char16_t const* level;
};

// Identifiers are compared whole, so the order of the rows does not affect the result: the
// XRechnung identifiers begin with the EN16931 one but do not match its row.
constexpr ProfileRow kProfiles[] = {
    {ProfileURI::ZUGFERD_1P0_BASIC, ExtensionSchemaURI::ZUGFERD_1P0, u"1.0", u"BASIC"},
    {ProfileURI::ZUGFERD_1P0_COMFORT, ExtensionSchemaURI::ZUGFERD_1P0, u"1.0", u"COMFORT"},
    {ProfileURI::ZUGFERD_1P0_EXTENDED, ExtensionSchemaURI::ZUGFERD_1P0, u"1.0", u"EXTENDED"},
    {ProfileURI::ZUGFERD_2P0_MINIMUM, nullptr, nullptr, u"MINIMUM"},
    {ProfileURI::FACTURX_1P0_MINIMUM, nullptr, nullptr, u"MINIMUM"},
    {ProfileURI::ZUGFERD_2P0_BASICWL, nullptr, nullptr, u"BASIC WL"},
    {ProfileURI::FACTURX_1P0_BASICWL, nullptr, nullptr, u"BASIC WL"},
    {ProfileURI::ZUGFERD_2P0_BASIC, nullptr, nullptr, u"BASIC"},
    {ProfileURI::FACTURX_1P0_BASIC, nullptr, nullptr, u"BASIC"},
    {ProfileURI::ZUGFERD_2P0_EXTENDED, nullptr, nullptr, u"EXTENDED"},
    {ProfileURI::FACTURX_1P0_EXTENDED, nullptr, nullptr, u"EXTENDED"},
    {ProfileURI::EN16931, nullptr, nullptr, u"EN 16931"},
    {ProfileURI::XRECHNUNG_1P2, ExtensionSchemaURI::FACTURX_1P0, u"1p2", u"XRECHNUNG"},
    {ProfileURI::XRECHNUNG_2P0, ExtensionSchemaURI::FACTURX_1P0, u"2p0", u"XRECHNUNG"},
    {ProfileURI::XRECHNUNG_EXTENSION_2P0, ExtensionSchemaURI::FACTURX_1P0, u"2p0", u"XRECHNUNG"},
};

} // namespace

std::optional<InvoiceMetadata> InvoiceMetadataService::evaluateMetadata(const StringC& filePath,
                                                                        const BytestringC& invoiceXml)
{
    InvoiceMetadata metadata;
    // The file name has to be set before setZUGFeRDInfos runs, because some profiles take their
    // namespace and version from it.
    metadata.documentFileName = extractFileNameFromLinuxStylePathIfNecessary(filePath);
    if (!setZUGFeRDInfos(metadata, invoiceXml))
        return std::nullopt;
    return metadata;
}

StringC InvoiceMetadataService::extractFileNameFromLinuxStylePathIfNecessary(const StringC& path)
{
    const std::u16string_view view = path.view();
    const size_t slash = view.rfind(u'/');
    // For "in/factur-x.xml" the slash is at 2 and the part from 3 on is returned. "in/" has
    // nothing after its slash and comes back whole.
    if (slash == std::u16string_view::npos || slash + 1 == view.size())
        return path;
    return StringC(view.substr(slash + 1));
}

bool InvoiceMetadataService::setZUGFeRDInfos(InvoiceMetadata& metadata, const BytestringC& invoiceXml)
{
    // These three entries are written even when the call then returns false.
    metadata.schemaName = u"ZUGFeRD PDFA Extension Schema";
    // The default has to be in place before guidelineOf, which replaces it with "zf" for one of
    // the two syntaxes.
    metadata.prefix = ExtensionSchemaPrefix::FX;
    metadata.documentType = u"INVOICE";
    if (invoiceXml.length() == 0)
        return false;
    const StringC guideline = guidelineOf(invoiceXml, metadata);
    if (guideline.is_null())
        return false;
    // For example, "urn:zugferd.de:2p0:minimum" in a file named "factur-x.xml" gets level
    // "MINIMUM" from its row, but the Factur-X namespace and version "1.0" from the file name.
    for (const ProfileRow& row : kProfiles) {
        if (guideline.view() != row.guideline)
            continue;
        if (row.uri != nullptr)
            setStandard(metadata, row.uri, row.version);
        else
            setStandardByFileName(metadata);
        metadata.conformanceLevel = row.level;
        return true;
    }
    return false;
}

} // namespace pdfa
} // namespace zugferd
