#pragma once
// Line-wrap exploding (LINEWRAP 1 of a SUBFORM): the design lays the entry's texts out in the
// sub-form's fields with unlimited height, and every printed line becomes a row of its own whose
// fields hold that line as XHTML, so that page breaking can split the entry between any two lines.
class DocumentPart;
class FLDSUBFORM;
class JFStatementList;
class StringC;
class SubFormListC;

// Appends the line rows of one entry to `rows` (in a group row when the entry is protected or
// belongs to a wrap table). Only `doPrint` 1 makes rows. Ends the run with -3303 when the design
// has no such sub-form (unless undefined positions are ignored) and with -3301 when the first page
// has no content area to measure in.
void AddPositionsWithLineWrapExploding(DocumentPart& part, SubFormListC& rows, FLDSUBFORM& def,
                                       JFStatementList& entry, JFStatementList& doc, StringC& formName,
                                       int doPrint);
