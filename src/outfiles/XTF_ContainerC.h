#pragma once
// One element of an XTF job ticket tree: the job, a group, a document, a channel, a sheet or a
// page, with its production attributes, the page range of the PDF file it describes, its variable
// sets, envelope and insertions, and its child containers.
//
// A container owns its children, its variable sets and all its texts; destroying it destroys its
// subtree. The parent link is a borrowed pointer: none for a root and for free-standing copies.
// Copies keep the parent links as they stand in the source (setParentRecursive re-links a copied
// subtree). The model does not enforce the levels job > doc > channel > sheet > page, with groups
// allowed anywhere between them; checkSemanticRules does.
//
// The implementation is spread over files by concern: the model here (XTF_ContainerC.cpp), the XML
// forms (XTF_ContainerC_xml.cpp), the semantic rules (XTF_ContainerC_rules.cpp), and optimisation
// and deduction (XTF_ContainerC_optimize.cpp).
#include <cstdint>

#include "core/ListT.h"
#include "core/StringC.h"
#include "outfiles/XTF_VarC.h"

class XML_Bit;
class XTF_FilePageCountersC;

class XTF_ContainerC
{
  public:
    // Each kind is named like the element it is written as.
    enum TypeE : int32_t { group = 0, job = 1, doc = 2, channel = 3, sheet = 4, page = 5 };

    XTF_ContainerC();
    ~XTF_ContainerC();
    // Deep copies of every member and of the whole subtree, parent links included as they stand.
    XTF_ContainerC(const XTF_ContainerC& other);
    XTF_ContainerC& operator=(const XTF_ContainerC& other);

    // Back to the state of a new container; children and variable sets are destroyed.
    void init();
    // Appends a new child of this name and type, linked to this container.
    XTF_ContainerC* addContainer(const StringC& childName, TypeE childType);
    // Becomes a copy of `source` without its children (parent link and type included); the copy
    // is not attached to the parent's children.
    void copyWithoutChilds(const XTF_ContainerC& source);
    // The name of this doc or of the nearest doc above; empty when there is none.
    StringC getParentDocName() const;
    // Follows the last child down to a container without children.
    XTF_ContainerC* getLast();
    // The type of the nearest ancestor that is not a group; group when there is none.
    TypeE getPatentType() const;
    // 1 for a page; otherwise the number of pages among all descendants.
    int getPageNo() const;
    // Links this container to `newParent` and every descendant to the container holding it.
    void setParentRecursive(XTF_ContainerC* newParent);
    // Moves by `offset` the page numbers of the pages that show the file `fileHref`; `currentHref`
    // is the caller's reference in force and is updated in place by every container naming one.
    void correctPageNo(const StringC& fileHref, int offset, StringC& currentHref);

    // ---- the XML forms of the ticket format
    // This container's element below `parent`, with its child containers when `recursive`.
    void getAsXMLBit(XML_Bit& xmlParent, bool recursive) const;
    // The container with its whole subtree, its first line indented by `depth` blanks.
    void getAsXMLString(StringC& text, int depth) const;
    // The start tag with the ticket namespace, then its own varSet, envelope and insertionSet
    // elements one level deeper; no child containers, no end tag.
    void getAsXMLStartString(StringC& text, int depth) const;
    // The end tag, indented by `depth` blanks, and a line feed.
    void getAsXMLStopString(StringC& text, int depth) const;

    // ---- rules, optimisation and deduction
    // Ends the run with -9104 at the first violation of the hierarchy and content rules in this
    // subtree (pre-order); returns when the whole subtree passes.
    void checkSemanticRules() const;
    // Moves values that children share up to their parent, from the leaves upwards.
    void optimize();
    // Fills `result` (owned by the caller, without children) with the effective view of this
    // container: what it inherits from its ancestors, overridden by what it gives itself.
    int getDeductedContainer(XTF_ContainerC& result, XTF_FilePageCountersC& counters, bool withVariables,
                             bool withName) const;

    XTF_VarC name;
    XTF_VarC envelope;
    XTF_InsertionsC insertions;
    bool insertionsPresent = false;
    XTF_SheetPageAttributesC attributes;
    StringC href;
    int32_t from = 0;
    int32_t to = 0;
    XTF_VarsListC varSets;
    ListT<XTF_ContainerC> containers;
    XTF_ContainerC* parent = nullptr;
    TypeE type = group;

  private:
    void copyOwnMembers(const XTF_ContainerC& source);
    void checkOwnRules() const;
    void hoistSharedValues();
};

// The element name of a container type ("group", "job", "doc", "channel", "sheet", "page").
const char16_t* XTF_TypeName(XTF_ContainerC::TypeE type);
