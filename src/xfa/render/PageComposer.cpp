/*
 * Composes one output page in layers, later drawing covering earlier: design elements below, the
 * page's own sub-form, its content areas, then design elements on top. On the way applyPage
 * changes the kit's coordinate system twice, for the page's rotation and for the gutter shift of a
 * back side, and undoes both in reverse order. An element's anchor decides in which of these
 * systems it is drawn. applyDesignElements runs once per layer over the same filtered list and
 * takes the elements whose flags and anchor match. When debugPDF is on, debugBookmarks first
 * writes the page's data as bookmarks.
 */
#include "xfa/render/PageComposer.h"

#include "xfa/render/PageBackgrounds.h"

#include "config/PDFSettingsC.h"
#include "core/EventLogExceptionC.h"
#include "core/StringC.h"
#include "outdoc/BVDocPage.h"
#include "pdfout/DesignElementList.h"
#include "pdfout/PDFDesignPages.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "text/FieldContentAssociationListC.h"
#include "xfa/render/RenderCalls.h"
#include "xfa/render/RenderKinds.h"
#include "xfa/render/SubformDrawing.h"
#include "xfa/render/TransPromoPlacement.h"
#include "xfa/template/XDesign_Child.h"
#include "xfa/template/XDesign_ContentArea.h"
#include "xfa/template/XDesign_DrawField.h"
#include "xfa/template/XDesign_FormFile.h"
#include "xfa/template/XDesign_FormFileList.h"
#include "xfa/template/XDesign_PageSubform.h"

#include <algorithm>

namespace {

StringC number(int value)
{
    return StringC(value, 10);
}

// The debug bookmarks of a page; the handle of "Floating" (0 when none is made).
int debugBookmarks(XDesign_PageSubform& subform, PDFFileC& file, BVDocPage& page, const StringC& design,
                   bool backPage, const StringC& frontPage, bool front, bool doArchive)
{
    const int pageNo = file.page_count;
    const StringC none;
    // The parent of the page's other entries. `front` is the strict test made in applyPage, so the
    // title can differ from what backPage alone would suggest.
    int sheet = bookmark(file, StringC(front ? u"Sheet" : u"Back Page of Sheet"),
                         page.SheetNo == 0 ? StringC(u"not counted") : number(page.SheetNo),
                         file.document_bookmark, pageNo);

    // The part from '#' on is cut off: "Letter#3" is shown as "Letter". Without a '#' the index is
    // negative and the name stays whole.
    StringC form(subform.refName);
    int hash = form.find(u'#');
    if (hash >= 0)
        form = StringC(form.wc_str(), form.wc_str() + hash);
    bookmark(file, StringC(u"Form"), form, sheet, pageNo);
    // One leading '$' is dropped, so "$2" is shown as "2". The is_used test comes first because an
    // empty name has no character 0 to look at.
    StringC formPage(subform.name);
    if (formPage.is_used() && formPage[0] == u'$')
        formPage = StringC(formPage.wc_str() + 1, formPage.wc_str() + formPage.length());
    bookmark(file, StringC(u"FormPage"), formPage, sheet, pageNo);
    bookmark(file, StringC(u"WorkItem"), page.WorkItemName, sheet, pageNo);
    bookmark(file, StringC(u"FrontPage"), frontPage, sheet, pageNo);
    if (backPage)
        bookmark(file, StringC(u"isBackpage"), none, sheet, pageNo);
    if (design.is_used())
        bookmark(file, StringC(u"Design"), design, sheet, pageNo);

    // Depends on the text of frontPage alone, not on backPage or `front`.
    if (frontPage == StringC(u"1")) {
        const MaterialC& material = page.Material;
        int entry = bookmark(file, StringC(u"Material"), none, sheet, pageNo);
        if (material.Description.is_used())
            bookmark(file, StringC(u"Description"), material.Description, entry, pageNo);
        if (material.Tray.is_used())
            bookmark(file, StringC(u"Tray"), material.Tray, entry, pageNo);
        if (material.MaterialID.is_used())
            bookmark(file, StringC(u"MaterialID"), material.MaterialID, entry, pageNo);
        if (material.No > 1)
            bookmark(file, StringC(u"No"), number(material.No), entry, pageNo);
        if (material.Format.is_used())
            bookmark(file, StringC(u"Format"), material.Format, entry, pageNo);
        bookmark(file, StringC(u"Dimension"), material.GetDimension(), entry, pageNo);
        // Other fold types get no entry, while the number of layers is written in any case.
        if (material.FoldType == 1)
            bookmark(file, StringC(u"FoldType"), StringC(u"isFolded"), entry, pageNo);
        else if (material.FoldType == 2)
            bookmark(file, StringC(u"FoldType"), StringC(u"isFoldable"), entry, pageNo);
        else if (material.FoldType == 0)
            bookmark(file, StringC(u"FoldType"), StringC(u"doNotFold"), entry, pageNo);
        bookmark(file, StringC(u"FoldLayers"), number(material.FoldLayers), entry, pageNo);

        // Any value other than 1, 2 and -1, including 0, is shown as "on".
        const char16_t* duplex = page.Duplex == 1    ? u"long"
                                 : page.Duplex == 2  ? u"short"
                                 : page.Duplex == -1 ? u"off"
                                                     : u"on";
        bookmark(file, StringC(u"Duplex"), StringC(duplex), sheet, pageNo);
        // The table holds references into `page`, not copies, so it must not be used beyond the
        // life of that page.
        const struct
        {
            const char16_t* title;
            const StringC& value;
        } used[] = {{u"Intray", page.Intray},
                    {u"Outtray", page.Outtray},
                    {u"Finishing", page.Finishing},
                    {u"Papertype", page.PaperType},
                    {u"Pagedescriptor", page.PageDescriptor},
                    {u"Rabbettype", page.RabbetType},
                    {u"Label", page.Label}};
        for (const auto& entry_ : used)
            if (entry_.value.is_used())
                bookmark(file, StringC(entry_.title), entry_.value, sheet, pageNo);
    }

    // applyPage fills no content areas on a back page, so no Floating handle is needed there and 0
    // is enough.
    if (backPage)
        return 0;
    if (page.ArchivInfo.count() > 0) {
        int archive = bookmark(file, StringC(u"ArchiveIndex:"), none, sheet, pageNo);
        for (int i = 0; i < page.ArchivInfo.count(); ++i)
            bookmark(file, page.ArchivInfo[i].Name, page.ArchivInfo[i].Value, archive, pageNo);
    }
    if (doArchive)
        bookmark(file, StringC(u"doArchive"), StringC(u"1"), sheet, pageNo);
    int globals = bookmark(file, StringC(u"Globals"), none, sheet, pageNo);
    for (int i = 0; i < page.Fields.count(); ++i)
        bookmark(file, page.Fields[i].Name, page.Fields[i].Value, globals, pageNo);
    return bookmark(file, StringC(u"Floating"), none, sheet, pageNo);
}

// The gutter shift of a back side, by binding and orientation; (0, 0) when there is none.
XDesign_Point gutterShift(const XDesign_PageSubform& subform, const BVDocPage& page, int duplex)
{
    const float g = page.Gutter;
    // Only a page whose FrontPage is 0 is shifted. Gutters up to 0.001 count as none.
    if (!(g > 0.001f) || page.FrontPage != 0)
        return {};
    const bool portrait = subform.place.h > subform.place.w;
    // The two duplex values swap the axis. With a gutter of 14, a 595 x 842 page moves by (-14, 0)
    // for duplex 1 and by (0, 14) for duplex 2; an 842 x 595 page does the opposite. A square page
    // counts as landscape.
    if (duplex == 1)
        return portrait ? XDesign_Point(-g, 0) : XDesign_Point(0, g);
    if (duplex == 2)
        return portrait ? XDesign_Point(0, g) : XDesign_Point(-g, 0);
    return {};
}

} // namespace

void applyPage(XDesign_PageSubform& subform, PDFFileC& file, BVDocPage& page, const StringC& design,
               bool backPage, const StringC& frontPage, const XDesign_Point& offset, bool nestedContentPages,
               int duplex)
{
    // All three conditions must hold. A page with FrontPage set but a frontPage text of "2" is
    // treated as not front, and its design elements are filtered accordingly.
    const bool front = !backPage && page.FrontPage != 0 && frontPage == StringC(u"1");
    PDFlibAdapter& kit = file.getAdapter();

    int floating = 0;
    if (PDFOutputRun.debugPDF)
        floating = debugBookmarks(subform, file, page, design, backPage, frontPage, front, page.DoArchive);

    DesignElementList elements;
    elements.set(design);
    if (front)
        elements.killBackPagePageDesigns();
    else
        elements.killFrontPageDesigns();
    elements.killNotPageNoDesign(file.page_count);
    // Taken after the side and page-number filters, so a design whose elements were all removed
    // skips the passes guarded by it.
    const bool any = elements.count() > 0;

    ListT<TP_ResourceResultC>& results = page.TPResults;

    // ORIGIN elements sit on the physical page: for a page turned by 90 degrees on a stand-in of
    // the turned size.
    const int rotation = subform.rotation;
    const float w = subform.place.w;
    const float h = subform.place.h;
    auto originElements = [&](bool onTop, bool atBottom) {
        if (rotation == 90 || rotation == -90) {
            XDesign_PageSubform turned;
            turned.place.w = page.DimH;
            turned.place.h = page.DimW;
            // Without usable page dimensions the sub-form's own sides are swapped instead: 842 x
            // 595 gives 595 x 842.
            if (page.DimH < 0.001f || page.DimW < 0.001f) {
                turned.place.w = h;
                turned.place.h = w;
            }
            applyDesignElements(turned, file, results, page.Fields, EmptyBVFieldList, elements, onTop, atBottom, true,
                                false, offset, front);
        } else
            applyDesignElements(subform, file, results, page.Fields, EmptyBVFieldList, elements, onTop, atBottom,
                                true, false, offset, front);
    };

    // Has to run before the rotation, while the system is still that of the physical page. The
    // atBottom elements come first and so lie under the others.
    originElements(false, true);
    originElements(false, false);

    // The turn is about the lower-left corner and would move the sub-form off the page; the shift,
    // made in turned axes, brings it back. With w 842, h 595 and rotation 90, (0, -595) puts the
    // origin at (595, 0) of the physical page, and the sub-form covers 595 x 842.
    if (rotation != 0) {
        kit.rotate(rotation);
        if (rotation == 90)
            kit.translate(0, -h);
        else if (rotation == 180)
            kit.translate(-w, -h);
        else if (rotation == -90)
            kit.translate(-w, 0);
    }
    // ROOT elements follow the rotation but not the gutter, so they must come before the shift.
    if (any) {
        applyDesignElements(subform, file, results, page.Fields, EmptyBVFieldList, elements, false, true, false, true,
                            offset, front);
        applyDesignElements(subform, file, results, page.Fields, EmptyBVFieldList, elements, false, false, false,
                            true, offset, front);
    }
    const XDesign_Point shift = gutterShift(subform, page, duplex);
    const bool shifted = shift.x != 0 || shift.y != 0;
    // From here to the matching translate below, everything drawn moves with the gutter: the other
    // design elements, the sub-form and the content.
    if (shifted)
        kit.translate(shift.x, shift.y);
    if (any) {
        applyDesignElements(subform, file, results, page.Fields, EmptyBVFieldList, elements, false, true, false,
                            false, offset, front);
        applyDesignElements(subform, file, results, page.Fields, EmptyBVFieldList, elements, false, false, false,
                            false, offset, front);
    }

    // Needs both names. It is not tied to backPage, so a back page can have its sub-form drawn
    // too, over the lower design elements and under the content.
    if (page.MDFFileName.is_used() && page.PageName.is_used())
        applyBasisWithSimulation(subform, file, page.Fields, EmptyBVFieldList, OPDFNIXs, offset, XDesign_Point(w, h),
                                 false, NIX_FCAL, results, front);

    if (!backPage) {
        if (page.ContentPages.count() > 0) {
            // ContentPages entry j goes into content area j, so this check keeps the loop below
            // within the list of areas.
            if (page.ContentPages.count() > subform.contentAreas.count())
                throw EventLogExceptionC(
                    -12002, StringC(u"on page '%1%' are more content areas needed as exists"),
                    StringC(u"Auf der Seite '%1%' werden mehr ContentAreas benoetigt als "
                            u"vorhanden sind"),
                    subform.refName, StringC(), StringC(), StringC());
            for (int j = 0; j < page.ContentPages.count(); ++j)
                if (page.ContentPages[j].WorkItemName.is_used())
                    ::applyPage(subform.contentAreas[j], file, h, page, j, floating, offset, nestedContentPages);
        } else {
            // Stops at the shorter of the two lists, so surplus areas on either side are left out
            // without an error, unlike the content pages above.
            for (int i = 0; i < subform.contentAreas.count() && i < page.ContentAreas.count(); ++i)
                apply(subform.contentAreas[i], file, h, page, i, floating, offset, front);
        }
        applyTransPromoLayoutAreas(subform, file, page.TPContents, page.Fields, offset);
    }

    // Drawn after the content so that it covers it, and before the shift is undone so that it
    // keeps the gutter.
    if (any)
        applyDesignElements(subform, file, results, page.Fields, EmptyBVFieldList, elements, true, false, false,
                            false, offset, front);
    if (shifted)
        kit.translate(-shift.x, -shift.y);
    // The on-top ROOT elements wait until the shift is gone but still need the rotation, the
    // mirror image of the order below the content.
    if (any)
        applyDesignElements(subform, file, results, page.Fields, EmptyBVFieldList, elements, true, false, false, true,
                            offset, front);
    // The translate must come before the turn back, since its values are in turned axes; the other
    // way round the origin would end up elsewhere.
    if (rotation != 0) {
        if (rotation == 90)
            kit.translate(0, h);
        else if (rotation == 180)
            kit.translate(w, h);
        else if (rotation == -90)
            kit.translate(w, 0);
        kit.rotate(-rotation);
    }
    // Drawn last, in the restored system of the physical page, so these elements lie above
    // everything else.
    originElements(true, false);
}

void applyDesignElements(XDesign_PageSubform& subform, PDFFileC& file, ListT<TP_ResourceResultC>& results,
                         BVFieldList& pageFields, BVFieldList& ownFields, DesignElementList& elements,
                         bool onTop, bool atBottom, bool origin, bool root, const XDesign_Point& offset,
                         bool front)
{
    const StringC originName(u"ORIGIN");
    const StringC rootName(u"ROOT");
    const StringC nullName(u"NULL");
    for (int i = 0; i < elements.count(); ++i) {
        DesignElement& element = elements[i];
        if (element.pageSide == DesignElementFrontPages && !front)
            continue;
        if (element.pageSide == DesignElementBackPages && front)
            continue;
        // The four flags name one layer. An on-top element anchored at ROOT passes only in the
        // call with onTop and root true and atBottom and origin false, so it is not drawn twice.
        if (element.onTop != onTop || element.atBottom != atBottom)
            continue;
        if ((element.anchor == originName) != origin || (element.anchor == rootName) != root)
            continue;

        // x and y count from the upper-left corner, y downwards. A position of its own wins over
        // the anchor; an anchor that names no draw field leaves (0, 0), the upper-left corner.
        float x = 0, y = 0;
        if (element.hasPosition) {
            x = element.x;
            y = element.y;
        } else if (element.anchor.is_used() && !(element.anchor == nullName) &&
                   !(element.anchor == originName) && !(element.anchor == rootName)) {
            for (int c = 0; c < subform.children.count(); ++c) {
                XDesign_DrawField* child = subform.children[c].getAsDrawField();
                if (child != nullptr && child->name == element.anchor) {
                    x = child->place.x;
                    y = child->place.y;
                    // The first draw field of that name decides; later ones with the same name are
                    // not looked at.
                    break;
                }
            }
        }

        // An index outside the list leads to the shared empty form file instead of a read past the
        // end.
        XDesign_FormFile& designFile =
            file.current_design >= 0 && file.current_design < GlXDesign_FormFileList.count()
                ? GlXDesign_FormFileList[file.current_design]
                : EmptyFormFile;
        StringC name(element.subformReference);
        XDesign_PageSubform* overlay = designFile.getSubform(name, false);
        // A reference that the current design cannot resolve is passed over without a message.
        if (overlay == nullptr)
            continue;

        const float width = subform.place.w;
        const float height = subform.place.h;
        if (overlay->basisType == XDesign_BasisPDFDesign) {
            float W = overlay->place.w;
            float H = overlay->place.h;
            const float aw = width - x;
            const float ah = height - y;
            const bool fits = !(W > aw || H > ah);
            bool rotated = false;
            // Turned only if it does not fit as it is and its orientation differs from the page's.
            // An 842 x 595 overlay on a 595 x 842 page at (0, 0) becomes 595 x 842 and then fits
            // without shrinking.
            if (GlPDFSettings.autoRotate && !fits && ((W > H) != (width > height))) {
                std::swap(W, H);
                rotated = true;
            }
            float scale = 1.0f;
            if (GlPDFSettings.autoShrink && (W > aw || H > ah)) {
                // The smaller ratio keeps both sides within the free space. For 1190 x 1684 on a
                // free 595 x 842 both ratios are 0.5. Only H is scaled along, because only H is
                // needed for the position below.
                scale = std::min(aw / W, ah / H);
                H *= scale;
            }
            // Turns the distance from the top into the lower-left corner: height 842, y 100 and H
            // 200 give 542. The overlay's own place is unchanged by the swap, so applyBasisPDI
            // works out the direction of the turn from it.
            applyBasisPDI(*overlay, file, rotated, scale,
                          XDesign_Point(offset.x + x, offset.y + height - y - H));
            continue;
        }

        XDesign_Point available(width - x, height - y);
        if (GlPDFSettings.xdpEstimateXPositionOnCall)
            available.x -= overlay->place.x;
        XDesign_Place place;
        place.x = overlay->place.x;
        place.y = overlay->place.y;
        XDesign_Point size(overlay->place.w, overlay->place.h);
        // The first applyBasis call only measures, on a copy of the place; the size it finds is
        // used by the drawing call below.
        if (overlay->place.isSizeAble()) {
            // Measured with its own width and height, so that only what grows takes the content's size.
            XDesign_Place measured(place);
            measured.w = overlay->place.w;
            measured.h = overlay->place.h;
            applyBasis(*overlay, file, pageFields, ownFields, StringC(), measured, offset, available, true,
                       NIX_FCAL, results, front);
            size.set(measured.w, measured.h);
        }
        // Added only now: `available` already had overlay->place.x taken off, and adding it
        // earlier would have subtracted it twice.
        if (GlPDFSettings.xdpEstimateXPositionOnCall)
            x += overlay->place.x;
        place.w = size.x;
        place.h = size.y;
        // The measured height goes into y, so the upper edge stays put and growth goes downwards:
        // with height 842 and y 100, growing from 50 to 120 moves the lower edge from 692 to 622.
        applyBasis(*overlay, file, pageFields, ownFields, StringC(), place,
                   XDesign_Point(offset.x + x, offset.y + height - y - size.y), available, false, NIX_FCAL,
                   results, front);
    }
}
