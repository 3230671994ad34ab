#pragma once
// One XTF job ticket that the run writes: per output file (-XTF) or per series of central output
// files (-CSX).
//
// A ticket is written in two stages. While the run goes on, every document is appended at once to
// the raw ticket as XML text and dropped, so memory does not grow with the job. The raw ticket has
// a name of its own per run (ticket name, process id and start time of the run), created
// exclusively with mode 0600 in the output path, so that runs side by side never share or truncate
// one. Completion reads the raw ticket back as a whole tree, abstracts materials and optimises as
// switched, writes the final ticket through a commit-or-discard writer that never replaces an
// existing file, and only then deletes the raw ticket and registers the final one. A ticket that
// cannot be written completely ends the run (-32, its link file -8001). A run that ends with an
// exit number abandons its open tickets on its way out, raw tickets and all, the files of a
// completion that the end of the run interrupted, and the tickets it completed before the end of
// its send-out.
//
// The send-out completes every ticket itself. The destructor completes only a ticket still open,
// and never while the run ends with an exit number or while the process itself is ending (the
// response file has been written by then, so nothing could be registered any more): it only
// closes the raw ticket then.
#include <cstdio>
#include <memory>
#include <string>

#include "core/RunScratchFiles.h"
#include "core/StringC.h"
#include "outfiles/XTF_FileC.h"

class BVDocument;
class BVOutSelection;
struct TicketingVarsConfigC;

class OUT_XTF_FileC : public XTF_FileC
{
  public:
    // Which output selections of a document getXTFDocument takes.
    enum SelectionMode : int {
        kWithoutChannel = 0, // Channel negative
        kWithChannel = 1,    // Channel 0 or more
        kAllSelections = 2,
    };

    // Creates the raw ticket in the output path and writes its beginning. A raw ticket that cannot
    // be created ends the run (-4).
    explicit OUT_XTF_FileC(const StringC& name);
    ~OUT_XTF_FileC();

    // Back to an empty ticket: materials, name, root, the switches and the file type.
    void init();

    // Fills `container` with the doc subtree of `document`; the page numbers come from the
    // XTFDocCounters of each selection's output file. Always true.
    bool getXTFDocument(BVDocument& document, XTF_ContainerC& container, const TicketingVarsConfigC& switches,
                        int selectionMode, bool useSecondCounter);
    // Appends the container's subtree to the raw ticket at depth 1.
    void writeDocument(const XTF_ContainerC& container);
    // The document's channel selections, when it has a channel-1 or channel-2 selection.
    void writeDocument(BVDocument& document, const TicketingVarsConfigC& switches, bool useSecondCounter);
    // The document's selections without channel.
    void writeIndicantDocument(BVDocument& document, const TicketingVarsConfigC& switches, bool useSecondCounter);

    // Completes the ticket once: the final file, the link file with -VOL, the registration. Later
    // calls do nothing.
    void complete();
    // Closes a ticket still open and deletes its raw ticket: the run ends without it. A ticket no
    // longer open is left as it is.
    void abandon();

    // Forgets the completion under way that the run's end cut short (a damaged raw ticket ends the
    // run from inside completion): its raw ticket and spool files are watched names, which the
    // run's end removed before it answered.
    static void forgetInterruptedCompletion();

    // Still open: the raw ticket takes documents and is not completed yet.
    bool isOpen() const { return raw_ != nullptr; }
    // The raw ticket's full name.
    const StringC& rawFileName() const { return rawName_; }

    // The key in OUT_XTF_FilesC.
    const StringC& GetHashName() const { return fileName; }

    bool useNewFileName = false;
    bool optimizeTicket = false;
    bool abstractMaterials = false;
    StringC fileType; // "XTF" or "CSXTF"

  private:
    void createRawTicket();
    bool writeRaw(const StringC& text);
    // Closes the raw ticket with the end tag; false when any write or the close failed.
    bool closeRawTicket();
    void completeClosed();
    // The final name to write: this ticket's own, or a job-numbered one not taken yet. The run ends
    // when the own name is taken.
    StringC finalNameToTake();
    // The run ends when the link file cannot be written.
    void writeLinkFile(const StringC& finalName, const StringC& baseName);
    void addSelection(BVDocument& document, BVOutSelection& selection, XTF_ContainerC& doc, bool sameFile,
                      const TicketingVarsConfigC& switches, bool useSecondCounter);

    void bufferRawTicket();

    std::FILE* raw_ = nullptr;
    std::unique_ptr<char[]> rawBuffer_; // raw_'s buffer: every path that drops the ticket closes raw_ first
    StringC rawName_;
    // The raw ticket by its local name while it exists: the run's end removes it however it ends.
    std::string rawPath_;
    RunScratchFile rawWatch_{rawPath_};
    bool rawFailed_ = false;
    bool completed_ = false;
};
