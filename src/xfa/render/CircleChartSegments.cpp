/*
 * Turns pie-chart segments into drawing points, hides walls between touching segments, and cuts
 * segments at the top so that they can be ordered for painting. Segments compute their points from
 * the sine and cosine of their angles, and a layer stores those points for one face. Walls have to
 * be settled before the cut: calculateDetached pairs segments by list position, while
 * splitRightLeftSegments appends the second part at the end of the list.
 */
#include "xfa/render/CircleChartSegments.h"

#include <cmath>

namespace {

// Lengths and altitudes at most this large count as none.
constexpr float kNoLength = 0.0001f;
// Segments with altitudes below this stay in the pie.
constexpr float kNoAltitude = 0.001f;
constexpr float kOneSide = 0.99f;
constexpr float kKeyScale = 10000;
constexpr int kFrontKey = -10000;

// Sine and cosine near 0 count as 0, so that a cut exactly at a quarter does not split again.
float snapped(float value)
{
    return std::fabs(value) < kNoLength ? 0.0f : value;
}

} // namespace

float CHART_AngleC::getSin() const
{
    return static_cast<float>(std::sin(angle * ARC));
}

float CHART_AngleC::getCos() const
{
    return static_cast<float>(std::cos(angle * ARC));
}

CHART_AngleC::OrientationT CHART_AngleC::getOrientation() const
{
    const float s = getSin();
    const float c = getCos();
    if (s > kOneSide)
        return Above;
    if (s < -kOneSide)
        return Below;
    if (c > kOneSide)
        return Right;
    if (c < -kOneSide)
        return Left;
    if (s > 0 && c > 0)
        return UpperRight;
    if (s > 0 && c < 0)
        return UpperLeft;
    if (s < 0 && c < 0)
        return LowerLeft;
    return LowerRight;
}

XDesign_Point CircleChartSegmentC::getAltitudeMidPoint() const
{
    // The negated comparison also catches NaN, which like a negative altitude leaves the segment
    // at the centre.
    if (!(altitude > kNoLength))
        return centre;
    return {centre.x + altitude * middleAngle.getCos(), centre.y + altitude * middleAngle.getSin()};
}

XDesign_Point CircleChartSegmentC::getPoint(float degrees) const
{
    const XDesign_Point mid = getAltitudeMidPoint();
    if (!(radius > kNoLength))
        return mid;
    const CHART_AngleC a(degrees);
    return {mid.x + radius * a.getCos(), mid.y + radius * a.getSin()};
}

int CircleChartSegmentC::paintingKey() const
{
    if (stopAngle.getCos() < 0 && startAngle.getCos() > 0)
        return kFrontKey;
    return static_cast<int>(stopAngle.getSin() * kKeyScale);
}

void CHART_CircleSegmentLayerC::takeOverfromSeg()
{
    // The points are copies, so a later change to the segment's angles, altitude, radius or centre
    // needs another call.
    altitudeMidPoint = segment.getAltitudeMidPoint();
    startPoint = segment.getStartPoint();
    stopPoint = segment.getStopPoint();
    point180 = segment.getPoint(180);
    point0 = segment.getPoint(0);
}

void CircleChartSegmentSetC::calculateDetached()
{
    const int n = count();
    for (int i = 0; i < n; ++i) {
        CircleChartSegmentC& segment = (*this)[i];
        // A lone segment is its own neighbour and loses both walls when its altitude is near 0.
        CircleChartSegmentC& next = (*this)[(i + 1) % n];
        if (std::fabs(segment.altitude) < kNoAltitude && std::fabs(next.altitude) < kNoAltitude) {
            segment.showStopWall = false;
            next.showStartWall = false;
        }
    }
}

void CircleChartSegmentSetC::splitRightLeftSegments()
{
    // Parts appended here are visited too; they start at the top and are never split again.
    for (int i = 0; i < count(); ++i) {
        CircleChartSegmentC& segment = (*this)[i];
        const float c1 = snapped(segment.startAngle.getCos());
        const float s1 = snapped(segment.startAngle.getSin());
        const float c2 = snapped(segment.stopAngle.getCos());
        const float s2 = snapped(segment.stopAngle.getSin());
        // From 120 to 60 degrees the cosine goes from negative to positive, so the segment is cut
        // into 120 to 90 and 90 to 60. With both ends in one half, the sines tell the long way
        // round from the short one: 30 to 60 runs clockwise through the top, 60 to 30 does not.
        const bool throughTop =
            (c1 < 0 && c2 > 0) || (c1 < 0 && c2 < 0 && s1 > s2) || (c1 > 0 && c2 > 0 && s2 > s1);
        if (!throughTop)
            continue;
        // Copied before the stop angle changes, so this part keeps the original stop. Both parts
        // keep the same middle angle and altitude and so move out of the pie together.
        CircleChartSegmentC after = segment;
        after.startAngle.angle = 90;
        after.drawStartEdge = false;
        segment.stopAngle.angle = 90;
        segment.drawStopEdge = false;
        Add(after);
    }
}
