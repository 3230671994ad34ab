/*
 * Resolves a variable name to one of several scopes and carries out the read, write, test or
 * delete on that scope's statement list. The by-name operations share one path: resolve() picks
 * the scope and cuts off its prefix, the scope forwards to its list, and the whole scope list
 * travels along for parsing the path. Nothing is cached between calls, so a change to the scopes
 * shows in the next lookup. The document accessors at the end bypass the scopes and ask the
 * document directly.
 */
#include "statements/JFStatementListReferenceList.h"

#include "statements/JFStatementList.h"
#include "statements/ScopeDocument.h"

// --- one scope ---

JFStatementListReference& JFStatementListReference::operator=(JFStatementListReference const& other)
{
    prefix = other.prefix;
    list = other.list;
    return *this;
}

// A scope without a list drops the assignment silently.
void JFStatementListReference::SetField(StringC const& path, StringC const& value,
                                        JFStatementListReferenceList const& scopes, int globalFlag,
                                        bool atFront) const
{
    if (list != nullptr)
        list->SetField(path, value, scopes, globalFlag, atFront);
}

StringC JFStatementListReference::FindField(StringC const& path,
                                            JFStatementListReferenceList const& scopes) const
{
    return list == nullptr ? StringC() : list->FindField(path, scopes);
}

// An empty path selects the list itself, so "GLOBAL." yields the list of the GLOBAL scope; null
// means no list or no such entry.
JFStatementList* JFStatementListReference::GetPositionEntry(StringC const& path,
                                                            JFStatementListReferenceList const& scopes,
                                                            int index) const
{
    return list == nullptr ? nullptr : list->GetPositionEntry(path, scopes, index);
}

bool JFStatementListReference::PositionEntryDelete(StringC const& path,
                                                   JFStatementListReferenceList const& scopes) const
{
    return list != nullptr && list->PositionEntryDelete(path, scopes);
}

bool JFStatementListReference::PositionEntryExists(StringC const& path,
                                                   JFStatementListReferenceList const& scopes) const
{
    return list != nullptr && list->PositionEntryExists(path, scopes);
}

bool JFStatementListReference::FieldEntryExists(StringC const& path,
                                                JFStatementListReferenceList const& scopes) const
{
    return list != nullptr && list->FieldEntryExists(path, scopes);
}

// --- the scope list ---

namespace {

// Compared in exact case by resolve()'s fallback: a scope registered as "Local" takes "LOCAL.X"
// but no unprefixed names.
StringC const localPrefix(u"LOCAL");

} // namespace

JFStatementListReference& JFStatementListReferenceList::AddAsRefernce(StringC const& prefix,
                                                                      JFStatementList* list, bool isGlobal)
{
    // Runs from the end so that a removal does not shift the indexes still to be visited.
    for (int i = references.count() - 1; i >= 0; --i)
        if (references[i].prefix == prefix)
            references.RemoveEntry(i);
    JFStatementListReference& added = references.AddNew();
    added.prefix = prefix;
    added.list = list;
    added.isGlobal = isGlobal;
    return added;
}

// Unlike AddAsRefernce, this keeps existing scopes of the same prefix. As resolve() takes the
// first match, an earlier scope still wins over the one added here.
JFStatementListReference& JFStatementListReferenceList::Add(JFStatementListReference const& reference)
{
    JFStatementListReference& added = references.AddNew();
    added = reference;
    added.isGlobal = false;
    return added;
}

// Two passes: a matching prefix anywhere in the list beats the fallback scope, whatever their
// order. When null is returned, path and globalFlag are left untouched, so callers test the
// pointer first.
JFStatementListReference const* JFStatementListReferenceList::resolve(StringC const& name,
                                                                      bool logUnknownPrefix, StringC& path,
                                                                      int& globalFlag) const
{
    for (int i = 0; i < references.count(); ++i) {
        JFStatementListReference const& scope = references[i];
        int dot = scope.prefix.length();
        // The dot must stand right after the prefix: with "GLOBAL" (6 characters),
        // "GLOBAL.POS[2].X" has it at index 6 and leaves "POS[2].X", while "GLOBALX.Y" does not
        // match. The length test comes first to keep that index within the name.
        if (name.length() > dot && name[dot] == u'.' && name.startsWithIgnoreCases(scope.prefix)) {
            path = StringC(name.wc_str() + dot + 1, name.wc_str() + name.length());
            globalFlag = scope.isGlobal ? 1 : 0;
            return &scope;
        }
    }
    // No prefix matched. Only "$" names are reported, since something like "POS.X" may be an
    // ordinary path into the local scope.
    if (logUnknownPrefix && name.startsWith(u"$"))
        reportUnknownPrefix(name);
    for (int i = 0; i < references.count(); ++i) {
        JFStatementListReference const& scope = references[i];
        // The name stays whole here, and the flag is 0 whatever the scope's isGlobal says;
        // "LOCAL.X" takes the flag from the scope instead.
        if (scope.prefix == localPrefix || scope.prefix.is_null()) {
            path = name;
            globalFlag = 0;
            return &scope;
        }
    }
    return nullptr;
}

void JFStatementListReferenceList::SetField(StringC const& name, StringC const& value, bool atFront) const
{
    StringC path;
    int globalFlag = 0;
    if (JFStatementListReference const* scope = resolve(name, true, path, globalFlag))
        scope->SetField(path, value, *this, globalFlag, atFront);
}

// With a document, "*.X" goes to it whole before any scope is tried. "LOCAL.*.X" still resolves
// normally and searches only that scope's list for "*.X".
StringC JFStatementListReferenceList::FindField(StringC const& name) const
{
    // A document-wide search; without a document the name is resolved like any other.
    if (document != nullptr && name.startsWith(u"*."))
        return document->FindField(name, *this);
    StringC path;
    int globalFlag = 0;
    JFStatementListReference const* scope = resolve(name, true, path, globalFlag);
    return scope == nullptr ? StringC() : scope->FindField(path, *this);
}

// The one lookup that does not report an unknown "$" prefix; such a name just falls back to the
// local scope.
JFStatementList* JFStatementListReferenceList::GetPositionEntry(StringC const& name, int index) const
{
    StringC path;
    int globalFlag = 0;
    JFStatementListReference const* scope = resolve(name, false, path, globalFlag);
    return scope == nullptr ? nullptr : scope->GetPositionEntry(path, *this, index);
}

// Const because the scopes do not own their lists; the entry is still deleted from the caller's
// list. False covers no scope, no list and no such entry alike.
bool JFStatementListReferenceList::PositionEntryDelete(StringC const& name) const
{
    StringC path;
    int globalFlag = 0;
    JFStatementListReference const* scope = resolve(name, true, path, globalFlag);
    return scope != nullptr && scope->PositionEntryDelete(path, *this);
}

bool JFStatementListReferenceList::PositionEntryExists(StringC const& name) const
{
    StringC path;
    int globalFlag = 0;
    JFStatementListReference const* scope = resolve(name, true, path, globalFlag);
    return scope != nullptr && scope->PositionEntryExists(path, *this);
}

// Also true for a field whose value is empty, which FindField cannot tell from a missing one.
bool JFStatementListReferenceList::FieldEntryExists(StringC const& name) const
{
    StringC path;
    int globalFlag = 0;
    JFStatementListReference const* scope = resolve(name, true, path, globalFlag);
    return scope != nullptr && scope->FieldEntryExists(path, *this);
}

// --- the document ---

StringC JFStatementListReferenceList::GetDocumentPrinter() const
{
    // The default constructor leaves the document null, so here and in the accessors below a
    // caller unsure of it asks HasDocument() first.
    return document->DocumentPrinter();
}

int JFStatementListReferenceList::GetDocumentPartCount() const
{
    return document->PartCount();
}

DocumentPart* JFStatementListReferenceList::GetDocumentPart(int i) const
{
    return document->PartAt(i);
}

bool JFStatementListReferenceList::HasGroup(StringC const& groupName) const
{
    return document->HasGroup(groupName);
}

DocPreprintedPageListType* JFStatementListReferenceList::GetPreprintedPages() const
{
    return document->PreprintedPages();
}

bool JFStatementListReferenceList::HasTransPromoResourceFileName() const
{
    return document->HasTransPromoDesign();
}

StringC JFStatementListReferenceList::GetTransPromoResourceFileName() const
{
    return document->TransPromoDesign();
}

StringC JFStatementListReferenceList::SerializeDocumentToJetForm() const
{
    return document->ToDocumentJetForm();
}

void JFStatementListReferenceList::SerializeDocumentToXMLBit(XML_Bit& node) const
{
    document->ToXMLBit(node);
}
