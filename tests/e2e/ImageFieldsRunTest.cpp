// Pictures on a legacy design through the built program (the tests/e2e/jobs/xft-design job with
// pictures added): a draw's picture from the design directory, an image field naming a file and
// one holding Base64 data, a protected image field that keeps its own picture whatever the data
// says, and a data file name outside the search paths refused and logged. The print file is judged
// with pdfimages -list and qpdf.
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"
#include "kits/pdfkit/PdfCheck.h"

#include <tiffio.h>

namespace {

// A grey TIFF, `width` by 8 pixels, as bytes.
std::string tiffBytes(const std::string& path, int width)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 8);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 8);
    std::vector<unsigned char> row(width, 0x40);
    for (int y = 0; y < 8; ++y)
        TIFFWriteScanline(tif, row.data(), y, 0);
    TIFFClose(tif);
    return ScratchDirectory::read(path);
}

std::string base64(const std::string& bytes)
{
    static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            n |= static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

class ImageJob : public E2EJob
{
  public:
    // `notes` are added to the data of the letter's page: one "note NAME value" line each;
    // `elements` are put on the design's page beside the pictures every job has.
    explicit ImageJob(const std::string& notes, const std::string& elements = std::string())
        : source_(std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/xft-design/")
    {
        for (const auto& entry : std::filesystem::directory_iterator(source_)) {
            const std::string file = entry.path().filename().string();
            if (file != "input.txt" && file != "arguments")
                write(file, ScratchDirectory::read(entry.path().string()));
        }
        std::string input = ScratchDirectory::read(source_ + "input.txt");
        const std::string customer = "note CUSTOMER";
        input.insert(input.find(customer), notes);
        e2e::JobInput(path()).run(input);
        std::string design = read("legacy.xft");
        design.insert(design.find("<draw name=\"NEXT\""), R"(
      <draw name="LOGO" x="400pt" y="40pt" w="100pt" h="50pt"><value><image href="logo.tif"/></value></draw>
      <field name="PICTURE" x="72pt" y="400pt" w="200pt" h="100pt"><ui><imageEdit/></ui></field>
      <field name="INLINE" x="300pt" y="400pt" w="200pt" h="100pt"><ui><imageEdit/></ui></field>)" +
                                                         elements);
        write("legacy.xft", design);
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
    std::string printFile() const
    {
        for (const std::string& file : ScratchDirectory::entriesOf(path()))
            if (file.find("_Q") != std::string::npos && file.size() > 4 && file.substr(file.size() - 4) == ".pdf")
                return path(file);
        return std::string();
    }

  private:
    std::string source_;
};

// The distinct image objects and their pixel widths, as pdfimages -list shows them.
std::multiset<int> imageWidths(const std::string& pdf)
{
    std::istringstream lines(pdfcheck::run({"pdfimages", "-list", pdf}).output);
    std::set<std::string> objects;
    std::multiset<int> widths;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream columns(line);
        std::vector<std::string> c;
        for (std::string column; columns >> column;)
            c.push_back(column);
        if (c.size() > 10 && c[2] == "image" && objects.insert(c[10]).second)
            widths.insert(std::stoi(c[3]));
    }
    return widths;
}

} // namespace

TEST(ImageFieldsRun, PicturesFromTheDesignAndFromTheData)
{
    ScratchDirectory scratch;
    // Whole groups of three bytes: a note holding "=" would be read as NAME=value lines.
    std::string inlineBytes = tiffBytes(scratch.path("inline.tif"), 24);
    inlineBytes.append((3 - inlineBytes.size() % 3) % 3, '\0');
    const std::string inline64 = base64(inlineBytes);
    ImageJob job("note INLINE photo.tif\nnote PICTURE " + inline64 + "\n");
    tiffBytes(job.path("logo.tif"), 16);
    tiffBytes(job.path("photo.tif"), 40);
    const ProgramEnd end = job.runJob();
    const std::string log = job.read("run.log");
    ASSERT_EQ(end.code, 0) << end.output << log;
    const std::string pdf = job.printFile();
    ASSERT_FALSE(pdf.empty());
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(pdf, &report)) << report;
    EXPECT_EQ(imageWidths(pdf), (std::multiset<int>{16, 24, 40})) << log;
}

// A legacy design marks the picture it shows in a field as protected: the field is drawn like a
// draw, with its own picture, and a data value of its name changes nothing; without a picture of
// its own it draws nothing. The same field left open is an image field and shows the data's
// picture.
TEST(ImageFieldsRun, AProtectedImageFieldShowsItsOwnPictureNotTheData)
{
    const std::string ownPicture = R"(<value><image href="stamp.tif"/></value>)";
    struct Case
    {
        const char* what;
        std::string access;
        std::string value;
        std::multiset<int> widths; // the logo draw's 16, and the stamp's 32, the data's 40 or none
    } const cases[] = {
        {"protected, with its own picture", R"( access="protected")", ownPicture, {16, 32}},
        {"open, with its own picture", "", ownPicture, {16, 40}},
        {"protected, without a picture", R"( access="protected")", "", {16}},
    };
    for (const Case& c : cases) {
        ImageJob job("note STAMP photo.tif\n", R"(
      <field name="STAMP")" + c.access + R"( x="300pt" y="600pt" w="100pt" h="50pt"><ui><imageEdit/></ui>)" +
                                                     c.value + "</field>");
        tiffBytes(job.path("logo.tif"), 16);
        tiffBytes(job.path("stamp.tif"), 32);
        tiffBytes(job.path("photo.tif"), 40);
        const ProgramEnd end = job.runJob();
        const std::string log = job.read("run.log");
        ASSERT_EQ(end.code, 0) << c.what << "\n" << end.output << log;
        EXPECT_EQ(log.find("not supported yet"), std::string::npos) << c.what << "\n" << log;
        const std::string pdf = job.printFile();
        ASSERT_FALSE(pdf.empty()) << c.what;
        EXPECT_EQ(imageWidths(pdf), c.widths) << c.what << "\n" << log;
    }
}

TEST(ImageFieldsRun, ADataFileNameOutsideTheSearchPathsIsRefused)
{
    ImageJob job("note PICTURE ../photo.tif\n");
    tiffBytes(job.path("logo.tif"), 16);
    tiffBytes(job.path("../photo.tif"), 40);
    const ProgramEnd end = job.runJob();
    const std::string log = job.read("run.log");
    EXPECT_NE(end.code, 0) << end.output << log;
    EXPECT_NE(log.find("image file name '../photo.tif' from document data is outside the search paths"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("error loading image '../photo.tif' into image field"), std::string::npos) << log;
}
