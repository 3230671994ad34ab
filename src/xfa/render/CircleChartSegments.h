#pragma once
// The geometry of pie charts: angles in degrees counted counterclockwise from the positive x axis,
// segments that run clockwise from their start to their stop angle, the two faces a 3-D pie draws of
// each segment, and the set of segments with the operations that decide which walls show and in
// which order the segments are painted.
#include "core/ListT.h"
#include "xfa/template/XDesign_Place.h"

// Degrees to radians for every angle a pie turns into sine and cosine.
constexpr double ARC = 0.017453292519943295;

class CHART_AngleC
{
  public:
    // Where a label lies seen from the pie's centre.
    enum OrientationT : int {
        Above = 0,
        Left = 1,
        Right = 2,
        Below = 3,
        UpperLeft = 4,
        UpperRight = 5,
        LowerLeft = 6,
        LowerRight = 7,
    };

    CHART_AngleC() = default;
    explicit CHART_AngleC(float degrees) : angle(degrees) {}

    float getSin() const;
    float getCos() const;
    // Nearly straight up, down, right or left first, then the quadrant.
    OrientationT getOrientation() const;

    float angle = 0;
};

class CircleChartSegmentC
{
  public:
    // The centre moved by the altitude towards the middle angle.
    XDesign_Point getAltitudeMidPoint() const;
    // The point on the segment's circle in direction `degrees`.
    XDesign_Point getPoint(float degrees) const;
    XDesign_Point getStartPoint() const { return getPoint(startAngle.angle); }
    XDesign_Point getStopPoint() const { return getPoint(stopAngle.angle); }
    // The painting key: -10000 for the segment that runs through the front from the right half into
    // the left half, otherwise the stop angle's sine in ten-thousandths. Higher keys lie further back.
    int paintingKey() const;
    bool operator<(const CircleChartSegmentC& other) const { return paintingKey() < other.paintingKey(); }

    XDesign_Point centre;
    CHART_AngleC startAngle;
    CHART_AngleC stopAngle;
    CHART_AngleC middleAngle;
    float sweep = 0;
    float altitude = 0;
    float radius = 0;
    int column = 0;
    bool drawStartEdge = true;
    bool drawStopEdge = true;
    bool showStartWall = true;
    bool showStopWall = true;
};

// One face of a segment with the points its paths run through.
class CHART_CircleSegmentLayerC
{
  public:
    void takeOverfromSeg();

    XDesign_Point altitudeMidPoint;
    XDesign_Point startPoint;
    XDesign_Point stopPoint;
    XDesign_Point point180;
    XDesign_Point point0;
    CircleChartSegmentC segment;
};

class CircleChartSegmentSetC : public ListT<CircleChartSegmentC>
{
  public:
    CircleChartSegmentSetC() : ListT<CircleChartSegmentC>(4) {}

    // Neighbours that both stay in the pie hide the walls they share; the last segment's neighbour
    // is the first.
    void calculateDetached();
    // A segment that runs clockwise through the top (90 degrees) is cut there in two, so that each
    // part lies in one half and the painting order can be decided per half.
    void splitRightLeftSegments();
};
