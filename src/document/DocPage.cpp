// Composed pages: the three ways a page is made (from a page definition, with an explicit page name,
// from a page of the input), the choice and check of the sheet material, labels, and the conversion
// into the output page.
#include "document/DocPage.h"

#include "config/IPDFC.h"
#include "core/EventLogC.h"
#include "document/DocumentPageC.h"
#include "document/DocumentPart.h"
#include "inserter/MaterialsAndFormatsC.h"
#include "outdoc/BVDocPage.h"
#include "outdoc/BVSubForm.h"
#include "outdoc/DocPreprintedPageListType.h"
#include "xfa/template/XDesign_ContentArea.h"
#include "xfa/template/XDesign_PageSubform.h"

#include <cmath>

namespace {

constexpr int kNoTemplatePageExitCode = -3302;
constexpr int kMaterialDimensionExitCode = -22000;
// Points to millimetres, in single precision as the sizes are kept.
constexpr float kMillimetresPerPoint = 25.4f / 72.0f;
// Width plus height of the material may differ from the page's by this much, in millimetres, before
// the material counts as not fitting; layouts made for this program rely on the tolerance.
constexpr float kDimensionTolerance = 1.0f;

// The sheet material's name from the paper type, for a material without one: the second of the
// ':'-separated parts when the paper type has a ':', else the whole paper type.
void applyPaperTypeRule(MaterialC& material, StringC const& paperType)
{
    if (material.MaterialID.is_used())
        return;
    if (!paperType.contains(u':')) {
        material.MaterialID = paperType;
        return;
    }
    ListT<StringC> parts;
    paperType.tokenizer(u':', parts, false);
    if (parts.count() >= 2)
        material.MaterialID = parts[1];
}

// The unfolded sheet: a folded material lies flat again, its height times its layers.
void unfold(MaterialC& material)
{
    if (material.FoldType != MaterialC::ISFOLDED || material.FoldLayers <= 0)
        return;
    material.Height *= static_cast<float>(material.FoldLayers);
    material.Thickness /= static_cast<float>(material.FoldLayers);
    material.FoldType = MaterialC::ISFOLDABLE;
    material.FoldLayers = 1;
    material.Format = GlMaterialsFormats.formats.findOrCreate(StringC(), material.Height, material.Width).Name;
}

// One piece of the sheet, never optional.
void makeSinglePiece(MaterialC& material)
{
    unfold(material);
    material.No = 1;
    material.Optional = false;
}

// The material replaced, in every field, by the standard sheet of the page size.
void takeStandardMaterial(MaterialC& material, float widthPoints, float heightPoints)
{
    material = *GlMaterialsFormats.findOrCreateStandardSheetMaterial(heightPoints * kMillimetresPerPoint,
                                                                       widthPoints * kMillimetresPerPoint);
}

// Ends the run when the material's width plus height differs from the page's by more than the
// tolerance.
void checkDimension(MaterialC const& material, float widthPoints, float heightPoints)
{
    float const pageSum = (widthPoints + heightPoints) * kMillimetresPerPoint;
    float const materialSum = material.Width + material.Height;
    float difference = pageSum - materialSum;
    if (difference < 0)
        difference = -difference;
    if (!(difference > kDimensionTolerance))
        return;
    StringC const pageFormat = GlMaterialsFormats.formats
                                   .findOrCreate(StringC(), heightPoints * kMillimetresPerPoint,
                                                 widthPoints * kMillimetresPerPoint)
                                   .Name;
    SysLog.Exit2(kMaterialDimensionExitCode, StringC(u"dimension '%1%' of material doesn't fits the dimension '%2%' of page"),
                 StringC(u"Dimension '%1%' des Materials passt nicht zur Dimension '%2%' der gelesenen Seite"),
                 material.Format, pageFormat, StringC(), StringC());
}

// An input page's size as its sheet material sees it: whole millimetres, given in points. The page
// itself is written with its exact size.
float wholeMillimetresInPoints(float points)
{
    return std::round(points * kMillimetresPerPoint) / kMillimetresPerPoint;
}

// The standard material when the page names none, else the check that the named one fits.
void settleMaterial(MaterialC& material, float widthPoints, float heightPoints, bool check)
{
    if (material.MaterialID.is_null())
        takeStandardMaterial(material, widthPoints, heightPoints);
    else if (check)
        checkDimension(material, widthPoints, heightPoints);
}

void takeTray(MaterialC& material, StringC const& intray)
{
    if (material.Tray.is_null())
        material.Tray = intray;
}

// A material text of an input page: a specification when it has a ':', else a material name.
void setMaterialFromText(MaterialC& material, StringC const& text)
{
    if (text.contains(u':'))
        material.set(text);
    else
        material.call(text, SHEET);
}

} // namespace

// --- DocContentArea -------------------------------------------------------------------------------

DocContentArea::DocContentArea(XDesign_ContentArea* area)
    : Name(area->name), Height(area->place.h), ContentArea(area), LayoutHeight(area->place.h),
      Width(area->place.w)
{
}

void DocContentArea::setLabel(LabelListC& labels) const
{
    for (int i = 0; i < Rows.Size(); ++i)
        if (Rows[i].label.is_used())
            labels.setLabel(Rows[i].label);
}

void DocContentArea::BuildBVContentArea(BVContentArea& out)
{
    out.Name = Name;
    for (int i = 0; i < Rows.Size(); ++i)
        Rows[i].BuildBVSubForm(out.SubForms.AddNew());
}

// --- building pages -------------------------------------------------------------------------------

void DocPage::takeFromPart(DocumentPart& part)
{
    Part = &part;
    WorkItemName = part.Name;
    ContinuationTextPage = part.ContinuationTextPage;
    ContinuationTextBackPage = part.ContinuationTextBackPage;
    CopyText = part.CopyText;
    DuplexFillPage = part.DuplexFillPage;
    JoinBefore = part.JoinBefore;
    NoNumbers = part.DoNotCountPages;
}

void DocPage::takeFromDefinition(DocumentPageC const& definition, StringC const& design, int firstPage)
{
    MDFFileName = design;
    PageName = definition.PageName;
    Duplex = definition.Duplex;
    Finishing = definition.Finishing;
    PaperType = definition.PaperType;
    Intray = definition.Intray;
    Outtray = definition.Outtray;
    BackPage = definition.BackPage;
    BackPageDesign = definition.BackPageDesign;
    PageDescriptor = definition.PageDescriptor;
    RotateTo = definition.RotateTo;
    Gutter = definition.Gutter;
    Design = definition.Designs;
    ArchiveDesigns = definition.ArchiveDesigns;
    DesignPage = definition.DesignPage;
    IsFirstPage = firstPage;
}

void DocPage::requireDesignPage(DocumentPart const& part) const
{
    if (DesignPage == nullptr)
        SysLog.Exit2(kNoTemplatePageExitCode, StringC(u"error page with no name in workitem '%1%'"),
                     StringC(u"Unbenannte Seite im WorkItem '%1%'"), part.Name, StringC(), StringC(), StringC());
}

DocPage::DocPage(DocumentPart& part, DocumentPageC const* definition, StringC const& design, int firstPage)
{
    takeFromPart(part);
    DocumentPageC const empty;
    DocumentPageC const& from = definition != nullptr ? *definition : empty;
    takeFromDefinition(from, design, firstPage);
    requireDesignPage(part);
    float const pageWidth = DesignPage->place.w;
    float const pageHeight = DesignPage->place.h;

    Material = from.Material;
    if (Material.MaterialID.is_null()) {
        applyPaperTypeRule(Material, PaperType);
        // A paper type that is no configured sheet still gives the sheet the template page's size.
        if (!PaperType.contains(u':') && GlMaterialsFormats.findConfigured(Material.MaterialID, SHEET) == nullptr) {
            Material.Height = pageHeight * kMillimetresPerPoint;
            Material.Width = pageWidth * kMillimetresPerPoint;
            Material.Format.flush();
        }
    }
    Material.complete(SHEET);
    settleMaterial(Material, pageWidth, pageHeight, true);
    makeSinglePiece(Material);
    takeTray(Material, Intray);

    for (int i = 0; i < DesignPage->contentAreas.count(); ++i)
        ContentAreas.AddAsPointer(std::make_unique<DocContentArea>(&DesignPage->contentAreas[i]));
}

DocPage::DocPage(DocumentPart& part, DocumentPageC const* definition, StringC const& design,
                 StringC const& pageName, int firstPage)
{
    takeFromPart(part);
    DocumentPageC const empty;
    DocumentPageC const& from = definition != nullptr ? *definition : empty;
    takeFromDefinition(from, design, firstPage);
    PageName = pageName;
    requireDesignPage(part);

    Material = from.Material;
    applyPaperTypeRule(Material, PaperType);
    Material.complete(SHEET);
    makeSinglePiece(Material);
    settleMaterial(Material, DesignPage->place.w, DesignPage->place.h, true);
    takeTray(Material, Intray);
}

DocPage::DocPage(DocumentPart& part, DocumentPageC const* definition, DocPreprintedPage const& preprinted,
                 bool firstPage, bool suppressBackPage)
{
    takeFromPart(part);
    DocumentPageC const empty;
    DocumentPageC const& from = definition != nullptr ? *definition : empty;

    DimW = preprinted.W;
    DimH = preprinted.H;
    PaperType = from.PaperType.is_used() ? from.PaperType : preprinted.PaperType;
    Intray = from.Intray.is_used() ? from.Intray : preprinted.Intray;
    Outtray = from.Outtray.is_used() ? from.Outtray : preprinted.Outtray;
    Finishing = from.Finishing.is_used() ? from.Finishing : preprinted.Finishing;
    if (from.Duplex != 0) {
        Duplex = from.Duplex;
    } else {
        Duplex = preprinted.Duplex;
        if (preprinted.isFrontPage)
            StartWithNewPage = 1;
    }
    if (!suppressBackPage) {
        BackPage = from.BackPage;
        BackPageDesign = from.BackPageDesign;
    }
    PageDescriptor = from.PageDescriptor;
    Gutter = from.Gutter;
    Design = from.Designs;
    ArchiveDesigns = from.ArchiveDesigns;
    RotateTo = from.RotateTo;
    IsFirstPage = firstPage ? 1 : 0;
    MDFFileName = preprinted.FileName;
    PageName = StringC(preprinted.PageNo, 10);
    Label = preprinted.Label;

    // Only the front of a sheet chooses the sheet; a back page keeps the default material.
    if (preprinted.isFrontPage) {
        if (!from.MaterialGiven && preprinted.MaterialText.is_used())
            setMaterialFromText(Material, preprinted.MaterialText);
        else if (from.MaterialGiven && from.Material.MaterialID.is_used())
            Material = from.Material;
    }
    applyPaperTypeRule(Material, PaperType);
    Material.complete(SHEET);
    makeSinglePiece(Material);
    settleMaterial(Material, wholeMillimetresInPoints(DimW), wholeMillimetresInPoints(DimH),
                   GlIPDF.checkMaterialBasedOnDimension);
    takeTray(Material, Intray);
}

// --- labels, minimizing, output -------------------------------------------------------------------

void DocPage::setLabel(LabelListC& labels) const
{
    for (int i = 0; i < ContentAreas.count(); ++i)
        ContentAreas[i].setLabel(labels);
    for (int i = 0; i < SubPages.count(); ++i)
        SubPages[i].setLabel(labels);
}

void DocPage::Minimize()
{
    PageSubForm.Minimize();
    for (int i = 0; i < ContentAreas.count(); ++i)
        for (int r = 0; r < ContentAreas[i].Rows.Size(); ++r)
            ContentAreas[i].Rows[r].Minimize();
    for (int i = 0; i < SubPages.count(); ++i)
        SubPages[i].Minimize();
}

void DocPage::BuildBVDocPage(BVDocPage& out)
{
    out.MDFFileName = MDFFileName;
    out.PageName = PageName;
    out.Design = Design;
    out.PaperType = PaperType;
    out.Intray = Intray;
    out.Outtray = Outtray;
    out.Finishing = Finishing;
    out.BackPage = BackPage;
    out.BackPageDesign = BackPageDesign;
    out.PageDescriptor = PageDescriptor;
    out.RabbetType = RabbetType;
    out.ContinuationTextPage = ContinuationTextPage;
    out.ContinuationTextBackPage = ContinuationTextBackPage;
    out.CopyText = CopyText;
    out.DuplexFillPage = DuplexFillPage;
    out.BackroundPDFPage = BackroundPDFPage;
    out.Label = Label;
    out.IsFirstPage = IsFirstPage;
    out.StartWithNewPage = StartWithNewPage;
    out.Duplex = Duplex;
    out.NoOfCopy = NoOfCopy;
    out.SheetNo = SheetNo;
    out.FrontPage = FrontPage;
    out.Gutter = Gutter;
    out.DimW = DimW;
    out.DimH = DimH;
    out.RotateTo = RotateTo;
    out.JoinBefore = JoinBefore;
    out.DoArchive = DoArchive;
    out.Material = Material;
    if (Part != nullptr && Part->Name.is_used())
        out.WorkItemName = Part->Name;
    out.ArchivInfo = ArchiveInfo;
    SubFormC::BuildBVFieldList(PageSubForm.fields, out.Fields);
    for (int i = 0; i < ContentAreas.count(); ++i)
        ContentAreas[i].BuildBVContentArea(out.ContentAreas.AddNew());
    for (int i = 0; i < SubPages.count(); ++i)
        SubPages[i].BuildBVDocPage(out.ContentPages.AddNew());
    out.TPResults = TPResults;
    out.TPContents = TPContents;
}

float CASpaceUsageC::getClipping() const
{
    float sum = 0;
    for (int i = 0; i < TopSubForms.Size(); ++i)
        sum = static_cast<float>(sum + TopSubForms[i].height);
    for (int i = 0; i < BottomSubForms.Size(); ++i)
        sum = static_cast<float>(sum + BottomSubForms[i].height);
    return sum;
}
