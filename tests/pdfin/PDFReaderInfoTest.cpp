// The reader core's document-level facts: information entries and their dates, text strings,
// signatures, permissions and the information file.
#include "pdfin/PDFReader.h"

#include "pdfin/KitErrorCapture.h"
#include "pdfin/TestPdf.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using testpdf::Spec;
using namespace std::string_literals;

struct Opened
{
    testpdf::TempDir dir;
    PDFReader reader;
    bool ok = false;

    explicit Opened(const Spec& spec, const char* options = nullptr)
    {
        ok = reader.openPDF(dir.write("in.pdf", testpdf::build(spec)).c_str(), options);
    }
};

Spec withInfo(const std::string& info)
{
    Spec spec;
    spec.info = info;
    return spec;
}

void expectError(const PDFReader& reader, const char* text, int code)
{
    EXPECT_EQ(reader.getErrorMessage(), text);
    EXPECT_EQ(reader.getErrorCode(), code);
}

// ---- information entries ------------------------------------------------------------------

TEST(PDFReaderDocInfo, EntriesComeBackInUtf8)
{
    Opened pdf(withInfo("/Title <FEFF004D00FC006C006C00650072> /Author (M\xFCller) /Subject (a \x85 b) "
                        "/Keywords <FEFFD83DDE00> /Creator <EFBBBF4BC3B6> /Producer (plain) /Count 3"));
    ASSERT_TRUE(pdf.ok);
    struct Row
    {
        const char* key;
        const char* value;
        const char* why;
    };
    const Row rows[] = {
        {"Title", "M\u00fcller", "UTF-16 with byte order mark"},
        {"Author", "M\u00fcller", "single bytes"},
        {"Subject", "a \u2013 b", "single bytes are PDFDocEncoding: 0x85 is the en dash"},
        {"Keywords", "\U0001F600", "a surrogate pair is one character"},
        {"Creator", "K\u00f6", "UTF-8 with byte order mark"},
        {"Producer", "plain", "ASCII"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(pdf.reader.getDocInfo(row.key), row.value);
        expectError(pdf.reader, "OK", 0);
    }
    for (const char* missing : {"Trapped", "Count", "title"}) {
        SCOPED_TRACE(missing);
        EXPECT_EQ(pdf.reader.getDocInfo(missing), "");
        expectError(pdf.reader, "Information not found", -10);
    }
}

TEST(PDFReaderDocInfo, WithoutDictionaryOrDocument)
{
    Opened pdf{Spec{}};
    ASSERT_TRUE(pdf.ok);
    EXPECT_EQ(pdf.reader.getDocInfo("Title"), "");
    expectError(pdf.reader, "OK", 0);

    PDFReader closed;
    EXPECT_EQ(closed.getDocInfo("Title"), "");
    expectError(closed, "No PDF file was open", -3);
}

TEST(PDFReaderDocInfo, DatesInTheFixedForm)
{
    Opened pdf(withInfo("/CreationDate (D:20230115103045+01'00') /ModDate (D:19991231235959-08'00')"));
    ASSERT_TRUE(pdf.ok);
    EXPECT_EQ(pdf.reader.getDocInfo("ModDate"), "1999-12-31T23:59:59-08:00");
    EXPECT_EQ(pdf.reader.getDocInfo("CreationDate"), "2023-01-15T10:30:45+01:00");

    Opened wrong_type(withInfo("/ModDate 1999"));
    EXPECT_EQ(wrong_type.reader.getDocInfo("ModDate"), "");
    expectError(wrong_type.reader, "Information not found", -10);
}

TEST(PDFReaderDocInfo, DateReformatting)
{
    struct Row
    {
        std::string stored;
        const char* expected;
        const char* why;
    };
    const Row rows[] = {
        {"D:20230115103045+01'00'", "2023-01-15T10:30:45+01:00", "full date"},
        {"D:19991231235959-08'00'", "1999-12-31T23:59:59-08:00", "negative offset"},
        {"D:20230115103045+05'30", "2023-01-15T10:30:45+05:30", "offset without the closing apostrophe"},
        {"D:2023", "2023-01-01T00:00:00+00:00", "only the year"},
        {"20230115", "2023-01-15T00:00:00+00:00", "no prefix"},
        {"D:202301151030", "2023-01-15T10:30:00+00:00", "no seconds"},
        {"D:20230115103045Z", "2023-01-15T10:30:45+00:00", "universal time"},
        {"D:20230115103045Z00'00'", "2023-01-15T10:30:45+00:00", "universal time with zero offset"},
        {"D:2023 01 15", "2023-01-15T00:00:00+00:00", "blanks between fields are skipped"},
        {"D:20230115103045+1", "2023-01-15T10:30:45+1", "a one-character zone hour ends the text"},
        {"", "0000-01-01T00:00:00+00:00", "empty text"},
        {"\xFE\xFF\x00\x44\x00:\x00\x32\x00\x30\x00\x32\x00\x34"s, "2024-01-01T00:00:00+00:00",
         "stored as UTF-16"},
        {"D:2023\xC3\xA4\xFF", "2023-?\?-?T00:00:00+00:00", "other bytes of a damaged date become '?'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(PDFReader::createFormatDate(row.stored), row.expected);
    }
}

TEST(PDFReaderDocInfo, TextStringConversion)
{
    struct Row
    {
        std::string in;
        std::string out;
        const char* why;
    };
    const Row rows[] = {
        {"\xFE\xFF\x00\x41\x41"s, "A\u4100", "a trailing odd byte is a unit with a zero low byte"},
        {"\xFE\xFF\xD8\x3D", "\uFFFD", "a lone surrogate becomes the replacement character"},
        {"\xFE\xFF", "", "only the byte order mark"},
        {"\xA0\x84\x93", "\u20ac\u2014\ufb01", "PDFDocEncoding: euro, em dash, fi ligature"},
        {"\xE9t\xE9", "\u00e9t\u00e9", "Latin-1 letters"},
        {"\xEF\xBB\xBF"
         "a\xC3\xA4\xF0\x9F\x98\x80",
         "a\u00e4\U0001F600", "UTF-8 with byte order mark"},
        {"\xEF\xBB\xBF"
         "a\xC3(\xC0\x80\xED\xA0\x80\xE2\x82",
         "a\uFFFD(\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD",
         "malformed UTF-8: cut sequence, overlong form, encoded surrogate, truncated end"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        std::string out = "pre:";
        PDFReader::convertPDFTextStringToDocTextEncoding(row.in, out);
        EXPECT_EQ(out, "pre:" + row.out);
    }
}

// ---- signatures -----------------------------------------------------------------------------

std::string signatureField(int value_object)
{
    return "<< /FT /Sig /T (sig) /V " + std::to_string(value_object) + " 0 R >>";
}

Spec signedDocument(int sig_flags, int signature_fields)
{
    Spec spec;
    spec.catalog = "/AcroForm 100 0 R";
    std::string fields;
    for (int i = 0; i < signature_fields; ++i) {
        spec.objects[200 + i] = signatureField(300 + i);
        spec.objects[300 + i] = "<< /Type /Sig /Filter /Adobe.PPKLite /ByteRange [0 10 20 " +
                                std::to_string(i) + "] /Contents <00FF30> >>";
        fields += std::to_string(200 + i) + " 0 R ";
    }
    spec.objects[100] = "<< /SigFlags " + std::to_string(sig_flags) + " /Fields [" + fields + "] >>";
    return spec;
}

TEST(PDFReaderSignatures, RecordOfEachTopLevelSignatureField)
{
    Spec spec;
    spec.catalog = "/AcroForm 100 0 R";
    spec.objects[100] = "<< /SigFlags 3 /Fields [101 0 R 102 0 R 103 0 R 104 0 R 105 0 R] >>";
    spec.objects[101] = "<< /FT /Tx /T (name) /V (text) >>";
    spec.objects[102] =
        "<< /FT /Sig /T (s1) /V << /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached "
        "/ByteRange [0 100 200 300] /Contents <3000FF> /Name (Jane M\xFCller) /M (D:20230115103045+01'00') "
        "/Reason <FEFF0047007200FC006E0064> /Location (Berlin) "
        "/Reference [<< /TransformMethod /FieldMDP >> << /TransformMethod /DocMDP >>] >> >>";
    spec.objects[103] = "<< /FT /Sig /T (unsigned) >>";
    spec.objects[104] = "<< /T (parent) /Kids [106 0 R] >>";
    spec.objects[105] = "<< /FT /Sig /T (s2) /V << /Filter 5 /Name /NotAString /ByteRange 7 >> >>";
    spec.objects[106] = "<< /FT /Sig /T (kid) /V << /Filter /Adobe.PPKLite >> >>";
    Opened pdf(spec);
    ASSERT_TRUE(pdf.ok);

    EXPECT_EQ(pdf.reader.getSignaturesNo(), 2) << "text field, unsigned field and kids are skipped";
    const pdfin::SignatureInfo first = pdf.reader.getSignatureInfo(1);
    expectError(pdf.reader, "OK", 0);
    EXPECT_EQ(first.docMDP, 1);
    EXPECT_EQ(first.byteRangeCount, 4);
    EXPECT_EQ((std::vector<int>(first.byteRange.begin(), first.byteRange.begin() + 5)),
              (std::vector<int>{0, 100, 200, 300, 0}));
    EXPECT_EQ(first.contents, std::string("\x30\x00\xFF", 3));
    EXPECT_EQ(first.filter, "Adobe.PPKLite");
    EXPECT_EQ(first.subFilter, "adbe.pkcs7.detached");
    EXPECT_EQ(first.name, "Jane M\u00fcller");
    EXPECT_EQ(first.signingTime, "2023-01-15T10:30:45+01:00");
    EXPECT_EQ(first.reason, "Gr\u00fcnd");
    EXPECT_EQ(first.location, "Berlin");

    const pdfin::SignatureInfo second = pdf.reader.getSignatureInfo(2);
    EXPECT_EQ(second.docMDP, 0);
    EXPECT_EQ(second.byteRangeCount, 0);
    EXPECT_EQ(second.filter, "") << "entries of another type stay empty";
    EXPECT_EQ(second.name, "");
    EXPECT_EQ(second.contents, "");
}

TEST(PDFReaderSignatures, SignatureFlagsDecide)
{
    Opened off(signedDocument(0, 2));
    ASSERT_TRUE(off.ok);
    EXPECT_EQ(off.reader.getSignaturesNo(), 0);

    Opened many(signedDocument(1, 21));
    ASSERT_TRUE(many.ok);
    EXPECT_EQ(many.reader.getSignaturesNo(), 21);
    EXPECT_EQ(many.reader.getSignatureInfo(21).byteRange[3], 20);

    Opened unsigned_document{Spec{}};
    EXPECT_EQ(unsigned_document.reader.getSignaturesNo(), 0);
}

TEST(PDFReaderSignatures, WrongNumbersGiveTheEmptyRecord)
{
    Opened pdf(signedDocument(1, 2));
    ASSERT_TRUE(pdf.ok);
    struct Row
    {
        int number;
        const char* message;
    };
    const Row rows[] = {
        {0, "Wrong signature number; first signature has number 1"},
        {-3, "Wrong signature number; first signature has number 1"},
        {3, "Wrong signature number"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.number);
        const pdfin::SignatureInfo record = pdf.reader.getSignatureInfo(row.number);
        expectError(pdf.reader, row.message, -5);
        EXPECT_EQ(record.docMDP, 2);
        EXPECT_EQ(record.byteRangeCount, 0);
    }

    PDFReader closed;
    EXPECT_EQ(closed.getSignaturesNo(), -1);
    expectError(closed, "No PDF file is open", -3);
    EXPECT_EQ(closed.getSignatureInfo(1).docMDP, 2);
    expectError(closed, "No PDF file is open", -3);
}

TEST(PDFReaderSignatures, LongByteRangeKeepsItsLengthAndFirstValues)
{
    Spec spec;
    spec.catalog = "/AcroForm 100 0 R";
    std::string ranges;
    for (int i = 1; i <= 22; ++i)
        ranges += std::to_string(i) + " ";
    spec.objects[100] = "<< /SigFlags 1 /Fields [101 0 R] >>";
    spec.objects[101] = "<< /FT /Sig /V << /ByteRange [" + ranges + "] >> >>";
    Opened pdf(spec);
    ASSERT_TRUE(pdf.ok);
    const pdfin::SignatureInfo record = pdf.reader.getSignatureInfo(1);
    EXPECT_EQ(record.byteRangeCount, 22);
    EXPECT_EQ(record.byteRange[0], 1);
    EXPECT_EQ(record.byteRange[19], 20);
}

// ---- permissions ----------------------------------------------------------------------------

const char* const permissionNames[] = {"NoPrint", "NoModify",     "NoCopy",     "NoAnnots",
                                       "NoForms", "NoAccessible", "NoAssemble", "NoHiResPrint"};

TEST(PDFReaderPermissions, UnencryptedDocumentAllowsEverything)
{
    Opened pdf{Spec{}};
    ASSERT_TRUE(pdf.ok);
    for (const char* name : permissionNames) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(pdf.reader.getDocPermissions(name));
        expectError(pdf.reader, "OK", 0);
    }
    for (const char* unknown : {"NoEdit", "noprint", ""}) {
        SCOPED_TRACE(unknown);
        EXPECT_TRUE(pdf.reader.getDocPermissions(unknown));
        expectError(pdf.reader, "Unknown permission name", -10);
    }
    PDFReader closed;
    EXPECT_TRUE(closed.getDocPermissions("NoPrint"));
    expectError(closed, "No PDF file was open", -3);
}

TEST(PDFReaderPermissions, RestrictionsHoldWhateverPasswordOpened)
{
    testpdf::TempDir dir;
    const std::string plain = dir.write("plain.pdf", testpdf::build(Spec{}));
    const std::string restricted = (dir.path() / "restricted.pdf").string();
    ASSERT_TRUE(testpdf::encrypt(plain, restricted, "", "o-secret", {"--print=none", "--extract=n"}));

    for (const char* options : {"userpassword={}", "ownerpassword={o-secret}"}) {
        SCOPED_TRACE(options);
        PDFReader reader;
        ASSERT_TRUE(reader.openPDF(restricted.c_str(), options));
        EXPECT_TRUE(reader.getDocPermissions("NoPrint"));
        EXPECT_TRUE(reader.getDocPermissions("NoHiResPrint"));
        EXPECT_TRUE(reader.getDocPermissions("NoCopy"));
        EXPECT_FALSE(reader.getDocPermissions("NoModify"));
        EXPECT_FALSE(reader.getDocPermissions("NoAnnots"));
        EXPECT_FALSE(reader.getDocPermissions("NoAssemble"));
    }
}

// ---- the information file -------------------------------------------------------------------

class PDFReaderInfoFile : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(work.path());
    }
    void TearDown() override { std::filesystem::current_path(previous); }

    static std::string infoFile()
    {
        std::ifstream in("AllDocInfo.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    testpdf::TempDir work;
    std::filesystem::path previous;
};

TEST_F(PDFReaderInfoFile, AllEntriesInTheirOrder)
{
    Opened pdf(withInfo("/Producer (P) /Title <FEFF00C4> /Author (A) /ModDate (D:19991231235959-08'00') "
                        "/CreationDate (D:2023) /Keywords 5"));
    ASSERT_TRUE(pdf.ok);
    pdf.reader.printAllDocInfo();
    EXPECT_EQ(infoFile(), "<title>\u00c4</title>\n"
                          "<meta name=\"Author\" content=\"A\">\n"
                          "<meta name=\"Producer\" content=\"P\">\n"
                          "<meta name=\"CreationDate\" content=\"2023\">\n"
                          "<meta name=\"ModDate\" content=\"19991231235959-08'00'\">\n");

    pdf.reader.printDocInfo("replaced");
    EXPECT_EQ(infoFile(), "replaced");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left behind";
}

TEST_F(PDFReaderInfoFile, UnwritableFileIsAKitMessage)
{
    // A directory of that name cannot be replaced by the file, whoever runs the test.
    std::filesystem::create_directory("AllDocInfo.txt");
    PDFReader reader;
    reader.printDocInfo("text");
    EXPECT_EQ(reader.getXpdfErrorMessage(), "Couldn't open text file \"AllDocInfo.txt\"");
    EXPECT_EQ(getErrorIntern(), 5) << "input/output category";
    EXPECT_TRUE(std::filesystem::is_directory("AllDocInfo.txt"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left behind";
}

} // namespace
