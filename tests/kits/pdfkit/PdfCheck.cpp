#include "PdfCheck.h"
#include "Preflight.h"

#define POINTERHOLDER_TRANSITION 4
#include <lcms2.h>
#include <zlib.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace pdfcheck {

std::string deflated(const std::string& data)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
              static_cast<uLong>(data.size()), 9);
    out.resize(size);
    return out;
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "pdfkit-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempDir::~TempDir()
{
    // Each PDF/A-1 file a test leaves behind also goes through the outside validator.
    try {
        preflightPdfaOneFiles(path_);
    } catch (const std::exception& error) {
        ADD_FAILURE() << "Preflight could not run over " << path_ << ": " << error.what();
    }
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

RunResult run(const std::vector<std::string>& argv)
{
    TempDir dir;
    const std::string out_path = dir.file("output");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> args;
    for (const auto& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = 0;
    RunResult result;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    result.output = readFile(out_path);
    return result;
}

std::string profileBytes(void* profile)
{
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::string data(size, '\0');
    cmsSaveProfileToMem(profile, data.data(), &size);
    cmsCloseProfile(profile);
    return data;
}

bool qpdfCheckClean(const std::string& path, std::string* report)
{
    const RunResult result = run({"qpdf", "--check", path});
    if (report) {
        *report = result.output;
    }
    return result.exit_code == 0 && result.output.find("No syntax or stream encoding errors") != std::string::npos &&
           result.output.find("WARNING") == std::string::npos;
}

Rgb Raster::at(double x_pt, double y_pt) const
{
    const int px = static_cast<int>(x_pt * dpi / 72.0);
    const int py = height - 1 - static_cast<int>(y_pt * dpi / 72.0);
    if (px < 0 || py < 0 || px >= width || py >= height) {
        return Rgb{-1, -1, -1};
    }
    const size_t offset = (static_cast<size_t>(py) * width + px) * 3;
    return Rgb{pixels[offset], pixels[offset + 1], pixels[offset + 2]};
}

Raster render(const std::string& path, int page, double dpi, const std::string& password)
{
    TempDir dir;
    const std::string base = dir.file("page");
    std::vector<std::string> argv = {"pdftoppm", "-r", std::to_string(static_cast<int>(dpi)), "-f",
                                     std::to_string(page), "-l", std::to_string(page), "-singlefile", "-aa", "no",
                                     "-aaVector", "no"};
    if (!password.empty()) {
        argv.insert(argv.end(), {"-upw", password});
    }
    argv.insert(argv.end(), {path, base});
    const RunResult result = run(argv);
    // The renderer reports damage it works around as "Syntax Error" or "Internal Error" lines.
    if (result.exit_code != 0 || result.output.find("Error") != std::string::npos) {
        throw std::runtime_error("pdftoppm failed or complained: " + result.output);
    }
    const std::string ppm = readFile(base + ".ppm");
    std::istringstream in(ppm);
    std::string magic;
    int max_value = 0;
    Raster raster;
    raster.dpi = dpi;
    in >> magic >> raster.width >> raster.height >> max_value;
    in.get();
    if (magic != "P6" || max_value != 255) {
        throw std::runtime_error("unexpected pdftoppm output");
    }
    const auto start = static_cast<size_t>(in.tellg());
    raster.pixels.assign(ppm.begin() + static_cast<std::ptrdiff_t>(start), ppm.end());
    return raster;
}

bool near(const Rgb& actual, const Rgb& expected, int tolerance)
{
    return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

namespace {
class Collector : public QPDFObjectHandle::ParserCallbacks {
public:
    std::vector<std::string> lines;
    void handleObject(QPDFObjectHandle object) override
    {
        if (object.isOperator()) {
            lines.push_back(pending_ + object.getOperatorValue());
            pending_.clear();
        } else {
            pending_ += object.unparse() + " ";
        }
    }
    void handleEOF() override {}

private:
    std::string pending_;
};
} // namespace

std::vector<std::string> xobjectOperators(const std::string& path, int page, const std::string& name)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
    QPDFObjectHandle form =
        pages.at(static_cast<size_t>(page - 1)).getObjectHandle().getKey("/Resources").getKey("/XObject").getKey(name);
    Collector collector;
    QPDFObjectHandle::parseContentStream(form, &collector);
    return collector.lines;
}

std::vector<std::string> pageOperators(const std::string& path, int page)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
    Collector collector;
    pages.at(static_cast<size_t>(page - 1)).parseContents(&collector);
    return collector.lines;
}

bool containsSequence(const std::vector<std::string>& ops, const std::vector<std::string>& wanted)
{
    if (wanted.empty()) {
        return true;
    }
    for (size_t i = 0; i + wanted.size() <= ops.size(); ++i) {
        bool match = true;
        for (size_t k = 0; k < wanted.size() && match; ++k) {
            match = ops[i + k] == wanted[k];
        }
        if (match) {
            return true;
        }
    }
    return false;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

PageTreeShape pageTreeShape(const std::string& path)
{
    PageTreeShape shape;
    QPDF pdf;
    pdf.processFile(path.c_str());
    std::function<long long(QPDFObjectHandle, QPDFObjectHandle, int)> walk =
        [&](QPDFObjectHandle node, QPDFObjectHandle parent, int level) -> long long {
        const std::string id = node.getObjGen().unparse(' ');
        if (parent.isNull() ? node.hasKey("/Parent")
                            : node.getKey("/Parent").getObjGen() != parent.getObjGen()) {
            shape.problems.push_back(id + ": /Parent is not the node that lists it");
        }
        if (node.getKey("/Type").isNameAndEquals("/Page")) {
            shape.widths.push_back(node.getKey("/MediaBox").getArrayItem(2).getIntValueAsInt());
            shape.page_ids.emplace_back(node.getObjectID(), node.getGeneration());
            return 1;
        }
        if (!node.getKey("/Type").isNameAndEquals("/Pages") || level > 100) {
            shape.problems.push_back(id + ": neither /Page nor /Pages");
            return 0;
        }
        shape.depth = std::max(shape.depth, level);
        const std::vector<QPDFObjectHandle> kids = node.getKey("/Kids").getArrayAsVector();
        shape.max_kids = std::max(shape.max_kids, kids.size());
        long long count = 0;
        for (const QPDFObjectHandle& kid : kids) {
            count += walk(kid, node, level + 1);
        }
        if (node.getKey("/Count").getIntValue() != count) {
            shape.problems.push_back(id + ": /Count is not the number of pages below");
        }
        return count;
    };
    walk(pdf.getRoot().getKey("/Pages"), QPDFObjectHandle::newNull(), 1);
    return shape;
}

} // namespace pdfcheck
