// What one letter consumes, counted from its pages and its make-up: the paper report (sheets by
// material or paper type, simplex or duplex, the insertions and the envelope) and the finishing
// report (one count per page with a finishing).
#include "inserter/ConsumptionReports.h"
#include "outdoc/BVDocument.h"
#include "outdoc/BVOutSelection.h"

namespace {

// A sheet is printed on one side when its front page has no back page and no rear side follows it.
bool isSimplexSheet(const BVOutSelection& selection, int front)
{
    if (selection[front].BackPage.is_used())
        return false;
    return front + 1 >= selection.count() || selection[front + 1].FrontPage != 0;
}

} // namespace

StringC BVDocument::getPaperConsumptionReport() const
{
    PaperConsumptionReportC report;
    for (int s = 0; s < OutSelections.count(); ++s) {
        const BVOutSelection& selection = OutSelections[s];
        for (int p = 0; p < selection.count(); ++p) {
            const BVDocPage& page = selection[p];
            if (page.FrontPage == 0)
                continue;
            const bool simplex = isSimplexSheet(selection, p);
            if (page.Material.MaterialID.is_used())
                report.addSheet(page.Material.MaterialID, page.Material.Description, simplex, 1);
            else
                report.addSheet(page.PaperType, StringC(), simplex, 1);
        }
    }
    const MaterialTypsC& materials = EnvelopeInfo.materials;
    for (int i = 0; i < materials.insertions.count(); ++i) {
        const MaterialC& insertion = materials.insertions[i];
        if (insertion.No <= 0)
            continue;
        if (insertion.MaterialID.is_used())
            report.addInsertation(insertion.MaterialID, insertion.Description, insertion.No, false);
        else // an insertion known only by the tray that feeds it
            report.addInsertation(insertion.Tray, insertion.Description, insertion.No, true);
    }
    if (materials.envelope.MaterialID.is_used())
        report.addEnvelope(materials.envelope.MaterialID, materials.envelope.Description);
    return report.toString();
}

StringC BVDocument::getFinishingConsumptionReport() const
{
    FinishingConsumptionReportC report;
    for (int s = 0; s < OutSelections.count(); ++s) {
        const BVOutSelection& selection = OutSelections[s];
        for (int p = 0; p < selection.count(); ++p)
            if (selection[p].Finishing.is_used())
                report.add(selection[p].Finishing, StringC(), 1);
    }
    return report.toString();
}
