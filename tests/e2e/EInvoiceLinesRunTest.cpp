// Invoice lines through the program, judged by tests/tools/validate-cii and qpdf:
// einvoice-lines adds three lines with ADDNEW() and fills them through the IDs it returned, leaving
// the middle one empty, so the written invoice holds the other two in order; einvoice-example1 runs
// a job made at test time from the public CII_example1.xml, one ZUGFERDSET line per value
// (tests/einvoice/lines/InvoiceRows.h), whose written invoice equals its original compared by
// parsing and comes back byte for byte out of the document's PDF/A-3b file.
#include "EInvoiceJobs.h"
#include "einvoice/lines/InvoiceRows.h"

namespace {

using namespace einvoice_e2e;

// A Calc literal holding the text unchanged: backslash, apostrophe and double quote escaped, and the
// ampersand written as an entity, since the control-file reader resolves entities in every line.
std::string calcLiteral(const std::string& text)
{
    std::string literal = "'";
    for (char c : text) {
        if (c == '\\' || c == '\'' || c == '"')
            literal += '\\';
        if (c == '&')
            literal += "&amp;";
        else
            literal += c;
    }
    return literal + "'";
}

// The job that fills the invoice of `rows`, writes it to invoice.xml and embeds it as factur-x.xml
// into the document's PDF/A-3b file.
std::string jobOf(const std::vector<einvoice_test::InvoiceRow>& rows)
{
    std::string job = "DOCREC {\n  INVOICE\n}\nDOCDEF INVOICE {\n  CALC {\nL = ZUGFERDSETLOCALE('en_US')\n";
    for (size_t i = 0; i < rows.size(); ++i) {
        job += "R" + std::to_string(i) + " = ZUGFERDSET('', " + calcLiteral(rows[i].path);
        for (const std::string& value : rows[i].values)
            job += ", " + calcLiteral(value);
        job += ")\n";
    }
    job += "W = ZUGFERDWRITEXMLFILE('invoice.xml')\nINVOICEXML = ZUGFERDGETXML()\n  }\n"
           "  EMBEDDEDFILES factur-x.xml,Invoice,INVOICEXML\n  WORKLIST PRINT\n}\n"
           "WORKITEM PRINT {\n  PAGESORDER *(SORTKEY)\n  ENVELOPESORTSYSTEM {\n    CHANNEL 1\n  }\n"
           "  PDFPROFILE INVOICE\n  CENTRAL 1\n  PRINT 1\n}\n";
    return job;
}

TEST(EInvoiceLinesJob, TheEmptyLineIsPrunedAndTheOthersKeepTheirOrder)
{
    E2EJob job;
    prepare(job, "einvoice-lines");
    const ProgramEnd end = job.run(argumentsOf("einvoice-lines"));
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const std::string invoice = job.path("invoice.xml");
    expectAccepted(invoice);
    EXPECT_EQ(xpath(invoice, "count(//ram:IncludedSupplyChainTradeLineItem)"), "2");
    const std::string first = "//ram:IncludedSupplyChainTradeLineItem[1]/";
    const std::string second = "//ram:IncludedSupplyChainTradeLineItem[2]/";
    EXPECT_EQ(xpath(invoice, first + "ram:AssociatedDocumentLineDocument/ram:LineID"), "1");
    EXPECT_EQ(xpath(invoice, first + "ram:SpecifiedTradeProduct/ram:Name"), "Paper subscription");
    EXPECT_EQ(xpath(invoice, second + "ram:AssociatedDocumentLineDocument/ram:LineID"), "2");
    EXPECT_EQ(xpath(invoice, second + "ram:SpecifiedTradeProduct/ram:Name"), "Binder");
}

TEST(EInvoiceExample1Job, TheRebuiltInvoiceEqualsTheOriginalAndComesBackOutOfThePdf)
{
    const std::string original = einvoice_test::ciiExample("CII_example1");
    ASSERT_TRUE(einvoice_test::fixtureFound(original));
    const std::vector<einvoice_test::InvoiceRow> rows = einvoice_test::invoiceRows(original);
    ASSERT_GT(rows.size(), 100U);
    E2EJob job;
    prepare(job, "einvoice-example1", jobOf(rows));
    const ProgramEnd end = job.run(argumentsOf("einvoice-example1"));
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");

    const std::string written = job.read("invoice.xml");
    expectAccepted(job.path("invoice.xml"));
    // The allow-list: the Calc functions strip the blanks around their arguments, so the product
    // names' trailing blanks, which the invoice keeps when it is filled in-process, are compared
    // without them.
    const auto withoutTrailingBlanks = [](std::vector<std::string> lines) {
        for (std::string& line : lines)
            line.erase(line.find_last_not_of(' ') + 1);
        return lines;
    };
    std::string differences;
    for (const std::string& difference : einvoice_test::invoiceDifferences(
             withoutTrailingBlanks(einvoice_test::invoiceLines(ScratchDirectory::read(original))),
             withoutTrailingBlanks(einvoice_test::invoiceLines(written)), {}))
        differences += difference + "\n";
    EXPECT_EQ(differences, "");

    const std::vector<std::string> pdfs = documentPdfs(job, "in_C1_Q1.xml");
    ASSERT_EQ(pdfs.size(), 1u) << job.read("in_C1_Q1.xml").substr(0, 400);
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(pdfs[0], &report)) << report;
    const pdfcheck::RunResult attachment = pdfcheck::run({"qpdf", "--show-attachment=factur-x.xml", pdfs[0]});
    ASSERT_EQ(attachment.exit_code, 0) << attachment.output;
    ASSERT_GT(written.size(), 3u);
    EXPECT_EQ(attachment.output, written.substr(3)) << "the file without its byte-order mark";
    const std::string meta = pdfcheck::run({"pdfinfo", "-meta", pdfs[0]}).output;
    EXPECT_NE(meta.find("<pdfaid:part>3</pdfaid:part>"), std::string::npos) << meta;
    EXPECT_NE(meta.find("<pdfaid:conformance>B</pdfaid:conformance>"), std::string::npos) << meta;
}

} // namespace
