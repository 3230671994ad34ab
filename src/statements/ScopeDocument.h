#pragma once
// ScopeDocument: a document as the variable scopes and the Calc functions see it. Its statements and
// positions are the JFStatementList it is; the rest (printer, parts, groups, input pages, TransPromo
// design, page and sheet counts) it answers through virtual questions, so that the scopes and the
// Calc functions need not know the document model that answers them.
//
// A bare ScopeDocument answers as a document with statements only: no printer, no parts, no groups,
// no input pages and no TransPromo design. Settings that are read before any document exists
// evaluate their expressions against one; a Document answers from its members.
#include "core/StringC.h"
#include "statements/JFStatementList.h"

class DocPreprintedPageListType;
class DocumentPart;
class XML_Bit;

class ScopeDocument : public JFStatementList
{
  public:
    ScopeDocument() = default;
    ~ScopeDocument() override;

    // --- parts and their output ---
    // The printer of the document, which parts without a printer of their own print on.
    virtual StringC DocumentPrinter() const;
    virtual int PartCount() const;
    // Part i, for i from 0 below PartCount().
    virtual DocumentPart* PartAt(int i);
    // The pages, and the sheets they are printed on, of the parts that count for the printer: parts
    // with a layout-element alias never count, and a printer name, when given, must be the part's
    // own or else the document's.
    virtual int PagesInDocument(StringC const& printer) const;
    virtual int SheetsInDocument(StringC const& printer) const;

    // --- groups, input pages and resources ---
    // Whether the document has a group of exactly this name.
    virtual bool HasGroup(StringC const& groupName) const;
    // The preprinted (input) pages of the document; null means none, as an empty list does.
    virtual DocPreprintedPageListType* PreprintedPages();
    // The design whose TransPromo resources apply to the work item being built.
    virtual bool HasTransPromoDesign() const;
    virtual StringC TransPromoDesign() const;

    // --- look-ups and text forms ---
    using JFStatementList::FindField;
    // The value of a path for the document-wide "*." search of the scopes.
    virtual StringC FindField(StringC const& name, JFStatementListReferenceList const& scopes) const;
    // The JetForm-style text: the statements and entries, then the position list (so the entries
    // appear a second time), then any groups.
    virtual StringC ToDocumentJetForm() const;
    // The node's children are replaced by the document's XML form.
    virtual void ToXMLBit(XML_Bit& node) const;
};
