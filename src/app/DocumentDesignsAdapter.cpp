/*
 * Serves the document model with template pages, their occurrence limits and the measuring of
 * subforms. A page comes from resolving a design and page name; the other calls then work on the
 * page or subform the caller passes in. The adapter holds no state of its own.
 */
#include "app/DocumentDesignsAdapter.h"

#include "document/DocumentDesigns.h"
#include "xfa/render/SubformMeasuring.h"
#include "xfa/template/XDesign_PageRef.h"
#include "xfa/template/XDesign_PageSubform.h"

namespace {

class RegistryDesigns final : public DocumentDesignsI
{
  public:
    XDesign_PageSubform* getPage(StringC const& design, StringC const& pageName) override
    {
        // A quiet look-up: a design or page that cannot be found answers null, the caller decides.
        XDesign_PageRef reference;
        StringC error;
        // The error text stays in this local and is dropped; the caller sees only the null result.
        reference.set(design, pageName, /*quiet=*/true, error);
        return reference.isGood() ? reference.getRef() : nullptr;
    }

    void getOccurrences(XDesign_PageSubform const& page, int& occurMin, int& occurMax) override
    {
        occurMin = page.occur.min;
        occurMax = page.occur.max;
    }

    XDesign_Point getDimension(XDesign_PageSubform& subform, BVFieldList& documentFields, BVFieldList& rowFields,
                               XDesign_Point const& point, ListT<TP_ResourceResultC>& results) override
    {
        // The leading "::" picks the free function; without it the call would find this method
        // again and recurse without end.
        return ::getDimension(subform, documentFields, rowFields, point, results);
    }

    int getWrapedContent(XDesign_PageSubform& subform, BVFieldList& documentFields, BVFieldList& rowFields,
                         XDesign_Point const& room, ListT<TP_ResourceResultC>& results,
                         FieldContentAssociationListC& content) override
    {
        return ::getWrapedContent(subform, documentFields, rowFields, room, results, content);
    }
};

} // namespace

DocumentDesignsI& AppDocumentDesigns()
{
    static RegistryDesigns designs;
    return designs;
}
