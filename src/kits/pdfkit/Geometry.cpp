#include "kits/pdfkit/Geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pdfkit {

namespace {
// Cubic pieces span at most a quarter turn: the error of the standard control-point distance
// then stays below 0.03 % of the radius.
constexpr double kMaxPieceDegrees = 90.0;

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}
} // namespace

Matrix concat(const Matrix& m, const Matrix& n)
{
    return Matrix{
        .a = m.a * n.a + m.b * n.c,
        .b = m.a * n.b + m.b * n.d,
        .c = m.c * n.a + m.d * n.c,
        .d = m.c * n.b + m.d * n.d,
        .e = m.e * n.a + m.f * n.c + n.e,
        .f = m.e * n.b + m.f * n.d + n.f,
    };
}

double cosDegrees(double degrees)
{
    const double reduced = std::fmod(degrees, 360.0);
    if (reduced == 0) {
        return 1;
    }
    if (std::fabs(reduced) == 180) {
        return -1;
    }
    if (std::fabs(reduced) == 90 || std::fabs(reduced) == 270) {
        return 0;
    }
    return std::cos(radians(reduced));
}

double sinDegrees(double degrees)
{
    return cosDegrees(degrees - 90.0);
}

Matrix rotation(double degrees)
{
    const double c = cosDegrees(degrees);
    const double s = sinDegrees(degrees);
    return Matrix{.a = c, .b = s, .c = -s, .d = c, .e = 0, .f = 0};
}

Point transform(const Matrix& m, Point p)
{
    return Point{m.a * p.x + m.c * p.y + m.e, m.b * p.x + m.d * p.y + m.f};
}

std::vector<Bezier> arcBeziers(Point centre, double rx, double ry, double start, double sweep)
{
    std::vector<Bezier> pieces;
    if (sweep == 0) {
        return pieces;
    }
    const int count = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / kMaxPieceDegrees - 1e-9)));
    const double step = sweep / count;
    const double k = 4.0 / 3.0 * std::tan(radians(step) / 4.0);
    for (int i = 0; i < count; ++i) {
        const double a0 = start + step * i;
        const double a1 = (i + 1 == count) ? start + sweep : a0 + step;
        const double c0 = cosDegrees(a0), s0 = sinDegrees(a0);
        const double c1 = cosDegrees(a1), s1 = sinDegrees(a1);
        pieces.push_back(Bezier{
            .c1 = {centre.x + rx * (c0 - k * s0), centre.y + ry * (s0 + k * c0)},
            .c2 = {centre.x + rx * (c1 + k * s1), centre.y + ry * (s1 - k * c1)},
            .end = {centre.x + rx * c1, centre.y + ry * s1},
        });
    }
    return pieces;
}

std::optional<ArcGeometry> endpointArc(Point p1, Point p2, double rx, double ry, bool counter_clockwise,
                                       bool large_arc)
{
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if ((p1.x == p2.x && p1.y == p2.y) || rx == 0 || ry == 0) {
        return std::nullopt;
    }
    const double hx = (p1.x - p2.x) / 2;
    const double hy = (p1.y - p2.y) / 2;
    const double lambda = hx * hx / (rx * rx) + hy * hy / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * hy * hy - ry * ry * hx * hx;
    const double den = rx * rx * hy * hy + ry * ry * hx * hx;
    double coef = std::sqrt(std::max(0.0, num / den));
    // y points upwards here, so a counter-clockwise arc is SVG's positive sweep direction.
    if (large_arc == counter_clockwise) {
        coef = -coef;
    }
    const double cxp = coef * rx * hy / ry;
    const double cyp = -coef * ry * hx / rx;
    ArcGeometry arc;
    arc.centre = {cxp + (p1.x + p2.x) / 2, cyp + (p1.y + p2.y) / 2};
    arc.rx = rx;
    arc.ry = ry;
    const double ux = (hx - cxp) / rx, uy = (hy - cyp) / ry;
    const double vx = (-hx - cxp) / rx, vy = (-hy - cyp) / ry;
    arc.start = std::atan2(uy, ux) * 180.0 / std::numbers::pi;
    double sweep = (std::atan2(vy, vx) - std::atan2(uy, ux)) * 180.0 / std::numbers::pi;
    if (counter_clockwise && sweep < 0) {
        sweep += 360;
    } else if (!counter_clockwise && sweep > 0) {
        sweep -= 360;
    }
    arc.sweep = sweep;
    return arc;
}

} // namespace pdfkit
