/*
 * Gives the output-file code its header and trailer documents and the run's two ticket
 * configurations. Building is passed to a free function, whose document the caller then owns; the
 * configurations are references into RunSettings, so later changes there show through.
 */
#include "app/HeaderTrailerDocumentsService.h"

#include "document/HeaderTrailerDocument.h"
#include "document/RunGlobals.h"
#include "outdoc/BVDocument.h"
#include "outfiles/HeaderTrailerDocuments.h"

namespace {

class HeaderTrailerDocumentsService : public HeaderTrailerDocumentsI
{
  public:
    std::unique_ptr<BVDocument> BuildHeaderOrTrailerDoc(FileDescriptor& file, JFStatementList& data,
                                                        StringC const& workItemName,
                                                        StringC const& kind) override
    {
        return ::BuildHeaderOrTrailerDoc(file, data, workItemName, kind);
    }
    TicketingVarsConfigC const& TicketingVarsConfig() const override
    {
        return RunSettings.TicketingVarsConfig;
    }
    TicketingVarsConfigC const& SeriesTicketingVarsConfig() const override
    {
        return RunSettings.SeriesTicketingVarsConfig;
    }
};

} // namespace

HeaderTrailerDocumentsI& AppHeaderTrailerDocuments()
{
    // Built on the first call and shared by every later one.
    static HeaderTrailerDocumentsService service;
    return service;
}
