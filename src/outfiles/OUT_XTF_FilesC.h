#pragma once
// The per-file tickets of the run (-XTF), keyed by ticket name (exact comparison). The set owns its
// tickets; the one instance lives in the output-file list. Emptying the set or destroying it
// destroys the tickets, which completes those still open.
#include "core/HashListT.h"
#include "core/StringC.h"
#include "outfiles/OUT_XTF_FileC.h"

class BVDocument;
class FileDescriptor;
struct TicketingVarsConfigC;

class OUT_XTF_FilesC : public HashListT<StringC, OUT_XTF_FileC>
{
  public:
    OUT_XTF_FilesC() = default;
    // Tickets are files being written; they are never copied.
    OUT_XTF_FilesC(const OUT_XTF_FilesC&) = delete;
    OUT_XTF_FilesC& operator=(const OUT_XTF_FilesC&) = delete;

    // Writes the document into the tickets it belongs to, creating them on first use: with the J
    // switch, or for a document without channel selection, the ticket of the input base name and
    // "_out"; otherwise the ticket named after the channel's print file (the first file of its
    // series) and, for selections without channel, the ticket of the input base name. Always true.
    bool writeDocument(BVDocument& document, const TicketingVarsConfigC& switches, bool useSecondCounter);

    // Completes every ticket, then empties the set and gives it its initial buckets again.
    void completeAll();
    // Abandons every ticket still open (their raw tickets deleted), then empties the set.
    void abandonAll();

  private:
    OUT_XTF_FileC& ticket(const StringC& name, const TicketingVarsConfigC& switches, bool useNewFileName);
};

// The central-series ticket (-CSX) of the series `file` belongs to. It is owned by the series'
// first file (its XTFFile) and made on first use, named after that file and ".cs", with the
// series switches O and K, the file type "CSXTF" and its own name as final name.
OUT_XTF_FileC& SeriesXTFFile(FileDescriptor& file, const TicketingVarsConfigC& seriesSwitches);
