// The external validation call: the report parser in-process, and the whole call against the
// stand-in service of tests/tools/validation_service.py on 127.0.0.1, which checks every request
// (one multipart part "file"/"doc.xml", the invoice's UTF-8 bytes) and answers by its mode.
#include <gtest/gtest.h>

#include <chrono>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>

#include "EInvoiceTestSupport.h"
#include "HeaderInvoiceRows.h"
#include "core/ScratchDirectory.h"
#include "einvoice/core/ExternalValidationReportParser.h"
#include "einvoice/core/ExternalValidationService.h"
#include "einvoice/core/ZUGFeRD_DocumentC.h"
#include "kits/pdfkit/PdfCheck.h"
#include "statements/ILocales.h"
#include "text/locales/LocalesC.h"
#include "tools/ValidationServiceProcess.h"

namespace {

using einvoice_test::utf8;

// Checks how an external validator's answer becomes a result code with details, first by feeding
// strings to the parser, then by sending an invoice over loopback to a service process started by
// the test. An answer that is no usable report counts as invalid with one fixed text, whereas a
// failed transfer has its own code and details that begin with the curl error number. The
// ValidationCall fixture replaces the global locales and writes the expected upload to a file
// before a service starts, and each service is told to compare what it receives with that file.
TEST(ValidationReportParser, ReadsTheVerdictAndTheReportOrRefusesTheAnswer)
{
    struct Row
    {
        const char* answer;
        ExternalValidationResultCode code;
        const char* details;
    };
    // The details are the originReport value written anew with an indent of two, so a plain string
    // keeps its quotes. The verdict must be a JSON boolean inside an object: the string "true", an
    // array around the object and a comment within the JSON are all refused.
    const Row rows[] = {
        {R"({"valid": true, "originReport": {"rules": {"BR-01": "ok"}}})", ExternalValidationValid,
         "{\n  \"rules\": {\n    \"BR-01\": \"ok\"\n  }\n}"},
        {R"({"valid": false, "originReport": "BR-16 failed"})", ExternalValidationInvalid,
         "\"BR-16 failed\""},
        {"{\"valid\": false, \"originReport\": {\"text\": \"Stra\xC3\x9F"
         "e \xE2\x82\xAC\"}}",
         ExternalValidationInvalid,
         "{\n  \"text\": \"Stra\xC3\x9F"
         "e \xE2\x82\xAC\"\n}"}, // UTF-8 kept, not escaped
        {R"([{"valid": true, "originReport": {}}])", ExternalValidationInvalid,
         "Cannot parse validation report"},
        {R"({"valid": "true", "originReport": {}})", ExternalValidationInvalid,
         "Cannot parse validation report"},
        {R"({"valid": true, /* note */ "originReport": {}})", ExternalValidationInvalid,
         "Cannot parse validation report"},
        {"<html><body>502 Bad Gateway</body></html>", ExternalValidationInvalid,
         "Cannot parse validation report"},
        {"", ExternalValidationInvalid, "Cannot parse validation report"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        const ExternalValidationResult result = ExternalValidationReportParser::parse(row.answer);
        EXPECT_EQ(result.Code(), row.code);
        EXPECT_EQ(utf8(result.Details()), row.details);
    }
}

TEST(ValidationReportParser, AReportNestedBeyondAnyReasonIsRefusedNotFollowed)
{
    // Opening and closing brackets balance, so only the depth can be the reason for a refusal. At
    // 4,000,000 levels the answer has about 8 million bytes, which is below the default answer
    // limit of 16 MiB; the size limit would not stop it, and the parser has to.
    const auto nested = [](size_t depth) {
        return "{\"valid\": true, \"originReport\": " + std::string(depth, '[') + std::string(depth, ']') + "}";
    };
    EXPECT_EQ(ExternalValidationReportParser::parse(nested(200)).Code(), ExternalValidationValid);
    // Deep enough to exhaust the stack if the details were written from it.
    const ExternalValidationResult deep = ExternalValidationReportParser::parse(nested(4'000'000));
    EXPECT_EQ(deep.Code(), ExternalValidationInvalid);
    EXPECT_EQ(utf8(deep.Details()), "Cannot parse validation report");
}

// Holds an invoice made of header rows and the file with its expected bytes. locales_ is declared
// before document_ and so outlives it.
class ValidationCall : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The global pointer is saved and put back in TearDown, because locales_ ends with the
        // fixture and later tests would otherwise follow a dangling pointer.
        saved_ = pGlLocales;
        pGlLocales = &locales_;
        document_.set(StringC(), ListT<StringC>());
        // Header rows only, no line item; the test with the validating service counts on that gap.
        einvoice_test::replayRows(document_, einvoice_test::headerRows());
        // What the service must receive: the invoice text in UTF-8 without byte-order mark.
        invoiceFile_ = folder_.write("invoice.xml", utf8(document_.toString()));
    }
    void TearDown() override { pGlLocales = saved_; }

    ExternalValidationResult
    validate(const std::string& url,
             ExternalValidationService::Limits limits = ExternalValidationService::Limits())
    {
        return ExternalValidationService(limits).validate(document_, url);
    }
    std::vector<std::string> serviceOptions(std::vector<std::string> options) const
    {
        // The list is taken by value, so the two arguments are added to a copy of the caller's
        // options.
        options.insert(options.end(), {"--expect-body", invoiceFile_});
        return options;
    }

    LocalesC locales_;
    ILocales* saved_ = nullptr;
    ZUGFeRD_DocumentC document_;
    ScratchDirectory folder_;
    std::string invoiceFile_;
};

TEST_F(ValidationCall, EveryAnswerOfTheServiceBecomesItsCode)
{
    struct Row
    {
        const char* status;
        const char* reply;
        ExternalValidationResultCode code;
        const char* details;
    };
    // Object keys come out in sorted order: the reply names "profile" before "errors", the details
    // the other way round.
    const Row rows[] = {
        {"200", R"({"valid": true, "originReport": {"profile": "EN 16931", "errors": []}})",
         ExternalValidationValid, "{\n  \"errors\": [],\n  \"profile\": \"EN 16931\"\n}"},
        {"200", R"({"valid": false, "originReport": {"errors": ["BR-16"]}})", ExternalValidationInvalid,
         "{\n  \"errors\": [\n    \"BR-16\"\n  ]\n}"},
        // The HTTP status is not looked at: an error status with a report is a report.
        {"422", R"({"valid": false, "originReport": {"errors": ["BR-CO-10"]}})", ExternalValidationInvalid,
         "{\n  \"errors\": [\n    \"BR-CO-10\"\n  ]\n}"},
        {"500", R"({"valid": true, "originReport": {}})", ExternalValidationValid, "{}"},
        {"200", R"([true])", ExternalValidationInvalid, "Cannot parse validation report"},
        {"404", "<html>not found</html>", ExternalValidationInvalid, "Cannot parse validation report"},
        {"200", "", ExternalValidationInvalid, "Cannot parse validation report"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.status) + " " + row.reply);
        // All rows share one folder. The verdict file of the row before is removed so that the
        // verdicts below speak for this row's request alone.
        std::filesystem::remove(folder_.path("service.verdicts"));
        test_support::ValidationServiceProcess service(
            folder_.path(),
            serviceOptions({"--mode", "reply", "--status", row.status, "--reply", row.reply}));
        // Port 0 means that the service did not come up, and without it the remaining checks of
        // the row would say nothing.
        ASSERT_NE(service.port(), 0);
        const ExternalValidationResult result = validate(service.url());
        EXPECT_EQ(result.Code(), row.code);
        EXPECT_EQ(utf8(result.Details()), row.details);
        // A single "ok" line shows that one request arrived and that its body matched the invoice
        // file.
        EXPECT_EQ(service.verdicts(), "ok\n");
    }
}

TEST_F(ValidationCall, TheValidatingServiceJudgesTheUploadedInvoice)
{
    test_support::ValidationServiceProcess service(
        folder_.path(), serviceOptions({"--mode", "validate", "--seconds", "120"}));
    const ExternalValidationResult result = validate(service.url());
    EXPECT_EQ(service.verdicts(), "ok\n");
    // An invoice without line items fails the rules that need them, and only those.
    EXPECT_EQ(result.Code(), ExternalValidationInvalid) << utf8(result.Details());
    const std::string details = utf8(result.Details());
    // This name comes from the service's own report, so finding it proves that the invoice was
    // really judged and not answered with a fixed reply.
    EXPECT_NE(details.find("\"validator\": \"validate-cii\""), std::string::npos) << details;
    EXPECT_NE(details.find("BR-16"), std::string::npos) << details;
    // The blank after the ID limits the search to this rule and keeps longer IDs with the same
    // beginning out.
    EXPECT_EQ(details.find("BR-01 "), std::string::npos) << details;
}

// A port on 127.0.0.1 on which nothing listens.
int closedPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zero-initialised, so the port stays 0 and bind lets the system choose a free one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // getsockname reads the size of the buffer from length, then fills in the address with the
    // port that was chosen. As listen is never called and the socket is closed again, a connection
    // to that port is refused.
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    // The port is stored in network byte order and must be converted before it goes into a URL.
    return ntohs(address.sin_port);
}

TEST_F(ValidationCall, TransportFailuresGiveCodeTwoWithTheLibrarysCode)
{
    struct Row
    {
        std::string url;
        const char* detailsStart;
    };
    // Code 7 is curl's failure to connect and 1 its unsupported protocol. For the text that is no
    // URL the number is left open, since only the failure matters there.
    const Row rows[] = {
        {"http://127.0.0.1:" + std::to_string(closedPort()) + "/validate", "CURLcode=7, what="},
        // Only http and https are spoken: no local file reaches the details, no other protocol is tried.
        {"file:///etc/passwd", "CURLcode=1, what="},
        {"gopher://127.0.0.1:70/", "CURLcode=1, what="},
        {"ftp://127.0.0.1/invoice.xml", "CURLcode=1, what="},
        {"not a url", "CURLcode="},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        const ExternalValidationResult result = validate(row.url);
        EXPECT_EQ(result.Code(), ExternalValidationTransportError);
        // rfind with position 0 tests the beginning only; the library's own wording after "what="
        // may vary.
        EXPECT_EQ(utf8(result.Details()).rfind(row.detailsStart, 0), 0u) << utf8(result.Details());
        // "root:" is how a password file usually begins, so its absence shows that the file URL
        // was not read into the details.
        EXPECT_EQ(utf8(result.Details()).find("root:"), std::string::npos);
    }
}

TEST_F(ValidationCall, AServerWithAnUntrustedCertificateIsRefused)
{
    // Creates a self-signed certificate for the loopback address. The key has no passphrase
    // (-nodes), so the service can load it without a prompt.
    const pdfcheck::RunResult made = pdfcheck::run(
        {"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
         "-keyout", folder_.path("key.pem"), "-out", folder_.path("cert.pem")});
    ASSERT_EQ(made.exit_code, 0) << made.output;
    // The service would report a valid invoice. A transport error therefore proves that the
    // connection was dropped before any answer counted.
    test_support::ValidationServiceProcess service(
        folder_.path(),
        serviceOptions({"--mode", "reply", "--reply", R"({"valid": true, "originReport": {}})", "--seconds",
                        "20", "--tls", folder_.path("cert.pem"), folder_.path("key.pem")}));
    const ExternalValidationResult result = validate(service.url("https"));
    EXPECT_EQ(result.Code(), ExternalValidationTransportError);
    // 60 is curl's code for a peer certificate that could not be verified.
    EXPECT_EQ(utf8(result.Details()).rfind("CURLcode=60, what=", 0), 0u) << utf8(result.Details());
}

TEST_F(ValidationCall, AServiceThatDoesNotAnswerInTimeOrEndlesslyIsGivenUp)
{
    {
        // Each service has a block of its own, so the first process object is destroyed before the
        // second starts in the same folder.
        test_support::ValidationServiceProcess silent(
            folder_.path(), serviceOptions({"--mode", "silent", "--seconds", "30"}));
        ExternalValidationService::Limits limits;
        // The service stays silent for up to 30 seconds and the limit is 2. An end within 10
        // seconds can thus only come from the limit, with room for a slow machine.
        limits.totalSeconds = 2;
        const auto start = std::chrono::steady_clock::now();
        const ExternalValidationResult result = validate(silent.url(), limits);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_EQ(result.Code(), ExternalValidationTransportError);
        // 28 is curl's timeout code.
        EXPECT_EQ(utf8(result.Details()).rfind("CURLcode=28, what=", 0), 0u) << utf8(result.Details());
    }
    {
        test_support::ValidationServiceProcess endless(
            folder_.path(), serviceOptions({"--mode", "endless", "--seconds", "30"}));
        ExternalValidationService::Limits limits;
        // One MiB instead of the default 16 ends the stream early. Code 23 is curl's write error,
        // reported when the receiving side takes less than it was handed, which tells this stop
        // apart from a timeout.
        limits.maxAnswerBytes = 1024 * 1024;
        const ExternalValidationResult result = validate(endless.url(), limits);
        EXPECT_EQ(result.Code(), ExternalValidationTransportError);
        EXPECT_EQ(utf8(result.Details()).rfind("CURLcode=23, what=", 0), 0u) << utf8(result.Details());
    }
}

TEST(ValidationLimits, TheDefaultsBoundConnectionTransferAndAnswer)
{
    // Callers that pass no limits, like most tests above, run with these values; the answer limit
    // comes to 16,777,216 bytes.
    const ExternalValidationService::Limits limits;
    EXPECT_EQ(limits.connectSeconds, 30);
    EXPECT_EQ(limits.totalSeconds, 300);
    EXPECT_EQ(limits.maxAnswerBytes, 16u * 1024u * 1024u);
}

} // namespace
