// PDF/VT document parts: a tree of parts whose leaves hold the pages, each part carrying its
// document-part metadata, and the object containers that metadata is built in.
//
// Node objects are numbered when a part begins, so pages can point at their leaf at once; the
// nodes themselves are written with the catalogue, when every part's pages are known.
#include "kits/pdfkit/Kit.h"
#include "kits/pdfkit/KitImpl.h"
#include "kits/pdfkit/KitText.h"

#include <string>
#include <string_view>

namespace pdfkit {
namespace {

// Containers nest by handle; a cycle must not recurse without end.
constexpr int kMaxNesting = 32;

// Pairs a word of the option 'type' with the function that turns the option's text into PDF
// syntax. The word "dict" has no row, because poca_insert handles it itself: a nested container is
// stored by handle, not as text.
struct ValueType {
    std::u16string_view name;
    std::string (*write)(std::u16string_view value);
};

std::string writeString(std::u16string_view value)
{
    return pdfTextString(value);
}

std::string writeName(std::u16string_view value)
{
    return pdfName(toUtf8(value));
}

// The text is parsed and formatted again instead of being copied, so only a real number reaches
// the dictionary.
std::string writeNumber(std::u16string_view value)
{
    const auto number = parseNumber(value);
    if (!number) {
        throw KitError(kErrOptionValue, "Option 'value' is no number");
    }
    return formatNumber(*number);
}

// Case is ignored on input but the result is lower case, the only spelling PDF knows: "TRUE" is
// written as true.
std::string writeBoolean(std::u16string_view value)
{
    if (equalsIgnoreCase(value, u"true")) {
        return "true";
    }
    if (equalsIgnoreCase(value, u"false")) {
        return "false";
    }
    throw KitError(kErrOptionValue, "Option 'value' is no boolean");
}

constexpr ValueType kValueTypes[] = {
    {u"string", writeString}, {u"name", writeName},       {u"integer", writeNumber},
    {u"float", writeNumber},  {u"boolean", writeBoolean},
};

// Gives -1 for a missing option. Handles start at 0, so callers can test for >= 0, and container()
// refuses a -1 passed on to it.
int handleOption(const OptionList& options, std::u16string_view key)
{
    const auto value = options.number(key);
    if (!value) {
        return -1;
    }
    return static_cast<int>(*value);
}

} // namespace

// Deleted containers keep their slot with live unset, so a handle within the range can still be
// refused here.
PocaContainer& Kit::Impl::container(int handle)
{
    if (handle < 0 || handle >= static_cast<int>(containers.size()) || !containers[handle].live) {
        throw KitError(kErrBadHandle, "Handle " + std::to_string(handle) + " names no object container");
    }
    return containers[handle];
}

// Expands a container to PDF text. A value that starts with '@' is the handle of a nested
// container, so "@3" is replaced by the dictionary of container 3, looked up through container(),
// which throws if that one has been deleted meanwhile. The result is a copy: changes made to a
// container later don't reach a part that already took its text.
std::string Kit::Impl::pocaDictionary(int handle, int depth)
{
    // The outermost container has depth 0, so 33 levels pass and the next one throws. This is what
    // ends a loop such as A holding B holding A, since poca_insert refuses only a container put
    // directly into itself.
    if (depth > kMaxNesting) {
        throw KitError(kErrBadParameter, "Object containers nest too deeply");
    }
    std::string dict = "<<";
    for (const auto& [key, value] : container(handle).entries) {
        dict += key + " ";
        dict += value.front() == '@' ? pocaDictionary(std::stoi(value.substr(1)), depth + 1) : value;
    }
    return dict + ">>";
}

// Without 'nodenamelist' the list of names stays empty, and beginDPart then refuses every part.
void Kit::Impl::dpartBeginDocument(const OptionList& options)
{
    DParts& dparts = doc->dparts;
    if (const auto names = options.words(u"nodenamelist")) {
        for (const auto& name : *names) {
            dparts.names.push_back(pdfName(toUtf8(name)));
        }
    }
    if (const auto level = options.number(u"recordlevel")) {
        // The level counts from 0 into the names: with three names 0 to 2 pass and 3 is refused.
        // Without names every level is refused.
        if (*level < 0 || *level >= static_cast<double>(dparts.names.size())) {
            throw KitError(kErrOptionValue, "Option 'recordlevel' lies outside the node name list");
        }
        dparts.record_level = static_cast<int>(*level);
    }
}

// The open parts form a stack of indexes into nodes, with the innermost last. A new part becomes a
// child of that last one, so a parent always stands before its children in nodes.
void Kit::Impl::beginDPart(const OptionList& options)
{
    DocumentState& state = document();
    DParts& dparts = state.dparts;
    if (dparts.names.empty()) {
        scopeError("Document parts need the option 'nodenamelist'");
    }
    if (!contexts.empty()) {
        scopeError("Function must be called in 'document' scope");
    }
    // Nodes without an open part mean that the first part has ended. Another part would have no
    // parent, and the tree has a single root.
    if (dparts.open.empty() && !dparts.nodes.empty()) {
        scopeError("The root document part was already ended");
    }
    // Each level of the tree needs its own name: with two names the root and its children can be
    // opened, but not a part inside such a child.
    if (dparts.open.size() >= dparts.names.size()) {
        throw KitError(kErrScope, "Document parts nest deeper than the node name list");
    }
    DPartNode node;
    node.object = state.out.allocate();
    if (dparts.nodes.empty()) {
        dparts.root_object = state.out.allocate();
    } else {
        node.parent = dparts.open.back();
        DPartNode& parent = dparts.nodes[node.parent];
        // A part holds either parts or pages, never both. This is one half of the rule, pageDPart
        // keeps the other.
        if (!parent.pages.empty()) {
            throw KitError(kErrScope, "A document part that holds pages cannot hold parts");
        }
    }
    // The metadata is expanded before the node joins the tree, so a bad handle throws without
    // leaving a half-made part in it.
    if (const int dpm = handleOption(options, u"dpm"); dpm >= 0) {
        node.dpm = pocaDictionary(dpm, 0);
    }
    const int index = static_cast<int>(dparts.nodes.size());
    if (node.parent >= 0) {
        dparts.nodes[node.parent].children.push_back(index);
    }
    dparts.nodes.push_back(std::move(node));
    dparts.open.push_back(index);
}

void Kit::Impl::endDPart(const OptionList& options)
{
    DParts& dparts = document().dparts;
    if (dparts.open.empty()) {
        scopeError("No document part is open");
    }
    if (!contexts.empty()) {
        scopeError("Function must be called in 'document' scope");
    }
    // Metadata given at the end replaces what was given at the beginning; without the option the
    // earlier text stays.
    if (const int dpm = handleOption(options, u"dpm"); dpm >= 0) {
        dparts.nodes[dparts.open.back()].dpm = pocaDictionary(dpm, 0);
    }
    // Only the stack shrinks. The node stays in nodes until dpartCatalogEntries writes it.
    dparts.open.pop_back();
}

// Records the page in the innermost open part and returns the entry for the page's dictionary, or
// nothing in a document without parts.
std::string Kit::Impl::pageDPart(int page_object)
{
    DParts& dparts = doc->dparts;
    if (dparts.nodes.empty()) {
        return {};
    }
    if (dparts.open.empty()) {
        scopeError("Pages of a document with parts must lie in an open part");
    }
    DPartNode& leaf = dparts.nodes[dparts.open.back()];
    if (!leaf.children.empty()) {
        throw KitError(kErrScope, "A document part that holds parts cannot hold pages");
    }
    leaf.pages.push_back(page_object);
    return "/DPart " + pdfRef(leaf.object);
}

std::string Kit::Impl::dpartCatalogEntries()
{
    DocumentState& state = *doc;
    const DParts& dparts = state.dparts;
    if (dparts.nodes.empty()) {
        return {};
    }
    if (!dparts.open.empty()) {
        scopeError("Document parts are still open");
    }
    for (const DPartNode& node : dparts.nodes) {
        // The root part has no parent node, so its Parent is the DPartRoot object written below.
        std::string dict = "<</Type/DPart/Parent " +
                           pdfRef(node.parent < 0 ? dparts.root_object : dparts.nodes[node.parent].object);
        if (!node.children.empty()) {
            // DParts is an array of arrays, hence the double brackets; all children go into one
            // inner array.
            dict += "/DParts[[";
            for (const int child : node.children) {
                dict += pdfRef(dparts.nodes[child].object) + " ";
            }
            dict += "]]";
        }
        // Pages are given as a range: pages 12, 15 and 18 give Start 12 and End 18, and a single
        // page gives Start alone.
        if (!node.pages.empty()) {
            dict += "/Start " + pdfRef(node.pages.front());
            if (node.pages.size() > 1) {
                dict += "/End " + pdfRef(node.pages.back());
            }
        }
        if (!node.dpm.empty()) {
            dict += "/DPM" + node.dpm;
        }
        state.out.writeObject(node.object, dict + ">>");
    }
    // The names need no separator, as each one begins with its own slash.
    std::string names;
    for (const std::string& name : dparts.names) {
        names += name;
    }
    state.out.writeObject(dparts.root_object, "<</Type/DPartRoot/DPartRootNode " + pdfRef(dparts.nodes[0].object) +
                                                  "/RecordLevel " + std::to_string(dparts.record_level) +
                                                  "/NodeNameList[" + names + "]>>");
    return "/DPartRoot " + pdfRef(dparts.root_object);
}

void Kit::begin_dpart(std::u16string_view optlist)
{
    impl_->run(u"begin_dpart", [&] { impl_->beginDPart(OptionList::parse(optlist)); });
}

void Kit::end_dpart(std::u16string_view optlist)
{
    impl_->run(u"end_dpart", [&] { impl_->endDPart(OptionList::parse(optlist)); });
}

int Kit::poca_new(std::u16string_view optlist)
{
    return impl_->run(u"poca_new", [&] {
        const OptionList options = OptionList::parse(optlist);
        const auto type = options.text(u"containertype").value_or(u"dict");
        if (!equalsIgnoreCase(type, u"dict")) {
            throw KitError(kErrOptionValue, "Option 'containertype' must be 'dict'");
        }
        // The handle is the index of the new slot. Slots are only added at the end and not reused
        // after poca_delete, so an old handle can't come to name a new container.
        impl_->containers.emplace_back();
        return static_cast<int>(impl_->containers.size()) - 1;
    });
}

void Kit::poca_insert(int handle, std::u16string_view optlist)
{
    impl_->run(u"poca_insert", [&] {
        const OptionList options = OptionList::parse(optlist);
        PocaContainer& target = impl_->container(handle);
        const auto key = options.text(u"key");
        const auto value = options.text(u"value");
        // An empty value is accepted here, an empty key is not.
        if (!key || key->empty() || !value) {
            throw KitError(kErrMissingOption, "Options 'key' and 'value' are needed");
        }
        const std::u16string type = options.text(u"type").value_or(u"string");
        std::string written;
        if (equalsIgnoreCase(type, u"dict")) {
            const int nested = handleOption(options, u"value");
            if (nested == handle) {
                throw KitError(kErrBadParameter, "A container cannot hold itself");
            }
            // Called only for its check: an unknown or deleted handle is refused now and not first
            // when the dictionary is built.
            impl_->container(nested);
            // Storing the handle and not the text lets entries added to the nested container later
            // still appear, up to the moment pocaDictionary expands it.
            written = "@" + std::to_string(nested);
        } else {
            const ValueType* found = nullptr;
            for (const ValueType& row : kValueTypes) {
                if (equalsIgnoreCase(type, row.name)) {
                    found = &row;
                }
            }
            if (!found) {
                throw KitError(kErrOptionValue, "Option 'type' has an unknown value");
            }
            written = found->write(*value);
        }
        // A key given again keeps its place and takes the new value: a dictionary holds a key once.
        const std::string name = pdfName(toUtf8(*key));
        for (auto& entry : impl_->container(handle).entries) {
            if (entry.first == name) {
                entry.second = written;
                return;
            }
        }
        target.entries.emplace_back(name, written);
    });
}

void Kit::poca_delete(int handle, std::u16string_view optlist)
{
    impl_->run(u"poca_delete", [&] {
        const OptionList options = OptionList::parse(optlist);
        const bool recursive = options.boolean(u"recursive").value_or(false);
        std::vector<int> pending = {handle};
        // The caller's own handle must be valid, whereas nested handles that are already gone are
        // passed over in the loop.
        impl_->container(handle);
        while (!pending.empty()) {
            const int current = pending.back();
            pending.pop_back();
            // Two containers may hold the same third one, and containers may form a loop. A handle
            // met again is no longer live and is skipped, so the loop ends.
            if (current < 0 || current >= static_cast<int>(impl_->containers.size()) ||
                !impl_->containers[current].live) {
                continue;
            }
            PocaContainer& target = impl_->containers[current];
            if (recursive) {
                // The nested handles must be collected before the entries are cleared below.
                // Without 'recursive' the nested containers stay live.
                for (const auto& entry : target.entries) {
                    if (entry.second.front() == '@') {
                        pending.push_back(std::stoi(entry.second.substr(1)));
                    }
                }
            }
            target.live = false;
            target.entries.clear();
        }
    });
}

} // namespace pdfkit
