#pragma once
// A row's settings from its SUBFORM definition, evaluated in the row's scopes. Positions and the
// templates of line-wrapped rows fill them alike; each evaluates them in its own order.
class FLDSUBFORM;
class JFStatementListReferenceList;
class SubFormC;

// The design names (";" before each one given), the table control and the table command.
void fillRowDesigns(SubFormC& row, FLDSUBFORM& def, JFStatementListReferenceList& scopes);
// The definition itself, page break, protect, top gap, label, page top and bottom positions and
// the table wrap.
void fillRowSettings(SubFormC& row, FLDSUBFORM& def, JFStatementListReferenceList& scopes);
// The space reserved below the row, in points, when given.
void fillRowReserve(SubFormC& row, FLDSUBFORM& def, JFStatementListReferenceList& scopes);
