// calcrun, the tool that runs Calc lines without a whole run: whatever the lines compute, it prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/ScratchDirectory.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

std::string calcrunBinary()
{
    return std::filesystem::path(BREVANTIS_BINARY).parent_path().string() + "/calcrun";
}

// A value with an unpaired surrogate (the UTF-16LE bytes 00 D8 41 00) cannot be strict UTF-8; it is
// printed with U+FFFD in its place, as ENCODEBASE64 writes it to UTF-8.
TEST(CalcrunTool, PrintsAValueWithALoneSurrogate)
{
    ScratchDirectory scratch;
    const std::string lines = scratch.write("lines.calc", "X = DECODEBASE64('ANhBAA==', 'UTF-16LE')\n"
                                                          "Y = ENCODEBASE64(X, 'UTF-8')\n");
    const pdfcheck::RunResult result = pdfcheck::run({calcrunBinary(), lines});
    ASSERT_EQ(result.exit_code, 0) << result.output;
    EXPECT_EQ(result.output, "^field X\n\xEF\xBF\xBD" "A\n^field Y\n77+9QQ==\n");
}

} // namespace
