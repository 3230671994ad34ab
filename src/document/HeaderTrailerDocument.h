#pragma once
// The header, trailer and indicant documents of an output file. Each is composed like a business
// document from a work item of the TCI files, but its data are the file-level variables the output
// files assemble (JOBID, PRINTER, RUNNAME and the rest): a temporary document holds them, one part
// runs the work item's header and trailer sequence, and the part's pages, copied COPY times, become
// the one output selection of the finished output document, linked to the output file.
//
// The temporary document, its scopes and the page-space usage are freed before returning: the output
// document holds copies of everything it needs.
#include <memory>

#include "core/StringC.h"
#include "outfiles/HeaderTrailerDocuments.h"

class BVDocument;
class FileDescriptor;
class JFStatementList;
class JFStatementListReferenceList;

// The kinds of document (kHeaderDocumentKind and the others) are the temporary document's name, and
// so the envelope record's DocRef when the envelope sort system gives none.

class Document;
class DocumentPart;
class OutSelection;
class PagesSpaceUsageC;
class WorkItem;

// One header, trailer or indicant document under construction. It owns the temporary document (with
// its part and selection), the scopes and the page-space usage, and frees them when destroyed.
class HeaderTrailerDocument
{
  public:
    // `data` are the file-level variables; `kind` is one of the kinds above.
    HeaderTrailerDocument(FileDescriptor& file, JFStatementList& data, StringC const& workItemName,
                          StringC const& kind);
    ~HeaderTrailerDocument();
    HeaderTrailerDocument(HeaderTrailerDocument const&) = delete;
    HeaderTrailerDocument& operator=(HeaderTrailerDocument const&) = delete;

    // Composes the part from the work item and fills the output selection with COPY runs of its
    // pages. An unknown work item ends the run (-311); failures of the layout steps end it with their
    // own codes.
    OutSelection& Compose();
    // The output document of the composed selection, its selection linked to the output file; null
    // when the work item does not print (PRINT "0").
    std::unique_ptr<BVDocument> Finish();

  private:
    void addSelection(WorkItem& item);
    void fillEnvelopeRecord(WorkItem& item);

    FileDescriptor& file_;
    JFStatementList& data_;
    StringC kind_;
    bool indicant_;
    std::unique_ptr<Document> document_;
    std::unique_ptr<JFStatementListReferenceList> scopes_;
    std::unique_ptr<PagesSpaceUsageC> usage_;
    DocumentPart* part_ = nullptr;      // owned by the document
    OutSelection* selection_ = nullptr; // owned by the document
};

// Builds the document of kind `kind` of `file` from the work item `workItemName` over the file-level
// variables `data`: composes and finishes a HeaderTrailerDocument.
std::unique_ptr<BVDocument> BuildHeaderOrTrailerDoc(FileDescriptor& file, JFStatementList& data,
                                                    StringC const& workItemName, StringC const& kind);
