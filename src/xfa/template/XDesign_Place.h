#pragma once
// The box of every positioned template element: anchor position in the parent, size or size
// limits, rotation and anchor point, with the arithmetic that layout and drawing do on it.
// Everything is single precision, as the template model keeps its lengths.

class PDFFileC;
class XML_AttributList;

// A point or a size (width in x, height in y), in points.
class XDesign_Point
{
  public:
    XDesign_Point() = default;
    XDesign_Point(float px, float py) : x(px), y(py) {}

    void flush() { x = y = 0; }
    void set(float px, float py)
    {
        x = px;
        y = py;
    }
    void add(float dx, float dy)
    {
        x += dx;
        y += dy;
    }
    void add(const XDesign_Point& other) { add(other.x, other.y); }
    XDesign_Point operator+(const XDesign_Point& other) const { return {x + other.x, y + other.y}; }
    XDesign_Point operator-(const XDesign_Point& other) const { return {x - other.x, y - other.y}; }

    float x = 0;
    float y = 0;
};

// Which of the nine anchor points the position names: column = code % 3 (left, center, right),
// row = code / 3 (top, middle, bottom).
enum XDesign_AnchorType : int {
    XDesign_AnchorTopLeft = 0,
    XDesign_AnchorTopCenter,
    XDesign_AnchorTopRight,
    XDesign_AnchorMiddleLeft,
    XDesign_AnchorMiddleCenter,
    XDesign_AnchorMiddleRight,
    XDesign_AnchorBottomLeft,
    XDesign_AnchorBottomCenter,
    XDesign_AnchorBottomRight,
};

class XDesign_Place
{
  public:
    // Reads "x", "y", "w", "h", the four limits, "rotate" and "anchorType" over what the box holds.
    void setPlace(const XML_AttributList& attributes);

    bool isSizeAbleX() const;
    bool isSizeAbleY() const;
    bool isSizeAble() const { return isSizeAbleX() || isSizeAbleY(); }

    // The width and height the box may use in a parent content region of size `available`.
    XDesign_Point calculateInternalBox(const XDesign_Point& available) const;
    // Fixes growable dimensions from the measured content and drops all limits.
    void calculateSize(const XDesign_Point& content);
    // The right and bottom coordinates the placed (rotated) box reaches in its parent.
    XDesign_Point calculateExternalBox(const XDesign_Point& content) const;
    bool isXPlace(float width) const;
    // Also takes a fitting height over into a growable box.
    bool isYPlace(float height);

    // Moves (and for a rotated box translates and rotates the page's coordinate system) so that
    // the contents can be drawn at `out` with size (w, h); ResetFromDraw undoes the system change.
    XDesign_Point& PrepareForDraw(PDFFileC& file, float& frameHeight, const XDesign_Point& origin,
                                  XDesign_Point& out);
    void ResetFromDraw(PDFFileC& file);

    // The rotation class 0, 90, 180 or 270 that the box arithmetic works with.
    int quantisedRotation() const;

    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
    float maxH = 0;
    float maxW = 0;
    float minH = 0;
    float minW = 0;
    float rotate = 0;
    float translateX = 0;
    float translateY = 0;
    int anchorType = XDesign_AnchorTopLeft;
};
