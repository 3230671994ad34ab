#pragma once
// The IPDF recognition of the main TCI file: how a PDF input stream is cut into documents. It lists
// the IPDF document definitions to try, in order, names a default document and may hold document and
// page definitions of its own. One per run (GlIPDFRecognition); a later IPDFRECOGNITION object
// replaces an earlier one wholly.
//
// The PDF input stream asks it, document by document and page by page, which definition recognises
// the page at hand. A name is resolved among the definitions nested in the object that names it
// first, then (for pages) among those nested in the recognition, then at top level; names compare
// exactly.
#include "config/IPDFDocC.h"
#include "config/IPDFPageC.h"
#include "config/StringListEntryC.h"
#include "core/StringC.h"

class JFStatementListReferenceList;
class LineReaderC;

// The exit code of a document or page definition that cannot be found for a page of the input.
inline constexpr int kIPDFDefinitionNotFoundExitCode = -27001;

class IPDFRecognitionC
{
  public:
    IPDFRecognitionC() = default;
    IPDFRecognitionC(IPDFRecognitionC const&) = delete;
    IPDFRecognitionC& operator=(IPDFRecognitionC const&) = delete;

    // Forgets names, default and nested definitions.
    void reset();

    // --- look-up for the PDF input stream ---
    // The document definition of this name: nested here, else at top level; null when there is none.
    IPDFDocC const* findDocument(StringC const& name) const;
    // The page definition of this name as `document` sees it: nested in the document, else nested
    // here, else at top level; null when there is none.
    IPDFPageC const* findPage(IPDFDocC const& document, StringC const& name) const;
    // The first listed document whose conditions hold in `scopes`, else the default document.
    // `inputPage` names the page of the input for the message when there is neither; that, and a
    // name that resolves to no definition, end the run (-27001).
    IPDFDocC const& recognizeDocument(JFStatementListReferenceList const& scopes,
                                      StringC const& inputPage) const;
    // The same for the pages listed in `document`, with its default page.
    IPDFPageC const& recognizePage(IPDFDocC const& document, JFStatementListReferenceList const& scopes,
                                   StringC const& inputPage) const;

    StringListEntryC documents; // document definitions to try, in order
    StringC defaultDocument;    // upper-case; empty when none
    IPDFDocsC nestedDocuments;
    IPDFPagesC nestedPages;
};

extern IPDFRecognitionC GlIPDFRecognition;

// Reads the body of an IPDFRECOGNITION object into GlIPDFRecognition, which it empties first.
void Read_IPDFRecognition(LineReaderC& reader);
