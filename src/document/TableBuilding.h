#pragma once
// Table building: turns the flat rows of a document part that carry table commands ("name:ON",
// "name:OFF", ...) into nested table groups, removes the rows that only steer the structure, gives
// every row the joined sub-forms a page break behind it needs (page-bottom and page-top sub-forms
// of the tables it stands in), inserts header and trailer sub-forms, binds the first and last rows
// of a table into protected groups and dissolves the groups that need not stay together.
//
// A table group is a row whose children are the table's rows and whose tableName names a TABLE
// object of the control files (GlTableSubformsList). Joined sub-forms are kept in the part's
// PendingSubForms; rows refer to them by index.
class DocumentPart;
class JFStatementList;
class StringC;
class SubFormC;
class SubFormListC;
template <class T> class ListT;

// The whole table pass over `part.SubForms`; does nothing when no row uses tables. `document` is
// the statement list the joined, header and trailer sub-forms are converted with, `form` the design.
void BuildTables(DocumentPart& part, JFStatementList& document, StringC& form);

// --- the steps, in the order BuildTables runs them ---

// Grouping: takes rows from the front of `rows` and builds the table groups in `out`; `enclosing`
// holds the names of the tables open around this level, `depth` the level (0 at the top). Returns 1
// when every table up to the top is to be closed (RESET, RESETBEFORE), else 0. Rows that an OFF of
// an enclosing table leaves for the level above stay in `rows`.
int BuildPosTables(SubFormListC& rows, SubFormListC& out, ListT<StringC>& enclosing, int depth);
// Removes the table-control rows, and the groups they leave empty while REMOVEEMPTYTABLES is on.
void RemoveTableControlSubForms(SubFormListC& rows);
// Gives every row the indexes of its joined sub-forms and their summed heights, and every leaf in a
// table the field TABLE_HIERARCHY. The index lists are TABLE objects whose sub-forms a break inside
// the current table (inner) and after the current row as its table's last row (last) needs.
void BuildTablePageBreakSubformsLinks(DocumentPart& part, SubFormListC& rows, ListT<int>& topInner,
                                      ListT<int>& topLast, ListT<int>& bottomInner, ListT<int>& bottomLast,
                                      JFStatementList& data, StringC& hierarchy, StringC& design);
// Converts the page-bottom sub-forms of the tables `bottom` and the page-top ones of `top` with the
// fields of the row's last leaf into the part's PendingSubForms and notes their indexes in the row.
void BuildTablePageBreakSubforms(DocumentPart& part, SubFormC& row, ListT<int>& bottom, ListT<int>& top,
                                 JFStatementList& data, StringC& design);
// Header and trailer rows of every table group, and the protected groups of its first and last rows.
void BuildTableHeaderTrailerSubforms(DocumentPart& part, SubFormListC& rows, JFStatementList& data,
                                     StringC& design);
// Replaces every unprotected group by its children, depth first.
void ExplodeNonProtectetTables(SubFormListC& rows);
