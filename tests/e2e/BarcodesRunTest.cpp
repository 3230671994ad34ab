// The job of tests/e2e/jobs/barcodes: one letter page of barcode fields bound to the document's
// variables, run through the built program. Every symbol is read back from the print file by
// zxing-cpp (the page rasterised at 600 dpi, each field's box cropped), the human-readable texts by
// pdftotext -bbox, the link annotation and the RFID metadata through qpdf and xmllint.
#include <ZXing/ReadBarcode.h>

#include <cstdint>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"
#include "kits/pdfkit/PdfCheck.h"
#include "kits/pdfkit/StandardCheck.h"

namespace {

const std::string kJob = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/barcodes/";
constexpr int kDpi = 600;
constexpr double kScale = kDpi / 72.0;

struct GreyPage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

GreyPage readPGM(const std::string& path)
{
    GreyPage page;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> page.width >> page.height >> maxValue;
    in.get();
    page.pixels.resize(static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height));
    in.read(reinterpret_cast<char*>(page.pixels.data()), static_cast<std::streamsize>(page.pixels.size()));
    return page;
}

// A field's box as the design gives it: points from the page's top left corner.
struct Box
{
    double x, y, w, h;
};

std::string decode(const GreyPage& page, const Box& box, ZXing::BarcodeFormat format, double quiet, bool pure)
{
    const int left = std::max(0, static_cast<int>((box.x - quiet) * kScale));
    const int top = std::max(0, static_cast<int>((box.y - quiet) * kScale));
    const int right = std::min(page.width, static_cast<int>((box.x + box.w + quiet) * kScale));
    const int bottom = std::min(page.height, static_cast<int>((box.y + box.h + quiet) * kScale));
    const ZXing::ImageView view(page.pixels.data() + static_cast<std::size_t>(top) * page.width + left,
                                right - left, bottom - top, ZXing::ImageFormat::Lum, page.width);
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    hints.setIsPure(pure);
    hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Read);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? result.text() : "(not decoded)";
}

// The dark runs along the horizontal line through the middle of the box.
int darkRuns(const GreyPage& page, const Box& box)
{
    const int y = static_cast<int>((box.y + box.h / 2) * kScale);
    int runs = 0;
    bool dark = false;
    for (int x = static_cast<int>(box.x * kScale); x < static_cast<int>((box.x + box.w) * kScale); ++x) {
        const bool now = page.pixels[static_cast<std::size_t>(y) * page.width + x] < 128;
        runs += now && !dark ? 1 : 0;
        dark = now;
    }
    return runs;
}

int occurrences(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class BarcodesJob : public E2EJob
{
  public:
    BarcodesJob() : BarcodesJob(ScratchDirectory::read(kJob + "input.txt")) {}
    explicit BarcodesJob(const std::string& input)
    {
        for (const char* file : {"brevantis.ini", "job.tci", "letter.xdp"})
            write(file, ScratchDirectory::read(kJob + file));
        e2e::JobInput(path()).run(input);
    }
    std::string printFile() const
    {
        for (const std::string& file : ScratchDirectory::entriesOf(path()))
            if (file.find("_Q") != std::string::npos && file.ends_with(".pdf"))
                return path(file);
        return std::string();
    }
};

} // namespace

TEST(BarcodesJob, EverySymbolReadsBackFromThePrintFile)
{
    BarcodesJob job;
    std::vector<std::string> arguments;
    std::istringstream lines(ScratchDirectory::read(kJob + "arguments"));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            arguments.push_back(line);
    const ProgramEnd end = job.run(arguments);
    const std::string log = job.read("run.log");
    ASSERT_EQ(end.code, 0) << end.output << log;
    const std::string pdf = job.printFile();
    ASSERT_FALSE(pdf.empty()) << log;
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(pdf, &report)) << report;

    ASSERT_EQ(pdfcheck::run({"pdftoppm", "-r", std::to_string(kDpi), "-gray", "-singlefile", "-f", "1", "-l",
                             "1", pdf, job.path("page")})
                  .exit_code,
              0);
    const GreyPage page = readPGM(job.path("page.pgm"));
    using Format = ZXing::BarcodeFormat;
    struct Symbol
    {
        const char* field;
        Box box;
        Format format;
        std::string expected;
    };
    const Symbol symbols[] = {
        {"CODE39", {40, 40, 220, 40}, Format::Code39, "BREVANTIS-39"},
        {"CODE128A", {320, 40, 200, 40}, Format::Code128, "ABC-128A"},
        {"CODE128B", {40, 120, 200, 40}, Format::Code128, "Brevantis b"},
        {"CODE128C", {320, 120, 120, 40}, Format::Code128, "12345678"},
        {"ITF", {40, 200, 140, 40}, Format::ITF, "12345670"},
        {"EAN", {320, 200, 200, 60}, Format::EAN13, "4006381333931 12345"},
        {"UPC", {40, 280, 150, 60}, Format::UPCA, "036000291452"},
        {"LEIT", {320, 280, 220, 40}, Format::ITF, "21348075016401"},
        {"QR", {40, 360, 80, 80}, Format::QRCode, "Grüße Ä"},
        {"DM",
         {170, 360, 80, 80},
         Format::DataMatrix,
         "[)>\x1e"
         "06\x1d"
         "12345\x1e\x04"},
        {"PDF", {300, 360, 250, 80}, Format::PDF417, "Brevantis PDF417"},
        {"AZTEC", {40, 470, 80, 80}, Format::Aztec, "Brevantis Aztec"},
        {"MAXI", {170, 470, 80, 80}, Format::MaxiCode, "MAXICODE BREVANTIS"},
        {"ORDER", {40, 580, 200, 40}, Format::Code39, "ORDER-1"},
        {"WEB", {320, 580, 80, 80}, Format::QRCode, "https://example.org/brevantis"},
        {"SCRIPT", {440, 580, 80, 80}, Format::QRCode, "javascript:app.alert(1)"},
    };
    for (const Symbol& s : symbols) {
        // The matrix symbols stand in the box's top left corner; those without finder patterns
        // only read from a pure crop.
        const bool pure = s.format == Format::MaxiCode || s.format == Format::DataMatrix;
        EXPECT_EQ(decode(page, s.box, s.format, pure ? 0 : 12, pure), s.expected) << s.field;
    }
    EXPECT_EQ(darkRuns(page, {300, 470, 60, 30}), 3) << "OMR marks of I1I0I1I1";

    // The human-readable texts, the first EAN digit left of the symbol.
    const std::string words = pdfcheck::run({"pdftotext", "-bbox", pdf, "-"}).output;
    for (const char* text : {"BREVANTIS-39", "ABC-128A", "12345678", "006381", "333931", "12345", "ORDER-1"})
        EXPECT_NE(words.find(std::string(">") + text + "<"), std::string::npos) << text;
    std::smatch first;
    ASSERT_TRUE(std::regex_search(words, first, std::regex(R"re(xMin="([0-9.]+)"[^>]*>4<)re")));
    EXPECT_LT(std::stod(first[1]), 320 + 8);

    // One link: the web address; the script got none.
    const std::string json = pdfcheck::run({"qpdf", "--json", pdf}).output;
    EXPECT_EQ(occurrences(json, "\"/URI\": \"u:https://example.org/brevantis\""), 1) << json.substr(0, 2000);
    EXPECT_EQ(occurrences(json, "javascript"), 0);
    EXPECT_EQ(
        occurrences(log, "link target of barcode field 'SCRIPT' is not a web or mail address; no link added"),
        1)
        << log;
    EXPECT_EQ(occurrences(log, "unknown barcode type isn't displayable"), 1) << log;

    // The RFID value, markup characters and all, is the text of its one property.
    ASSERT_EQ(pdfcheck::run({"qpdf", "--stream-data=uncompress", "--object-streams=disable", pdf,
                             job.path("plain.pdf")})
                  .exit_code,
              0);
    const std::string plain = job.read("plain.pdf");
    const std::size_t content = plain.find("<kvRFID:CONTENT>");
    ASSERT_NE(content, std::string::npos);
    const std::size_t start = plain.rfind("<x:xmpmeta", content);
    const std::size_t stop = plain.find("</x:xmpmeta>", content);
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(stop, std::string::npos);
    const std::string packet = plain.substr(start, stop + 12 - start);
    EXPECT_NE(packet.find("<kvRFID:CONTENT>E200&lt;3412&gt;&amp;?</kvRFID:CONTENT>"), std::string::npos)
        << packet;
    job.write("rfid.xml", packet);
    EXPECT_EQ(pdfcheck::run({"xmllint", "--noout", job.path("rfid.xml")}).exit_code, 0) << packet;
}

// The same letter in a PDF/A-2b print profile: the RFID metadata stays uncompressed and the print
// file keeps to the standard.
TEST(BarcodesJob, APdfAPrintFileWithBarcodesKeepsToTheStandard)
{
    BarcodesJob job;
    job.write("brevantis.ini",
              ScratchDirectory::read(kJob + "brevantis.ini") +
                  "PDF {\n  PROFILES {\n    PRINT {\n      PDFVERSION PDF/A-2b\n    }\n  }\n}\n");
    std::string tci = ScratchDirectory::read(kJob + "job.tci");
    tci.replace(tci.find("  CENTRAL 1"), 0, "  PDFPROFILE PRINT\n");
    job.write("job.tci", tci);
    const ProgramEnd end = job.run({"-ALL", "run.log", "-RSP", "XML", "in.pdf", "job.tci"});
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const std::string pdf = job.printFile();
    ASSERT_FALSE(pdf.empty());
    const std::string meta = pdfcheck::run({"pdfinfo", "-meta", pdf}).output;
    EXPECT_NE(meta.find("<pdfaid:part>2</pdfaid:part>"), std::string::npos) << meta;
    EXPECT_EQ(pdfcheck::standardProblems(pdf), std::vector<std::string>{});
    // Without decoding a stream, the RFID value is there to read.
    EXPECT_NE(job.read(pdf.substr(job.path().size()))
                  .find("<kvRFID:CONTENT>E200&lt;3412&gt;&amp;?</kvRFID:CONTENT>"),
              std::string::npos);
}

// A QR code with the UTF-8 character set whose value holds a character beyond the Basic
// Multilingual Plane (a surrogate pair in the text) carries the character's four bytes and reads
// back as the value. A surrogate without its partner (here from UTF-16 data decoded in the CALC
// block) is encoded as U+FFFD with one warning; the run goes on.
TEST(BarcodesJob, AUtf8QRCodeCarriesCharactersBeyondTheBasicPlane)
{
    const std::string warning = "unpaired surrogate in the data of a UTF-8 QR code encoded as U+FFFD";
    const struct
    {
        const char* why;
        const char* note;
        const char* calc; // the QR field's value set in the work item, when not empty
        std::string expected;
        int warnings;
    } cases[] = {
        {"an emoji", "Smile \U0001F600 here", "", "Smile \U0001F600 here", 0},
        {"a CJK extension character", "\U00020000 \U0002A6D6", "", "\U00020000 \U0002A6D6", 0},
        // "a", U+D83D alone, "b" as UTF-16LE bytes.
        {"a lone high surrogate", "unused", "QR = DECODEBASE64('YQA92GIA', 'UTF-16LE')", "a\uFFFDb", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::string input = ScratchDirectory::read(kJob + "input.txt");
        const std::string original = "note QR Gr\u00fc\u00dfe \u00c4";
        ASSERT_NE(input.find(original), std::string::npos);
        input.replace(input.find(original), original.size(), std::string("note QR ") + c.note);
        BarcodesJob job(input);
        if (*c.calc != 0) {
            std::string tci = job.read("job.tci");
            tci.replace(tci.find("  CENTRAL 1"), 0, std::string("  CALC {\n    ") + c.calc + "\n  }\n");
            job.write("job.tci", tci);
        }
        const ProgramEnd end = job.run({"-ALL", "run.log", "-RSP", "XML", "in.pdf", "job.tci"});
        const std::string log = job.read("run.log");
        ASSERT_EQ(end.code, 0) << end.output << log;
        EXPECT_EQ(occurrences(log, warning), c.warnings) << log;
        const std::string pdf = job.printFile();
        ASSERT_FALSE(pdf.empty()) << log;
        ASSERT_EQ(pdfcheck::run({"pdftoppm", "-r", std::to_string(kDpi), "-gray", "-singlefile", "-f", "1",
                                 "-l", "1", pdf, job.path("page")})
                      .exit_code,
                  0);
        EXPECT_EQ(
            decode(readPGM(job.path("page.pgm")), {40, 360, 80, 80}, ZXing::BarcodeFormat::QRCode, 12, false),
            c.expected);
    }
}
