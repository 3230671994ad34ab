// Arc approximation and matrices: pieces stay on the circle, end where they must, and run in
// the direction asked for.
#include "kits/pdfkit/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using pdfkit::Point;

Point bezierAt(Point p0, const pdfkit::Bezier& b, double t)
{
    const double u = 1 - t;
    return {u * u * u * p0.x + 3 * u * u * t * b.c1.x + 3 * u * t * t * b.c2.x + t * t * t * b.end.x,
            u * u * u * p0.y + 3 * u * u * t * b.c1.y + 3 * u * t * t * b.c2.y + t * t * t * b.end.y};
}

TEST(Geometry, ArcPiecesStayOnTheCircle)
{
    const Point centre{10, 20};
    const double r = 50;
    const struct {
        double start, sweep;
        size_t pieces;
    } cases[] = {{0, 90, 1}, {0, -90, 1}, {30, 270, 3}, {90, -350, 4}, {0, 360, 4}, {45, 10, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.sweep);
        const auto pieces = pdfkit::arcBeziers(centre, r, r, c.start, c.sweep);
        ASSERT_EQ(pieces.size(), c.pieces);
        Point from{centre.x + r * pdfkit::cosDegrees(c.start), centre.y + r * pdfkit::sinDegrees(c.start)};
        double turned = 0;
        for (const auto& piece : pieces) {
            for (const double t : {0.25, 0.5, 0.75}) {
                const Point p = bezierAt(from, piece, t);
                EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), r, r * 3e-4);
            }
            // The direction of travel: the cross product of the radius and the step.
            const Point mid = bezierAt(from, piece, 0.5);
            const double cross = (from.x - centre.x) * (mid.y - centre.y) - (from.y - centre.y) * (mid.x - centre.x);
            EXPECT_EQ(cross > 0, c.sweep > 0);
            turned += std::atan2(cross, (from.x - centre.x) * (mid.x - centre.x) + (from.y - centre.y) * (mid.y - centre.y));
            from = piece.end;
        }
        EXPECT_NEAR(turned * 2 * 180 / std::numbers::pi, c.sweep, 1e-6);
        EXPECT_NEAR(from.x, centre.x + r * pdfkit::cosDegrees(c.start + c.sweep), 1e-9);
        EXPECT_NEAR(from.y, centre.y + r * pdfkit::sinDegrees(c.start + c.sweep), 1e-9);
    }
    EXPECT_TRUE(pdfkit::arcBeziers(centre, r, r, 0, 0).empty());
}

TEST(Geometry, EndPointArcs)
{
    // Half ellipse from (-40, 0) to (40, 0): counter-clockwise runs below the chord.
    const auto below = pdfkit::endpointArc({-40, 0}, {40, 0}, 40, 20, /*counter_clockwise=*/true, /*large_arc=*/false);
    ASSERT_TRUE(below.has_value());
    EXPECT_NEAR(below->centre.x, 0, 1e-9);
    EXPECT_NEAR(below->centre.y, 0, 1e-9);
    EXPECT_NEAR(std::fabs(below->sweep), 180, 1e-9);
    const auto pieces = pdfkit::arcBeziers(below->centre, below->rx, below->ry, below->start, below->sweep);
    EXPECT_LT(bezierAt({-40, 0}, pieces.front(), 1).y, 0);

    // A quarter: small arc and large arc around the two possible centres.
    const auto small = pdfkit::endpointArc({10, 0}, {0, 10}, 10, 10, true, false);
    const auto large = pdfkit::endpointArc({10, 0}, {0, 10}, 10, 10, true, true);
    ASSERT_TRUE(small && large);
    EXPECT_NEAR(small->sweep, 90, 1e-9);
    EXPECT_NEAR(small->centre.x, 0, 1e-9);
    EXPECT_NEAR(large->sweep, 270, 1e-9);
    EXPECT_NEAR(large->centre.x, 10, 1e-9);
    EXPECT_NEAR(large->centre.y, 10, 1e-9);

    // Radii too small to reach grow until they do; no arc between equal points or with radius 0.
    const auto grown = pdfkit::endpointArc({0, 0}, {100, 0}, 10, 10, true, false);
    ASSERT_TRUE(grown.has_value());
    EXPECT_NEAR(grown->rx, 50, 1e-9);
    EXPECT_FALSE(pdfkit::endpointArc({1, 1}, {1, 1}, 5, 5, true, false));
    EXPECT_FALSE(pdfkit::endpointArc({0, 0}, {1, 1}, 0, 5, true, false));
}

TEST(Geometry, MatricesConcatenateInPdfOrder)
{
    const pdfkit::Matrix translate{1, 0, 0, 1, 100, 0};
    const pdfkit::Matrix turn = pdfkit::rotation(90);
    // First rotate about the origin, then move: (10, 0) -> (0, 10) -> (100, 10).
    const Point p = pdfkit::transform(pdfkit::concat(turn, translate), {10, 0});
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 10);
    EXPECT_EQ(pdfkit::cosDegrees(-270), 0);
    EXPECT_EQ(pdfkit::sinDegrees(450), 1);
    EXPECT_EQ(pdfkit::cosDegrees(540), -1);
}

} // namespace
