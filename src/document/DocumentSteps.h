#pragma once
// The document-level steps of the DOCDEF pipeline that other units perform: dropping the previous
// e-invoice, positioning and grouping the fields, the source copy, the alias selections of layout
// elements and the completion of the document into output documents. Each unit registers its step
// at start-up.
//
// An empty slot means the unit is not part of the program yet. The pipeline then skips the step when
// it has nothing to do for the document (no e-invoice can exist, an empty POSITIONING block, no
// layout-element part) and ends the run with "not supported yet" naming the step when it has.
class Document;
class DocumentVal;
class GroupingC;
class OutSelectionListType;
class PositioningC;

struct DocumentStepsC
{
    void (*deleteInvoiceDocumentIfPresent)() = nullptr;
    void (*positioning)(Document& document, PositioningC const& block) = nullptr;
    void (*grouping)(Document& document, GroupingC const& block) = nullptr;
    void (*buildSourceCopy)(Document& document) = nullptr;
    // Returns the alias selections, owned by the caller, who gives them back to destroyAliasSelections.
    OutSelectionListType* (*startGeneratingAlias)(Document& document, DocumentVal& docDef) = nullptr;
    void (*destroyAliasSelections)(OutSelectionListType* selections) = nullptr;
    // Document::finshDocument: the parts' pages into output selections and output documents.
    void (*finshDocument)(Document& document, DocumentVal& docDef) = nullptr;

    void reset() { *this = DocumentStepsC(); }
};

extern DocumentStepsC DocumentSteps;
