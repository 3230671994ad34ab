// Graphics state and paths. The kit follows the current transformation matrix and the current
// point exactly as the viewer will, so that callers can ask for them (get_option). A path is
// gathered apart from the finished operators and written out with the operator that paints
// it; state set while a path is open (colour, line width, graphic state) goes in front of the
// path, where PDF allows it and where it takes the same effect at painting time.
#include "kits/pdfkit/Kit.h"

#include "kits/pdfkit/KitImpl.h"
#include "kits/pdfkit/KitText.h"

#include <cmath>

namespace pdfkit {

namespace {

void appendPoint(std::string& out, Point p)
{
    appendNumber(out, p.x);
    out += ' ';
    appendNumber(out, p.y);
}

void checkFinite(std::initializer_list<double> values)
{
    for (const double v : values) {
        if (!std::isfinite(v)) {
            throw KitError(kErrBadParameter, "Parameter is not a finite number");
        }
    }
}

// The sweep from alpha to beta taken counter-clockwise (positive) or clockwise (negative).
// Angles are directions: a difference that is a multiple of 360 in the arc's own direction is
// a full turn, in the other direction it is no turn at all, and no arc exceeds a full turn.
double sweepOf(double alpha, double beta, bool counter_clockwise)
{
    double d = counter_clockwise ? beta - alpha : alpha - beta;
    if (d < 0) {
        d -= 360.0 * std::floor(d / 360.0);
    } else if (d > 360) {
        d = std::fmod(d, 360.0);
        if (d == 0) {
            d = 360;
        }
    }
    return counter_clockwise ? d : -d;
}

std::string dashOperator(const OptionList::Entry& entry)
{
    const auto words = OptionList::splitWords(entry.value);
    if (words.size() == 1 && equalsIgnoreCase(words[0], u"none")) {
        return "[] 0 d\n";
    }
    if (words.empty()) {
        throw KitError(kErrOptionValue, "Option 'dasharray' needs numbers or none");
    }
    std::string text = "[";
    bool all_zero = true;
    for (const auto& word : words) {
        const auto value = parseNumber(word);
        if (!value || *value < 0) {
            throw KitError(kErrOptionValue, "Option 'dasharray' needs numbers of 0 or more");
        }
        all_zero = all_zero && *value == 0;
        if (text.size() > 1) {
            text += ' ';
        }
        text += formatNumber(*value);
    }
    // Dashes and gaps all of length 0 are no pattern PDF accepts; a line drawn with them is
    // a solid line (a dashed edge of no thickness gives such values).
    if (all_zero) {
        return "[] 0 d\n";
    }
    return text + "] 0 d\n";
}

std::string lineCapOperator(const OptionList::Entry& entry)
{
    const std::pair<std::u16string_view, const char*> caps[] = {
        {u"butt", "0 J\n"}, {u"round", "1 J\n"}, {u"projecting", "2 J\n"}};
    for (const auto& [name, op] : caps) {
        if (equalsIgnoreCase(name, entry.value)) {
            return op;
        }
    }
    throw KitError(kErrOptionValue, "Option 'linecap' needs butt, round or projecting");
}

} // namespace

// --- internals ------------------------------------------------------------------------------

void Kit::Impl::concatMatrix(const Matrix& m)
{
    Context& ctx = contentOutsidePath();
    for (const double factor : {m.a, m.b, m.c, m.d}) {
        appendNumber(ctx.ops, factor, 6);
        ctx.ops += ' ';
    }
    appendPoint(ctx.ops, {m.e, m.f});
    ctx.ops += " cm\n";
    ctx.gs.ctm = concat(m, ctx.gs.ctm);
}

void Kit::Impl::pathMoveTo(Point p)
{
    Context& ctx = content();
    appendPoint(ctx.path, p);
    ctx.path += " m\n";
    ctx.in_path = true;
    ctx.has_point = true;
    ctx.point = ctx.subpath_start = p;
}

void Kit::Impl::pathLineTo(Point p)
{
    Context& ctx = content();
    if (!ctx.has_point) {
        throw KitError(kErrScope, "No current point for lineto");
    }
    appendPoint(ctx.path, p);
    ctx.path += " l\n";
    ctx.point = p;
}

void Kit::Impl::pathCurves(const std::vector<Bezier>& pieces)
{
    Context& ctx = content();
    for (const Bezier& b : pieces) {
        for (const Point& point : {b.c1, b.c2, b.end}) {
            appendPoint(ctx.path, point);
            ctx.path += ' ';
        }
        ctx.path += "c\n";
        ctx.point = b.end;
    }
}

// An arc starts a new subpath when there is no current point, and otherwise joins the current
// point to its start with a straight line.
void Kit::Impl::pathArc(Point centre, double r, double alpha, double beta, bool counter_clockwise)
{
    checkFinite({centre.x, centre.y, r, alpha, beta});
    if (r < 0) {
        throw KitError(kErrBadParameter, "Parameter 'r' must not be negative");
    }
    const Context& ctx = content();
    const double sweep = sweepOf(alpha, beta, counter_clockwise);
    const Point start{centre.x + r * cosDegrees(alpha), centre.y + r * sinDegrees(alpha)};
    if (ctx.has_point) {
        pathLineTo(start);
    } else {
        pathMoveTo(start);
    }
    pathCurves(arcBeziers(centre, r, r, alpha, sweep));
}

void Kit::Impl::paint(const char* op)
{
    Context& ctx = content();
    if (!ctx.in_path) {
        throw KitError(kErrScope, "No path to paint");
    }
    ctx.path += op;
    // Content outside a structure is marked; the rest goes on as it is, without a copy.
    if (outsideStructure(ctx)) {
        ctx.ops += markedArtifact(ctx, ctx.path);
    } else {
        ctx.ops += ctx.path;
    }
    ctx.path.clear();
    ctx.in_path = false;
    ctx.has_point = false;
}

// --- state ----------------------------------------------------------------------------------

void Kit::save()
{
    impl_->run(u"save", [&] {
        Context& ctx = impl_->contentOutsidePath();
        ctx.ops += "q\n";
        ctx.saved.push_back(ctx.gs);
    });
}

void Kit::restore()
{
    impl_->run(u"restore", [&] {
        Context& ctx = impl_->contentOutsidePath();
        if (ctx.saved.empty()) {
            throw KitError(kErrScope, "restore without a matching save");
        }
        ctx.ops += "Q\n";
        ctx.gs = ctx.saved.back();
        ctx.saved.pop_back();
    });
}

void Kit::translate(double tx, double ty)
{
    impl_->run(u"translate", [&] {
        checkFinite({tx, ty});
        impl_->concatMatrix(Matrix{.a = 1, .b = 0, .c = 0, .d = 1, .e = tx, .f = ty});
    });
}

void Kit::rotate(double phi)
{
    impl_->run(u"rotate", [&] {
        checkFinite({phi});
        impl_->concatMatrix(rotation(phi));
    });
}

void Kit::scale(double sx, double sy)
{
    impl_->run(u"scale", [&] {
        checkFinite({sx, sy});
        if (sx == 0 || sy == 0) {
            throw KitError(kErrBadParameter, "Scaling factor must not be 0");
        }
        impl_->concatMatrix(Matrix{.a = sx, .b = 0, .c = 0, .d = sy, .e = 0, .f = 0});
    });
}

void Kit::setlinewidth(double width)
{
    impl_->run(u"setlinewidth", [&] {
        checkFinite({width});
        if (width < 0) {
            throw KitError(kErrBadParameter, "Line width must not be negative");
        }
        std::string& ops = impl_->content().ops;
        appendNumber(ops, width, 6);
        ops += " w\n";
    });
}

void Kit::set_graphics_option(std::u16string_view optlist)
{
    impl_->run(u"set_graphics_option", [&] {
        const OptionList options = OptionList::parse(optlist);
        std::string ops;
        for (const auto& entry : options.entries()) {
            if (equalsIgnoreCase(entry.key, u"linecap")) {
                ops += lineCapOperator(entry);
            } else if (equalsIgnoreCase(entry.key, u"dasharray")) {
                ops += dashOperator(entry);
            }
        }
        impl_->content().ops += ops;
    });
}

// --- paths ----------------------------------------------------------------------------------

void Kit::moveto(double x, double y)
{
    impl_->run(u"moveto", [&] {
        checkFinite({x, y});
        impl_->pathMoveTo({x, y});
    });
}

void Kit::lineto(double x, double y)
{
    impl_->run(u"lineto", [&] {
        checkFinite({x, y});
        impl_->pathLineTo({x, y});
    });
}

void Kit::rect(double x, double y, double width, double height)
{
    impl_->run(u"rect", [&] {
        checkFinite({x, y, width, height});
        Context& ctx = impl_->content();
        appendPoint(ctx.path, {x, y});
        ctx.path += ' ';
        appendNumber(ctx.path, width);
        ctx.path += ' ';
        appendNumber(ctx.path, height);
        ctx.path += " re\n";
        ctx.in_path = true;
        ctx.has_point = true;
        ctx.point = ctx.subpath_start = {x, y};
    });
}

void Kit::arc(double x, double y, double r, double alpha, double beta)
{
    impl_->run(u"arc", [&] { impl_->pathArc({x, y}, r, alpha, beta, /*counter_clockwise=*/true); });
}

void Kit::arcn(double x, double y, double r, double alpha, double beta)
{
    impl_->run(u"arcn", [&] { impl_->pathArc({x, y}, r, alpha, beta, /*counter_clockwise=*/false); });
}

void Kit::circle(double x, double y, double r)
{
    impl_->run(u"circle", [&] {
        checkFinite({x, y, r});
        if (r < 0) {
            throw KitError(kErrBadParameter, "Parameter 'r' must not be negative");
        }
        impl_->pathMoveTo({x + r, y});
        impl_->pathCurves(arcBeziers({x, y}, r, r, 0, 360));
        Context& ctx = impl_->content();
        ctx.path += "h\n";
        ctx.point = ctx.subpath_start;
    });
}

void Kit::elliptical_arc(double x, double y, double rx, double ry, std::u16string_view optlist)
{
    impl_->run(u"elliptical_arc", [&] {
        checkFinite({x, y, rx, ry});
        const OptionList options = OptionList::parse(optlist);
        const Context& ctx = impl_->content();
        if (!ctx.has_point) {
            throw KitError(kErrScope, "No current point for elliptical_arc");
        }
        const bool clockwise = options.boolean(u"clockwise").value_or(false);
        const bool large = options.boolean(u"largearc").value_or(false);
        const auto geometry = endpointArc(ctx.point, {x, y}, rx, ry, !clockwise, large);
        if (!geometry) {
            impl_->pathLineTo({x, y});
            return;
        }
        auto pieces = arcBeziers(geometry->centre, geometry->rx, geometry->ry, geometry->start, geometry->sweep);
        pieces.back().end = {x, y}; // the end point is given; rounding must not move it
        impl_->pathCurves(pieces);
    });
}

void Kit::closepath()
{
    impl_->run(u"closepath", [&] {
        Context& ctx = impl_->content();
        if (!ctx.in_path) {
            throw KitError(kErrScope, "No path to close");
        }
        ctx.path += "h\n";
        ctx.point = ctx.subpath_start;
    });
}

void Kit::fill()
{
    impl_->run(u"fill", [&] { impl_->paint("f\n"); });
}

void Kit::stroke()
{
    impl_->run(u"stroke", [&] { impl_->paint("S\n"); });
}

} // namespace pdfkit
