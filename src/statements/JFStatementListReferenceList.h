#pragma once
// The variable scopes of one evaluation. Each scope has a prefix ("GLOBAL", "LOCAL", "$global",
// "$record", "$job", "WIDATABIND", "$widatabind", or another the caller chooses), a statement list
// and an is-global flag; a name written as prefix, dot and path is resolved in the scope of that
// prefix (ignoring case), any other name in the "LOCAL" scope. The list also knows the document
// being processed, for the document-wide "*." search and the document accessors of Calc functions;
// it sees the document as a ScopeDocument, which answers for it.
//
// A scope list is built by its caller for one evaluation or one component run; it owns its scope
// records but neither the statement lists they point to nor the document.
#include "core/ListT.h"
#include "core/StringC.h"

class DocumentPart;
class DocPreprintedPageListType;
class JFStatementList;
class ScopeDocument;
class XML_Bit;

class JFStatementListReferenceList;

// One scope.
class JFStatementListReference
{
  public:
    JFStatementListReference() = default;
    // A copy is the same scope (a copied scope list resolves names as the original does) ...
    JFStatementListReference(JFStatementListReference const& other) = default;
    // ... while assigning copies prefix and list only: isGlobal keeps its value.
    JFStatementListReference& operator=(JFStatementListReference const& other);

    // The path operations of the same name on `list`.
    void SetField(StringC const& path, StringC const& value, JFStatementListReferenceList const& scopes,
                  int globalFlag, bool atFront) const;
    StringC FindField(StringC const& path, JFStatementListReferenceList const& scopes) const;
    JFStatementList* GetPositionEntry(StringC const& path, JFStatementListReferenceList const& scopes,
                                      int index) const;
    bool PositionEntryDelete(StringC const& path, JFStatementListReferenceList const& scopes) const;
    bool PositionEntryExists(StringC const& path, JFStatementListReferenceList const& scopes) const;
    bool FieldEntryExists(StringC const& path, JFStatementListReferenceList const& scopes) const;

    StringC prefix;                  // without the dot; may be empty
    bool isGlobal = false;           // assignments through this scope make globals
    JFStatementList* list = nullptr; // not owned
};

class JFStatementListReferenceList
{
  public:
    JFStatementListReferenceList() = default;
    explicit JFStatementListReferenceList(ScopeDocument* document) : document(document) {}

    // Replaces every scope of this prefix (exact case) by a new last scope.
    JFStatementListReference& AddAsRefernce(StringC const& prefix, JFStatementList* list, bool isGlobal);
    // Appends a scope with the prefix and list of `reference`, not global.
    JFStatementListReference& Add(JFStatementListReference const& reference);
    int Size() const { return references.count(); }
    JFStatementListReference& operator[](int i) { return references[i]; }
    JFStatementListReference const& operator[](int i) const { return references[i]; }

    // --- names through the scopes ---
    void SetField(StringC const& name, StringC const& value, bool atFront) const;
    StringC FindField(StringC const& name) const;
    JFStatementList* GetPositionEntry(StringC const& name, int index) const;
    bool PositionEntryDelete(StringC const& name) const;
    bool PositionEntryExists(StringC const& name) const;
    bool FieldEntryExists(StringC const& name) const;

    // --- the document (all but HasDocument and GetDocumentData require one) ---
    bool HasDocument() const { return document != nullptr; }
    ScopeDocument* GetDocumentData() const { return document; }
    StringC GetDocumentPrinter() const;
    int GetDocumentPartCount() const;
    DocumentPart* GetDocumentPart(int i) const;
    // Whether the document has a group of exactly this name.
    bool HasGroup(StringC const& groupName) const;
    // The preprinted (input) pages of the document; null means none, as an empty list does.
    DocPreprintedPageListType* GetPreprintedPages() const;
    bool HasTransPromoResourceFileName() const;
    StringC GetTransPromoResourceFileName() const;
    // The JetForm-style text of the document: its statements and entries, then its position list
    // (so its entries appear a second time), then its groups.
    StringC SerializeDocumentToJetForm() const;
    // The node becomes the XML form of the document.
    void SerializeDocumentToXMLBit(XML_Bit& node) const;

  private:
    // The scope that takes `name` (null when none), the path within it and the global flag that
    // assignments through it pass.
    JFStatementListReference const* resolve(StringC const& name, bool logUnknownPrefix, StringC& path,
                                            int& globalFlag) const;

    static void reportUnknownPrefix(StringC const& name);

    ScopeDocument* document = nullptr; // not owned
    ListT<JFStatementListReference> references;
};
