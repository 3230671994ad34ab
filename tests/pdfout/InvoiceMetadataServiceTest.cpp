// The e-invoice entries of the XMP metadata: the profile recognised from an attached invoice's
// guideline identifier, the standard's namespace and version from the profile and the file name,
// and the XMP blocks written for them.
#include <gtest/gtest.h>

#include <string>

#include "core/BytestringC.h"
#include "core/ScratchDirectory.h"
#include "kits/pdfkit/PdfCheck.h"
#include "pdfout/InvoiceMetadataService.h"
#include "pdfout/RDFElementC.h"

namespace {

using zugferd::pdfa::InvoiceMetadata;
using zugferd::pdfa::InvoiceMetadataService;

// Converts to UTF-8 so that results compare with plain literals and show up readable in failure
// messages.
std::string u8(const StringC& text)
{
    return text.toStdUtf8String();
}

// An invoice in the newer syntax (CrossIndustryInvoice) with the guideline identifier.
std::string ciiInvoice(const std::string& guideline)
{
    // The guideline is inserted as it is, without escaping, so callers pass text free of markup.
    // The invoice number R-1 is also a ram:ID but has another parent: taking it for the guideline
    // would leave the profile unrecognised.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<rsm:CrossIndustryInvoice "
           "xmlns:rsm=\"urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100\" "
           "xmlns:ram=\"urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100\">"
           "\n"
           " <rsm:ExchangedDocumentContext>\n"
           "  <ram:GuidelineSpecifiedDocumentContextParameter>\n"
           "   <ram:ID>" +
           guideline +
           "</ram:ID>\n"
           "  </ram:GuidelineSpecifiedDocumentContextParameter>\n"
           " </rsm:ExchangedDocumentContext>\n"
           " <rsm:ExchangedDocument><ram:ID>R-1</ram:ID></rsm:ExchangedDocument>\n"
           "</rsm:CrossIndustryInvoice>\n";
}

// An invoice in the ZUGFeRD 1.0 syntax (CrossIndustryDocument).
std::string cidInvoice(const std::string& guideline)
{
    // The element around the guideline has a different name here,
    // SpecifiedExchangedDocumentContext, so the service has to find the identifier under both
    // names.
    return "<rsm:CrossIndustryDocument xmlns:rsm=\"urn:ferd:CrossIndustryDocument:invoice:1p0\" "
           "xmlns:ram=\"urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:12\">"
           "<rsm:SpecifiedExchangedDocumentContext><ram:GuidelineSpecifiedDocumentContextParameter><ram:ID>" +
           guideline +
           "</ram:ID></ram:GuidelineSpecifiedDocumentContextParameter></"
           "rsm:SpecifiedExchangedDocumentContext>"
           "</rsm:CrossIndustryDocument>";
}

TEST(InvoiceMetadataService, RecognisesTheProfileAndTheStandard)
{
    struct Row
    {
        // The name as handed to the service, possibly with directories. The record is expected to
        // hold only its last part.
        std::string file;
        std::string xml;
        const char* prefix;
        const char* uri;
        const char* version;
        const char* level;
    };
    const char* facturx = "urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#";
    const char* zugferd2 = "urn:zugferd:pdfa:CrossIndustryDocument:invoice:2p0#";
    const char* zugferd1 = "urn:ferd:pdfa:CrossIndustryDocument:invoice:1p0#";
    // The first two rows share a guideline and differ in the file name: factur-x.xml selects the
    // Factur-X namespace and 1.0, another name the ZUGFeRD 2 namespace and 2p0. The comparison is
    // case-sensitive, so Factur-X.xml counts as another name even with a Factur-X guideline. The
    // XRechnung rows keep the Factur-X namespace, also for xrechnung.xml, and take the version
    // from the end of the guideline: 1.2 becomes 1p2. The older syntax has its own prefix, zf.
    const Row rows[] = {
        {"factur-x.xml", ciiInvoice("urn:cen.eu:en16931:2017"), "fx", facturx, "1.0", "EN 16931"},
        {"invoice.xml", ciiInvoice("urn:cen.eu:en16931:2017"), "fx", zugferd2, "2p0", "EN 16931"},
        // A path is reduced to its file name before the comparison.
        {"pvf/filecontent/factur-x.xml", ciiInvoice("urn:cen.eu:en16931:2017"), "fx", facturx, "1.0",
         "EN 16931"},
        {"Factur-X.xml", ciiInvoice("urn:factur-x.eu:1p0:minimum"), "fx", zugferd2, "2p0", "MINIMUM"},
        {"factur-x.xml", ciiInvoice("urn:factur-x.eu:1p0:basicwl"), "fx", facturx, "1.0", "BASIC WL"},
        {"zugferd-invoice.xml", ciiInvoice("urn:zugferd.de:2p0:basicwl"), "fx", zugferd2, "2p0", "BASIC WL"},
        {"factur-x.xml", ciiInvoice("urn:cen.eu:en16931:2017#compliant#urn:factur-x.eu:1p0:basic"), "fx",
         facturx, "1.0", "BASIC"},
        {"zugferd-invoice.xml", ciiInvoice("urn:cen.eu:en16931:2017#conformant#urn:zugferd.de:2p0:extended"),
         "fx", zugferd2, "2p0", "EXTENDED"},
        {"factur-x.xml",
         ciiInvoice("urn:cen.eu:en16931:2017#compliant#urn:xoev-de:kosit:standard:xrechnung_1.2"), "fx",
         facturx, "1p2", "XRECHNUNG"},
        {"xrechnung.xml",
         ciiInvoice("urn:cen.eu:en16931:2017#compliant#urn:xoev-de:kosit:standard:xrechnung_2.0"), "fx",
         facturx, "2p0", "XRECHNUNG"},
        {"ZUGFeRD-invoice.xml", cidInvoice("urn:ferd:CrossIndustryDocument:invoice:1p0:comfort"), "zf",
         zugferd1, "1.0", "COMFORT"},
        {"ZUGFeRD-invoice.xml", cidInvoice("urn:ferd:CrossIndustryDocument:invoice:1p0:basic"), "zf",
         zugferd1, "1.0", "BASIC"},
    };
    for (const Row& row : rows) {
        // Several rows use the same file name, so the trace adds the level to tell them apart.
        SCOPED_TRACE(row.file + " " + row.level);
        const auto metadata =
            InvoiceMetadataService::evaluateMetadata(StringC::fromUtf8String(row.file), BytestringC(row.xml));
        // Stops the test before the record is dereferenced when no profile was recognised.
        ASSERT_TRUE(metadata.has_value());
        EXPECT_EQ(u8(metadata->schemaName), "ZUGFeRD PDFA Extension Schema");
        EXPECT_EQ(u8(metadata->prefix), row.prefix);
        EXPECT_EQ(u8(metadata->namespaceURI), row.uri);
        EXPECT_EQ(u8(metadata->documentType), "INVOICE");
        // For a name without a slash rfind returns npos, and adding 1 wraps it to 0, so substr
        // gives the whole name. For pvf/filecontent/factur-x.xml it gives factur-x.xml.
        EXPECT_EQ(u8(metadata->documentFileName), row.file.substr(row.file.rfind('/') + 1));
        EXPECT_EQ(u8(metadata->version), row.version);
        EXPECT_EQ(u8(metadata->conformanceLevel), row.level);
    }
}

TEST(InvoiceMetadataService, GivesNoRecordForWhatIsNoInvoiceOfAKnownProfile)
{
    ScratchDirectory folder;
    // The file holds a guideline that the service does recognise. If the entity in the last case
    // were expanded, a record would come back and the test would fail.
    const std::string secret = folder.write("secret.txt", "urn:cen.eu:en16931:2017");
    // The cases go from no XML at all to well-formed invoices with an unusable guideline. The one
    // ending in #unknown shows that a known beginning is not enough. The first 200 characters of
    // an invoice end inside the root element's start tag, before the guideline.
    const std::string cases[] = {
        "",
        "not xml at all",
        "<a><b/></a>",
        ciiInvoice(""),
        ciiInvoice("urn:cen.eu:en16931:2017#unknown"),
        ciiInvoice("urn:cen.eu:en16931:2017").substr(0, 200), // cut off
        // An external entity would read the guideline from a local file: it is read as empty.
        "<?xml version=\"1.0\"?><!DOCTYPE i [<!ENTITY g SYSTEM \"file://" + secret +
            "\">]><i><ExchangedDocumentContext><GuidelineSpecifiedDocumentContextParameter><ID>&g;</ID>"
            "</GuidelineSpecifiedDocumentContextParameter></ExchangedDocumentContext></i>",
    };
    // The file name is factur-x.xml every time, which shows that a matching name alone does not
    // produce a record.
    for (const std::string& xml : cases) {
        SCOPED_TRACE(xml);
        EXPECT_FALSE(
            InvoiceMetadataService::evaluateMetadata(StringC(u"factur-x.xml"), BytestringC(xml)).has_value());
    }
    // Calls the filling step directly with a guideline of no known profile: it has to return false
    // and leave the version already in the record alone.
    InvoiceMetadata untouched;
    untouched.version = u"kept";
    EXPECT_FALSE(InvoiceMetadataService::setZUGFeRDInfos(untouched, BytestringC(ciiInvoice("other"))));
    EXPECT_EQ(u8(untouched.version), "kept");
}

TEST(InvoiceMetadataService, FileNamesLoseTheirDirectories)
{
    // Only a slash with something after it cuts the name. A path ending in a slash comes back
    // whole instead of turning into an empty name, and an empty path stays empty.
    const std::pair<const char*, const char*> rows[] = {{"factur-x.xml", "factur-x.xml"},
                                                        {"/out/x/factur-x.xml", "factur-x.xml"},
                                                        {"a/b", "b"},
                                                        {"dir/", "dir/"},
                                                        {"", ""}};
    for (const auto& [path, name] : rows)
        EXPECT_EQ(u8(InvoiceMetadataService::extractFileNameFromLinuxStylePathIfNecessary(
                      StringC::fromUtf8String(path))),
                  name)
            << path;
}

TEST(InvoiceMetadataBlocks, DescribeTheInvoiceAndDeclareItsSchema)
{
    const auto metadata = InvoiceMetadataService::evaluateMetadata(
        StringC(u"factur-x.xml"), BytestringC(ciiInvoice("urn:cen.eu:en16931:2017")));
    ASSERT_TRUE(metadata.has_value());
    const std::string blocks = u8(RDFElementC::createDescriptionElementsFor(*metadata));
    // The expected start is compared character by character, blanks and line ends included. The
    // first block carries the four values under the record's prefix. The second declares the
    // schema behind that prefix, with DocumentFileName as its first property.
    const std::string head =
        " <rdf:Description rdf:about='' xmlns:fx='urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#'>\n"
        "  <fx:DocumentType>INVOICE</fx:DocumentType>\n"
        "  <fx:DocumentFileName>factur-x.xml</fx:DocumentFileName>\n"
        "  <fx:Version>1.0</fx:Version>\n"
        "  <fx:ConformanceLevel>EN 16931</fx:ConformanceLevel>\n"
        " </rdf:Description>\n"
        " <rdf:Description rdf:about=\"\" xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\" "
        "xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\" "
        "xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\" >\n"
        "  <pdfaExtension:schemas>\n"
        "   <rdf:Bag>\n"
        "    <rdf:li rdf:parseType=\"Resource\">\n"
        "     <pdfaSchema:schema>ZUGFeRD PDFA Extension Schema</pdfaSchema:schema>\n"
        "     "
        "<pdfaSchema:namespaceURI>urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#</"
        "pdfaSchema:namespaceURI>\n"
        "     <pdfaSchema:prefix>fx</pdfaSchema:prefix>\n"
        "     <pdfaSchema:property>\n"
        "      <rdf:Seq>\n"
        "       <rdf:li rdf:parseType=\"Resource\">\n"
        "        <pdfaProperty:name>DocumentFileName</pdfaProperty:name>\n"
        "        <pdfaProperty:valueType>Text</pdfaProperty:valueType>\n"
        "        <pdfaProperty:category>external</pdfaProperty:category>\n"
        "        <pdfaProperty:description>Name of the embedded XML invoice file</pdfaProperty:description>\n"
        "       </rdf:li>\n";
    // substr cuts the output to the length of the expected start, so a shorter output fails here
    // as a difference and not as an access past its end.
    EXPECT_EQ(blocks.substr(0, head.size()), head);
    const std::string tail = "      </rdf:Seq>\n"
                             "     </pdfaSchema:property>\n"
                             "     <pdfaSchema:valueType><rdf:Seq/></pdfaSchema:valueType>\n"
                             "    </rdf:li>\n"
                             "   </rdf:Bag>\n"
                             "  </pdfaExtension:schemas>\n"
                             " </rdf:Description>\n"
                             "\n";
    // The sizes are unsigned. Without this check an output shorter than the tail would wrap the
    // subtraction below to a huge position, and substr would throw.
    ASSERT_GT(blocks.size(), tail.size());
    EXPECT_EQ(blocks.substr(blocks.size() - tail.size()), tail);
    // The other three properties come after the compared start, so they are searched for by name,
    // whatever their order. DocumentFileName is already covered there.
    for (const char* property : {"DocumentType", "Version", "ConformanceLevel"})
        EXPECT_NE(blocks.find(std::string("<pdfaProperty:name>") + property + "</pdfaProperty:name>"),
                  std::string::npos);
    EXPECT_NE(
        blocks.find(
            "<pdfaProperty:description>The conformance level of the ZUGFeRD data</pdfaProperty:description>"),
        std::string::npos);
}

TEST(InvoiceMetadataBlocks, AnAttachmentNameFromDataStaysText)
{
    // The record is filled by hand, without evaluateMetadata, so the test concerns the writing of
    // the blocks alone.
    InvoiceMetadata metadata;
    metadata.schemaName = u"ZUGFeRD PDFA Extension Schema";
    metadata.namespaceURI = u"urn:zugferd:pdfa:CrossIndustryDocument:invoice:2p0#";
    metadata.prefix = u"fx";
    metadata.documentType = u"INVOICE";
    // The name contains an ampersand, the closing tag of the very element it is written into, and
    // a further element. Written raw, it would end its element early and break the packet.
    metadata.documentFileName = u"a&b</fx:DocumentFileName><x>.xml";
    metadata.version = u"2p0";
    metadata.conformanceLevel = u"EN 16931";
    const std::string blocks = u8(RDFElementC::createDescriptionElementsFor(metadata));
    // Each markup character has to come out as its entity: & as &amp;, < as &lt; and > as &gt;.
    // The real closing tag then follows the complete name.
    EXPECT_NE(
        blocks.find(
            "<fx:DocumentFileName>a&amp;b&lt;/fx:DocumentFileName&gt;&lt;x&gt;.xml</fx:DocumentFileName>"),
        std::string::npos)
        << blocks;
    ScratchDirectory folder;
    // The blocks are a fragment with two top elements and an rdf prefix they do not declare. The
    // wrapper supplies the single root and the declaration that a parser needs.
    const std::string packet =
        folder.write("packet.xml", "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n" +
                                       blocks + "</rdf:RDF>\n");
    // xmllint with --noout only parses the file and reports problems, so exit code 0 means that
    // the packet is well-formed. The tool has to be installed where the tests run.
    const pdfcheck::RunResult checked = pdfcheck::run({"xmllint", "--noout", packet});
    EXPECT_EQ(checked.exit_code, 0) << checked.output;
}

} // namespace
