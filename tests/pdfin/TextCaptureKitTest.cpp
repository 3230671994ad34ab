// Capture of pages written by our PDF kit: standard, TrueType and OpenType fonts in WinAnsi and
// Identity-H encodings, several sizes, text turned by 0, 90, 180, 270 and 30 degrees. Each
// character must come back with its code point, rotation, angle and size, starting at the text
// position and spanning the width the kit measured.
#include "pdfin/TestPdf.h"
#include "pdfin/TextChar.h"
#include "pdfin/TextFontInfo.h"
#include "pdfin/TextLayoutSupport.h"
#include "pdfin/TextPage.h"

#include "kits/pdfkit/Kit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double pageWidth = 595;
constexpr double pageHeight = 842;
// The text starts far enough from the page edges for "Hello" at 24 points to fit in every
// direction.
constexpr double originX = 200;
constexpr double originY = 500;

struct FontChoice
{
    const char16_t* name;
    const char16_t* encoding;
    const char16_t* options;
    // Looked for as a part of the captured font name, so a prefix or a style suffix in the file
    // does no harm.
    const char* nameInFile;
};

const FontChoice fonts[] = {
    {u"Helvetica", u"winansi", u"", "Helvetica"},
    {u"DejaVu Sans", u"unicode", u"embedding=true", "DejaVuSans"},
    {u"NimbusSans-Regular", u"unicode", u"embedding=true", "NimbusSans"},
};

struct Turn
{
    double angle;
    // The expected code counts quarter turns clockwise while the angle runs counter-clockwise, so
    // 90 degrees gives 3 and 270 gives 1; 30 degrees falls to the nearest quarter turn, 0.
    int rot;
};

const Turn turns[] = {{0, 0}, {90, 3}, {180, 2}, {270, 1}, {30, 0}};
const double sizes[] = {8, 12, 24};

// Writes one page for each font, turn and size, 3 * 5 * 3 = 45 in all, then captures them one by
// one. Both passes must nest their loops in the same order, since the page number alone links a
// page to its expected values.
TEST(TextCaptureKitPages, FontsEncodingsSizesAndRotations)
{
    testpdf::TempDir dir;
    const std::string path = (dir.path() / "kit.pdf").string();
    std::vector<double> widths;
    {
        // The block destroys the kit before the second pass opens the file.
        pdfkit::Kit kit;
        // Each byte of the path becomes one UTF-16 unit, which is right as long as the path is
        // ASCII.
        ASSERT_EQ(kit.begin_document(std::u16string(path.begin(), path.end()), u""), 1);
        for (const FontChoice& choice : fonts) {
            const int font = kit.load_font(choice.name, choice.encoding, choice.options);
            for (const Turn& turn : turns) {
                for (const double size : sizes) {
                    kit.begin_page_ext(pageWidth, pageHeight, u"");
                    kit.save();
                    // Moving before turning keeps the start of the text at the origin for every
                    // angle; the other way round the offset itself would be turned.
                    kit.translate(originX, originY);
                    kit.rotate(turn.angle);
                    kit.setfont(font, size);
                    kit.set_text_pos(0, 0);
                    kit.show(u"Hello");
                    kit.restore();
                    kit.end_page_ext(u"");
                    widths.push_back(kit.stringwidth(u"Hello", font, size));
                }
            }
        }
        kit.end_document(u"");
    }

    int page_number = 0;
    for (const FontChoice& choice : fonts) {
        for (const Turn& turn : turns) {
            for (const double size : sizes) {
                // Read before the increment as an index from 0; afterwards the same variable is
                // the page number from 1 that capture takes.
                const double width = widths[static_cast<std::size_t>(page_number)];
                ++page_number;
                SCOPED_TRACE(std::string(choice.nameInFile) + " angle " + std::to_string(turn.angle) + " size " +
                             std::to_string(size));
                const auto page = textlayout::capture(path, page_number);
                ASSERT_EQ(textlayout::charText(*page), "Hello");
                const auto& chars = page->getChars();
                for (const auto& ch : chars) {
                    EXPECT_EQ(ch->rot, turn.rot);
                    EXPECT_NEAR(ch->rotationAngle, turn.angle, 1e-3); // the file holds the matrix to a few decimals
                    EXPECT_NEAR(ch->fontSize, size, 1e-4);
                }
                const pdfin::TextChar& first = *chars.front();
                const pdfin::TextChar& last = *chars.back();
                const double device_y = pageHeight - originY;
                // The horizontal share of the advance, used only for rotation 0: the full width at
                // 0 degrees, about 0.866 of it at 30.
                const double run = width * std::cos(turn.angle * std::numbers::pi / 180);
                // Device y grows downward, so the start at 500 lies at 842 - 500 = 342. The
                // rotation decides which edge of the first box is the start: left for 0, top for 1
                // (running down), right for 2 and bottom for 3 (running up).
                switch (turn.rot) {
                case 0:
                    EXPECT_NEAR(first.xMin, originX, 0.01);
                    EXPECT_NEAR(last.xMax - first.xMin, run, 0.01);
                    break;
                case 1:
                    EXPECT_NEAR(first.yMin, device_y, 0.01);
                    EXPECT_NEAR(last.yMax - first.yMin, width, 0.01);
                    break;
                case 2:
                    EXPECT_NEAR(first.xMax, originX, 0.01);
                    EXPECT_NEAR(first.xMax - last.xMin, width, 0.01);
                    break;
                default:
                    EXPECT_NEAR(first.yMax, device_y, 0.01);
                    EXPECT_NEAR(first.yMax - last.yMin, width, 0.01);
                    break;
                }
                ASSERT_NE(first.font->getFontName(), nullptr);
                EXPECT_NE(first.font->getFontName()->find(choice.nameInFile), std::string::npos);
                // Exact weight and angle are expected only of the standard font; for the embedded
                // ones just the name is checked.
                if (std::string(choice.nameInFile) == "Helvetica") {
                    EXPECT_EQ(first.font->getWeight(), 400);
                    EXPECT_EQ(first.font->getItalic(), 0);
                }
            }
        }
    }
}

} // namespace
