// Splitting an element's box into content and caption regions before and after layout.
#include "xfa/render/RegionSet.h"

#include "xfa/elements/XDesign_Caption.h"
#include "xfa/elements/XDesign_Presence.h"
#include "xfa/template/XDesign_DrawField.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks how a RegionSet divides an element's box in two steps. The helpers build an element with
// known size, insets (in the order top, right, bottom, left) and caption, and precalculate turns
// it and the available room into reserves, limits and a content size. The placement test then sets
// the content size by hand, as layout would, and calls postcalculate on the same RegionSet, which
// grows the box around the content and positions content and caption.
XDesign_DrawField element(float w, float h, float top, float right, float bottom, float left)
{
    XDesign_DrawField e;
    e.place.w = w;
    e.place.h = h;
    e.margin.topInset = top;
    e.margin.rightInset = right;
    e.margin.bottomInset = bottom;
    e.margin.leftInset = left;
    return e;
}

// The element owns the caption, and a new one replaces any set before. Presence defaults to
// visible, so a test need not name it.
void addCaption(XDesign_DrawField& e, int placement, float reserve, int presence = XDesign_PresenceVisible)
{
    e.caption = std::make_unique<XDesign_Caption>();
    e.caption->placement = placement;
    e.caption->reserve = reserve;
    e.caption->presence = presence;
}

} // namespace

TEST(RegionSet, StartsEmpty)
{
    RegionSet r;
    EXPECT_EQ(r.box.w, 0);
    EXPECT_EQ(r.content.h, 0);
    EXPECT_EQ(r.caption.x, 0);
    EXPECT_EQ(r.horizontalReserve, 0);
    EXPECT_EQ(r.verticalReserve, 0);
}

TEST(RegionSet, FixedBoxDropsLimitsAndSubtractsReserves)
{
    // Across, 5 left + 3 right + 30 for the caption reserve 38, leaving 200 - 38 = 162. Down, a
    // caption at the side takes no height, so just the insets 2 + 4 count: 50 - 6 = 44.
    XDesign_DrawField e = element(200, 50, 2, 3, 4, 5);
    e.place.maxW = 500;
    e.place.minW = 20;
    e.place.maxH = 80;
    e.place.minH = 10;
    e.place.x = 7; // untouched before layout
    addCaption(e, XDesign_CaptionLeft, 30);
    RegionSet r;
    XDesign_Point room(300, 400);
    r.precalculate(e, room);
    EXPECT_EQ(r.box.w, 200);
    EXPECT_EQ(r.box.h, 50);
    // With both sizes fixed the limits have nothing left to bound, so they come out as 0 although
    // the element sets all four.
    EXPECT_EQ(r.box.maxW, 0);
    EXPECT_EQ(r.box.minW, 0);
    EXPECT_EQ(r.box.maxH, 0);
    EXPECT_EQ(r.box.minH, 0);
    EXPECT_EQ(r.box.x, 0);
    EXPECT_FLOAT_EQ(r.horizontalReserve, 38);
    EXPECT_FLOAT_EQ(r.verticalReserve, 6);
    EXPECT_FLOAT_EQ(r.content.w, 162);
    EXPECT_FLOAT_EQ(r.content.h, 44);
    EXPECT_EQ(r.content.maxW, 0);
}

TEST(RegionSet, GrowableBoxCarriesLimitsLessReserve)
{
    struct Case {
        float maxW, minW;
        float roomW;
        float wantBoxMaxW, wantContentMaxW, wantContentMinW;
    };
    // Horizontal reserve 10 throughout.
    const Case cases[] = {
        {100, 0, 300, 100, 90, 0},  // fits the room: carried over less the reserve
        {10, 0, 300, 10, 0, 0},     // below reserve + 0.0001: none
        {500, 0, 300, 300, 290, 0}, // above the room: the room's width
        {0, 0, 300, 300, 290, 0},   // none: the room's width
        {100, 40, 300, 100, 90, 30},
        {100, 5, 300, 100, 90, 0},
    };
    for (const Case& c : cases) {
        // A width and height of 0 make the box growable. The minimum is reduced by the same
        // reserve but stops at 0: 40 - 10 = 30, while 5 - 10 gives 0.
        XDesign_DrawField e = element(0, 0, 0, 4, 0, 6);
        e.place.maxW = c.maxW;
        e.place.minW = c.minW;
        RegionSet r;
        XDesign_Point room(c.roomW, 1000);
        r.precalculate(e, room);
        EXPECT_FLOAT_EQ(r.box.maxW, c.wantBoxMaxW) << c.maxW;
        EXPECT_FLOAT_EQ(r.content.maxW, c.wantContentMaxW) << c.maxW;
        EXPECT_FLOAT_EQ(r.content.minW, c.wantContentMinW) << c.minW;
        // The content size stays open until layout. Without a height limit or vertical insets the
        // content may use the room's full height.
        EXPECT_EQ(r.content.w, 0);
        EXPECT_EQ(r.content.h, 0);
        EXPECT_FLOAT_EQ(r.content.maxH, 1000);
    }
}

TEST(RegionSet, CaptionReserveBySideAndPresence)
{
    struct Case {
        int placement;
        float reserve;
        int presence;
        float wantH, wantV;
    };
    // Insets 1/2/3/4 give 6 horizontally and 4 vertically.
    const Case cases[] = {
        {XDesign_CaptionLeft, 20, XDesign_PresenceVisible, 26, 4},
        {XDesign_CaptionRight, 20, XDesign_PresenceInvisible, 26, 4},
        {XDesign_CaptionTop, 20, XDesign_PresenceVisible, 6, 24},
        {XDesign_CaptionBottom, 20, XDesign_PresenceVisible, 6, 24},
        {XDesign_CaptionInline, 20, XDesign_PresenceVisible, 6, 4},
        {XDesign_CaptionLeft, 20, XDesign_PresenceHidden, 6, 4},
        {XDesign_CaptionTop, 0, XDesign_PresenceVisible, 6, 4},
    };
    for (const Case& c : cases) {
        // A caption at the side adds to the width, 4 + 2 + 20 = 26, one above or below to the
        // height, 1 + 3 + 20 = 24. An invisible caption still takes its space; a hidden one, an
        // inline one or one without a reserve takes none.
        XDesign_DrawField e = element(100, 100, 1, 2, 3, 4);
        addCaption(e, c.placement, c.reserve, c.presence);
        RegionSet r;
        XDesign_Point room(500, 500);
        r.precalculate(e, room);
        EXPECT_FLOAT_EQ(r.horizontalReserve, c.wantH) << c.placement << "/" << c.presence;
        EXPECT_FLOAT_EQ(r.verticalReserve, c.wantV) << c.placement << "/" << c.presence;
    }
}

// Vertical positions run down from the top of the box to the lower edge of a region. With the
// caption on top it ends at 2 + 10 = 12, the content at 12 + 40 = 52 and the box at 52 + 4 = 56.
// On the right the caption starts behind the content, at 5 + 100 = 105.
TEST(RegionSet, PostcalculatePlacesContentAndCaption)
{
    struct Case {
        int placement;
        float reserve;
        int presence;
        // expected box size, content position, caption box
        float boxW, boxH, contentX, contentY, capX, capY, capW, capH;
    };
    // Insets top 2, right 3, bottom 4, left 5; laid-out content 100 x 40.
    const Case cases[] = {
        {XDesign_CaptionTop, 10, XDesign_PresenceVisible, 108, 56, 5, 52, 5, 12, 100, 10},
        {XDesign_CaptionBottom, 10, XDesign_PresenceVisible, 108, 56, 5, 42, 5, 52, 100, 10},
        {XDesign_CaptionLeft, 10, XDesign_PresenceVisible, 118, 46, 15, 42, 5, 42, 10, 40},
        {XDesign_CaptionRight, 10, XDesign_PresenceVisible, 118, 46, 5, 42, 105, 42, 10, 40},
        {XDesign_CaptionInline, 10, XDesign_PresenceVisible, 108, 46, 5, 42, 0, 0, 0, 0},
        {XDesign_CaptionTop, 10, XDesign_PresenceHidden, 108, 46, 5, 42, 0, 0, 0, 0},
        {XDesign_CaptionLeft, 0, XDesign_PresenceVisible, 108, 46, 5, 42, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        XDesign_DrawField e = element(0, 0, 2, 3, 4, 5);
        e.place.x = 11;
        e.place.y = 13;
        e.place.rotate = 90;
        e.place.anchorType = XDesign_AnchorMiddleCenter;
        e.place.minH = 7;
        addCaption(e, c.placement, c.reserve, c.presence);
        RegionSet r;
        XDesign_Point room(500, 500);
        r.precalculate(e, room);
        r.content.w = 100;
        r.content.h = 40;
        XDesign_Point size;
        r.postcalculate(e, size);
        const std::string where = std::to_string(c.placement) + "/" + std::to_string(c.presence);
        EXPECT_FLOAT_EQ(size.x, c.boxW) << where;
        EXPECT_FLOAT_EQ(size.y, c.boxH) << where;
        EXPECT_FLOAT_EQ(r.box.w, c.boxW) << where;
        EXPECT_EQ(r.box.x, 11);
        EXPECT_EQ(r.box.y, 13);
        EXPECT_EQ(r.box.rotate, 90);
        EXPECT_EQ(r.box.anchorType, XDesign_AnchorMiddleCenter);
        // precalculate took the room's width as the upper limit, since the element has none. Now
        // that the size is final, no upper limit may remain.
        EXPECT_EQ(r.box.maxW, 0);
        EXPECT_EQ(r.box.maxH, 0);
        EXPECT_EQ(r.box.minH, 7) << "the lower height limit stays";
        EXPECT_EQ(r.content.anchorType, XDesign_AnchorBottomLeft);
        EXPECT_FLOAT_EQ(r.content.x, c.contentX) << where;
        EXPECT_FLOAT_EQ(r.content.y, c.contentY) << where;
        EXPECT_FLOAT_EQ(r.caption.x, c.capX) << where;
        EXPECT_FLOAT_EQ(r.caption.y, c.capY) << where;
        EXPECT_FLOAT_EQ(r.caption.w, c.capW) << where;
        EXPECT_FLOAT_EQ(r.caption.h, c.capH) << where;
        // An inline caption counts as captioned here: its anchor is set although its box stays 0.
        const bool captioned = c.presence != XDesign_PresenceHidden && c.reserve > 0;
        EXPECT_EQ(r.caption.anchorType, captioned ? XDesign_AnchorBottomLeft : XDesign_AnchorTopLeft) << where;
    }
}

TEST(RegionSet, InsetsLargerThanFixedBoxPassNegativeContent)
{
    XDesign_DrawField e = element(10, 10, 8, 8, 8, 8);
    RegionSet r;
    XDesign_Point room(100, 100);
    r.precalculate(e, room);
    // 10 - 8 - 8 = -6. A fixed size is not clamped to 0, unlike the limits of a growable box, so
    // users of the content size must expect negative values.
    EXPECT_FLOAT_EQ(r.content.w, -6);
    EXPECT_FLOAT_EQ(r.content.h, -6);
}
