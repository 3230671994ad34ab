#pragma once
// What the document model asks of the template model: the template page of a design, how often that
// page may occur, and the measure of a design subform filled with a row's fields. The template model
// registers its implementation at start-up (the driver does it from src/app); tests register a fake.
// Without one, a run that needs a template page or a measured row ends with "not supported yet".
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/template/XDesign_Place.h"

class BVFieldList;
class FieldContentAssociationListC;
class TP_ResourceResultC;
class XDesign_PageSubform;

class DocumentDesignsI
{
  public:
    virtual ~DocumentDesignsI();

    // The template page of that name in the design (loaded on first use); null when the design or
    // the page is not found. The page lives in the program-wide design registry.
    virtual XDesign_PageSubform* getPage(StringC const& design, StringC const& pageName) = 0;
    // The least and greatest number of occurrences of a template page (its occur element).
    virtual void getOccurrences(XDesign_PageSubform const& page, int& occurMin, int& occurMax) = 0;
    // Draws the design subform in simulation at `point` with the document's and the row's fields and
    // returns its extent (width in x, height in y); TransPromo results found go to `results`.
    virtual XDesign_Point getDimension(XDesign_PageSubform& subform, BVFieldList& documentFields,
                                       BVFieldList& rowFields, XDesign_Point const& point,
                                       ListT<TP_ResourceResultC>& results) = 0;
    // Draws the design subform in simulation with unlimited height, so that its texts wrap by the
    // width of `room` only; records each text field's laid-out paragraphs in `content` and returns
    // the largest number of printed lines of any of them (0 without text fields).
    virtual int getWrapedContent(XDesign_PageSubform& subform, BVFieldList& documentFields,
                                 BVFieldList& rowFields, XDesign_Point const& room,
                                 ListT<TP_ResourceResultC>& results, FieldContentAssociationListC& content) = 0;
};

// The registered implementation; null when none is. Not owned.
DocumentDesignsI* GetDocumentDesigns();
void SetDocumentDesigns(DocumentDesignsI* designs);
// The registered implementation; ends the run with "not supported yet" naming `need` when there is
// none.
DocumentDesignsI& RequireDocumentDesigns(char16_t const* need);
