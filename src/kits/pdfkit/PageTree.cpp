/*
 * Files page references into leaf nodes as pages arrive, then builds the levels above them once
 * the page count is known. place() hands back the leaf's object number at once, so a page can name
 * its parent before that leaf is written. write() therefore comes after the last place(), and its
 * return value is the root to use.
 */
#include "kits/pdfkit/PageTree.h"

#include <string>

namespace pdfkit {

// One empty leaf exists from the start, so back() is valid and a document without pages still gets
// a root with /Count 0.
PageTree::PageTree(int root) : leaves_{Leaf{root, {}}} {}

int PageTree::place(std::size_t position, int page, PdfOutput& out)
{
    if (position >= pages_) {
        if (leaves_.back().kids.size() >= kFanOut) {
            leaves_.push_back(Leaf{out.allocate(), {}});
        }
        leaves_.back().kids.push_back(page);
        ++pages_;
        return leaves_.back().object;
    }
    // Only a page put before others comes here; the search runs over leaves, not pages.
    for (Leaf& leaf : leaves_) {
        if (position < leaf.kids.size()) {
            leaf.kids.insert(leaf.kids.begin() + static_cast<std::ptrdiff_t>(position), page);
            ++pages_;
            return leaf.object;
        }
        // Makes the position relative to the next leaf: with leaves of 64 and 10 pages, position
        // 64 becomes 0 in the second.
        position -= leaf.kids.size();
    }
    return leaves_.back().object; // not reached: position < pages_
}

namespace {

std::string pagesNode(int parent, std::size_t count, const std::string& kids)
{
    std::string node = "<</Type/Pages";
    if (parent) {
        node += "/Parent " + pdfRef(parent);
    }
    return node + "/Count " + std::to_string(count) + "/Kids[" + kids + "]>>";
}

} // namespace

int PageTree::write(PdfOutput& out) const
{
    // The leaves' parents: kFanOut leaves to a node, kFanOut nodes to the node above, up to one root.
    std::vector<std::vector<Node>> levels(1);
    for (const Leaf& leaf : leaves_) {
        levels[0].push_back(Node{leaf.object, leaf.kids.size()});
    }
    // parents[n][i] is the parent of levels[n][i]; the top node's entry stays 0, so it gets no
    // /Parent.
    std::vector<std::vector<int>> parents(1, std::vector<int>(leaves_.size(), 0));
    while (levels.back().size() > 1) {
        const std::vector<Node>& below = levels.back();
        std::vector<Node> above;
        std::vector<int>& below_parents = parents.back();
        for (std::size_t i = 0; i < below.size(); ++i) {
            if (i % kFanOut == 0) {
                above.push_back(Node{out.allocate(), 0});
            }
            above.back().count += below[i].count;
            below_parents[i] = above.back().object;
        }
        // Growing either vector may invalidate below and below_parents, so both are finished with
        // by here.
        levels.push_back(std::move(above));
        parents.emplace_back(levels.back().size(), 0);
    }
    for (std::size_t i = 0; i < leaves_.size(); ++i) {
        std::string kids;
        for (const int page : leaves_[i].kids) {
            kids += pdfRef(page) + " ";
        }
        out.writeObject(leaves_[i].object, pagesNode(parents[0][i], leaves_[i].kids.size(), kids));
    }
    for (std::size_t level = 1; level < levels.size(); ++level) {
        const std::vector<Node>& below = levels[level - 1];
        for (std::size_t i = 0; i < levels[level].size(); ++i) {
            std::string kids;
            // Must slice as the grouping above did: of 130 leaves, node 2 takes 128 and 129.
            for (std::size_t k = i * kFanOut; k < below.size() && k < (i + 1) * kFanOut; ++k) {
                kids += pdfRef(below[k].object) + " ";
            }
            out.writeObject(levels[level][i].object,
                            pagesNode(parents[level][i], levels[level][i].count, kids));
        }
    }
    return levels.back().front().object;
}

} // namespace pdfkit
