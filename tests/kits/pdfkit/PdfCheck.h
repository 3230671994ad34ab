#pragma once
// Reading back what the kit wrote: qpdf's structural check, objects and content operators
// through QPDF, and pages rendered by pdftoppm for pixel checks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pdfcheck {

// The bytes in a zlib stream at the best level, as a FlateDecode stream holds them.
std::string deflated(const std::string& data);

// A directory for one test's files, removed with everything in it at the end; the PDF/A-1
// files in it go through the outside validator first (Preflight.h).
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }
    std::vector<std::string> entries() const;

private:
    std::string path_;
};

struct RunResult {
    int exit_code = -1;
    std::string output; // stdout and stderr
};
RunResult run(const std::vector<std::string>& argv);

// The bytes of an lcms2 profile (a cmsHPROFILE), which is closed afterwards.
std::string profileBytes(void* profile);

// "qpdf --check" exits 0 and reports no errors or warnings.
bool qpdfCheckClean(const std::string& path, std::string* report = nullptr);

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class Raster {
public:
    int width = 0, height = 0;
    double dpi = 72;
    std::vector<std::uint8_t> pixels; // RGB rows from the top
    // The pixel under a point of the page, in points from the lower-left corner.
    Rgb at(double x_pt, double y_pt) const;
};

// Renders one page (from 1) with pdftoppm.
Raster render(const std::string& path, int page, double dpi, const std::string& password = "");

bool near(const Rgb& actual, const Rgb& expected, int tolerance = 8);

// Content operators of a page (from 1) as "operands operator" lines, operands as QPDF writes them.
std::vector<std::string> pageOperators(const std::string& path, int page);
// The same for a form XObject of that page's resources, by resource name ("/Fm12").
std::vector<std::string> xobjectOperators(const std::string& path, int page, const std::string& name);
bool containsSequence(const std::vector<std::string>& ops, const std::vector<std::string>& wanted);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// The page tree as read from the catalog down, with every node's /Type, /Parent and /Count checked.
struct PageTreeShape
{
    int depth = 0;                             // /Pages levels
    std::size_t max_kids = 0;                  // of any /Pages node
    std::vector<int> widths;                   // the leaves' MediaBox widths, in tree order
    std::vector<std::pair<int, int>> page_ids; // the leaves' object numbers and generations
    std::vector<std::string> problems;
};
PageTreeShape pageTreeShape(const std::string& path);

} // namespace pdfcheck
