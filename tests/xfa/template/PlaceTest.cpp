// The box: reading it, the room it may use, fixing its size, its reach in the parent and the
// drawing pair on a real page.
#include "pdfout/PDFFileC.h"
#include "xfa/XfaTestSupport.h"
#include "xfa/template/XDesign_Place.h"

#include <gtest/gtest.h>

namespace {

using xfa_test::Xdp;

// The tests fill an XDesign_Place, either from the attributes of a parsed draw element or field by
// field, and check the geometry derived from it. x and y give the anchor point, measured in points
// from the top left of the parent, and the anchor type and rotation decide which way the box
// extends from there. A width or height of 0 means the dimension is not fixed and may grow within
// its minimum and maximum. Preparing for drawing turns the top-down position into one measured
// from the bottom of the page.
XDesign_Place placeOf(const std::string& attributes)
{
    Xdp xdp("<draw " + attributes + "/>");
    XDesign_Place place;
    place.setPlace(xdp.root().attributes);
    return place;
}

TEST(Place, ReadsLengthsInInchesUnlessAUnitIsWritten)
{
    XDesign_Place place = placeOf(R"(x="1" y="2.54cm" w="1,5in" h="10mm" rotate="90" anchorType="bottomRight")");
    EXPECT_FLOAT_EQ(place.x, 72);
    EXPECT_NEAR(place.y, 72, 1e-3);
    EXPECT_FLOAT_EQ(place.w, 108);
    EXPECT_NEAR(place.h, 28.346457, 1e-3);
    EXPECT_FLOAT_EQ(place.rotate, 90);
    EXPECT_EQ(place.anchorType, XDesign_AnchorBottomRight);
}

TEST(Place, LimitsReadAfterSizesMakeTheDimensionGrowable)
{
    // minW discards the width given with it: w falls to 0 and 1in leaves a minimum of 72. The
    // height has no limit beside it and stays fixed.
    XDesign_Place place = placeOf(R"(w="2in" minW="1in" h="72pt")");
    EXPECT_EQ(place.w, 0);
    EXPECT_FLOAT_EQ(place.minW, 72);
    EXPECT_TRUE(place.isSizeAbleX());
    EXPECT_FALSE(place.isSizeAbleY());

    // "h" alone clears limits a prototype gave; an unknown anchor word leaves the anchor.
    place.maxH = 50;
    place.minH = 10;
    place.anchorType = XDesign_AnchorMiddleCenter;
    Xdp xdp(R"(<draw h="1in" anchorType="TopLeft" x=""/>)");
    place.x = 5;
    // Reading a second time into the same place overrides only what the new attributes supply,
    // which is how an element is laid over its prototype's values.
    place.setPlace(xdp.root().attributes);
    EXPECT_FLOAT_EQ(place.h, 72);
    EXPECT_EQ(place.maxH, 0);
    EXPECT_EQ(place.minH, 0);
    EXPECT_EQ(place.anchorType, XDesign_AnchorMiddleCenter);
    EXPECT_EQ(place.x, 5) << "an empty attribute counts as absent";
}

TEST(Place, RotationClasses)
{
    // The lower bound belongs to each class: 45 is already 90, and 315 is 0 again. A negative
    // angle is not wrapped round, so -90 counts as 0.
    const struct {
        float rotate;
        int q;
    } cases[] = {{44.9f, 0}, {45, 90}, {134.9f, 90}, {135, 180}, {224, 180}, {225, 270}, {314.9f, 270}, {315, 0}, {-90, 0}};
    for (const auto& c : cases) {
        XDesign_Place place;
        place.rotate = c.rotate;
        EXPECT_EQ(place.quantisedRotation(), c.q) << c.rotate;
    }
}

TEST(Place, InternalBoxOfGrowableBoxes)
{
    XDesign_Place place;
    place.anchorType = XDesign_AnchorTopCenter;
    place.x = 100;
    place.y = 30;
    // A centred anchor grows to both sides equally, so the width is twice the distance to the
    // nearer edge: 2 * min(100, 200) = 200, and at x 250 it is 2 * 50 = 100. On or beyond the edge
    // it is 0, never negative. The height is 200 - 30 = 170.
    EXPECT_FLOAT_EQ(place.calculateInternalBox({300, 200}).x, 200);
    EXPECT_FLOAT_EQ(place.calculateInternalBox({300, 200}).y, 170);
    place.x = 250;
    EXPECT_FLOAT_EQ(place.calculateInternalBox({300, 200}).x, 100);
    place.x = 300;
    EXPECT_EQ(place.calculateInternalBox({300, 200}).x, 0);
    place.x = 400;
    EXPECT_EQ(place.calculateInternalBox({300, 200}).x, 0);

    // Rotated by 90 the width runs upwards from a left anchor, the height to the right.
    XDesign_Place turned;
    turned.rotate = 90;
    turned.x = 40;
    turned.y = 150;
    XDesign_Point room = turned.calculateInternalBox({300, 200});
    // The width has the 150 above the anchor, the height the 300 - 40 = 260 to its right.
    EXPECT_FLOAT_EQ(room.x, 150);
    EXPECT_FLOAT_EQ(room.y, 260);
    // A maximum cuts the room down from 150 to 100, and a fixed height replaces the free 260
    // altogether.
    turned.maxW = 100;
    turned.h = 20;
    room = turned.calculateInternalBox({300, 200});
    EXPECT_FLOAT_EQ(room.x, 100);
    EXPECT_FLOAT_EQ(room.y, 20);

    XDesign_Place bottomRight;
    bottomRight.anchorType = XDesign_AnchorBottomRight;
    // Half a turn makes a bottom right anchor extend right and down, leaving 300 - 10 = 290 and
    // 200 - 20 = 180.
    bottomRight.rotate = 180;
    bottomRight.x = 10;
    bottomRight.y = 20;
    room = bottomRight.calculateInternalBox({300, 200});
    EXPECT_FLOAT_EQ(room.x, 290);
    EXPECT_FLOAT_EQ(room.y, 180);
}

TEST(Place, ExternalBoxByRotation)
{
    // The reach is the right and bottom edge in the parent. At 90 the height runs right (10 + 50 =
    // 60) and the width up, so the bottom stays at 20; at 270 the width runs down, 20 + 100 = 120.
    const struct {
        float rotate;
        float x, y;
    } cases[] = {{0, 110, 70}, {90, 60, 20}, {180, 10, 20}, {270, 10, 120}};
    for (const auto& c : cases) {
        XDesign_Place place;
        place.x = 10;
        place.y = 20;
        place.w = 100;
        place.h = 50;
        place.rotate = c.rotate;
        const XDesign_Point reach = place.calculateExternalBox({});
        EXPECT_FLOAT_EQ(reach.x, c.x) << c.rotate;
        EXPECT_FLOAT_EQ(reach.y, c.y) << c.rotate;
    }
    XDesign_Place centered;
    centered.anchorType = XDesign_AnchorMiddleCenter;
    centered.x = 100;
    centered.y = 100;
    centered.minW = 40;
    // Effective width from the limit, height from the content.
    XDesign_Point reach = centered.calculateExternalBox({10, 30});
    // The minimum of 40 beats the content's 10, and half of each size lies beyond the centre: 100
    // + 20 and 100 + 15.
    EXPECT_FLOAT_EQ(reach.x, 120);
    EXPECT_FLOAT_EQ(reach.y, 115);
    // With no height the box takes up no room, so the anchor's position does not count either.
    reach = centered.calculateExternalBox({10, 0});
    EXPECT_EQ(reach.x, 0);
    EXPECT_EQ(reach.y, 0);
}

TEST(Place, FixingTheSizeAndFitTests)
{
    XDesign_Place place;
    place.w = 100;
    place.maxW = 5;
    place.minH = 20;
    place.maxH = 80;
    // The fixed width ignores both its maximum and the content, while the content height of 10 is
    // raised to the minimum of 20. Afterwards the limits are cleared, so the size is final.
    place.calculateSize({300, 10});
    EXPECT_FLOAT_EQ(place.w, 100);
    EXPECT_FLOAT_EQ(place.h, 20);
    EXPECT_EQ(place.maxW + place.maxH + place.minW + place.minH, 0);

    XDesign_Place growable;
    EXPECT_FALSE(growable.isXPlace(1)) << "no width and no maximum never fits";
    growable.maxW = 50;
    EXPECT_TRUE(growable.isXPlace(50));
    EXPECT_FALSE(growable.isXPlace(51));

    XDesign_Place y;
    y.minH = 20;
    y.maxH = 80;
    // isYPlace() also stores the height when the content fits, raised to the minimum if need be. A
    // failed test leaves h alone, and since the limits stay, a later call can set it anew.
    EXPECT_FALSE(y.isYPlace(90));
    EXPECT_EQ(y.h, 0);
    EXPECT_TRUE(y.isYPlace(50));
    EXPECT_FLOAT_EQ(y.h, 50);
    EXPECT_TRUE(y.isYPlace(5));
    EXPECT_FLOAT_EQ(y.h, 20);
    XDesign_Place fixed;
    fixed.h = 30;
    EXPECT_TRUE(fixed.isYPlace(30));
    EXPECT_FALSE(fixed.isYPlace(31));
}

TEST(Place, UnrotatedPreparationOnlyMovesThePoint)
{
    PDFFileC noFile;
    XDesign_Place place;
    place.anchorType = XDesign_AnchorBottomRight;
    place.x = 300;
    place.y = 200;
    place.w = 100;
    float frame = 842;
    XDesign_Point out;
    // An unrotated box never touches the file.
    place.PrepareForDraw(noFile, frame, {0, 0}, out);
    EXPECT_FLOAT_EQ(out.x, 200);
    EXPECT_FLOAT_EQ(out.y, 642);
    place.ResetFromDraw(noFile);
    place.anchorType = XDesign_AnchorMiddleCenter;
    place.h = 40;
    place.PrepareForDraw(noFile, frame, {10, 5}, out);
    // The result is the lower-left corner: 300 - 50 + 10 = 260. The y offset counts upwards, so
    // 842 - 200 - 20 + 5 = 627.
    EXPECT_FLOAT_EQ(out.x, 260);
    EXPECT_FLOAT_EQ(out.y, 627);
}

} // namespace
