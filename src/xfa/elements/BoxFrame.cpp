/*
 * Normalises the edges and corners of a box after reading and builds its outline for filling. The
 * `given` flags carry the result of `complete` to the drawing: a uniform frame keeps at most its
 * first edge flagged, which `isSimple` then recognises as a plain rectangle. `fillOutline` uses
 * the same outline code with the caller's `simple`, so flag and parts have to belong together.
 */
#include "xfa/elements/BoxFrame.h"

#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "xfa/elements/XDesign_Fill.h"

namespace box_frame {

namespace {
// Parts not given are skipped, but whether the first one is given is not tested; `complete` checks
// that before it relies on the answer.
bool givenOnesEqual(const XDesign_Edge (&edges)[4])
{
    for (int k = 1; k < 4; ++k)
        if (edges[k].given && !(edges[k] == edges[0]))
            return false;
    return true;
}

bool givenOnesEqual(const XDesign_Corner (&corners)[4])
{
    for (int k = 1; k < 4; ++k)
        if (corners[k].given && !(corners[k] == corners[0]))
            return false;
    return true;
}

template <class Part> void fillGaps(Part (&parts)[4])
{
    if (!parts[1].given)
        parts[1] = parts[0];
    if (!parts[2].given)
        parts[2] = parts[0];
    // Has to follow the second part's own filling: with parts 1 and 2 given, part 3 equals 1 and
    // part 4 equals 2; with part 1 alone, all four are equal.
    if (!parts[3].given)
        parts[3] = parts[1];
}

// Widths and radii below this count as none.
constexpr double kSmallest = 0.0001;
} // namespace

void complete(XDesign_Edge (&edges)[4], XDesign_Corner (&corners)[4])
{
    bool uniform;
    if (corners[0].given)
        uniform = givenOnesEqual(corners) && (!edges[0].given || givenOnesEqual(edges));
    else if (!edges[0].given)
        uniform = true;
    else
        uniform = givenOnesEqual(edges);
    // A first corner that is rounded by its join, inverted or stroked unlike the first edge must
    // be drawn as a corner, even in a uniform frame.
    const bool plainCorners =
        !corners[0].given ||
        (!corners[0].inverted && corners[0].join == XDesign_JoinSquare && edges[0].isStrokeEqual(corners[0]));
    if (uniform && plainCorners) {
        // Clearing these flags is what makes `isSimple` true later.
        for (XDesign_Corner& corner : corners)
            corner.given = false;
        for (int k = 1; k < 4; ++k)
            edges[k].given = false;
        return;
    }
    fillGaps(corners);
    fillGaps(edges);
}

bool isSimple(const Sides& edges, const XDesign_Corner (&corners)[4])
{
    for (const XDesign_Corner& corner : corners)
        if (corner.given && static_cast<double>(corner.radius) > kSmallest)
            return false;
    return !edges[1].given && !edges[2].given && !edges[3].given;
}

void addOutline(PDFFileC& file, const Sides& edges, const XDesign_Corner (&corners)[4],
                bool simple, float x, float y, float w, float h)
{
    PDFlibAdapter& kit = file.getAdapter();
    if (simple) {
        kit.rect(x, y, w, h);
        return;
    }
    auto corner = [&](int k) -> const XDesign_Corner& {
        // The remainder brings corner 4, asked for after the last edge, back to corner 0.
        return corners[k % 4].given ? corners[k % 4] : corners[0];
    };
    auto edge = [&](int k) -> const XDesign_Edge& { return edges[k].given ? edges[k] : edges[0]; };
    kit.moveto(x, y + h - corners[0].radius);
    for (int k = 0; k < 4; ++k) {
        corner(k).applyPath(file, k);
        // Even edges run along the width, odd ones along the height, each shortened by the radii
        // at both its ends: a width of 100 between radii of 5 leaves 90.
        const float side = k % 2 == 0 ? w : h;
        edge(k).applyPath(file, side - corner(k).radius - corner(k + 1).radius, k);
    }
    kit.closepath();
}

void fillOutline(PDFFileC& file, const XDesign_Fill& fill, const Sides& edges, const XDesign_Corner (&corners)[4], bool simple, float x, float y, float w, float h)
{
    if (fill.presence != 0 || fill.fillType == XDesign_FillNone)
        return;
    file.setlinewidth(static_cast<float>(kSmallest));
    PDFlibAdapter& kit = file.getAdapter();
    if (fill.paintsBackgroundFirst()) {
        fill.applyBackround(file);
        // Filling uses up the current path, so the outline is built again for the second fill.
        addOutline(file, edges, corners, simple, x, y, w, h);
        kit.fill();
    }
    fill.apply(file, x, y, w, h);
    addOutline(file, edges, corners, simple, x, y, w, h);
    kit.fill();
}

} // namespace box_frame
