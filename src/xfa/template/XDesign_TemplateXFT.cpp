// Rewriting a legacy XFT template into the shape of an XDP template: one area per page becomes a
// page area with its medium and one content area, and the flowing subforms of all areas gather in
// one subform set beside the page set.
#include "xfa/template/XDesign_Template.h"

#include "xfa/elements/XDesign_Extras.h"
#include "xfa/elements/XDesign_ScalarItems.h"
#include "xfa/template/XDesign_Area.h"
#include "xfa/template/XDesign_ContentArea.h"
#include "xfa/template/XDesign_DrawField.h"
#include "xfa/template/XDesign_PageSet.h"
#include "xfa/template/XDesign_PageSubform.h"
#include "xfa/template/XDesign_SubformSet.h"

#include <array>
#include <memory>
#include <string_view>

namespace {

// Legacy page sizes are tenths of a millimetre; the product is taken in double precision.
constexpr double kPointsPerTenthMillimetre = 72.0 / 254.0;

// For example, 2100 tenths of a millimetre give 2100 * 72 / 254, about 595.28 points.
float tenthsToPoints(int tenths)
{
    return static_cast<float>(tenths * kPointsPerTenthMillimetre);
}

struct PaperCode
{
    int code;
    std::u16string_view stock;
};
// The paper codes of the Windows printing interface that the legacy designer stored.
constexpr std::array<PaperCode, 7> kPaperCodes{{{7, u"executive"},
                                                {8, u"a3"},
                                                {9, u"a4"},
                                                {11, u"a5"},
                                                {13, u"b5"},
                                                {20, u""},
                                                {37, u"envelopeMonarch"}}};

// Sides in tenths of a millimetre, the unit of the page items, so they compare directly with the
// unconverted height and width: 2794 by 2159 is 279.4 by 215.9 mm.
struct PaperSize
{
    int longer;
    int shorter;
    std::u16string_view stock;
};
constexpr std::array<PaperSize, 4> kPaperSizes{{{3528, 2499, u"envelopeB4"},
                                                {2192, 1094, u"envelopeDL"},
                                                {3556, 2159, u"legal"},
                                                {2794, 2159, u"letter"}}};

// Null when the extras hold no such integer item; callers test for that.
const XDesign_Integer* integerItem(const XDesign_Extras& extras, const char16_t* name)
{
    return extras.FindInteger(StringC(name), /*recursive=*/false);
}

// The paper code decides first, and the measured size is tried only when the code is not in the
// table. With an unlisted code, height 2159 and width 2794, the swapped comparison still finds
// "letter". Sizes must match exactly, to the tenth of a millimetre; without a match in either
// table the stock stays as it was.
void applyPaper(XDesign_Medium& medium, int paperCode, int height, int width)
{
    for (const PaperCode& row : kPaperCodes)
        if (row.code == paperCode) {
            medium.stock = StringC(row.stock);
            return;
        }
    for (const PaperSize& row : kPaperSizes)
        if ((height == row.longer && width == row.shorter) ||
            (height == row.shorter && width == row.longer)) {
            medium.stock = StringC(row.stock);
            return;
        }
}

// The page data the legacy designer kept as integer items of the area's first extras.
void applyPageData(XDesign_PageSubform& page, const XDesign_Extras& extras)
{
    const XDesign_Integer* heightItem = integerItem(extras, u"PageHeight");
    const XDesign_Integer* widthItem = integerItem(extras, u"PageWidth");
    // A missing item counts as 0, so the matching side of the page box becomes 0 as well.
    const int height = heightItem != nullptr ? heightItem->get() : 0;
    const int width = widthItem != nullptr ? widthItem->get() : 0;
    page.place.w = tenthsToPoints(width);
    page.place.h = tenthsToPoints(height);
    // The medium stores its sides by length, whatever the orientation: width 2970 and height 2100
    // give a short side of about 595.28 points and a long side of about 841.89.
    page.medium.shortSide = tenthsToPoints(width > height ? height : width);
    page.medium.longSide = tenthsToPoints(width > height ? width : height);
    if (const XDesign_Integer* orientation = integerItem(extras, u"PageOrientation")) {
        // Values other than 1 and 2 leave the medium's orientation untouched, as does a missing
        // item.
        if (orientation->get() == 1)
            page.medium.orientation = XDesign_Landscape;
        else if (orientation->get() == 2)
            page.medium.orientation = XDesign_Portrait;
    }
    // Passes the sizes in tenths of a millimetre, not the converted points, because the size table
    // is in tenths.
    if (const XDesign_Integer* paper = integerItem(extras, u"PaperSize"))
        applyPaper(page.medium, paper->get(), height, width);
}

// The region that receives flowing content runs from the "NEXT" marker to the "BOTTOM" marker, or
// to the page's foot when there is no bottom marker.
void addContentArea(XDesign_PageSubform& page)
{
    // Without a "NEXT" marker the region starts at the page's origin. Only direct children of the
    // page are searched, and if a marker name occurs twice the later one wins.
    float nextX = 0, nextY = 0, bottom = 0;
    for (int i = 0; i < page.children.count(); ++i) {
        const XDesign_DrawField* marker = page.children[i].getAsDrawField();
        if (marker == nullptr)
            continue;
        if (marker->name == u"NEXT") {
            nextX = marker->place.x;
            nextY = marker->place.y;
        } else if (marker->name == u"BOTTOM") {
            bottom = marker->place.y;
        }
    }
    // A bottom of 0 means no marker was found, so a "BOTTOM" marker placed at y 0 also falls back
    // to the page height.
    if (bottom == 0)
        bottom = page.place.h;
    XDesign_ContentArea& area = page.contentAreas.AddNew();
    area.templateKind = false;
    area.place.x = nextX;
    area.place.y = nextY;
    // The region reaches to the right edge of the page. On a page 595 wide with "NEXT" at (50,
    // 100) and "BOTTOM" at y 700, it is 545 wide and 600 high.
    area.place.w = page.place.w - nextX;
    area.place.h = bottom - nextY;
}

// Turns one legacy area into a page area and empties the area on the way: its subforms end up in
// the flowing set, shared by all areas, and its other children stay with the page. The caller owns
// the returned page.
std::unique_ptr<XDesign_PageSubform> pageOfArea(XDesign_Area& area, XDesign_SubformSet& flowing)
{
    auto page = std::make_unique<XDesign_PageSubform>();
    page->isSubform = false;
    page->basisType = XDesign_BasisXFT;
    page->name = area.name;
    page->place.x = area.place.x;
    page->place.y = area.place.y;
    if (area.extras.count() > 0)
        applyPageData(*page, area.extras[0]);
    // Index 0 is taken each time because every move removes the first child and the next one takes
    // its place; the children change owner without being copied.
    while (area.children.count() > 0)
        page->children.AddAsPointer(area.children.MoveAsPointer(0));
    int i = 0;
    // The index advances only past a child that stays, since after a move the following child
    // stands at the same index. With draw, subform, subform, field it goes 0, 1, 1, 1, and draw
    // and field remain.
    while (i < page->children.count()) {
        if (page->children[i].getType() == XDesign_ChildPageSubform)
            flowing.children.AddAsPointer(page->children.MoveAsPointer(i));
        else
            ++i;
    }
    // Comes last because it needs the page size from the extras and the marker fields among the
    // page's children.
    addContentArea(*page);
    return page;
}

} // namespace

// The first child of the template remains as root with its name and only its contents are
// replaced. A template that is empty, or whose first child is not a page subform, is left
// unchanged.
void XDesign_Template::correctXFT(ListT<StringC>* discardedSubforms)
{
    if (children.count() == 0)
        return;
    XDesign_PageSubform* root = children[0].getAsPageSubform();
    if (root == nullptr)
        return;
    auto pages = std::make_unique<XDesign_PageSet>();
    pages->name = StringC(u"PageSet");
    auto flowing = std::make_unique<XDesign_SubformSet>();
    flowing->name = StringC(u"SubformSet");
    for (int i = 0; i < root->children.count(); ++i) {
        XDesign_Child& child = root->children[i];
        if (XDesign_Area* area = child.getAsArea()) {
            auto& pageChild = pages->children.AddNew();
            // The child entry takes over the page that pageOfArea handed out, hence the release.
            pageChild.setAsPointer(pageOfArea(*area, *flowing).release());
        } else if (const XDesign_PageSubform* subform = child.getAsPageSubform();
                   subform != nullptr && subform->isSubform && discardedSubforms != nullptr) {
            // Only the name survives; the subform itself goes with the flush below.
            discardedSubforms->AddNew() = subform->name;
        }
    }
    // Safe to flush only after the loop: by now the areas' children have moved to their pages or
    // to the flowing set, and what is left under the root is dropped.
    root->children.Flush();
    // The page set goes in first, so it stands at index 0 and the subform set at index 1.
    root->children.AddNew().setAsPointer(pages.release());
    root->children.AddNew().setAsPointer(flowing.release());
}
