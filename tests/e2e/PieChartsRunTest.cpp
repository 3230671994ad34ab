// Pies and stacked bars through the built program: a report's shares, handed over as chart tables in
// the document's variables, become a flat pie whose segments show their colours around the pie and
// whose labels stand on the side of their segment, a 3-D pie with a pulled-out front segment and its
// darker wall, and a stacked chart whose layers rise in the order of their values. A flat pie too
// small for its radius keeps its legend and warns; a 3-D pie too small ends the run.
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "app/PageStreamPdf.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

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
    double cx() const { return x + w / 2; }
    double cy() const { return y + h / 2; }
};

constexpr Box kPie{50, 60, 240, 200};
constexpr Box kPie3D{310, 60, 240, 200};
constexpr Box kStack{50, 300, 400, 220};
constexpr Box kTiny{50, 560, 120, 40};

std::vector<Word> find(const std::vector<Word>& words, const Box& box, const std::string& text)
{
    std::vector<Word> found;
    for (const Word& word : words)
        if (word.text == text && box.holds(word))
            found.push_back(word);
    return found;
}

class PieChartsJob : public E2EJob
{
  public:
    explicit PieChartsJob(const std::string& job)
        : source_(std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/" + job + "/")
    {
        for (const char* file : {"charts.xdp", "job.tci", "brevantis.ini"})
            write(file, ScratchDirectory::read(source_ + file));
        pagestream::TestPage page({{"DOCSTART", "R-1"},
                                   {"KIND", "REPORT"},
                                   {"PIE", "x\tA\tB\tC\nr1\t1\t1\t2"},
                                   {"PIE3D", "x\tA\tB\tC\nr1\t1\t1\t1"},
                                   {"STACK", "EUR\tPlan\tActual\nNorth\t12\t30\nSouth\t25\t8"},
                                   {"TINY", "x\tQ\tR\nr1\t1\t3"}});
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

constexpr double kArc = 0.017453292519943295;

} // namespace

TEST(PieChartsRun, PiesAndStackedBarsShowTheirColoursLabelsAndLayers)
{
    PieChartsJob job("pie-charts");
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const std::string log = job.read("run.log");
    EXPECT_EQ(linesHolding(log, "not supported yet"), 0) << log;
    EXPECT_EQ(
        linesHolding(log, "pie chart in field 'TINY' has no room for its radius; only the legend is drawn"),
        1)
        << log;

    const std::string pdf = job.printFile();
    ASSERT_FALSE(pdf.empty()) << log;
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(pdf, &report)) << report;
    const std::vector<Word> words = wordsOf(pdf);
    const pdfcheck::Raster page = pdfcheck::render(pdf, 1, 72);
    // Page points from the top left, angles counterclockwise on the page.
    auto colourAt = [&](double x, double yFromTop) { return page.at(x, 842 - yFromTop); };
    auto towards = [&](const Box& box, double degrees, double distance, double squash = 1) {
        return colourAt(box.cx() + std::cos(degrees * kArc) * distance,
                        box.cy() - std::sin(degrees * kArc) * distance * squash);
    };

    // Flat pie of 1, 1, 2 clockwise from the top: A's middle at 45, B's at -45, C's at -180; each in
    // its palette colour halfway out.
    EXPECT_TRUE(pdfcheck::near(towards(kPie, 45, 35), {160, 160, 253}));
    EXPECT_TRUE(pdfcheck::near(towards(kPie, -45, 35), {66, 101, 110}));
    EXPECT_TRUE(pdfcheck::near(towards(kPie, -180, 35), {214, 127, 73}));
    // Labels: A's upper right, B's lower right, C's left of the pie.
    const std::vector<Word> quarters = find(words, kPie, "25%");
    ASSERT_EQ(quarters.size(), 2u);
    const std::vector<Word> half = find(words, kPie, "50%");
    ASSERT_EQ(half.size(), 1u);
    const Word& a = quarters[0].yMin < quarters[1].yMin ? quarters[0] : quarters[1];
    const Word& b = quarters[0].yMin < quarters[1].yMin ? quarters[1] : quarters[0];
    EXPECT_GT(a.xMin, kPie.cx());
    EXPECT_LT(a.yMax, kPie.cy());
    EXPECT_GT(b.xMin, kPie.cx());
    EXPECT_GT(b.yMin, kPie.cy());
    EXPECT_LT(half[0].xMax, kPie.cx());

    // 3-D pie seen at 45 degrees: the top faces at the middles 30 and 150, the pulled-out front
    // segment lower, and below it the front wall in half its colour.
    const double squash = std::sin(45 * kArc);
    EXPECT_TRUE(pdfcheck::near(towards(kPie3D, 30, 40, squash), {200, 0, 0}));
    EXPECT_TRUE(pdfcheck::near(towards(kPie3D, 150, 40, squash), {0, 0, 200}));
    EXPECT_TRUE(pdfcheck::near(towards(kPie3D, -90, 15 + 40, squash), {0, 150, 0}));
    EXPECT_TRUE(pdfcheck::near(colourAt(kPie3D.cx(), kPie3D.cy() + 67), {0, 75, 0}))
        << "the front wall below the pulled-out segment";

    // Stacked: above North the smaller Plan (12) stands in front of Actual (30); above South the
    // smaller Actual (8) in front of Plan (25).
    const std::vector<Word> north = find(words, kStack, "North");
    const std::vector<Word> south = find(words, kStack, "South");
    ASSERT_EQ(north.size(), 1u);
    ASSERT_EQ(south.size(), 1u);
    auto layersAbove = [&](const Word& name) {
        std::vector<std::string> layers;
        const double x = (name.xMin + name.xMax) / 2;
        for (double y = name.yMin - 2; y > kStack.y; y -= 1) {
            const pdfcheck::Rgb c = colourAt(x, y);
            const std::string layer = pdfcheck::near(c, {200, 0, 0})   ? "Plan"
                                      : pdfcheck::near(c, {0, 0, 200}) ? "Actual"
                                                                       : "";
            if (!layer.empty() && (layers.empty() || layers.back() != layer))
                layers.push_back(layer);
        }
        return layers;
    };
    EXPECT_EQ(layersAbove(north[0]), (std::vector<std::string>{"Plan", "Actual"}));
    EXPECT_EQ(layersAbove(south[0]), (std::vector<std::string>{"Actual", "Plan"}));

    // The tiny pie: its legend's names, no labels.
    EXPECT_FALSE(find(words, kTiny, "Q").empty() && find(words, kTiny, "R").empty());
    EXPECT_TRUE(find(words, kTiny, "1").empty());
}

TEST(PieChartsRun, AThreeDPieTooSmallForItsRadiusEndsTheRun)
{
    PieChartsJob job("pie-charts-radius");
    const ProgramEnd end = job.runJob();
    EXPECT_EQ(end.code, static_cast<signed char>(-1202 & 0xFF)) << end.output << job.read("run.log");
    EXPECT_EQ(job.read("jetform.rsp"),
              "-1202\nradius is too small in field \"PIE3D\" from type circle3D chart")
        << job.read("run.log");
    EXPECT_EQ(linesHolding(job.read("run.log"), "radius is too small in field \"PIE3D\""), 1)
        << job.read("run.log");
}
