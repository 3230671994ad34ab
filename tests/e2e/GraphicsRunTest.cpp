// A letter composed on a design page of graphics through the built program (tests/e2e/jobs/
// graphics): a field with a border and a fill, a rectangle, a line and an arc of draws, a text
// framed by its paragraph's rich-text border and a sub-form with a rounded border. The print file
// is rendered with pdftoppm and checked with qpdf.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

class GraphicsJob : public E2EJob
{
  public:
    GraphicsJob() : source_(std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/graphics/")
    {
        for (const auto& entry : std::filesystem::directory_iterator(source_)) {
            const std::string file = entry.path().filename().string();
            if (file != "input.txt" && file != "arguments")
                write(file, ScratchDirectory::read(entry.path().string()));
        }
        e2e::JobInput(path()).run(ScratchDirectory::read(source_ + "input.txt"));
    }
    ProgramEnd runJob() const
    {
        std::vector<std::string> arguments;
        std::istringstream in(ScratchDirectory::read(source_ + "arguments"));
        for (std::string line; std::getline(in, line);)
            if (!line.empty())
                arguments.push_back(line);
        return run(arguments);
    }
    // The print file: the PDF the run wrote under a name with a job number.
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

// A point of the A4 page given as the design gives it: from the top left.
pdfcheck::Rgb at(const pdfcheck::Raster& page, double x, double yFromTop)
{
    return page.at(x, 842 - yFromTop);
}

} // namespace

TEST(GraphicsRun, BordersFillsAndShapesReachThePrintFile)
{
    GraphicsJob job;
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    EXPECT_EQ(job.read("run.log").find("not supported yet"), std::string::npos) << job.read("run.log");
    const std::string pdf = job.printFile();
    ASSERT_FALSE(pdf.empty());
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(pdf, &report)) << report;

    const pdfcheck::Raster page = pdfcheck::render(pdf, 1, 72);
    struct Probe
    {
        const char* what;
        double x, y;
        pdfcheck::Rgb colour;
    } probes[] = {
        {"the field's fill", 330, 160, {255, 255, 0}},
        {"the field's border", 72, 160, {0, 0, 255}},
        {"the rectangle's fill", 122, 275, {255, 0, 0}},
        {"the line", 250, 250, {0, 128, 0}},
        {"the arc's fill", 380, 280, {0, 0, 255}},
        {"the paragraph's fill", 360, 360, {0, 255, 0}},
        {"the paragraph's border", 72, 360, {255, 0, 0}},
        {"the panel's fill", 250, 530, {200, 200, 200}},
        {"outside the panel's rounded corner", 72.5, 450.5, {255, 255, 255}},
    };
    for (const Probe& probe : probes) {
        const pdfcheck::Rgb pixel = at(page, probe.x, probe.y);
        EXPECT_TRUE(pdfcheck::near(pixel, probe.colour, 24))
            << probe.what << ": " << pixel.r << " " << pixel.g << " " << pixel.b;
    }
}
