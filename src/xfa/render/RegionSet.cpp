/*
 * Works out the regions of a box in two steps that share the stored reserves. The first step turns
 * the place's sizes and limits into those of the content; the second adds the same reserves back
 * to the laid-out content size. Both must therefore run on one object in this order, with the
 * caller writing the content's width and height in between. A size or limit of zero stands for
 * "not set".
 */
#include "xfa/render/RegionSet.h"

#include "xfa/elements/XDesign_Caption.h"
#include "xfa/elements/XDesign_Presence.h"
#include "xfa/template/XDesign_DrawField.h"

namespace {

// Below this a width or height grows with its content.
constexpr float growLimit = 0.0001f;

bool captionReserves(const XDesign_DrawField& element, float threshold)
{
    const XDesign_Caption* caption = element.caption.get();
    return caption != nullptr && caption->presence != XDesign_PresenceHidden && caption->reserve > threshold;
}

// The content's limit from the box's: only a limit that leaves room after the reserve carries over.
float limitLessReserve(float limit, float reserve)
{
    // With a reserve of 30, a limit of 100 becomes 70, while a limit of 30 becomes 0, the value of
    // an unset limit, and not a limit of no room.
    return limit >= reserve + growLimit ? limit - reserve : 0;
}

} // namespace

void RegionSet::precalculate(XDesign_DrawField& element, XDesign_Point& room)
{
    const XDesign_Place& place = element.place;
    box.w = place.w;
    box.h = place.h;
    box.maxW = place.maxW;
    box.maxH = place.maxH;
    box.minW = place.minW;
    box.minH = place.minH;

    // An unset maximum, or one beyond the room, becomes the room itself: with a room of 200, a
    // maximum of 0 gives 200 and one of 150 stays.
    if (box.maxW > room.x || box.maxW < growLimit)
        box.maxW = room.x;
    if (box.maxH > room.y || box.maxH < growLimit)
        box.maxH = room.y;
    // A fixed size needs no limits. This has to follow the capping above, which would otherwise
    // fill the maximum in again.
    if (box.w >= growLimit)
        box.minW = box.maxW = 0;
    if (box.h >= growLimit)
        box.minH = box.maxH = 0;

    const XDesign_Margin& margin = element.margin;
    horizontalReserve = margin.leftInset + margin.rightInset;
    verticalReserve = margin.topInset + margin.bottomInset;
    if (captionReserves(element, 0)) {
        switch (element.caption->placement) {
        case XDesign_CaptionLeft:
        case XDesign_CaptionRight:
            horizontalReserve += element.caption->reserve;
            break;
        case XDesign_CaptionTop:
        case XDesign_CaptionBottom:
            verticalReserve += element.caption->reserve;
            break;
        default: // inline: the caption runs in the content
            break;
        }
    }

    // A fixed width of 200 with insets of 5 and 5 and a left caption of 40 leaves 150 for the
    // content. A growing axis starts at 0 instead and carries only limits.
    content.w = box.w - horizontalReserve;
    content.h = box.h - verticalReserve;
    if (box.w < growLimit) {
        content.maxW = limitLessReserve(box.maxW, horizontalReserve);
        content.minW = limitLessReserve(box.minW, horizontalReserve);
        content.w = 0;
    }
    if (box.h < growLimit) {
        content.maxH = limitLessReserve(box.maxH, verticalReserve);
        content.minH = limitLessReserve(box.minH, verticalReserve);
        content.h = 0;
    }
}

void RegionSet::postcalculate(XDesign_DrawField& element, XDesign_Point& size)
{
    const XDesign_Place& place = element.place;
    box.x = place.x;
    box.y = place.y;
    box.rotate = place.rotate;
    box.anchorType = place.anchorType;
    box.maxH = 0;
    box.maxW = 0;
    box.minW = 0;

    // The reserves still include the caption, so a content width of 150 and a reserve of 50 give
    // the box 200 again.
    box.w = horizontalReserve + content.w;
    box.h = verticalReserve + content.h;

    const XDesign_Margin& margin = element.margin;
    content.anchorType = XDesign_AnchorBottomLeft;
    content.x = margin.leftInset;
    // Places are anchored at the bottom left but measured downwards, so y is the region's lower
    // edge.
    content.y = margin.topInset + content.h;

    if (captionReserves(element, growLimit)) {
        const float reserve = element.caption->reserve;
        caption.anchorType = XDesign_AnchorBottomLeft;
        switch (element.caption->placement) {
        case XDesign_CaptionTop:
            caption.w = box.w - margin.leftInset - margin.rightInset;
            caption.h = reserve;
            caption.x = margin.leftInset;
            caption.y = margin.topInset + reserve;
            // The caption pushes the content down: a top inset of 5, a reserve of 20 and a content
            // height of 30 put the caption's lower edge at 25 and the content's at 55.
            content.y += reserve;
            break;
        case XDesign_CaptionBottom:
            caption.w = box.w - margin.leftInset - margin.rightInset;
            caption.h = reserve;
            caption.x = margin.leftInset;
            caption.y = box.h - margin.bottomInset;
            break;
        case XDesign_CaptionLeft:
            caption.w = reserve;
            caption.h = box.h - margin.topInset - margin.bottomInset;
            caption.x = margin.leftInset;
            caption.y = margin.topInset + caption.h;
            content.x = margin.leftInset + reserve;
            break;
        case XDesign_CaptionRight:
            caption.w = reserve;
            caption.h = box.h - margin.topInset - margin.bottomInset;
            caption.x = margin.leftInset + content.w;
            caption.y = margin.topInset + caption.h;
            break;
        default: // inline: only the anchor
            break;
        }
    }

    size.set(box.w, box.h);
}
