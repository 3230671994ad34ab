// Tagged structure: structure items begun and ended on pages, the marked content that ties
// page content to them, artifacts, and the structure tree with its parent tree.
//
// Marked content opens when an item begins and closes when it ends, so the content drawn in
// between belongs to it. Callers leave items open (an artifact begun for a path that is filled
// and never stroked, a paragraph whose text failed): whatever is still open when a page ends
// is closed there, and ending an item closes the marked content begun after it, so every
// content stream keeps its BDC/BMC and EMC balanced. The structure element stays open across
// pages until its item ends.
#include "kits/pdfkit/Kit.h"
#include "kits/pdfkit/KitImpl.h"
#include "kits/pdfkit/KitText.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace pdfkit {
namespace {

// Items that only group other items; they mark no content themselves.
constexpr std::u16string_view kGroupingTags[] = {u"Document", u"Table", u"THead", u"TBody", u"TR",
                                                 u"Part", u"Sect", u"Div", u"L", u"LI"};
constexpr std::u16string_view kArtifact = u"Artifact";

bool isGrouping(std::u16string_view tag)
{
    return std::find(std::begin(kGroupingTags), std::end(kGroupingTags), tag) != std::end(kGroupingTags);
}

} // namespace

void Kit::Impl::taggingBeginDocument(const OptionList& options)
{
    Tagging& tagging = doc->tagging;
    // PDF/UA and the accessible PDF/A levels are tagged alike.
    tagging.tagged = doc->standards.tagged();
    if (const auto lang = options.text(u"lang")) {
        tagging.lang = pdfTextString(*lang);
    }
    const auto tag = options.list(u"tag");
    if (tag || tagging.tagged) {
        // A tagged document always has one root element that holds every other.
        tagging.tagged = true;
        const std::u16string name = tag ? tag->text(u"tagname").value_or(u"Document") : u"Document";
        if (name.empty() || name == kArtifact) {
            throw KitError(kErrOptionValue, "Option 'tag' names no structure element");
        }
        StructItem root;
        root.tag = toUtf8(name);
        root.object = doc->out.allocate();
        tagging.items.push_back(std::move(root));
        tagging.root = 0;
        tagging.open_items.push_back(0);
    }
    if (!tagging.tagged) {
        return;
    }
    // Accessible documents show their title, not their file name, in the viewer's title bar.
    std::string& extra = doc->catalog_extra;
    const std::string prefs = "/ViewerPreferences<<";
    const auto at = extra.find(prefs);
    if (at == std::string::npos) {
        extra += prefs + "/DisplayDocTitle true>>";
    } else if (extra.find("/DisplayDocTitle") == std::string::npos) {
        extra.insert(at + prefs.size(), "/DisplayDocTitle true");
    }
}

int Kit::Impl::beginItem(std::u16string_view tag)
{
    DocumentState& state = document();
    if (contexts.empty() || contexts.back().kind != ContextKind::Page) {
        scopeError("Function must be called in 'page' scope");
    }
    if (tag.empty()) {
        throw KitError(kErrBadParameter, "Structure item without a tag name");
    }
    Context& ctx = contexts.back();
    Tagging& tagging = state.tagging;
    tagging.tagged = true;
    const int handle = static_cast<int>(tagging.items.size());
    StructItem item;
    item.tag = toUtf8(tag);
    if (tag == kArtifact) {
        ctx.ops += "/Artifact BMC\n";
        ctx.marked.push_back(handle);
        tagging.items.push_back(std::move(item));
        return handle;
    }
    item.object = state.out.allocate();
    if (!tagging.open_items.empty()) {
        item.parent = tagging.open_items.back();
        tagging.items[static_cast<size_t>(item.parent)].kids += pdfRef(item.object) + " ";
    }
    if (!isGrouping(tag)) {
        const auto mcid = std::to_string(ctx.mcid_owners.size());
        ctx.mcid_owners.push_back(item.object);
        ctx.ops += pdfName(item.tag) + "<</MCID " + mcid + ">>BDC\n";
        ctx.marked.push_back(handle);
        item.kids += "<</Type/MCR/Pg " + pdfRef(ctx.object) + "/MCID " + mcid + ">> ";
    }
    tagging.items.push_back(std::move(item));
    tagging.open_items.push_back(handle);
    return handle;
}

void Kit::Impl::endItem(int handle)
{
    DocumentState& state = document();
    if (handle == -1) {
        return; // a stroke after a path that began no artifact
    }
    Tagging& tagging = state.tagging;
    if (handle < 0 || handle >= static_cast<int>(tagging.items.size()) || handle == tagging.root ||
        !tagging.items[static_cast<size_t>(handle)].open) {
        throw KitError(kErrBadHandle, "Structure item " + std::to_string(handle) + " is not open");
    }
    tagging.items[static_cast<size_t>(handle)].open = false;
    std::erase(tagging.open_items, handle);
    for (Context& ctx : contexts) {
        const auto at = std::find(ctx.marked.begin(), ctx.marked.end(), handle);
        if (at == ctx.marked.end()) {
            continue;
        }
        for (auto inner = at; inner != ctx.marked.end(); ++inner) {
            ctx.ops += "EMC\n";
        }
        ctx.marked.erase(at, ctx.marked.end());
    }
}

std::string Kit::Impl::closePageTagging(Context& ctx)
{
    for (size_t i = 0; i < ctx.marked.size(); ++i) {
        ctx.ops += "EMC\n";
    }
    ctx.marked.clear();
    Tagging& tagging = doc->tagging;
    if (!tagging.tagged) {
        return "";
    }
    std::string entries = "/Tabs/S";
    if (!ctx.mcid_owners.empty()) {
        std::string owners = "[";
        for (const int owner : ctx.mcid_owners) {
            owners += pdfRef(owner) + " ";
        }
        entries += "/StructParents " + std::to_string(tagging.parent_tree.size());
        tagging.parent_tree.push_back(owners + "]");
    }
    return entries;
}

std::string Kit::Impl::taggingCatalogEntries()
{
    DocumentState& state = *doc;
    const Tagging& tagging = state.tagging;
    // The document language stands on its own; the rest only in a tagged document.
    std::string entries = tagging.lang.empty() ? "" : "/Lang" + tagging.lang;
    if (!tagging.tagged) {
        return entries;
    }
    const int tree_root = state.out.allocate();
    std::string top;
    for (const StructItem& item : tagging.items) {
        if (!item.object) {
            continue;
        }
        const int parent = item.parent < 0 ? tree_root : tagging.items[static_cast<size_t>(item.parent)].object;
        if (item.parent < 0) {
            top += pdfRef(item.object) + " ";
        }
        state.out.writeObject(item.object, "<</Type/StructElem/S" + pdfName(item.tag) + "/P " + pdfRef(parent) +
                                               "/K[" + item.kids + "]>>");
    }
    std::string nums;
    for (size_t key = 0; key < tagging.parent_tree.size(); ++key) {
        nums += std::to_string(key) + " " + tagging.parent_tree[key] + " ";
    }
    state.out.writeObject(tree_root, "<</Type/StructTreeRoot/K[" + top + "]/ParentTree<</Nums[" + nums +
                                         "]>>/ParentTreeNextKey " + std::to_string(tagging.parent_tree.size()) +
                                         ">>");
    return entries + "/StructTreeRoot " + pdfRef(tree_root) + "/MarkInfo<</Marked true>>";
}

int Kit::begin_item(std::u16string_view tag, std::u16string_view optlist)
{
    return impl_->run(u"begin_item", [&] {
        OptionList::parse(optlist); // no options yet; a malformed list is still an error
        return impl_->beginItem(tag);
    });
}

void Kit::end_item(int item)
{
    impl_->run(u"end_item", [&] { impl_->endItem(item); });
}

} // namespace pdfkit
