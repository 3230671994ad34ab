#pragma once
// The alias selections of a document: the pages of its layout-element parts (work items with
// ALIASNAME or LAYOUTELEMENT), copied into one output selection per layout-element name, from which
// the layout work items of the second pass compose their pages. These are the pipeline steps the
// driver registers; the work is Document::StartGeneratingAlias.
class Document;
class DocumentVal;
class OutSelectionListType;

// A new list, owned by the caller, filled by Document::StartGeneratingAlias.
OutSelectionListType* StartGeneratingAliasStep(Document& document, DocumentVal& docDef);
// Deletes a list made by StartGeneratingAliasStep with its selections and pages.
void DestroyAliasSelectionsStep(OutSelectionListType* selections);
