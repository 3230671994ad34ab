// The /Size guard reads a file through a small buffer: the same answers as for the bytes in
// memory, also when a value lies across the buffer's edge.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pdfin/TestPdf.h"
#include "pdfin/XRefSizeGuard.h"

namespace {

TEST(XRefSizeGuard, ValuesThatCount)
{
    // Padding makes the limit 64 per byte of a file of about 1000 bytes.
    const std::string pad(1000, ' ');
    struct Case
    {
        std::string text;
        std::optional<std::uint64_t> found;
    } const cases[] = {
        {"<< /Size 5 >>", std::nullopt},
        {"<< /Size 99999999 >>", 99999999},
        {"<< /Size\n\t +99999999>>", 99999999},
        {"<< /Size 99999999.0 >>", std::nullopt}, // a real number
        {"<< /SizeX 99999999 >>", std::nullopt},
        {"<< /Size/99999999 >>", std::nullopt},
        {"<< /Size+99999999 >>", std::nullopt},
        {"<< /Size 10 /Size 99999999 >>", 99999999},
        {"//Size 99999999", 99999999},
        {"/Size 99999999999999999999999999", 18446744073709551615ull}, // saturated
        {"/Size 99999999", 99999999},                                  // up to the end
    };
    testpdf::TempDir dir;
    for (const Case& c : cases) {
        const std::string bytes = pad + c.text;
        EXPECT_EQ(pdfin::impossibleXRefSize(bytes), c.found) << c.text;
        EXPECT_EQ(pdfin::impossibleXRefSizeInFile(dir.write("f.pdf", bytes).c_str()), c.found) << c.text;
    }
}

TEST(XRefSizeGuard, ValueAcrossTheReadBuffer)
{
    testpdf::TempDir dir;
    for (const std::size_t before : {65536u - 3u, 65536u - 7u, 65536u - 9u, 65536u + 1u}) {
        const std::string bytes = std::string(before, ' ') + "/Size 987654321 " + std::string(1000, ' ');
        EXPECT_EQ(pdfin::impossibleXRefSizeInFile(dir.write("edge.pdf", bytes).c_str()), 987654321u) << before;
        EXPECT_EQ(pdfin::impossibleXRefSize(bytes), 987654321u) << before;
    }
    EXPECT_EQ(pdfin::impossibleXRefSizeInFile((dir.path() / "missing.pdf").c_str()), std::nullopt);
}

} // namespace
