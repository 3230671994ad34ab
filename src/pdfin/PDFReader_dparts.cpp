// The document-part tree of a PDF/VT file: the root from the catalog's /DPartRoot, and each
// page's own node from the page dictionary's /DPart (not inherited from the page tree). Both are
// read from the raw dictionaries, which the kit's own catalog and page classes do not keep.
// Also the release of everything the queries build per document.
#include "pdfin/PDFReader.h"

#include "pdfin/DPartRoot.h"
#include "pdfin/PDFReaderException.h"
#include "pdfin/PDFReaderImpl.h"

#include <poppler/Page.h>
#include <poppler/XRef.h>

namespace {

DPartNode::Reference referenceOf(const Object& unresolved)
{
    if (!unresolved.isRef())
        return {-1, -1};
    return {unresolved.getRef().num, unresolved.getRef().gen};
}

} // namespace

void PDFReader::Impl::releaseQueryState()
{
    // The check device refers to the document: it goes first.
    stats.reset();
    annotations.clear();
    annotations_page = 0;
    page_tree.reset();
    page_dparts.clear();
    dpart_root.reset();
    fonts.clear();
    fonts.shrink_to_fit();
    type3_fonts.clear();
    embedded_programs.clear();
    non_embedded_names.clear();
    visited.clear();
}

DPartRoot* PDFReader::getRootDPart()
{
    beginOperation();
    if (!open_)
        return fail("No PDF file is open", -3), nullptr;
    if (impl_->dpart_root)
        return impl_->dpart_root.get();
    const Object catalog = impl_->document->getXRef()->getCatalog();
    const Object root = catalog.isDict() ? catalog.dictLookup("DPartRoot") : Object();
    if (!root.isDict())
        return fail("No DPartRoot", -15), nullptr;

    auto made = std::make_unique<DPartRoot>();
    const Object top = root.dictLookup("DPartRootNode");
    if (top.isDict()) {
        const auto reference = referenceOf(root.getDict()->lookupNF("DPartRootNode"));
        made->setDPartRootNode(DPartNode::make(&impl_->pageTree(), top, reference, true).release());
    }
    const Object level = root.dictLookup("RecordLevel");
    if (level.isInt())
        made->setRecordLevel(level.getInt());
    // The kit decodes the number-sign escapes of names as it reads them.
    const Object names = root.dictLookup("NodeNameList");
    if (names.isArray()) {
        for (int i = 0; i < names.arrayGetLength(); ++i) {
            const Object name = names.arrayGet(i);
            if (name.isName())
                made->addNodeName(name.getName());
        }
    }
    impl_->dpart_root = std::move(made);
    return impl_->dpart_root.get();
}

DPartNode* PDFReader::getFirstDPart()
{
    DPartRoot* root = getRootDPart();
    return root ? root->getDPartRootNode() : nullptr;
}

DPartNode* PDFReader::getPageDPart()
{
    beginOperation();
    if (!open_)
        return fail("No PDF file was open", -3), nullptr;
    if (!pageIsSelected())
        return fail("Wrong page number", -4), nullptr;
    auto& slots = impl_->page_dparts;
    if (slots.empty())
        slots.resize(static_cast<std::size_t>(impl_->document->getNumPages()));
    auto& slot = slots[static_cast<std::size_t>(page_ - 1)];
    if (slot)
        return slot.get();
    try {
        const Object page = impl_->pageDictionary(page_);
        const Object part = page.isDict() ? page.dictLookup("DPart") : Object();
        if (!part.isDict())
            return fail("Current page has no DPart", -15), nullptr;
        // A /DPart written directly into the page dictionary has no reference: -1 and -1.
        const auto reference = referenceOf(page.getDict()->lookupNF("DPart"));
        slot = DPartNode::make(&impl_->pageTree(), part, reference, false);
        return slot.get();
    } catch (const PDFReaderException& exception) {
        failWithException(exception);
        return nullptr;
    }
}

void PDFReader::releasePageDPart(int page)
{
    auto& slots = impl_->page_dparts;
    if (page >= 1 && static_cast<std::size_t>(page) <= slots.size())
        slots[static_cast<std::size_t>(page - 1)].reset();
}

void PDFReader::clearPageDPartsCache()
{
    for (auto& slot : impl_->page_dparts)
        slot.reset();
}
