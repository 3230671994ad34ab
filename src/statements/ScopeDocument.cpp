// The answers of a document with statements only, as settings read before any document see it.
#include "statements/ScopeDocument.h"

#include "core/XML_Bit.h"

ScopeDocument::~ScopeDocument() = default;

StringC ScopeDocument::DocumentPrinter() const
{
    return StringC();
}

int ScopeDocument::PartCount() const
{
    return 0;
}

DocumentPart* ScopeDocument::PartAt(int)
{
    return nullptr;
}

int ScopeDocument::PagesInDocument(StringC const&) const
{
    return 0;
}

int ScopeDocument::SheetsInDocument(StringC const&) const
{
    return 0;
}

bool ScopeDocument::HasGroup(StringC const&) const
{
    return false;
}

DocPreprintedPageListType* ScopeDocument::PreprintedPages()
{
    return nullptr;
}

bool ScopeDocument::HasTransPromoDesign() const
{
    return false;
}

StringC ScopeDocument::TransPromoDesign() const
{
    return StringC();
}

StringC ScopeDocument::FindField(StringC const& name, JFStatementListReferenceList const& scopes) const
{
    return JFStatementList::FindField(name, scopes);
}

StringC ScopeDocument::ToDocumentJetForm() const
{
    StringC out;
    appendJetForm(out);
    positions.appendJetForm(out);
    return out;
}

void ScopeDocument::ToXMLBit(XML_Bit& node) const
{
    node.children.Flush();
    JFStatementList::ToXMLBit(node);
}
