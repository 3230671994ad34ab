#pragma once
// Positioning and grouping of a document's statements: the flat list a reader hands over is cut into
// position entries (by the DOCDEF's POSITIONING pairs, or by the subforms of the document's design),
// and runs of consecutive entries are gathered into groups (GROUPING). Document::Positioning and
// Document::Grouping do the work; the functions here are the group rules and the pipeline steps the
// driver registers.
class Document;
class GroupC;
class GroupingC;
class JFStatementList;
class PositioningC;

// The index of the first group whose start conditions accept the entry; -1 when none does.
int GetAGroupNoForThisPosition(JFStatementList const& position, GroupingC const& grouping);
// -1 when the group stops before the entry, 1 when the entry is the group's last, 0 when it goes on.
int LastPosOfGroup(JFStatementList const& position, GroupC const& group);

// The registered steps of the DOCDEF pipeline.
void DocumentPositioningStep(Document& document, PositioningC const& block);
void DocumentGroupingStep(Document& document, GroupingC const& block);
