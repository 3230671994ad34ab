// The drawing pair on a real output file: text drawn at the prepared point of a rotated box lands
// where the box is, and the page's coordinate system is back afterwards.
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "xfa/template/XDesign_Place.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>

#include "xfa/WordBoxes.h"

namespace {

using xfa_test::Box;
using xfa_test::wordBoxes;

TEST(PlaceDraw, RotatedBoxDrawsAroundItsAnchorAndRestoresThePage)
{
    char pattern[] = "/tmp/brevantis_place_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path dir(pattern);
    const std::string pdf = (dir / "place.pdf").string();
    {
        PDFFileC file;
        file.adapter = std::make_unique<PDFlibAdapter>();
        PDFlibAdapter& kit = file.getAdapter();
        ASSERT_EQ(kit.begin_document(StringC::fromUtf8String(pdf).toStdUtf16String(), u""), 1);
        kit.begin_page_ext(595, 842, u"");
        const int font = kit.load_font(u"Helvetica", u"unicode", u"embedding=false");
        ASSERT_GE(font, 0);
        kit.setfont(font, 12);

        // A bottomRight box 100 wide, 50 high, anchored at (300, 200) and turned by 90 degrees:
        // its lower-left corner lies 100 left of the anchor in the turned system.
        XDesign_Place place;
        place.anchorType = XDesign_AnchorBottomRight;
        place.x = 300;
        place.y = 200;
        place.w = 100;
        place.h = 50;
        place.rotate = 90;
        float frame = 842;
        XDesign_Point out;
        place.PrepareForDraw(file, frame, {0, 0}, out);
        EXPECT_FLOAT_EQ(out.x, -100);
        EXPECT_FLOAT_EQ(out.y, 0);
        EXPECT_FLOAT_EQ(place.translateX, 300);
        EXPECT_FLOAT_EQ(place.translateY, 642);
        kit.set_text_pos(out.x, out.y + 10);
        kit.show(u"TURNED");
        place.ResetFromDraw(file);

        // Back in page coordinates.
        kit.set_text_pos(100, 500);
        kit.show(u"PLAIN");
        kit.end_page_ext(u"");
        kit.end_document(u"");
    }
    const auto words = wordBoxes(pdf);
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(words.count("TURNED")) << "pdftotext found no rotated word";
    ASSERT_TRUE(words.count("PLAIN"));
    // The turned text starts at PDF (290, 542): top-down y 300, and runs upwards from there.
    const Box& turned = words.at("TURNED");
    EXPECT_NEAR(turned.yMax, 300, 2);
    EXPECT_LT(turned.yMin, 270);
    EXPECT_GT(turned.xMin, 275);
    EXPECT_LT(turned.xMax, 294) << "baseline at x 290, descent to the right";
    const Box& plain = words.at("PLAIN");
    EXPECT_NEAR(plain.xMin, 100, 1);
    EXPECT_NEAR(plain.yMax, 342, 4);
}

} // namespace
