#pragma once
// The post-processor: the one place where a finished output document becomes output. It completes
// the document's pages, assigns its selections to print files, publishes its counters and file data
// as variables, writes its job tickets and hands its pages to the print files.
#include "core/StringC.h"

class BVDocument;

class BrevantisPostProcessor
{
  public:
    // Writes one document. `processName` names the shipment list the document belongs to (empty
    // for documents written at once), `provider` the postal service provider (-1 the franking of
    // Deutsche Post), `jobName` goes to the print-file assignment. The caller keeps the document;
    // afterwards it has no selections left.
    void ProcessDocument(BVDocument& doc, const StringC& processName, int provider, const StringC& jobName);
};

extern BrevantisPostProcessor BVProcessor;

namespace postproc {
// Names of the offset variables that move the page ranges of a document's print files.
extern const StringC C1PAGEOFFSETs;
extern const StringC C1SHEETOFFSETs;
extern const StringC C2PAGEOFFSETs;
extern const StringC C2SHEETOFFSETs;
} // namespace postproc
