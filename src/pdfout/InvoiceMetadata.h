#pragma once
// The e-invoice entries of a PDF/A-3 file's XMP metadata: what the ZUGFeRD, Factur-X and XRechnung
// specifications require a PDF to declare about its embedded invoice, with the names of their
// namespaces, file names and profiles as those specifications publish them.
#include "core/StringC.h"

namespace zugferd {
namespace pdfa {

struct InvoiceMetadata
{
    StringC schemaName;
    StringC namespaceURI;
    StringC prefix;
    StringC documentType;
    StringC documentFileName;
    StringC version;
    StringC conformanceLevel;
};

namespace ExtensionSchemaPrefix {
inline constexpr char16_t const* FX = u"fx";
inline constexpr char16_t const* ZF = u"zf";
} // namespace ExtensionSchemaPrefix

namespace ExtensionSchemaURI {
inline constexpr char16_t const* ZUGFERD_1P0 = u"urn:ferd:pdfa:CrossIndustryDocument:invoice:1p0#";
inline constexpr char16_t const* ZUGFERD_2P0 = u"urn:zugferd:pdfa:CrossIndustryDocument:invoice:2p0#";
inline constexpr char16_t const* FACTURX_1P0 = u"urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#";
} // namespace ExtensionSchemaURI

namespace DocumentFileName {
inline constexpr char16_t const* ZUGFERD_1P0 = u"ZUGFeRD-invoice.xml";
inline constexpr char16_t const* ZUGFERD_2P0 = u"zugferd-invoice.xml";
inline constexpr char16_t const* ZUGFERD_2P1 = u"factur-x.xml";
inline constexpr char16_t const* ZUGFERD_2P1P1_XRECHNUNG = u"xrechnung.xml";
} // namespace DocumentFileName

} // namespace pdfa

// The guideline identifiers (GuidelineSpecifiedDocumentContextParameter) of the invoice profiles.
namespace ProfileURI {
inline constexpr char16_t const* ZUGFERD_1P0_BASIC = u"urn:ferd:CrossIndustryDocument:invoice:1p0:basic";
inline constexpr char16_t const* ZUGFERD_1P0_COMFORT = u"urn:ferd:CrossIndustryDocument:invoice:1p0:comfort";
inline constexpr char16_t const* ZUGFERD_1P0_EXTENDED =
    u"urn:ferd:CrossIndustryDocument:invoice:1p0:extended";
inline constexpr char16_t const* ZUGFERD_2P0_MINIMUM = u"urn:zugferd.de:2p0:minimum";
inline constexpr char16_t const* ZUGFERD_2P0_BASICWL = u"urn:zugferd.de:2p0:basicwl";
inline constexpr char16_t const* ZUGFERD_2P0_BASIC =
    u"urn:cen.eu:en16931:2017#compliant#urn:zugferd.de:2p0:basic";
inline constexpr char16_t const* ZUGFERD_2P0_EXTENDED =
    u"urn:cen.eu:en16931:2017#conformant#urn:zugferd.de:2p0:extended";
inline constexpr char16_t const* FACTURX_1P0_MINIMUM = u"urn:factur-x.eu:1p0:minimum";
inline constexpr char16_t const* FACTURX_1P0_BASICWL = u"urn:factur-x.eu:1p0:basicwl";
inline constexpr char16_t const* FACTURX_1P0_BASIC =
    u"urn:cen.eu:en16931:2017#compliant#urn:factur-x.eu:1p0:basic";
inline constexpr char16_t const* FACTURX_1P0_EXTENDED =
    u"urn:cen.eu:en16931:2017#conformant#urn:factur-x.eu:1p0:extended";
inline constexpr char16_t const* EN16931 = u"urn:cen.eu:en16931:2017";
inline constexpr char16_t const* XRECHNUNG_1P2 =
    u"urn:cen.eu:en16931:2017#compliant#urn:xoev-de:kosit:standard:xrechnung_1.2";
inline constexpr char16_t const* XRECHNUNG_2P0 =
    u"urn:cen.eu:en16931:2017#compliant#urn:xoev-de:kosit:standard:xrechnung_2.0";
inline constexpr char16_t const* XRECHNUNG_EXTENSION_2P0 =
    u"urn:cen.eu:en16931:2017#compliant#urn:xoev-de:kosit:standard:xrechnung_2.0#conformant#urn:xoev-de:"
    u"kosit:"
    u"extension:xrechnung_2.0";
} // namespace ProfileURI

} // namespace zugferd
