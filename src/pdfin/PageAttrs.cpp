// The attributes a page inherits from the nodes of its page tree (boxes, rotation, resources).
// The kit declares them in its page header and makes them only inside its own page cache, whose
// constructor it does not export; the page tree walk (PageTree) makes them here, node by node from
// the root, as the PDF reference has them inherited: a node's entry replaces its parent's, a page
// without crop box shows its media box, and a page's crop box never exceeds its media box.
#include <poppler/Object.h>
#include <poppler/Dict.h>
#include <poppler/Page.h>

#include <algorithm>
#include <utility>

namespace {

// A rectangle of four numbers, corners put in order; the all-zero rectangle counts as missing.
bool readRectangle(Dict* dict, const char* key, PDFRectangle& out)
{
    const Object array = dict->lookup(key);
    if (!array.isArray() || array.arrayGetLength() != 4)
        return false;
    double values[4];
    for (int i = 0; i < 4; ++i) {
        const Object number = array.arrayGet(i);
        if (!number.isNum())
            return false;
        values[i] = number.getNum();
    }
    if (values[0] == 0 && values[1] == 0 && values[2] == 0 && values[3] == 0)
        return false;
    out.x1 = std::min(values[0], values[2]);
    out.x2 = std::max(values[0], values[2]);
    out.y1 = std::min(values[1], values[3]);
    out.y2 = std::max(values[1], values[3]);
    return true;
}

} // namespace

bool PageAttrs::readBox(Dict* dict, const char* key, PDFRectangle* box)
{
    return readRectangle(dict, key, *box);
}

PageAttrs::PageAttrs(PageAttrs* attrs, Dict* dict)
{
    if (attrs) {
        mediaBox = attrs->mediaBox;
        cropBox = attrs->cropBox;
        haveCropBox = attrs->haveCropBox;
        rotate = attrs->rotate;
        resources = attrs->resources.copy();
    } else {
        // US Letter for files that give no media box at all.
        mediaBox.x1 = 0;
        mediaBox.y1 = 0;
        mediaBox.x2 = 612;
        mediaBox.y2 = 792;
        cropBox.x1 = cropBox.y1 = cropBox.x2 = cropBox.y2 = 0;
        haveCropBox = false;
        rotate = 0;
    }
    PDFRectangle media;
    if (readBox(dict, "MediaBox", &media))
        mediaBox = media;
    if (readBox(dict, "CropBox", &cropBox))
        haveCropBox = true;
    if (!haveCropBox)
        cropBox = mediaBox;
    if (dict->is("Page")) {
        if (cropBox.x2 - cropBox.x1 > mediaBox.x2 - mediaBox.x1) {
            cropBox.x1 = mediaBox.x1;
            cropBox.x2 = mediaBox.x2;
        }
        if (cropBox.y2 - cropBox.y1 > mediaBox.y2 - mediaBox.y1) {
            cropBox.y1 = mediaBox.y1;
            cropBox.y2 = mediaBox.y2;
        }
    }
    bleedBox = cropBox;
    readBox(dict, "BleedBox", &bleedBox);
    trimBox = cropBox;
    readBox(dict, "TrimBox", &trimBox);
    artBox = cropBox;
    readBox(dict, "ArtBox", &artBox);

    const Object rotation = dict->lookup("Rotate");
    if (rotation.isInt())
        rotate = rotation.getInt() % 360;
    if (rotate < 0)
        rotate += 360;

    lastModified = dict->lookup("LastModified");
    boxColorInfo = dict->lookup("BoxColorInfo");
    group = dict->lookup("Group");
    metadata = dict->lookup("Metadata");
    pieceInfo = dict->lookup("PieceInfo");
    separationInfo = dict->lookup("SeparationInfo");
    Object own = dict->lookup("Resources");
    if (own.isDict())
        resources = std::move(own);
}

PageAttrs::~PageAttrs() = default;
