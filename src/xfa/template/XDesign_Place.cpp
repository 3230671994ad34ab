/*
 * Holds the geometry of a template box: reading it from attributes, finding its room or its reach
 * in the parent, and placing it for PDF output. A width or height of zero stands for a growable
 * one, to which the limits then apply. Template y runs down from the top while drawing y runs up,
 * so drawing flips it with the frame height. PrepareForDraw stores the translation that
 * ResetFromDraw takes back, so the two belong in pairs.
 */
#include "xfa/template/XDesign_Place.h"

#include "core/StringC.h"
#include "core/XML_AttributList.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"

#include <algorithm>

namespace {

// The one test of whether a size or a limit is given.
bool isSet(float value)
{
    return static_cast<double>(value) > 0.0001;
}

// Indexed by XDesign_AnchorType; column and row are derived from the index, so the order is fixed.
const char16_t* const kAnchorWords[9] = {u"topLeft",     u"topCenter",    u"topRight",
                                         u"middleLeft",  u"middleCenter", u"middleRight",
                                         u"bottomLeft",  u"bottomCenter", u"bottomRight"};

bool validAnchor(int anchor)
{
    return anchor >= 0 && anchor <= 8;
}

// Twice the distance to the nearer side of [0, extent], 0 when the position lies at or beyond it.
float centered(float position, float extent)
{
    // With extent 100, position 30 gives 60 and position 80 gives 40, the widest box centred there
    // that stays inside.
    if (position >= extent)
        return 0;
    return 2 * std::min(position, extent - position);
}

// The farthest x and y a rotated box covers, as multiples of its width W and height H added to
// its anchor position: {x by W, x by H, y by W, y by H}, by anchor and rotation class.
struct Reach {
    float xW, xH, yW, yH;
};
// For topLeft at 90 degrees the row {0, 1, 0, 0} means the box reaches x + H and y: the turned
// height runs right and the width runs up.
const Reach kReach[9][4] = {
    {{1, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}},                 // topLeft
    {{.5f, 0, 0, 1}, {0, 1, .5f, 0}, {.5f, 0, 0, 0}, {0, 0, .5f, 0}},         // topCenter
    {{0, 0, 0, 1}, {0, 1, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}},                 // topRight
    {{1, 0, 0, .5f}, {0, .5f, 0, 0}, {0, 0, 0, .5f}, {0, .5f, 1, 0}},         // middleLeft
    {{.5f, 0, 0, .5f}, {0, .5f, .5f, 0}, {.5f, 0, 0, .5f}, {0, .5f, .5f, 0}}, // middleCenter
    {{0, 0, 0, .5f}, {0, .5f, 1, 0}, {1, 0, 0, .5f}, {0, .5f, 0, 0}},         // middleRight
    {{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 1, 1, 0}},                 // bottomLeft
    {{.5f, 0, 0, 0}, {0, 0, .5f, 0}, {.5f, 0, 0, 1}, {0, 1, .5f, 0}},         // bottomCenter
    {{0, 0, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 1}, {0, 1, 0, 0}},                 // bottomRight
};

// Share of the width left of the anchor (by column) and of the height below it (by row).
float columnFactor(int anchor)
{
    return static_cast<float>(anchor % 3) * 0.5f;
}
float rowFactor(int anchor)
{
    // Top anchors give 1, middle 0.5 and bottom 0, because drawing starts at the lower left
    // corner.
    return 1.0f - static_cast<float>(anchor / 3) * 0.5f;
}

} // namespace

void XDesign_Place::setPlace(const XML_AttributList& attributes)
{
    auto length = [&](const char16_t* name, float& target) {
        const StringC& text = attributes.Find(name);
        if (text.length() == 0)
            return false;
        target = text.convert2pt(StringC::MeasureInch);
        return true;
    };
    length(u"x", x);
    length(u"y", y);
    // A fixed size and limits exclude each other, and the later test wins: w="2in" with maxW="3in"
    // first stores 144 in w, then 216 in maxW and puts w back to 0. Values the box already held
    // are displaced the same way.
    if (length(u"w", w))
        maxW = minW = 0;
    if (length(u"h", h))
        maxH = minH = 0;
    if (length(u"maxW", maxW))
        w = 0;
    if (length(u"minW", minW))
        w = 0;
    if (length(u"maxH", maxH))
        h = 0;
    if (length(u"minH", minH))
        h = 0;
    const StringC& rotation = attributes.Find(u"rotate");
    if (rotation.length() != 0)
        rotate = static_cast<float>(rotation.to_double());
    const StringC& anchor = attributes.Find(u"anchorType");
    if (anchor.length() != 0) {
        for (int code = 0; code < 9; ++code)
            if (anchor == StringC(kAnchorWords[code]))
                anchorType = code;
    }
}

bool XDesign_Place::isSizeAbleX() const
{
    return static_cast<double>(w) < 0.0001;
}

bool XDesign_Place::isSizeAbleY() const
{
    return static_cast<double>(h) < 0.0001;
}

int XDesign_Place::quantisedRotation() const
{
    // A bound belongs to the class above it: 45 gives 90, and 315 wraps round to 0.
    if (rotate < 45)
        return 0;
    if (rotate < 135)
        return 90;
    if (rotate < 225)
        return 180;
    if (rotate < 315)
        return 270;
    return 0;
}

XDesign_Point XDesign_Place::calculateInternalBox(const XDesign_Point& available) const
{
    const float A = available.x;
    const float B = available.y;
    const int q = quantisedRotation() / 90;
    XDesign_Point result;

    if (isSet(w)) {
        result.x = w;
    } else if (validAnchor(anchorType)) {
        switch (anchorType % 3) {
        case 0: {
            // Room along the direction the width runs after the turn: right, up, left, down. With
            // A 500, B 700, x 100 and y 200 the rooms are 400, 200, 100 and 500, so one quarter
            // turn (q = 1) leaves 200.
            const float room[4] = {A - x, y, x, B - y};
            result.x = room[q];
            break;
        }
        case 1:
            result.x = (q % 2 == 0) ? centered(x, A) : centered(y, B);
            break;
        default: {
            const float room[4] = {x, B - y, A - x, y};
            result.x = room[q];
            break;
        }
        }
        if (isSet(maxW))
            result.x = std::min(result.x, maxW);
    }

    if (isSet(h)) {
        result.y = h;
    } else if (validAnchor(anchorType)) {
        switch (anchorType / 3) {
        case 0: {
            // The height runs down, right, up and left as the box turns.
            const float room[4] = {B - y, A - x, y, x};
            result.y = room[q];
            break;
        }
        case 1:
            result.y = (q % 2 == 0) ? centered(y, B) : centered(x, A);
            break;
        default: {
            const float room[4] = {y, x, B - y, A - x};
            result.y = room[q];
            break;
        }
        }
        if (isSet(maxH))
            result.y = std::min(result.y, maxH);
    }
    return result;
}

void XDesign_Place::calculateSize(const XDesign_Point& content)
{
    if (!isSet(w))
        w = content.x > minW ? content.x : minW;
    if (!isSet(h))
        h = content.y > minH ? content.y : minH;
    // With the limits gone, the box counts as fixed from here on. The maxima were not applied, so
    // the content has to be measured within them beforehand.
    maxW = maxH = minW = minH = 0;
}

XDesign_Point XDesign_Place::calculateExternalBox(const XDesign_Point& content) const
{
    const float W = isSet(w) ? w : (content.x > minW ? content.x : minW);
    const float H = isSet(h) ? h : (content.y > minH ? content.y : minH);
    if (!isSet(W) || !isSet(H) || !validAnchor(anchorType))
        return {};
    const Reach& reach = kReach[anchorType][quantisedRotation() / 90];
    return {x + reach.xW * W + reach.xH * H, y + reach.yW * W + reach.yH * H};
}

bool XDesign_Place::isXPlace(float width) const
{
    if (isSet(maxW))
        return width <= maxW;
    return width <= w;
}

bool XDesign_Place::isYPlace(float height)
{
    if (!isSet(minH) && !isSet(maxH))
        return height <= h;
    if (isSet(maxH) && height > maxH)
        return false;
    // With minH 20 and maxH 100, a height of 60 sets h to 60 and one of 10 sets it to 20; one of
    // 120 was refused above with h unchanged.
    h = (isSet(minH) && height > minH) ? height : minH;
    return true;
}

XDesign_Point& XDesign_Place::PrepareForDraw(PDFFileC& file, float& frameHeight, const XDesign_Point& origin,
                                             XDesign_Point& out)
{
    const bool anchored = validAnchor(anchorType);
    if (rotate == 0) {
        // The lower left corner with y running up: at topLeft, y 20 and h 30 in a frame of 800
        // give 750.
        if (anchored)
            out.set(x - columnFactor(anchorType) * w, frameHeight - y - rowFactor(anchorType) * h);
        out.add(origin);
        return out;
    }
    // The origin moves to the anchor before the turn, so the box turns about its anchor and `out`
    // is relative to it.
    translateX = origin.x + x;
    translateY = origin.y + frameHeight - y;
    PDFlibAdapter& pdf = file.getAdapter();
    if (translateX != 0 || translateY != 0)
        pdf.translate(static_cast<double>(translateX), static_cast<double>(translateY));
    pdf.rotate(static_cast<double>(rotate));
    if (anchored)
        out.set(-columnFactor(anchorType) * w, -rowFactor(anchorType) * h);
    return out;
}

void XDesign_Place::ResetFromDraw(PDFFileC& file)
{
    if (rotate == 0)
        return;
    PDFlibAdapter& pdf = file.getAdapter();
    // Undone in reverse order; `rotate` and the stored translation must not have changed since
    // PrepareForDraw.
    pdf.rotate(-static_cast<double>(rotate));
    pdf.translate(-static_cast<double>(translateX), -static_cast<double>(translateY));
}
