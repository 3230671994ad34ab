// Inserter marks of the built-in keywords reach the printed page: three letters each for KERNMM2000,
// FRANKOTYPWEXAL4 and ORVANTTIVOR1 in one print file, the OMR subform of the letters' design laid
// over every page. pdftotext reads the Kern control texts, the set marks and the readable inserter
// code; zxing-cpp decodes the Code 128 symbol of the inserter code from the page rendered by
// pdftoppm.
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "InputJob.h"

namespace {

using namespace input_jobs;
using Lines = std::vector<std::string>;

constexpr int kDpi = 300;
constexpr double kScale = kDpi / 72.0;

// The Code 128 symbol in the OMR_BARCODE field of a page, decoded from the page at kDpi.
std::string decodeCode128(const std::string& pdf, int pageNumber, const std::string& scratch)
{
    const std::string page = std::to_string(pageNumber);
    if (pdfcheck::run({"pdftoppm", "-r", std::to_string(kDpi), "-gray", "-singlefile", "-f", page, "-l", page,
                       pdf, scratch})
            .exit_code != 0)
        return "(not rendered)";
    std::ifstream in(scratch + ".pgm", std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    in.get();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    // The field's box on the design (x 72pt, y 530pt, 450 by 50 points) and a margin around it.
    const int left = static_cast<int>(60 * kScale), top = static_cast<int>(520 * kScale);
    const int right = std::min(width, static_cast<int>(534 * kScale));
    const int bottom = std::min(height, static_cast<int>(590 * kScale));
    if (right <= left || bottom <= top)
        return "(page too small)";
    const ZXing::ImageView view(pixels.data() + static_cast<std::size_t>(top) * width + left, right - left,
                                bottom - top, ZXing::ImageFormat::Lum, width);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code128);
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? result.text() : "(not decoded)";
}

TEST(InserterMarksRun, TheOMRSubformShowsTheMarksOfEachInserter)
{
    InputJob job("inserter-marks");
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const std::string pdf = job.numbered(".pdf");
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(pdf, &report)) << report;

    // The labels of the OMR subform are on every page; a mark field shows "_" when it is set.
    // KERNMM2000: counter, document number and control value (counter × 1024 + 1 for the first
    // sheet). FRANKOTYPWEXAL4: every one-sheet letter is a set of its own, opened and closed on its
    // sheet, with its own match code (5, 6, 7). ORVANTTIVOR1: the counter digit runs on from what the
    // envelopes before it left in the file (7, 1, 2), the reference value is the letter's number.
    EXPECT_EQ(pageTexts(pdf),
              (Lines{"KERN letter 1|000100011025|first of set|close|code 1|code 2|code 4",
                     "KERN letter 2|000200022049|first of set|close|code 1|code 2|code 4",
                     "KERN letter 3|000300033073|first of set|close|code 1|code 2|code 4",
                     "FRANKOTYP letter 1|_|first of set|_|close|_|code 1|code 2|_|code 4",
                     "FRANKOTYP letter 2|_|first of set|_|close|code 1|_|code 2|_|code 4",
                     "FRANKOTYP letter 3|_|first of set|_|close|_|code 1|_|code 2|_|code 4",
                     "ORVANT letter 1|first of set|code 1|code 2|close|00 00000001 01 70000007 01 01 10000|"
                     "00000000010170000007010110000|code 4",
                     "ORVANT letter 2|first of set|code 1|code 2|close|00 00000001 01 10000008 01 01 10000|"
                     "00000000010110000008010110000|code 4",
                     "ORVANT letter 3|first of set|code 1|code 2|close|00 00000001 01 20000009 01 01 10000|"
                     "00000000010120000009010110000|code 4"}));

    const Lines expected = {"00000000010170000007010110000", "00000000010110000008010110000",
                            "00000000010120000009010110000"};
    for (int letter = 0; letter < 3; ++letter)
        EXPECT_EQ(decodeCode128(pdf, 7 + letter, job.path("page")),
                  expected[static_cast<std::size_t>(letter)]);
}

} // namespace
