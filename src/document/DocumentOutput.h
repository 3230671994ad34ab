#pragma once
// Where a completed document goes, and the steps of other units the completion runs before its output
// documents are built. The application registers the post-processor's supplies at start-up; tests
// register recorders.
//
// An empty supply slot means the post-processor cannot take that kind of output yet: a document that
// produces it ends the run with "not supported yet" naming it. An empty step slot leaves the document
// unchanged, as for a TCI file without inserter channels, postage and TransPromo resources.
class BVDocument;
class Document;
class DocumentVal;
class DPDVInfo;
class EnvelopeInfo;
class StringC;
class TP_ResourceHitsC;

struct DocumentOutputC
{
    // Each takes ownership of the document.
    void (*supplyDocument)(BVDocument* document) = nullptr;
    void (*supplyArchiveDocument)(BVDocument* document) = nullptr;
    // The document's XML output text (DOCDEF XMLOUTPUT).
    void (*supplyXMLOutput)(StringC const& xmlText) = nullptr;

    // Channel selection, output analysis and the TransPromo insertions, run in this order once the
    // output selections are complete; the insertions four times: logical and physical mandatory
    // supplements, then logical and physical optional ones.
    void (*calulateChannelSelection)(Document& document) = nullptr;
    void (*analyseDocForBrevantis)(Document& document) = nullptr;
    void (*buildTransPromoInsertions)(Document& document, TP_ResourceHitsC& hits, bool physical,
                                      bool optional) = nullptr;
    // The postage of a letter of that make-up before output, as the supplement passes weigh optional
    // supplements by it; 0 when none can be computed. Empty: no letter has postage.
    double (*evaluateLetterPostage)(StringC const& documentName, EnvelopeInfo& envelope,
                                    DPDVInfo& postage) = nullptr;

    void reset() { *this = DocumentOutputC(); }
};

extern DocumentOutputC DocumentOutput;

// The document steps of the completion and the source copy, as the DOCDEF pipeline calls them.
void DocumentCompletionStep(Document& document, DocumentVal& docDef);
void DocumentSourceCopyStep(Document& document);
// Channel selection and output analysis of a document, as the completion's slots take them.
void DocumentChannelSelectionStep(Document& document);
void DocumentAnalysisStep(Document& document);
// The TransPromo supplement pass of a document, as the completion's slot takes it.
void DocumentTransPromoInsertionStep(Document& document, TP_ResourceHitsC& hits, bool physical,
                                     bool optional);
