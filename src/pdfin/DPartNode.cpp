/*
 * Builds part nodes around copied dictionaries and fills in their pages, relatives and metadata
 * when a getter first asks. The walks down share one guard: an entry's unresolved form is read
 * first, its reference is compared with those on the current path, and only then is the entry
 * resolved. Part nodes carry that path from parent to child, while the metadata walks start a
 * fresh one at /DPM and push and pop it as they recurse. Results that are not empty are kept in
 * the node and handed out again.
 */
#include "pdfin/DPartNode.h"

#include "pdfin/DPartRoot.h"
#include "pdfin/PageTree.h"
#include "pdfin/PDFReader.h"

#include <poppler/Object.h>

#include <algorithm>

namespace {

using Reference = DPartNode::Reference;

// Metadata nested deeper than this is not read: real files nest a few levels, and a chain of
// distinct objects in a crafted file must not exhaust the stack.
constexpr std::size_t maxDpmDepth = 100;

// Stands for a direct object, which has no number of its own. It may sit on a path many times,
// where it counts towards the depth but never matches.
constexpr Reference noReference{-1, -1};

Reference referenceOf(const Object& unresolved)
{
    if (!unresolved.isRef())
        return noReference;
    const Ref ref = unresolved.getRef();
    return {ref.num, ref.gen};
}

bool onPath(const std::vector<Reference>& path, Reference reference)
{
    return reference != noReference && std::find(path.begin(), path.end(), reference) != path.end();
}

std::string textOf(std::string_view pdfText)
{
    std::string out;
    PDFReader::convertPDFTextStringToDocTextEncoding(pdfText, out);
    return out;
}

// A metadata value that is neither a dictionary nor a string becomes the text it is written
// with: numbers in decimal, names without the slash, booleans as true or false; anything else
// (arrays, null) gives an empty value.
std::string valueText(const Object& value)
{
    switch (value.getType()) {
    case objString:
        return textOf(value.getString()->toStr());
    case objName:
        return textOf(value.getName());
    case objInt:
        return std::to_string(value.getInt());
    case objInt64:
        return std::to_string(value.getInt64());
    case objReal: {
        char buffer[32];
        // Six significant digits are kept and trailing zeros dropped: 2.50 gives "2.5" and
        // 1234567.0 gives "1.23457e+06". The longest results have about 13 characters, well within
        // the buffer.
        std::snprintf(buffer, sizeof buffer, "%g", value.getReal());
        return buffer;
    }
    case objBool:
        return value.getBool() ? "true" : "false";
    default:
        return std::string();
    }
}

// Walks one dictionary level of /DPM. `path` holds the references of the dictionaries above.
void flatten(const Dict& dict, const std::string& prefix, const std::string& separator,
             std::vector<Reference>& path, std::vector<DPMProperty>& out)
{
    for (int i = 0; i < dict.getLength(); ++i) {
        const Reference reference = referenceOf(dict.getValNF(i));
        if (onPath(path, reference))
            continue;
        const Object value = dict.getVal(i);
        // The first level is called with an empty prefix and separator, so names start without a
        // dot: "kv_doc", then "kv_doc" + "." + "Addr".
        const std::string name = prefix + separator + dict.getKey(i);
        if (value.isDict()) {
            // The path already holds /DPM itself, so dictionaries are entered down to level 100,
            // counting /DPM as level 1.
            if (path.size() >= maxDpmDepth)
                continue;
            path.push_back(reference);
            flatten(*value.getDict(), name, ".", path, out);
            path.pop_back();
        } else if (value.isString()) {
            out.push_back({textOf(name), textOf(value.getString()->toStr())});
        }
    }
}

void addDpmChildren(const Dict& dict, DPMNode& parent, std::vector<Reference>& path)
{
    for (int i = 0; i < dict.getLength(); ++i) {
        const Reference reference = referenceOf(dict.getValNF(i));
        if (onPath(path, reference))
            continue;
        auto child = std::make_unique<DPMNode>();
        child->setNodeName(textOf(dict.getKey(i)));
        const Object value = dict.getVal(i);
        if (value.isDict()) {
            // At the depth limit the dictionary still becomes a child, with its name but neither
            // value nor children; flatten drops it instead.
            if (path.size() < maxDpmDepth) {
                path.push_back(reference);
                addDpmChildren(*value.getDict(), *child, path);
                path.pop_back();
            }
        } else {
            child->setNodeValue(valueText(value));
        }
        parent.addDPMChildNode(child.release());
    }
}

// The page number of a /Start or /End entry; 0 when the entry is not a reference, -1 when the
// reference names no page.
int pageOf(pdfin::PageTree* pages, const Object& unresolved)
{
    if (!unresolved.isRef())
        return 0;
    const int page = pages ? pages->numberOf(unresolved.getRef()) : 0;
    return page > 0 ? page : -1;
}

} // namespace

DPartNode::DPartNode(pdfin::PageTree* pages) : dictionary_(std::make_unique<Object>()), pages_(pages) {}

DPartNode::~DPartNode() = default;

std::unique_ptr<DPartNode> DPartNode::make(pdfin::PageTree* pages, const Object& dictionary, Reference reference,
                                           bool parentIsRoot, std::vector<Reference> above)
{
    auto node = std::make_unique<DPartNode>(pages);
    *node->dictionary_ = dictionary.copy();
    node->num_ = reference.first;
    node->gen_ = reference.second;
    node->parent_is_root_ = parentIsRoot ? 1 : 0;
    node->path_ = std::move(above);
    // The node's own reference goes last, so a part that lists itself among its /DParts is caught
    // as well: below parts 5 and 8, part 9 has the path 5, 8, 9.
    node->path_.push_back(reference);
    return node;
}

int DPartNode::getStartPage()
{
    // Here -1 means not computed yet as well as no such page, so a reference that names no page is
    // looked up again on each call.
    if (start_page_ == -1)
        computePages();
    return start_page_;
}

int DPartNode::getEndPage()
{
    if (end_page_ == -1)
        computePages();
    return end_page_;
}

void DPartNode::computePages()
{
    if (!dictionary_->isDict())
        return;
    const Dict& dict = *dictionary_->getDict();
    const Object& start = dict.lookupNF("Start");
    const Object& end = dict.lookupNF("End");
    start_page_ = pageOf(pages_, start);
    // An /End that is not a reference takes over the start result: /Start on page 3 alone gives 3
    // and 3, while /End on page 5 alone gives 0 and 5.
    end_page_ = end.isRef() ? pageOf(pages_, end) : start_page_;
}

ListT<DPartNode>& DPartNode::getChildrenNodes()
{
    if (children_.count() > 0 || !dictionary_->isDict())
        return children_;
    const Object parts = dictionary_->dictLookup("DParts");
    if (!parts.isArray())
        return children_;
    for (int i = 0; i < parts.arrayGetLength(); ++i) {
        const Object group = parts.arrayGet(i);
        if (!group.isArray())
            continue;
        for (int j = 0; j < group.arrayGetLength(); ++j) {
            const Reference reference = referenceOf(group.arrayGetNF(j));
            if (onPath(path_, reference))
                continue;
            const Object child = group.arrayGet(j);
            if (child.isDict())
                children_.AddAsPointer(make(pages_, child, reference, false, path_));
        }
    }
    return children_;
}

DPartNode* DPartNode::getParentNode()
{
    if (parent_is_root_ || parent_ || !dictionary_->isDict())
        return parent_.get();
    const Object parent = dictionary_->dictLookup("Parent");
    if (!parent.isDict())
        return nullptr;
    // A /Parent with a /DPartRootNode entry is the root dictionary of the tree, not a part.
    // Setting the flag makes later calls return the null parent_ without another lookup.
    if (parent.dictLookup("DPartRootNode").isDict()) {
        parent_is_root_ = 1;
        return nullptr;
    }
    // The new parent's path holds only its own reference. This node lies below it and must not be
    // on that path, or the parent's children would leave this part out.
    parent_ = make(pages_, parent, referenceOf(dictionary_->getDict()->lookupNF("Parent")), false);
    return parent_.get();
}

std::vector<DPMProperty>& DPartNode::getDPMProperties()
{
    if (!properties_.empty() || !dictionary_->isDict())
        return properties_;
    const Object dpm = dictionary_->dictLookup("DPM");
    if (!dpm.isDict())
        return properties_;
    std::vector<Reference> path{referenceOf(dictionary_->getDict()->lookupNF("DPM"))};
    flatten(*dpm.getDict(), std::string(), std::string(), path, properties_);
    return properties_;
}

DPMNode* DPartNode::getRootDPM()
{
    if (dpm_tree_ || !dictionary_->isDict())
        return dpm_tree_.get();
    const Object dpm = dictionary_->dictLookup("DPM");
    // A /DPM without entries gives no tree: there is no name for its root.
    if (!dpm.isDict() || dpm.dictGetLength() == 0)
        return nullptr;
    const Dict& dict = *dpm.getDict();
    std::vector<Reference> path{referenceOf(dictionary_->getDict()->lookupNF("DPM"))};
    auto root = std::make_unique<DPMNode>();
    // Only entry 0 is used. The root gets its name before the path test, so an entry that leads
    // back to /DPM yields a root with a name alone.
    root->setNodeName(textOf(dict.getKey(0)));
    const Reference first = referenceOf(dict.getValNF(0));
    if (!onPath(path, first)) {
        const Object value = dict.getVal(0);
        if (value.isDict()) {
            path.push_back(first);
            addDpmChildren(*value.getDict(), *root, path);
        } else {
            root->setNodeValue(valueText(value));
        }
    }
    dpm_tree_ = std::move(root);
    return dpm_tree_.get();
}

DPartRoot::DPartRoot() = default;

DPartRoot::~DPartRoot() = default;
