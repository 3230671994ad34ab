#pragma once
// Transformation matrices and the Bezier approximation of circular and elliptical arcs, the
// only curves the kit draws.
#include <optional>
#include <vector>

namespace pdfkit {

// [a b c d e f] as PDF writes it: x' = a·x + c·y + e, y' = b·x + d·y + f.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// The matrix that applies `first`, then `second` (PDF's "first × second").
Matrix concat(const Matrix& first, const Matrix& second);
Matrix rotation(double degrees);

struct Point {
    double x = 0, y = 0;
};
Point transform(const Matrix& m, Point p);

// Cosine and sine of an angle in degrees, exact at multiples of 90 so that right-angle
// rotations and quarter arcs land on exact coordinates.
double cosDegrees(double degrees);
double sinDegrees(double degrees);

struct Bezier {
    Point c1, c2, end;
};

// The arc of the ellipse around (cx, cy) with radii rx, ry from the direction `start` through
// `sweep` degrees (positive counter-clockwise), as cubic pieces of at most 90 degrees each.
std::vector<Bezier> arcBeziers(Point centre, double rx, double ry, double start, double sweep);

struct ArcGeometry {
    Point centre;
    double rx = 0, ry = 0, start = 0, sweep = 0;
};

// The centre form of an SVG-style end-point arc from p1 to p2; radii too small to join the
// points grow as SVG prescribes. None when the points coincide or a radius is 0 (then the
// caller draws a line, as SVG does).
std::optional<ArcGeometry> endpointArc(Point p1, Point p2, double rx, double ry, bool counter_clockwise,
                                       bool large_arc);

} // namespace pdfkit
