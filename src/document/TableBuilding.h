#pragma once
// Table building: turns the rows of a document part that carry table commands ("name:ON",
// "name:OFF", ...) into table sub-forms: nested tables, joined page-top and page-bottom rows, header
// and trailer sub-forms, and the protected or exploded tables the page breaking lays out.
class DocumentPart;
class JFStatementList;
class StringC;

// Builds the tables of `part` from its rows (`part.SubForms`, `part.PendingSubForms`); `document`
// is the document's statements, `form` the form name of the design.
void BuildTables(DocumentPart& part, JFStatementList& document, StringC& form);
