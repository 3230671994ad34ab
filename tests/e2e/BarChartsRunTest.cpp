// Bar charts through the built program: a report's figures, handed over as chart tables in the
// document's variables, become a vertical and a horizontal bar chart with row names, value labels
// and a legend where the layout puts them and bars in their series' colours; a cell that is no
// number counts 0 with one warning, and a line chart leaves its field empty.
#include <regex>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "app/PageStreamPdf.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

// The corner cell names the unit the numbers are written with.
const std::string kFigures = "EUR\tPlan\tActual\nNorth\t12\t30\nSouth\t25\t8";

// A word as pdftotext -bbox finds it, in points from the page's top left.
struct Word
{
    std::string text;
    double xMin, yMin, xMax, yMax;
};

std::vector<Word> wordsOf(const std::string& pdf)
{
    const std::string html = pdfcheck::run({"pdftotext", "-bbox", pdf, "-"}).output;
    static const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::vector<Word> words;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
        words.push_back({(*it)[5].str(), std::stod((*it)[1].str()), std::stod((*it)[2].str()),
                         std::stod((*it)[3].str()), std::stod((*it)[4].str())});
    return words;
}

// A field's box in points from the page's top left, as the design places it. The labels below a
// plot stand on the field's bottom edge, so their descenders may reach a little below it.
struct Box
{
    double x, y, w, h;
    bool holds(const Word& word) const
    {
        constexpr double kDescenders = 4;
        return word.xMin >= x && word.xMax <= x + w && word.yMin >= y && word.yMax <= y + h + kDescenders;
    }
};

constexpr Box kVertical{50, 60, 400, 220};
constexpr Box kHorizontal{50, 320, 400, 220};
constexpr Box kNotANumber{50, 580, 200, 120};
constexpr Box kLine{300, 580, 200, 120};

// The words inside the box with that text.
std::vector<Word> find(const std::vector<Word>& words, const Box& box, const std::string& text)
{
    std::vector<Word> found;
    for (const Word& word : words)
        if (word.text == text && box.holds(word))
            found.push_back(word);
    return found;
}

class BarChartsJob : public E2EJob
{
  public:
    BarChartsJob() : source_(std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/bar-charts/")
    {
        for (const char* file : {"charts.xdp", "job.tci", "brevantis.ini"})
            write(file, ScratchDirectory::read(source_ + file));
        pagestream::TestPage page({{"DOCSTART", "R-1"},
                                   {"KIND", "REPORT"},
                                   {"VBARS", kFigures},
                                   {"HBARS", kFigures},
                                   {"NA", "x\tA\nr1\tn/a\nr2\t5"},
                                   {"LINE", "x\tA\nr1\t5"}});
        page.lines = {"Input page of report 1"};
        pagestream::writePdf(path("in.pdf"), {page});
    }
    ProgramEnd runJob() const
    {
        return run({"-ALL", "run.log", "-LMT", "FRM", "-RSP", "JETFORM", "in.pdf", "job.tci"});
    }
    std::string printFile() const
    {
        for (const std::string& file : ScratchDirectory::entriesOf(path()))
            if (file.find("_Q") != std::string::npos && file.size() > 4 &&
                file.substr(file.size() - 4) == ".pdf")
                return path(file);
        return std::string();
    }

  private:
    std::string source_;
};

int linesHolding(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

const pdfcheck::Rgb kSeriesRed{200, 0, 0};
const pdfcheck::Rgb kSecondPaletteColour{66, 101, 110};

} // namespace

TEST(BarChartsRun, ReportFiguresBecomeBarChartsWithNamesLabelsLegendAndColours)
{
    BarChartsJob job;
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const std::string log = job.read("run.log");
    EXPECT_EQ(linesHolding(log, "is not a number; 0 is used"), 1) << log;
    EXPECT_EQ(linesHolding(log, "chart value 'n/a' in field '"), 1) << log;
    EXPECT_EQ(linesHolding(log, "not supported yet"), 0) << log;

    const std::string pdf = job.printFile();
    ASSERT_FALSE(pdf.empty()) << log;
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(pdf, &report)) << report;
    const std::vector<Word> words = wordsOf(pdf);
    const pdfcheck::Raster page = pdfcheck::render(pdf, 1, 72);
    auto colourAt = [&](double x, double yFromTop) { return page.at(x, 842 - yFromTop); };

    // Vertical: the row names below the plot, the value labels (some also tick labels), the legend
    // at the right.
    for (const char* text : {"North", "South", "Plan", "Actual", "12", "8"})
        EXPECT_EQ(find(words, kVertical, text).size(), 1u) << text;
    for (const char* text : {"30", "25"})
        EXPECT_EQ(find(words, kVertical, text).size(), 2u) << text << ": a value and a tick";
    const Word north = find(words, kVertical, "North").at(0);
    const Word south = find(words, kVertical, "South").at(0);
    EXPECT_LT(north.xMax, south.xMin) << "row 1 left of row 2";
    const Word plan = find(words, kVertical, "Plan").at(0);
    EXPECT_GT(plan.xMin, south.xMax) << "the legend right of the plot";
    // The two bars of a group meet above its row name: column 1 left, column 2 right.
    const double centre = (north.xMin + north.xMax) / 2;
    EXPECT_TRUE(pdfcheck::near(colourAt(centre - 5, north.yMin - 15), kSeriesRed));
    EXPECT_TRUE(pdfcheck::near(colourAt(centre + 5, north.yMin - 15), kSecondPaletteColour));

    // Horizontal: the row names left of the plot, row 1 on top, column 1 the upper bar of a group.
    for (const char* text : {"North", "South", "Plan", "Actual", "12", "8"})
        EXPECT_EQ(find(words, kHorizontal, text).size(), 1u) << text;
    const Word northRow = find(words, kHorizontal, "North").at(0);
    const Word southRow = find(words, kHorizontal, "South").at(0);
    EXPECT_LT(northRow.yMax, southRow.yMin) << "row 1 above row 2";
    const double middle = (northRow.yMin + northRow.yMax) / 2;
    EXPECT_TRUE(pdfcheck::near(colourAt(northRow.xMax + 15, middle - 6), kSeriesRed));
    EXPECT_TRUE(pdfcheck::near(colourAt(northRow.xMax + 15, middle + 6), kSecondPaletteColour));

    // The cell that is no number draws as 0, its neighbour as a bar; the line chart stays empty.
    EXPECT_EQ(find(words, kNotANumber, "r1").size(), 1u);
    EXPECT_EQ(find(words, kNotANumber, "r2").size(), 1u);
    for (const Word& word : words)
        EXPECT_FALSE(kLine.holds(word)) << word.text << " in the line chart's field";
    EXPECT_TRUE(pdfcheck::near(colourAt(kLine.x + kLine.w / 2, kLine.y + kLine.h / 2), {255, 255, 255}));
}
