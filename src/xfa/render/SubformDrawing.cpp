/*
 * Measures and draws sub-forms, nested ones by recursion. applyBasis makes one pass, either
 * measuring or drawing; applySubform and applyBasisWithSimulation decide which passes are needed
 * and hand the same working place to both, so that the size measured for a growing sub-form is
 * there when it is drawn. A drawing pass paints in a fixed order: lower overlay elements, the
 * sub-form's own content, upper overlay elements, debug frame. Static parts may be drawn once into
 * a template, which later placements find through the output file's template list.
 */
#include "xfa/render/SubformDrawing.h"

#include "core/StringC.h"
#include "outdoc/BVField.h"
#include "pdfout/DesignElementList.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "xfa/elements/XDesign_Border.h"
#include "xfa/elements/XDesign_KeepMargin.h"
#include "xfa/elements/XDesign_Presence.h"
#include "xfa/render/FieldDrawing.h"
#include "xfa/render/PageBackgrounds.h"
#include "xfa/render/PageComposer.h"
#include "xfa/render/RenderKinds.h"
#include "xfa/render/StaticImages.h"
#include "xfa/render/VolumeLinkListC.h"
#include "xfa/template/XDesign_Child.h"
#include "xfa/template/XDesign_DrawField.h"
#include "xfa/template/XDesign_PageSubform.h"

#include <algorithm>
#include <memory>

namespace {

// The template handle of a sub-form whose static parts are drawn directly at every placement.
constexpr int kDirectFrame = -3;

// Such a draw looks the same at each placement, which is what allows it to go into a shared
// template.
bool isStaticDraw(const XDesign_DrawField& draw)
{
    return draw.containedFields.count() == 0 && !draw.dynamic;
}

// The static parts of a sub-form (its frame and the draws that depend on no data) go into a
// template made once per output file and placed at every later placement under the sub-form's
// reference name. The handle: a template, or -3 when they are drawn directly every time.
int staticPartTemplate(XDesign_PageSubform& subform, PDFFileC& file, XDesign_Place& place,
                       const XDesign_Point& innerAvailable, bool simulate, float& margin)
{
    constexpr int kDirect = kDirectFrame;
    constexpr int kMargin = 20;
    margin = 0;
    // Sub-forms made up while drawing (stand-ins of TransPromo rows) have no reference name: they
    // must never share a template with one another.
    if (subform.refName.is_null())
        return kDirect;
    TemplateLinkC* link = file.templates.Find(subform.refName);
    // Records the decision for this output file, in the existing entry if there is one, and passes
    // the margin out, which the caller needs to place the template.
    auto remember = [&](int handle, int offset) {
        if (link != nullptr)
            link->set(subform.refName, handle, offset);
        else
            file.templates.AddAsPointer(std::make_unique<TemplateLinkC>(subform.refName, handle, offset));
        margin = static_cast<float>(offset);
        return handle;
    };
    // -1 marks an entry without a decision. Any other handle, also the one for direct drawing, is
    // final and returned as it is.
    if (link != nullptr && link->template_handle != -1) {
        margin = static_cast<float>(link->offset);
        return link->template_handle;
    }
    // The setting and the growth test count only when there is no entry yet; an undecided entry
    // goes straight to the search for a suitable draw.
    if (link == nullptr && (!file.static_parts_as_templates || subform.place.isSizeAble()))
        return remember(kDirect, 0);

    bool candidate = false;
    // One visible static draw of fixed size is enough to make a template worthwhile; a frame alone
    // is not.
    for (int i = 0; i < subform.children.count() && !candidate; ++i) {
        const XDesign_DrawField* draw = subform.children[i].getAsDrawField();
        candidate = draw != nullptr && isStaticDraw(*draw) && !draw->place.isSizeAble() &&
                    draw->presence == XDesign_PresenceVisible;
    }
    if (!candidate || simulate)
        return remember(kDirect, 0);

    // A template clips at its edges, so 20 points are added on each side for border lines and
    // content reaching over the box. A place of 200 by 100 gives a template of 240 by 140.
    const int handle = file.begin_template(place.w + 2 * kMargin, place.h + 2 * kMargin);
    // A failure while drawing into the template leaves the page open for the caller's clean-up.
    struct TemplateEnd
    {
        PDFFileC& file;
        bool done = false;
        ~TemplateEnd()
        {
            if (done)
                return;
            // The failure that unwinds is the one reported; a second one of the kit adds nothing.
            try {
                // An exception leaving the destructor during unwinding would end the program.
                file.end_template();
            } catch (...) {
            }
        }
    } ending{file};
    // The template has its own coordinates, in which the box's lower left corner lies at (20, 20).
    XDesign_Point local(kMargin, kMargin);
    if (subform.border && subform.border->isToBear())
        subform.border->apply(file, local.x, local.y, place.w, place.h);
    // The full height is passed as the parent height below, so the origin moves down by the top
    // inset instead of up by the bottom one. The upper edge comes out the same: with height 100,
    // top 10 and bottom 5, both -10 + 100 and 5 + 85 give 90.
    local.add(subform.margin.leftInset, -subform.margin.topInset);
    for (int i = 0; i < subform.children.count(); ++i) {
        XDesign_DrawField* draw = subform.children[i].getAsDrawField();
        if (draw == nullptr || !isStaticDraw(*draw) || draw->presence != XDesign_PresenceVisible)
            continue;
        if (draw->kind == XDesign_KindTextDraw || draw->kind == XDesign_KindRichTextDraw)
            applyStaticText(*draw, file, place.h, local, innerAvailable, false);
        else
            applyStaticPart(*draw, file, place.h, local, innerAvailable, false);
    }
    // Set before the call, so that the destructor does not end the template a second time if this
    // call throws.
    ending.done = true;
    file.end_template();
    return remember(handle, kMargin);
}

} // namespace

XDesign_Point applyBasis(XDesign_PageSubform& subform, PDFFileC& file, BVFieldList& pageFields,
                         BVFieldList& ownFields, const StringC& design, XDesign_Place& place,
                         const XDesign_Point& origin, const XDesign_Point& available, bool simulate,
                         FieldContentAssociationListC& content, ListT<TP_ResourceResultC>& results,
                         bool front)
{
    // Hidden sub-forms and the two flowing layouts are not handled here and take no space.
    if (subform.presence != XDesign_PresenceVisible || subform.layout == XDesign_LayoutLrTb ||
        subform.layout == XDesign_LayoutRlTb)
        return {};

    const XDesign_Margin& margin = subform.margin;
    const float t = margin.topInset, r = margin.rightInset, b = margin.bottomInset, l = margin.leftInset;
    const float innerHeight = place.h - t - b;
    const XDesign_Point innerOrigin(origin.x + l, origin.y + b);
    // The limits come from the sub-form's own place, because the working place carries none; the
    // margins are then taken off to get the children's room.
    XDesign_Point innerAvailable = subform.place.calculateInternalBox(available);
    innerAvailable.add(-(l + r), -(t + b));

    DesignElementList elements;
    elements.set(design);
    const bool drawElements = elements.count() > 0 && !simulate;
    if (drawElements) {
        // Later painting covers earlier painting, so the bottom elements come first, then the
        // unsigned ones, and those on top only after the content.
        applyDesignElements(subform, file, results, pageFields, ownFields, elements, false, true, false,
                            false, origin, front);
        applyDesignElements(subform, file, results, pageFields, ownFields, elements, false, false, false,
                            false, origin, front);
    }

    XDesign_Point total;
    switch (subform.basisType) {
    // A background keeps the sub-form's own size: a measuring run makes no kit call, so that a
    // foreign page is imported once, by the drawing run.
    case XDesign_BasisImportedPDF:
        if (!simulate)
            applyBasisIPDF(subform, file, origin);
        break;
    case XDesign_BasisImportedTIFF:
        if (!simulate)
            applyBasisITIFF(subform, file, origin);
        break;
    case XDesign_BasisPDFDesign:
        if (!simulate)
            applyBasisPDI(subform, file, false, 1.0f, origin);
        break;
    case XDesign_BasisImage:
        if (!simulate)
            applyBasisIMAGE(subform, file, origin);
        break;
    case XDesign_BasisXFT:
    case XDesign_BasisXDP: {
        // Every picture is loaded before anything is drawn and its document stays open until the
        // sub-form is finished.
        StaticImagePins images(file);
        if (!simulate)
            for (int i = 0; i < subform.children.count(); ++i)
                if (XDesign_DrawField* element = subform.children[i].getAsDrawField();
                    element != nullptr && element->kind == XDesign_KindImageDraw)
                    images.load(*element);
        float templateMargin = 0;
        const int handle =
            staticPartTemplate(subform, file, place, innerAvailable, simulate, templateMargin);
        // The template's box starts 20 points inside it, so an origin of 72 is placed at 52 and
        // the box lands at 72 again. The frame is already in the template; only without one is it
        // drawn here.
        if (!simulate && handle >= 0)
            file.getAdapter().place_template(handle, origin.x - templateMargin, origin.y - templateMargin, u"");
        else if (!simulate && handle == kDirectFrame && subform.border && subform.border->isToBear())
            subform.border->apply(file, origin.x, origin.y, place.w, place.h);
        // The links have one slot per child at the child's own index, and must be filled before
        // the loop below reads them.
        VolumeLinkListC links(subform.children.count());
        bindValues(subform, pageFields, ownFields, links);

        XDesign_Point extent;
        for (int i = 0; i < subform.children.count(); ++i) {
            XDesign_Child& child = subform.children[i];
            if (XDesign_DrawField* element = child.getAsDrawField()) {
                if (handle >= 0 && isStaticDraw(*element))
                    continue; // drawn into the template
                const StringC* linked = links[i].isDefined() ? &links[i].get() : nullptr;
                XDesign_Point childExtent = applyDrawField(*element, file, innerHeight, linked, pageFields, ownFields,
                                                           results, innerOrigin, innerAvailable, simulate, content);
                // Extents are lower right corners, so the larger value counts on each axis:
                // children ending at (100, 40) and (80, 60) give (100, 60).
                extent.set(std::max(extent.x, childExtent.x), std::max(extent.y, childExtent.y));
            } else if (XDesign_PageSubform* nested = child.getAsPageSubform()) {
                if (!nested->isSubform)
                    continue;
                // Overlay elements belong to the outer sub-form only; nested ones get an empty
                // design text.
                StringC noDesign;
                XDesign_Point childExtent =
                    applySubform(*nested, file, innerHeight, pageFields, ownFields, noDesign, innerOrigin,
                                 innerAvailable, simulate, content, results, front);
                extent.set(std::max(extent.x, childExtent.x), std::max(extent.y, childExtent.y));
            }
        }
        total = extent;
        // The children were measured inside the margins, so these are added back before the
        // working place takes its size: (100, 60) with margins of 5 all round gives (110, 70).
        total.add(l + r, t + b);
        place.calculateSize(total);
        break;
    }
    default:
        break;
    }

    if (drawElements)
        applyDesignElements(subform, file, results, pageFields, ownFields, elements, true, false, false,
                            false, origin, front);
    // Comes last so that the frame lies over the content and shows the size as just calculated.
    if (PDFOutputRun.debugPDF && !simulate)
        file.drawDebugInformations(origin.x, origin.y, place.w, place.h, kDebugSubformColour.red,
                                   kDebugSubformColour.green, kDebugSubformColour.blue, subform.refName);
    return place.calculateExternalBox(total);
}

namespace
{

// A fresh working place at the sub-form's own position and size, without its limits.
XDesign_Place workingPlaceOf(const XDesign_PageSubform& subform)
{
    // Working on a copy keeps the measured size out of the design, so the next placement of the
    // same sub-form starts from its original values.
    XDesign_Place place;
    place.x = subform.place.x;
    place.y = subform.place.y;
    place.w = subform.place.w;
    place.h = subform.place.h;
    return place;
}

} // namespace

XDesign_Point applySubform(XDesign_PageSubform& subform, PDFFileC& file, const float& parentHeight,
                           BVFieldList& pageFields, BVFieldList& ownFields, const StringC& design,
                           const XDesign_Point& origin, const XDesign_Point& available, bool simulate,
                           FieldContentAssociationListC& content, ListT<TP_ResourceResultC>& results,
                           bool front)
{
    if (subform.presence != XDesign_PresenceVisible)
        return {};
    XDesign_Place place = workingPlaceOf(subform);
    if (simulate)
        return applyBasis(subform, file, pageFields, ownFields, design, place, origin, available, true,
                          content, results, front);

    // A growing sub-form is measured first, since its size must be known before the place is
    // prepared for drawing. One of fixed size needs only the drawing pass.
    XDesign_Point extent;
    if (subform.place.isSizeAble())
        extent = applyBasis(subform, file, pageFields, ownFields, design, place, origin, available, true,
                            content, results, front);
    float frameHeight = parentHeight;
    XDesign_Point at;
    // Works out the origin `at` for the drawing pass and must be paired with ResetFromDraw once
    // that pass is done.
    place.PrepareForDraw(file, frameHeight, origin, at);
    applyBasis(subform, file, pageFields, ownFields, design, place, at, available, false, content, results,
               front);
    place.ResetFromDraw(file);
    return extent;
}

// Differs from applySubform in drawing directly at `origin`, without preparing the place for the
// sub-form's own position, and in returning the extent of the drawing pass.
XDesign_Point applyBasisWithSimulation(XDesign_PageSubform& subform, PDFFileC& file, BVFieldList& pageFields,
                                       BVFieldList& ownFields, const StringC& design,
                                       const XDesign_Point& origin, const XDesign_Point& available,
                                       bool simulate, FieldContentAssociationListC& content,
                                       ListT<TP_ResourceResultC>& results, bool front)
{
    XDesign_Place place = workingPlaceOf(subform);
    if (simulate)
        return applyBasis(subform, file, pageFields, ownFields, design, place, origin, available, true,
                          content, results, front);
    // Run only for its effect on `place`; the extent returned is that of the pass below.
    if (subform.place.isSizeAble())
        applyBasis(subform, file, pageFields, ownFields, design, place, origin, available, true, content,
                   results, front);
    return applyBasis(subform, file, pageFields, ownFields, design, place, origin, available, false, content,
                      results, front);
}
