#pragma once
// What the output files ask of the document model when the job is complete: the header, trailer and
// indicant documents composed from their work items, and the run's ticket switches. The driver
// registers the implementation at start-up; without one, a file that names such a work item ends
// the run with "not supported yet".
#include <memory>

#include "core/StringC.h"

class BVDocument;
class FileDescriptor;
class JFStatementList;
struct TicketingVarsConfigC;

// The kinds of document, also the composed document's name.
inline constexpr char16_t const* kHeaderDocumentKind = u"Header";
inline constexpr char16_t const* kTrailerDocumentKind = u"Trailer";
inline constexpr char16_t const* kIndicantDocumentKind = u"IndicantJob";

class HeaderTrailerDocumentsI
{
  public:
    virtual ~HeaderTrailerDocumentsI();

    // The document of kind `kind` ("Header", "Trailer" or "IndicantJob") of `file`, composed by the
    // work item `workItemName` over the variables `data`, its last selection linked to `file`; null
    // when the work item does not print.
    virtual std::unique_ptr<BVDocument> BuildHeaderOrTrailerDoc(FileDescriptor& file, JFStatementList& data,
                                                                StringC const& workItemName,
                                                                StringC const& kind) = 0;
    // The switches of "-XTF" (per-file tickets) and "-CSX" (central series tickets).
    virtual TicketingVarsConfigC const& TicketingVarsConfig() const = 0;
    virtual TicketingVarsConfigC const& SeriesTicketingVarsConfig() const = 0;
};

// The registered implementation; null when none is. Not owned.
HeaderTrailerDocumentsI* GetHeaderTrailerDocuments();
void SetHeaderTrailerDocuments(HeaderTrailerDocumentsI* documents);
