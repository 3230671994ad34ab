// The content areas of a page: the output sub-forms the document layout flowed into an area,
// stacked from its top, and whole nested content pages drawn into an area. The layout fixed every
// size before; nothing here measures for the layout.
#include "xfa/render/RenderCalls.h"

#include "config/PDFSettingsC.h"
#include "core/EventLogExceptionC.h"
#include "core/StringC.h"
#include "outdoc/BVDocPage.h"
#include "pdfout/DesignElementList.h"
#include "pdfout/PDFDesignPages.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "text/FieldContentAssociationListC.h"
#include "xfa/elements/XDesign_Image.h"
#include "xfa/elements/XDesign_Presence.h"
#include "xfa/elements/XDesign_Value.h"
#include "xfa/render/PageComposer.h"
#include "xfa/render/RenderKinds.h"
#include "xfa/render/SubformDrawing.h"
#include "xfa/template/XDesign_Child.h"
#include "xfa/template/XDesign_ContentArea.h"
#include "xfa/template/XDesign_DrawField.h"
#include "xfa/template/XDesign_FormFile.h"
#include "xfa/template/XDesign_FormFileList.h"
#include "xfa/template/XDesign_PageSubform.h"
#include "xfa/template/XDesign_PageSubformLink.h"
#include "xfa/template/XDesign_StaticContentCache.h"

#include <memory>

namespace {

// No data field carries this name: it makes the TransPromo element a field without binding one.
constexpr const char16_t* kTransPromoFieldName = u"123456asdfghjklASDFGHJKL12345";

// The picture of a TransPromo row, as a fresh image field shows it: the row's reference, found
// again in the file it is drawn into.
void showReference(XDesign_DrawField& image, const BVSubForm& row)
{
    // A reused field may still hold content cached while the previous row was drawn, so the cache
    // goes together with the old value.
    image.contentCache.reset();
    image.text = row.TPC;
    image.value = std::make_unique<XDesign_Value>();
    image.value->kind = XDesign_ValueImage;
    image.value->getImage()->href = row.TPC;
}

// The stand-in of a TransPromo row: a sub-form of the row's size whose only child is an image
// field showing the row's TransPromo reference.
std::unique_ptr<XDesign_PageSubform> transPromoSubform(const BVSubForm& row, XDesign_DrawField*& picture)
{
    const float w = static_cast<float>(row.Width);
    const float h = static_cast<float>(row.Height);
    auto subform = std::make_unique<XDesign_PageSubform>();
    subform->place.w = w;
    subform->place.h = h;
    subform->isSubform = true;

    auto image = std::make_unique<XDesign_DrawField>();
    image->place.w = w;
    image->place.h = h;
    image->refName = u"TransPromo";
    image->name = u"TransPromo";
    XDesign_ContainedField& contained = image->containedFields.AddNew();
    contained.name = kTransPromoFieldName;
    contained.index = -1;
    image->kind = XDesign_KindImageField;
    showReference(*image, row);
    // The raw pointer has to be taken before release() empties the unique_ptr. It lets
    // transPromoStandIn refresh the picture later without searching the children.
    picture = image.get();
    subform->children.AddNew().setAsPointer(image.release());
    return subform;
}

// The stand-in of the last TransPromo row drawn, kept for the next row of the same reference and
// size: a run of letters draws the same white-space content on every letter. Its picture field
// starts again as a fresh one would, since the next row may go into another file.
XDesign_PageSubform& transPromoStandIn(const BVSubForm& row)
{
    // These statics belong together: picture points into the sub-form that last owns, so both are
    // replaced in the same step. The returned reference holds until a call with another reference
    // or size replaces the sub-form.
    static std::unique_ptr<XDesign_PageSubform> last;
    static XDesign_DrawField* picture = nullptr;
    static StringC lastReference;
    static double lastWidth = 0;
    static double lastHeight = 0;
    if (!last || !(lastReference == row.TPC) || lastWidth != row.Width || lastHeight != row.Height) {
        last = transPromoSubform(row, picture);
        lastReference = row.TPC;
        lastWidth = row.Width;
        lastHeight = row.Height;
    } else {
        showReference(*picture, row);
    }
    return *last;
}

void debugFrame(XDesign_ContentArea& area, PDFFileC& file, const XDesign_Point& corner)
{
    // Width and height are read from the area at the time of the call, so callers draw the frame
    // before ResetFromDraw, while corner and place still belong together.
    file.drawDebugInformations(corner.x, corner.y, area.place.w, area.place.h, kDebugContentAreaColour.red,
                               kDebugContentAreaColour.green, kDebugContentAreaColour.blue, area.name);
}

void debugBookmarks(PDFFileC& file, BVContentArea& content, int parentBookmark)
{
    const int pageNo = file.page_count;
    const StringC none;
    // Each returned mark is the parent of the next level: area, row, then height, top margin and
    // fields. All of them point to the page being written, and a row without fields gets no Fields
    // node.
    const int areaMark = bookmark(file, StringC(u"ContentArea"), content.Name, parentBookmark, pageNo);
    for (int s = 0; s < content.SubForms.count(); ++s) {
        BVSubForm& row = content.SubForms[s];
        const int rowMark = bookmark(file, row.Name, none, areaMark, pageNo);
        bookmark(file, StringC(u"Height"), StringC(row.Height), rowMark, pageNo);
        bookmark(file, StringC(u"TopMargin"), StringC(row.Offset), rowMark, pageNo);
        if (row.Fields.count() == 0)
            continue;
        const int fieldsMark = bookmark(file, StringC(u"Fields"), none, rowMark, pageNo);
        for (int f = 0; f < row.Fields.count(); ++f)
            bookmark(file, row.Fields[f].Name, row.Fields[f].Value, fieldsMark, pageNo);
    }
}

bool hasDimensions(const BVDocPage& page)
{
    // Either dimension is enough. In applyPage this decides between an imported page and a page
    // looked up in a design file.
    return page.DimW > 0.001f || page.DimH > 1.0f;
}

// The page sub-form of an imported input page: a TIFF page when the file name says "(TIFF)", else
// a PDF page, of the page's size.
std::unique_ptr<XDesign_PageSubform> importedPageSubform(const BVDocPage& page)
{
    // Works on a copy, so the page keeps its tagged file name. "scan.tif (TIFF)" gives the TIFF
    // type and the basis "scan.tif"; with page name 1 the reference name becomes "scan.tif|1". A
    // name without either tag counts as PDF.
    StringC basis(page.MDFFileName);
    int basisType = XDesign_BasisImportedPDF;
    if (basis.find(u"(TIFF)") >= 0) {
        basisType = XDesign_BasisImportedTIFF;
        basis.remove_all(StringC(u"(TIFF)"));
    } else {
        basis.remove_all(StringC(u"(PDF)"));
    }
    basis.trim();
    auto subform = std::make_unique<XDesign_PageSubform>();
    subform->basisType = basisType;
    subform->basisFile = basis;
    subform->name = page.PageName;
    subform->refName = basis;
    subform->refName += u'|';
    subform->refName += page.PageName;
    subform->isSubform = false;
    subform->place.w = page.DimW;
    subform->place.h = page.DimH;
    return subform;
}

// The design-element text of a content page: its background page first, then its own elements.
// The background is one design name, whatever separators of the design-element text it holds.
StringC contentPageDesign(const BVDocPage& page)
{
    // Without a background the design text passes through unchanged. With background B and design
    // D the result is "NULL,", the quoted B, a semicolon and D; an empty design leaves out the
    // semicolon as well.
    if (page.BackroundPDFPage.is_null())
        return page.Design;
    StringC text(u"NULL,");
    text += DesignElementList::quoteReference(page.BackroundPDFPage);
    if (page.Design.is_used()) {
        text += u';';
        text += page.Design;
    }
    return text;
}

} // namespace

void apply(XDesign_ContentArea& area, PDFFileC& file, const float& parentHeight, BVDocPage& page, int position,
           int parentBookmark, const XDesign_Point& origin, bool front)
{
    // A position outside the page's list is allowed and means an area with nothing to stack.
    BVContentArea* content =
        position >= 0 && position < page.ContentAreas.count() ? &page.ContentAreas[position] : nullptr;
    const bool rows = content != nullptr && content->SubForms.count() > 0;
    if (PDFOutputRun.debugPDF && rows)
        debugBookmarks(file, *content, parentBookmark);

    // PrepareForDraw works on this copy, so the caller's height stays as it is. The call is paired
    // with ResetFromDraw at the end.
    float frameHeight = parentHeight;
    XDesign_Point corner;
    area.place.PrepareForDraw(file, frameHeight, origin, corner);
    // Height still free, measured from the area's bottom edge, with y growing upwards. In an area
    // 100 high, a row of height 20 and offset 5 leaves 75, which is also where that row's bottom
    // edge lies; a further row of height 30 without offset goes to 45.
    float remaining = area.place.h;

    if (rows) {
        PDFlibAdapter& kit = file.getAdapter();
        // Row names are resolved in the design file that is current for the output file, which
        // applyPage switches for nested pages. An index out of range falls back to the empty form
        // file.
        XDesign_FormFile& designFile =
            file.current_design >= 0 && file.current_design < GlXDesign_FormFileList.count()
                ? GlXDesign_FormFileList[file.current_design]
                : EmptyFormFile;
        // When the setting for this kind of template is on, a row is shifted right by its
        // sub-form's own x; otherwise it starts at the area's left edge.
        const bool estimateX =
            area.templateKind ? GlPDFSettings.xdpEstimateXPositionOnCall : GlPDFSettings.xftEstimateXPositionOnCall;
        // Carries the table state from row to row, since a table opens at its first table row and
        // may stay open over several rows.
        bool tableOpen = false;
        for (int s = 0; s < content->SubForms.count(); ++s) {
            BVSubForm& row = content->SubForms[s];
            if (row.TableRow) {
                // Opening order is table, head, row; the stop calls below run in the reverse order
                // so that the tags nest.
                if (!tableOpen)
                    kit.start_pdfua_table();
                if (row.FirstTableRow)
                    kit.start_pdfua_table_head();
                kit.start_pdfua_table_row();
                tableOpen = true;
            } else {
                if (row.FirstTableRow)
                    kit.start_pdfua_table_head();
                // A row not marked as a table row still gets a row tag inside an open table. The
                // stop after drawing depends on tableOpen alone, so start and stop stay paired.
                if (tableOpen)
                    kit.start_pdfua_table_row();
            }

            if (row.TPC.is_used()) {
                XDesign_PageSubform& stand_in = transPromoStandIn(row);
                // Rounds to float after each subtraction. Merging the two steps into one double
                // expression could change the last digits and shift the rows below.
                remaining = static_cast<float>(static_cast<float>(remaining - row.Height) - row.Offset);
                const XDesign_Point at(corner.x, corner.y + remaining);
                applyBasisWithSimulation(stand_in, file, page.Fields, row.Fields, row.Data, at,
                                         XDesign_Point(area.place.w, static_cast<float>(row.Height)), false,
                                         NIX_FCAL, row.TPResults, front);
            } else {
                StringC name(row.Name);
                XDesign_PageSubform* design = designFile.getSubform(name, false);
                // A hidden row takes no room; its table tags stay balanced all the same.
                if (design->presence != XDesign_PresenceHidden) {
                    remaining = static_cast<float>(static_cast<float>(remaining - row.Height) - row.Offset);
                    const float x = estimateX ? design->place.x : 0.0f;
                    float y = remaining;
                    // A sub-form of fixed height is aligned with the top of its row. With
                    // remaining 75, row height 20 and design height 12, y becomes 83, so both tops
                    // lie at 95. A sub-form that can grow starts at the row's bottom edge instead.
                    if (!design->place.isSizeAbleY())
                        y += static_cast<float>(row.Height) - design->place.h;
                    const XDesign_Point at(corner.x + x, corner.y + y);
                    const XDesign_Point available(area.place.w,
                                                  design->place.y + static_cast<float>(row.Height));
                    applyBasisWithSimulation(*design, file, page.Fields, row.Fields, row.Data, at, available,
                                             false, NIX_FCAL, row.TPResults, front);
                }
            }

            // Stands outside the drawing branches, so a hidden row closes its tag too.
            if (tableOpen)
                kit.stop_pdfua_table_row();
            if (row.FirstTableRow)
                kit.stop_pdfua_table_head();
            if (row.LastTableRow) {
                kit.stop_pdfua_table();
                tableOpen = false;
            }
        }
        // Closes a table whose last row is not in this area. As tableOpen is local, table rows in
        // another area start a table of their own.
        if (tableOpen)
            kit.stop_pdfua_table();
    }

    // Drawn after the rows, so the frame lies on top of them.
    if (PDFOutputRun.debugPDF)
        debugFrame(area, file, corner);
    area.place.ResetFromDraw(file);
}

// Draws one nested content page into the area, aligned with its top. The page comes from an
// imported file or from a design file, and the file's current design and bookmark are switched for
// the drawing and put back afterwards. Unlike apply, it takes position as a valid index.
void applyPage(XDesign_ContentArea& area, PDFFileC& file, const float& parentHeight, BVDocPage& page, int position,
               int parentBookmark, const XDesign_Point& origin, bool nestedContentPages)
{
    // A reference, not a copy: the fields added below and the upper-cased name stay in the content
    // page after this call.
    BVDocPage& contentPage = page.ContentPages[position];
    const int savedBookmark = file.document_bookmark;
    const int savedDesign = file.current_design;
    // While the page is drawn, its own bookmark serves as the document bookmark, so bookmarks made
    // beneath it can hang there.
    if (PDFOutputRun.debugPDF)
        file.document_bookmark =
            bookmark(file, StringC(u"ContentPage"), contentPage.PageName, parentBookmark, file.page_count);

    float frameHeight = parentHeight;
    XDesign_Point corner;
    area.place.PrepareForDraw(file, frameHeight, origin, corner);

    for (int f = 0; f < page.Fields.count(); ++f)
        contentPage.Fields.Add(page.Fields[f]);
    // Has to come before the page links are searched, as they are looked up by this upper-case
    // name. The debug bookmark above still shows the name as it came.
    contentPage.PageName.to_upper();

    // Owns an imported page and has to live until the drawing call returns. The raw pointer
    // subform refers either to it or to a page inside the design file.
    std::unique_ptr<XDesign_PageSubform> imported;
    XDesign_PageSubform* subform = nullptr;
    // Dimensions on the outer page win over those on the content page. When neither has any, a
    // design file is loaded; the imported cases skip the name lookup and leave the current design
    // alone.
    if (hasDimensions(page)) {
        imported = importedPageSubform(page);
    } else if (hasDimensions(contentPage)) {
        imported = importedPageSubform(contentPage);
    } else {
        StringC designName(contentPage.MDFFileName);
        StringC reason;
        const int index = GlXDesign_FormFileList.FindAndLoadFile(designName, reason);
        if (index < 0)
            throw EventLogExceptionC(-3302, StringC(u"error determining page information for page '%1%' %2%"),
                                     StringC(u"Fehler bei der Bestimmung der Seiteninformationen der Seite "
                                             u"'%1%' %2%"),
                                     contentPage.PageName, reason, StringC(), StringC());
        // Set before drawing, because apply resolves the rows of content areas through this index.
        file.current_design = index;
        XDesign_FormFile& designFile = GlXDesign_FormFileList[index];
        for (int v = 0; v < designFile.documentVariables.count(); ++v)
            contentPage.Fields.Add(
                BVField(designFile.documentVariables[v].name, designFile.documentVariables[v].value));
        // An empty page name means page 1. The link is searched as "$1" first and then as "1"; a
        // link that holds no sub-form counts as not found.
        StringC pageName(contentPage.PageName.is_used() ? contentPage.PageName : StringC(u"1"));
        StringC key(u"$");
        key += pageName;
        XDesign_PageSubformLink* link = designFile.pageLinks.Find(key);
        if (link == nullptr || link->get() == nullptr)
            link = designFile.pageLinks.Find(pageName);
        if (link == nullptr || link->get() == nullptr)
            throw EventLogExceptionC(-3303, StringC(u"page '%1%' not found in design file '%2%'"),
                                     StringC(u"Die Seite '%1%' im Design-File '%2%' wurde nicht gefunden"),
                                     pageName, designFile.path, StringC(), StringC());
        subform = link->get();
    }
    if (imported)
        subform = imported.get();

    // The y offset below aligns the tops: an area 800 high and a page 600 high put the page's
    // lower corner 200 above the area's. A page higher than the area gives a negative offset and
    // reaches below it.
    const StringC design = contentPageDesign(contentPage);
    ::applyPage(*subform, file, contentPage, design, false, StringC(),
                XDesign_Point(corner.x, corner.y + area.place.h - subform->place.h), nestedContentPages, -1);

    // Without this, rows drawn later for the outer page would be looked up in the nested page's
    // design file.
    file.current_design = savedDesign;
    file.document_bookmark = savedBookmark;
    if (PDFOutputRun.debugPDF)
        debugFrame(area, file, corner);
    area.place.ResetFromDraw(file);
}
