// Graphics state and paths: the matrix and current point the kit reports, the operators it
// writes, and what a renderer makes of the paths.
#include "PdfCheck.h"

#include "kits/pdfkit/Kit.h"
#include "kits/pdfkit/KitText.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <string>

namespace {

using pdfkit::Kit;
using pdfkit::KitError;

std::u16string u16(const std::string& text)
{
    return pdfkit::fromUtf8(text);
}

std::array<double, 6> ctmOf(Kit& kit)
{
    std::array<double, 6> m{};
    const char16_t* keys[] = {u"ctm_a", u"ctm_b", u"ctm_c", u"ctm_d", u"ctm_e", u"ctm_f"};
    for (size_t i = 0; i < 6; ++i) {
        m[i] = kit.get_option(keys[i], u"");
    }
    return m;
}

// One page of the given size drawn by `draw`, written to `path`.
void drawPage(const std::string& path, double width, double height, const std::function<void(Kit&)>& draw)
{
    Kit kit;
    kit.set_option(u"compress=0");
    ASSERT_EQ(kit.begin_document(u16(path), u""), 1);
    kit.begin_page_ext(width, height, u"");
    draw(kit);
    kit.end_page_ext(u"");
    kit.end_document(u"");
}

TEST(Graphics, TracksTheTransformationMatrixExactly)
{
    const struct {
        std::function<void(Kit&)> apply;
        std::array<double, 6> ctm;
        const char* why;
    } cases[] = {
        {[](Kit& k) { k.translate(10, 20); }, {1, 0, 0, 1, 10, 20}, "translate"},
        {[](Kit& k) { k.scale(2, 3); }, {2, 0, 0, 3, 0, 0}, "scale"},
        // Right angles are exact, not cos(90°) ≈ 6e-17.
        {[](Kit& k) { k.rotate(90); }, {0, 1, -1, 0, 0, 0}, "rotate 90"},
        {[](Kit& k) { k.rotate(-270); }, {0, 1, -1, 0, 0, 0}, "rotate -270 is rotate 90"},
        {[](Kit& k) { k.rotate(180); }, {-1, 0, 0, -1, 0, 0}, "rotate 180"},
        // A page turned by the program: rotate, then translate in the rotated system.
        {[](Kit& k) { k.rotate(90); k.translate(0, -595); }, {0, 1, -1, 0, 595, 0}, "rotate then translate"},
        {[](Kit& k) { k.translate(100, 50); k.scale(0.5, 0.5); k.translate(10, 10); },
         {0.5, 0, 0, 0.5, 105, 55}, "translate scale translate"},
        {[](Kit& k) { k.save(); k.translate(5, 5); k.restore(); }, {1, 0, 0, 1, 0, 0}, "restore brings it back"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Kit kit;
        ASSERT_EQ(kit.begin_document(u"", u""), 1);
        kit.begin_page_ext(595, 842, u"");
        EXPECT_EQ(ctmOf(kit), (std::array<double, 6>{1, 0, 0, 1, 0, 0}));
        c.apply(kit);
        EXPECT_EQ(ctmOf(kit), c.ctm);
        kit.end_page_ext(u"");
        kit.end_document(u"");
    }

    Kit kit;
    ASSERT_EQ(kit.begin_document(u"", u""), 1);
    kit.begin_page_ext(100, 100, u"");
    kit.rotate(30);
    EXPECT_NEAR(kit.get_option(u"ctm_a", u""), std::sqrt(3.0) / 2, 1e-12);
    EXPECT_NEAR(kit.get_option(u"ctm_b", u""), 0.5, 1e-12);
    EXPECT_THROW(kit.scale(0, 1), KitError);
    EXPECT_THROW(kit.restore(), KitError); // no save to restore
}

TEST(Graphics, TracksTheCurrentPoint)
{
    const struct {
        std::function<void(Kit&)> path;
        double x, y;
        const char* why;
    } cases[] = {
        {[](Kit& k) { k.moveto(10, 20); }, 10, 20, "moveto"},
        {[](Kit& k) { k.moveto(10, 20); k.lineto(30, 40); }, 30, 40, "lineto"},
        {[](Kit& k) { k.rect(5, 6, 70, 80); }, 5, 6, "rect leaves the point at its corner"},
        {[](Kit& k) { k.moveto(1, 1); k.lineto(9, 1); k.lineto(9, 9); k.closepath(); }, 1, 1, "closepath"},
        {[](Kit& k) { k.arc(50, 50, 10, 0, 90); }, 50, 60, "arc ends at its end angle"},
        {[](Kit& k) { k.arcn(50, 50, 10, 90, 0); }, 60, 50, "arcn ends at its end angle"},
        {[](Kit& k) { k.moveto(0, 0); k.arcn(50, 50, 10, 180, -90); }, 50, 40, "arcn through 270 degrees"},
        {[](Kit& k) { k.circle(50, 50, 10); }, 60, 50, "circle"},
        {[](Kit& k) { k.moveto(10, 50); k.elliptical_arc(90, 50, 40, 20, u""); }, 90, 50, "elliptical arc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Kit kit;
        ASSERT_EQ(kit.begin_document(u"", u""), 1);
        kit.begin_page_ext(100, 100, u"");
        kit.translate(3, 4); // user coordinates, not page coordinates
        c.path(kit);
        EXPECT_NEAR(kit.get_option(u"currentx", u""), c.x, 1e-9);
        EXPECT_NEAR(kit.get_option(u"currenty", u""), c.y, 1e-9);
        kit.stroke();
        kit.end_page_ext(u"");
        kit.end_document(u"");
    }
}

TEST(Graphics, WritesStateAndPathOperators)
{
    pdfcheck::TempDir dir;
    const std::string path = dir.file("ops.pdf");
    drawPage(path, 200, 200, [](Kit& kit) {
        kit.save();
        kit.translate(10, 20);
        kit.setlinewidth(0.0001);
        kit.set_graphics_option(u"linecap=round dasharray {3 1.5}");
        kit.moveto(0, 0);
        kit.lineto(50, 0);
        // State set while a path is open goes in front of the path.
        kit.setcolor(u"stroke", u"gray", 0.5, 0, 0, 0);
        kit.stroke();
        kit.set_graphics_option(u"dasharray {none} linecap=projecting");
        kit.set_graphics_option(u"dasharray {0.0 0.0}"); // all zero: solid
        kit.restore();
        kit.rect(1, 2, 3, 4);
        kit.fill();
    });
    const auto ops = pdfcheck::pageOperators(path, 1);
    EXPECT_TRUE(pdfcheck::containsSequence(
        ops, {"q", "1 0 0 1 10 20 cm", "0.0001 w", "1 J", "[ 3 1.5 ] 0 d", "0.5 G", "0 0 m", "50 0 l", "S",
              "[ ] 0 d", "2 J", "[ ] 0 d", "Q", "1 2 3 4 re", "f"}))
        << testing::PrintToString(ops);
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(path));
}

// Numbers in content are the fixed text of their decimals with trailing zeros and a bare point
// removed, and -0 written as 0. Whole numbers below 2^53 take a road of their own: both roads
// must give the library's digits, up to and beyond that limit.
TEST(Graphics, WritesNumbersAsTheirTrimmedFixedText)
{
    const auto libraryText = [](double value, int decimals) {
        char buffer[400];
        const auto end =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals).ptr;
        std::string text(buffer, end);
        if (decimals > 0) {
            text.erase(text.find_last_not_of('0') + 1);
            if (text.back() == '.')
                text.pop_back();
        }
        return text == "-0" ? std::string("0") : text;
    };
    const double exact = std::ldexp(1.0, 53);
    const double values[] = {0.0,
                             -0.0,
                             1,
                             -1,
                             50,
                             738,
                             0.5,
                             -0.5,
                             1.5,
                             742.94727,
                             1e-7,
                             -1e-7,
                             0.1 + 0.2,
                             0.941176470588,
                             123456789012.0,
                             exact - 1,
                             -(exact - 1),
                             exact,
                             -exact,
                             exact + 2,
                             4 * exact,
                             1e300,
                             -1e300};
    for (const double value : values)
        for (const int decimals : {0, 1, 5, 6})
            EXPECT_EQ(pdfkit::formatNumber(value, decimals), libraryText(value, decimals))
                << value << " with " << decimals << " decimals";
}

TEST(Graphics, RefusesWhatPdfDoesNotAllow)
{
    Kit kit;
    ASSERT_EQ(kit.begin_document(u"", u""), 1);
    kit.begin_page_ext(100, 100, u"");
    EXPECT_THROW(kit.lineto(1, 1), KitError); // no current point
    EXPECT_THROW(kit.elliptical_arc(1, 1, 2, 2, u""), KitError);
    EXPECT_THROW(kit.fill(), KitError);       // no path
    EXPECT_THROW(kit.set_graphics_option(u"linecap=square"), KitError);
    EXPECT_THROW(kit.set_graphics_option(u"dasharray {1 -2}"), KitError);
    EXPECT_THROW(kit.arc(0, 0, -1, 0, 90), KitError);
    kit.moveto(5, 5);
    // Transformations and save/restore cannot stand inside a path.
    EXPECT_THROW(kit.translate(1, 1), KitError);
    EXPECT_THROW(kit.save(), KitError);
    EXPECT_EQ(kit.get_errnum(), pdfkit::kErrScope);
    kit.lineto(6, 6);
    kit.stroke();
    kit.end_page_ext(u"");
    kit.end_document(u"");
}

const pdfcheck::Rgb kWhite{255, 255, 255};
const pdfcheck::Rgb kBlack{0, 0, 0};
const pdfcheck::Rgb kRed{255, 0, 0};

TEST(Graphics, RendersFilledRectangleInTransformedSpace)
{
    pdfcheck::TempDir dir;
    const std::string path = dir.file("rect.pdf");
    drawPage(path, 200, 200, [](Kit& kit) {
        kit.setcolor(u"fill", u"rgb", 1, 0, 0, 0);
        kit.translate(100, 100);
        kit.rotate(90); // the rectangle 0..50 x 0..20 now covers x 80..100, y 100..150
        kit.rect(0, 0, 50, 20);
        kit.fill();
    });
    const auto page = pdfcheck::render(path, 1, 72);
    EXPECT_TRUE(pdfcheck::near(page.at(90, 125), kRed));
    EXPECT_TRUE(pdfcheck::near(page.at(75, 125), kWhite));
    EXPECT_TRUE(pdfcheck::near(page.at(105, 125), kWhite));
    EXPECT_TRUE(pdfcheck::near(page.at(90, 155), kWhite));
    EXPECT_TRUE(pdfcheck::near(page.at(90, 95), kWhite));
}

TEST(Graphics, RendersArcsWithTheirExtent)
{
    pdfcheck::TempDir dir;
    const std::string path = dir.file("arcs.pdf");
    drawPage(path, 300, 200, [](Kit& kit) {
        // A pie slice: counter-clockwise from 0 to 90 degrees, in the first quadrant only.
        kit.setcolor(u"fill", u"gray", 0, 0, 0, 0);
        kit.moveto(50, 50);
        kit.arc(50, 50, 40, 0, 90);
        kit.closepath();
        kit.fill();
        // Clockwise from 0 to 90 degrees goes the long way: three quadrants, the first one empty.
        kit.moveto(150, 50);
        kit.arcn(150, 50, 40, 0, 90);
        kit.closepath();
        kit.fill();
        // The same direction twice is no arc at all; a full turn is a disc.
        kit.moveto(250, 50);
        kit.arc(250, 50, 40, 90, -270);
        kit.closepath();
        kit.fill();
        kit.arc(250, 150, 40, 0, 360);
        kit.fill();
        // Upper half of an ellipse from (10,150) to (90,150), counter-clockwise = below the
        // chord; clockwise = above it.
        kit.moveto(10, 150);
        kit.elliptical_arc(90, 150, 40, 20, u"clockwise");
        kit.closepath();
        kit.fill();
    });
    const auto page = pdfcheck::render(path, 1, 72);
    // First pie: inside the quadrant and radius, and not beyond either.
    EXPECT_TRUE(pdfcheck::near(page.at(70, 70), kBlack));
    EXPECT_TRUE(pdfcheck::near(page.at(50 + 38 * 0.7, 50 + 38 * 0.7), kBlack));
    EXPECT_TRUE(pdfcheck::near(page.at(50 + 42 * 0.7, 50 + 42 * 0.7), kWhite));
    EXPECT_TRUE(pdfcheck::near(page.at(30, 70), kWhite));
    EXPECT_TRUE(pdfcheck::near(page.at(70, 30), kWhite));
    // Second pie: three quadrants.
    EXPECT_TRUE(pdfcheck::near(page.at(130, 70), kBlack));
    EXPECT_TRUE(pdfcheck::near(page.at(130, 30), kBlack));
    EXPECT_TRUE(pdfcheck::near(page.at(170, 30), kBlack));
    EXPECT_TRUE(pdfcheck::near(page.at(170, 70), kWhite));
    // No arc, then a full disc.
    EXPECT_TRUE(pdfcheck::near(page.at(260, 60), kWhite));
    EXPECT_TRUE(pdfcheck::near(page.at(250, 150 + 35), kBlack));
    EXPECT_TRUE(pdfcheck::near(page.at(250, 150 - 35), kBlack));
    EXPECT_TRUE(pdfcheck::near(page.at(250 + 45, 150), kWhite));
    // Half ellipse above the chord: reaches y 170 in the middle, not 175.
    EXPECT_TRUE(pdfcheck::near(page.at(50, 167), kBlack));
    EXPECT_TRUE(pdfcheck::near(page.at(50, 173), kWhite));
    EXPECT_TRUE(pdfcheck::near(page.at(50, 145), kWhite));
}

} // namespace
