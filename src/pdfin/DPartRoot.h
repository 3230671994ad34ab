#pragma once
// The root of a PDF/VT file's document-part tree: the top node, the record level and the names
// of the tree's levels, read from the catalog's /DPartRoot.
#include "pdfin/DPartNode.h"

#include <memory>
#include <string>
#include <vector>

class DPartRoot
{
  public:
    DPartRoot();
    ~DPartRoot();
    DPartRoot(const DPartRoot&) = delete;
    DPartRoot& operator=(const DPartRoot&) = delete;

    DPartNode* getDPartRootNode() { return root_node_.get(); }
    // Takes the node over, deleting the one held before.
    void setDPartRootNode(DPartNode* node) { root_node_.reset(node); }
    const std::vector<std::string>& getNodeNameList() const { return node_names_; }
    void addNodeName(const std::string& name) { node_names_.push_back(name); }
    // -1 when the file gives none.
    int getRecordLevel() const { return record_level_; }
    void setRecordLevel(int level) { record_level_ = level; }

  private:
    std::unique_ptr<DPartNode> root_node_;
    int record_level_ = -1;
    std::vector<std::string> node_names_;
};
