#include "app/DocumentDesignsAdapter.h"

#include "core/EventLogC.h"
#include "document/DocumentDesigns.h"
#include "xfa/template/XDesign_PageRef.h"
#include "xfa/template/XDesign_PageSubform.h"

namespace {

constexpr int kNotSupportedExitCode = -110;

class RegistryDesigns final : public DocumentDesignsI
{
  public:
    XDesign_PageSubform* getPage(StringC const& design, StringC const& pageName) override
    {
        // A quiet look-up: a design or page that cannot be found answers null, the caller decides.
        XDesign_PageRef reference;
        StringC error;
        reference.set(design, pageName, /*quiet=*/true, error);
        return reference.isGood() ? reference.getRef() : nullptr;
    }

    void getOccurrences(XDesign_PageSubform const& page, int& occurMin, int& occurMax) override
    {
        occurMin = page.occur.min;
        occurMax = page.occur.max;
    }

    XDesign_Point getDimension(XDesign_PageSubform&, BVFieldList&, BVFieldList&, XDesign_Point const&,
                               ListT<TP_ResourceResultC>&) override
    {
        measuringNotSupported();
    }

    int getWrapedContent(XDesign_PageSubform&, BVFieldList&, BVFieldList&, XDesign_Point const&,
                         ListT<TP_ResourceResultC>&, FieldContentAssociationListC&) override
    {
        measuringNotSupported();
    }

  private:
    // Measuring runs the page composer's drawing in simulation, which this program lacks yet.
    [[noreturn]] static void measuringNotSupported()
    {
        SysLog.Exit2(kNotSupportedExitCode, StringC(u"%1% is not supported yet"),
                     StringC(u"%1% wird noch nicht unterstuetzt"),
                     StringC(u"measuring design subforms by drawing them in simulation"), StringC(), StringC(),
                     StringC());
    }
};

} // namespace

DocumentDesignsI& AppDocumentDesigns()
{
    static RegistryDesigns designs;
    return designs;
}
