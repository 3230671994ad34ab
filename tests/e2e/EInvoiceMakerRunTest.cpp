// The e-invoice maker through the program: an invoice per document filled by ZUGFERDSET, written
// with ZUGFERDWRITEXMLFILE and embedded as factur-x.xml into the document's PDF/A-3b file
// (jobs/einvoice-pdfa), the outside validation call (jobs/einvoice-validation) and the behaviour
// exit (jobs/einvoice-exit). Judged by validate-cii, xmllint, qpdf and pdfinfo.
#include "EInvoiceJobs.h"

#include "core/BytestringC.h"
#include "core/StringC.h"
#include "kits/pdfkit/StandardCheck.h"
#include "tools/ValidationServiceProcess.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace {

using namespace einvoice_e2e;

// The PDFs come back in document order, so position i alone ties a PDF to its invoice number
// R-2024-(i+1), its written XML file and its buyer.
TEST(EInvoicePdfaJob, EachDocumentCarriesItsOwnInvoiceInItsPdfA3File)
{
    E2EJob job;
    prepare(job, "einvoice-pdfa");
    const ProgramEnd end = job.run(argumentsOf("einvoice-pdfa"));
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");

    const std::vector<std::string> pdfs = documentPdfs(job, "in_C1_Q1.xml");
    // Must stop the test on a mismatch: the loop runs over pdfs but indexes buyers, which has two
    // entries.
    ASSERT_EQ(pdfs.size(), 2u) << job.read("in_C1_Q1.xml").substr(0, 400);
    const std::string buyers[] = {"Hotel Sonne KG", "Gasthof Mond OHG"};
    for (size_t i = 0; i < pdfs.size(); ++i) {
        const std::string number = "R-2024-" + std::to_string(i + 1);
        SCOPED_TRACE(number);
        // The written file: byte-order mark, then the declaration; accepted by the judge.
        const std::string written = job.read(number + ".xml");
        // Guards substr(3) further down, which throws when the text is shorter than three bytes.
        ASSERT_GT(written.size(), 3u);
        // Nine bytes: three of the byte-order mark and six of "<?xml ".
        EXPECT_EQ(written.substr(0, 9), "\xEF\xBB\xBF<?xml ");
        expectAccepted(job.path(number + ".xml"));
        EXPECT_EQ(xpath(job.path(number + ".xml"), "/rsm:CrossIndustryInvoice/rsm:ExchangedDocument/ram:ID"),
                  number);

        // The PDF/A-3b file of the document: clean, its attachment the same invoice, no other.
        const std::string& pdf = pdfs[i];
        std::string report;
        EXPECT_TRUE(pdfcheck::qpdfCheckClean(pdf, &report)) << report;
        EXPECT_EQ(pdfcheck::standardProblems(pdf), std::vector<std::string>{});
        const pdfcheck::RunResult attachment = pdfcheck::run({"qpdf", "--show-attachment=factur-x.xml", pdf});
        ASSERT_EQ(attachment.exit_code, 0) << attachment.output;
        EXPECT_EQ(attachment.output, written.substr(3));
        // The judge and xmllint take a path, so the attachment goes back to disk; the second
        // document overwrites the first one's copy.
        job.write("attached.xml", attachment.output);
        expectAccepted(job.path("attached.xml"));
        // The buyer differs between the documents, so an invoice embedded in the wrong PDF shows
        // here.
        EXPECT_EQ(xpath(job.path("attached.xml"), "//ram:BuyerTradeParty/ram:Name"), buyers[i]);

        // The catalog names the attachment as associated file, related as the alternative form.
        const auto json =
            nlohmann::json::parse(pdfcheck::run({"qpdf", "--json=2", "--json-key=qpdf", pdf}).output);
        // In qpdf's JSON version 2 the "qpdf" array holds a header at 0 and the map of objects at
        // 1.
        const auto& objects = json.at("qpdf").at(1);
        // Follows an indirect reference: "5 0 R" is looked up under the key "obj:5 0 R". A missing
        // key makes at() throw, which fails the test. The explicit return type avoids copying the
        // object; the reference stays valid as long as json lives.
        const auto object = [&objects](const std::string& reference) -> const nlohmann::json& {
            return objects.at("obj:" + reference).at("value");
        };
        const nlohmann::json& catalog =
            object(objects.at("trailer").at("value").at("/Root").get<std::string>());
        ASSERT_TRUE(catalog.contains("/AF")) << catalog.dump();
        ASSERT_EQ(catalog.at("/AF").size(), 1u);
        const nlohmann::json& specification = object(catalog.at("/AF").at(0).get<std::string>());
        EXPECT_EQ(specification.at("/AFRelationship"), "/Alternative");
        // qpdf writes text strings with the prefix "u:" and names with their slash, so both belong
        // to the expected values.
        EXPECT_EQ(specification.at("/UF"), "u:factur-x.xml");

        // The XMP: PDF/A-3b, and the invoice block in the Factur-X namespace.
        const std::string meta = pdfcheck::run({"pdfinfo", "-meta", pdf}).output;
        EXPECT_NE(meta.find("<pdfaid:part>3</pdfaid:part>"), std::string::npos) << meta;
        EXPECT_NE(meta.find("<pdfaid:conformance>B</pdfaid:conformance>"), std::string::npos) << meta;
        // A plain text search, so the prefix fx and the single quotes must match exactly as well
        // as the namespace.
        EXPECT_NE(meta.find("xmlns:fx='urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#'"),
                  std::string::npos)
            << meta;
        EXPECT_NE(meta.find("<fx:DocumentFileName>factur-x.xml</fx:DocumentFileName>"), std::string::npos);
        EXPECT_NE(meta.find("<fx:DocumentType>INVOICE</fx:DocumentType>"), std::string::npos);
        EXPECT_NE(meta.find("<fx:Version>1.0</fx:Version>"), std::string::npos);
        EXPECT_NE(meta.find("<fx:ConformanceLevel>EN 16931</fx:ConformanceLevel>"), std::string::npos);
        // PDF/A wants XMP properties outside its predefined schemas described in the file; this is
        // the prefix in that description.
        EXPECT_NE(meta.find("<pdfaSchema:prefix>fx</pdfaSchema:prefix>"), std::string::npos);
    }
}

TEST(EInvoiceValidationJob, TheServiceGetsTheInvoiceAndItsReportIsLogged)
{
    E2EJob job;
    prepare(job, "einvoice-validation");
    // Started before the run because its address goes into the program's arguments.
    test_support::ValidationServiceProcess service(
        job.path(), {"--mode", "validate", "--seconds", "120", "--save-upload", job.path("uploaded.xml")});
    ASSERT_NE(service.port(), 0);
    std::vector<std::string> arguments = argumentsOf("einvoice-validation");
    // The port is known only now, so the address cannot stand in the job's arguments file; the
    // pair goes in front of that file's arguments.
    arguments.insert(arguments.begin(), {"-ADV", "SERVICEURL=" + service.url()});
    const ProgramEnd end = job.run(arguments);
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");

    // One well-formed request whose upload is the invoice as written, without byte-order mark.
    EXPECT_EQ(service.verdicts(), "ok\n");
    EXPECT_EQ(job.read("uploaded.xml"), job.read("invoice.xml").substr(3));
    expectAccepted(job.path("invoice.xml"));

    // The report between the status lines: the service found nothing wrong with the whole invoice.
    const std::vector<std::string> lines = job.logLines("run.log");
    // Whole lines are compared, which works because logLines has removed the time in front.
    const auto start = std::find(lines.begin(), lines.end(), "ZUGFERDVALIDATEEXT: START");
    const auto stop = std::find(lines.begin(), lines.end(), "ZUGFERDVALIDATEEXT: END");
    // Both markers must be found before the loop below walks from one to the other.
    ASSERT_NE(start, lines.end()) << job.read("run.log");
    ASSERT_NE(stop, lines.end()) << job.read("run.log");
    std::string report;
    for (auto line = start + 1; line != stop; ++line)
        report += *line + "\n";
    EXPECT_NE(report.find("\"validator\": \"validate-cii\""), std::string::npos) << report;
    EXPECT_NE(report.find("\"findings\": []"), std::string::npos) << report;
    EXPECT_EQ(report.find("BR-"), std::string::npos) << report;
}

TEST(EInvoiceExitJob, ABadPathEndsTheRunWithItsErrorNumber)
{
    E2EJob job;
    prepare(job, "einvoice-exit");
    const ProgramEnd end = job.run(argumentsOf("einvoice-exit"));
    // An exit status keeps only the low eight bits: -5662 & 0xFF is 226, which as a signed char is
    // -30, the form in which finish returns it. The full number is checked in the response file
    // below.
    EXPECT_EQ(end.code, static_cast<signed char>(-5662 & 0xFF)) << end.output;
    const std::string response = job.read("brevantis.response");
    // The line number is looked up in the control file that prepare copied unchanged, so lines
    // added above 'foo' do not break the expected message.
    const std::string tci = ScratchDirectory::read(jobFolder("einvoice-exit") + "job.tci");
    // The response is searched as raw XML, so the apostrophes stand as entities.
    const std::string message = "ZUGFeRD-Error: incorrect location &apos;FOO&apos; in object "
                                "&apos;CrossIndustryInvoice&apos; Path:foo at line " +
                                std::to_string(lineOfFirst(tci, "'foo'")) + " (" + job.path("job.tci") + ")";
    EXPECT_NE(response.find(message), std::string::npos) << response;
    EXPECT_NE(response.find("returnCode=\"-5662\""), std::string::npos) << response;
    EXPECT_FALSE(job.exists("invoice.xml"));
}

} // namespace
