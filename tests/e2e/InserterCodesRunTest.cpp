// Inserter codes and optional mark blocks reach the printed page: three letters each for
// TESKADI380, Q19_BOEWE1 and NIRAV1_2 in one print file, the OMR subform of the letters' design laid
// over every page. pdftotext reads the DI380 marks with their down counter, the Boewe code with its
// readable text and the NIRAV letters and sheet text; zxing-cpp decodes the NIRAV sheet text from
// the Code 128 symbol of the page rendered by pdftoppm.
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "InputJob.h"
#include "PageSymbols.h"

namespace {

using namespace input_jobs;
using Lines = std::vector<std::string>;

// The local day as YYMMDD, as the run's clock gives it.
std::string today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[8];
    std::strftime(text, sizeof text, "%y%m%d", &local);
    return text;
}

// The labels of the DI380 marks that are set on a page: in the page's layout text each label stands
// on a line of its own, followed by "_" when its mark is set.
std::string setMarksOf(const std::string& pdf, int page)
{
    const std::string number = std::to_string(page);
    std::istringstream lines(tool({"pdftotext", "-layout", "-f", number, "-l", number, pdf, "-"}));
    std::string marks;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string label, value, more;
        if (words >> label >> value && !(words >> more) && value == "_")
            marks += (marks.empty() ? "" : " ") + label;
    }
    return marks;
}

TEST(InserterCodesRun, TheOMRSubformShowsTheCodesOfEachInserter)
{
    const std::string dayBefore = today();
    InputJob job("inserter-codes");
    const ProgramEnd end = job.runJob();
    const std::string dayAfter = today();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const std::string pdf = job.numbered(".pdf");
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(pdf, &report)) << report;

    // TESKADI380 with its feeder and sequence blocks: the counter runs down from 7 in the new file
    // (WAS1, WAS2, WAS3 its bits), and the parity makes the strokes of each page even.
    EXPECT_EQ(setMarksOf(pdf, 1), "bench safty retime1 retime2 was1 was2 was3 retime3");
    EXPECT_EQ(setMarksOf(pdf, 2), "bench safty parity retime1 retime2 was2 was3 retime3");
    EXPECT_EQ(setMarksOf(pdf, 3), "bench safty parity retime1 retime2 was1 was3 retime3");

    // Q19_BOEWE1 runs the file's counter on (5, 6, 7) and shows its code with the descriptor split
    // after its seventh digit. NIRAV1_2: the sequence letters follow the same counter (I, J, K); the
    // sheet text holds the descriptor, job id, document name, running number in the file, sheet
    // flags and the day of the run.
    const auto sheetText = [](int letter, const std::string& day) {
        return "1NIRAVJ0000000010NIRAV-" + std::to_string(letter) + "0000000" + std::to_string(letter + 6) +
               "000100011" + "00" + "000000" + "0" + day + "0000";
    };
    const Lines pages = pageTexts(pdf);
    ASSERT_EQ(pages.size(), 9u);
    const std::string labels =
        "bench|safty|nboc|neoc|parity|retime1|feed1|feed2|autob|retime2|was1|was2|was3|retime3|";
    for (int letter = 1; letter <= 3; ++letter) {
        SCOPED_TRACE(letter);
        const std::string counter = "0" + std::to_string(letter + 4);
        EXPECT_EQ(pages[static_cast<std::size_t>(2 + letter)],
                  "BOEWE letter " + std::to_string(letter) + "|" + labels + "000123456789012" + "0001" +
                      "0001" + "0" + counter + "0" + "1" + "00" + "|0001234 56789012 0001 0001 0 " + counter +
                      " 0 1 00");
        const std::string& nirav = pages[static_cast<std::size_t>(5 + letter)];
        const std::string letters = std::string("B") + static_cast<char>('H' + letter);
        EXPECT_TRUE(nirav == "NIRAV letter " + std::to_string(letter) + "|" + labels + letters + "|" +
                                 sheetText(letter, dayBefore) ||
                    nirav == "NIRAV letter " + std::to_string(letter) + "|" + labels + letters + "|" +
                                 sheetText(letter, dayAfter))
            << nirav;
        const std::string decoded =
            page_symbols::decodeCode128(pdf, 6 + letter, {40, 530, 520, 60}, 12, job.path("page"));
        EXPECT_TRUE(decoded == sheetText(letter, dayBefore) || decoded == sheetText(letter, dayAfter))
            << decoded;
    }
}

} // namespace
