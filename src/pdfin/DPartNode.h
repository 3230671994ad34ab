#pragma once
// The document-part tree of a PDF/VT file as the reader hands it out: one DPartNode per document
// part (a /DPart dictionary) and a DPMNode tree for a part's metadata (/DPM).
//
// A node keeps a copy of its dictionary and reads everything else from it on first request: its
// parent, its children, its metadata flattened to name/value pairs, its metadata tree and its
// first and last page. Every node owns what it made, so walking up and down the tree makes new,
// separate objects for the same dictionary.
//
// Dictionaries come from the input file and may reach themselves through references. A node
// knows the references on the path by which it was reached from above, and a child, a metadata
// entry or a metadata level that leads back onto that path is left out, so no walk down the tree
// can go on without end.
#include "core/ListT.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class Object;

namespace pdfin {
class PageTree;
}

// One node of a document part's metadata: a name with either a value or children.
class DPMNode
{
  public:
    DPMNode() = default;
    DPMNode(const DPMNode&) = delete;
    DPMNode& operator=(const DPMNode&) = delete;

    const std::string& getNodeName() const { return name_; }
    const std::string& getNodeValue() const { return value_; }
    void setNodeName(const std::string& name) { name_ = name; }
    void setNodeValue(const std::string& value) { value_ = value; }
    ListT<DPMNode>& getChildrenDPMNodes() { return children_; }
    // Appends the node and takes it over.
    void addDPMChildNode(DPMNode* node) { children_.AddAsPointer(node); }

  private:
    std::string name_;
    std::string value_;
    ListT<DPMNode> children_;
};

// A flattened metadata entry: the keys of the nested dictionaries joined by ".", and the value.
struct DPMProperty
{
    std::string name;
    std::string value;
};

class DPartNode
{
  public:
    // An object reference as number and generation.
    using Reference = std::pair<int, int>;

    // An empty node: no dictionary, object number and generation -1. `pages` finds the page numbers
    // of /Start and /End (none: every such reference names no page); it must outlive the node.
    explicit DPartNode(pdfin::PageTree* pages);
    ~DPartNode();
    DPartNode(const DPartNode&) = delete;
    DPartNode& operator=(const DPartNode&) = delete;

    // A node of that dictionary (copied), reached through `reference` (-1, -1 for none).
    // `above` holds the references of the nodes above it on the way down.
    static std::unique_ptr<DPartNode> make(pdfin::PageTree* pages, const Object& dictionary, Reference reference,
                                           bool parentIsRoot, std::vector<Reference> above = {});

    int getDPartNum() const { return num_; }
    int getDPartGen() const { return gen_; }
    void setDPartNum(int num) { num_ = num; }
    void setDPartGen(int gen) { gen_ = gen; }

    // 1-based page numbers of /Start and /End: 0 for a node without /Start, the start page for a
    // node without /End, -1 when a reference names no page of the document.
    int getStartPage();
    int getEndPage();

    // The parts of /DParts, an array of arrays, in order; empty for a leaf.
    ListT<DPartNode>& getChildrenNodes();
    // The part above, owned by this node; null for the top node and without a /Parent dictionary.
    DPartNode* getParentNode();
    // /DPM flattened: "kv_doc.Addr.Zip" for << /kv_doc << /Addr << /Zip (...) >> >> >>; only
    // string values are listed; names and values in UTF-8.
    std::vector<DPMProperty>& getDPMProperties();
    // The first entry of /DPM as a tree; null without a /DPM dictionary.
    DPMNode* getRootDPM();

  private:
    void computePages();

    std::unique_ptr<Object> dictionary_;
    int parent_is_root_ = 0;
    std::unique_ptr<DPartNode> parent_;
    ListT<DPartNode> children_;
    std::vector<DPMProperty> properties_;
    std::unique_ptr<DPMNode> dpm_tree_;
    int num_ = -1;
    int gen_ = -1;
    int start_page_ = -1;
    int end_page_ = -1;
    pdfin::PageTree* pages_ = nullptr;
    // This node's reference and those of the nodes above it on the way it was reached.
    std::vector<Reference> path_;
};
