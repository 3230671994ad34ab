// Content bodies: pages, templates and tiling patterns. A body collects its operators and
// resources while it is open and goes out to the file as one finished object when it ends; the
// document keeps only object numbers and the page order, so its memory does not grow with the
// page count beyond a few bytes per page. Templates and patterns may open inside a page; they
// are finished before the page goes on, and nothing of the page's state leaks into them.
#include "kits/pdfkit/Kit.h"

#include "kits/pdfkit/Fitting.h"
#include "kits/pdfkit/KitImpl.h"
#include "kits/pdfkit/KitText.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pdfkit {

namespace {

// The most points a page side may have: the largest page size PDF viewers accept.
constexpr double kMaxPageSide = 14400;

// Unclosed save levels are closed so that every content stream stands balanced on its own.
void closeSaveLevels(Context& ctx)
{
    // Writes one Q for each level still open, after everything already in ctx.ops. With no open
    // level ctx.ops stays as it was, so a body nothing was drawn on is still empty afterwards,
    // which endPage relies on.
    for (size_t i = 0; i < ctx.saved.size(); ++i) {
        ctx.ops += "Q\n";
    }
    ctx.saved.clear();
}

// Whether a page or template packet may be compressed: PDF/A-2, PDF/A-3 and PDF/UA allow a filter
// on any metadata stream. PDF/A-1 wants its packets readable without decoding, and the print
// standards' workflows are given theirs the same way.
bool mayFilterPagePackets(const Standards& standards)
{
    // One PDF/A-1, PDF/X or PDF/VT setting is enough to forbid the filter, whatever other
    // standards are set beside it.
    return !standards.pdfa1() && standards.pdfx.empty() && standards.pdfvt.empty();
}

// The lower left corner is fixed at the origin, so a body of 200 by 100 points gives [0 0 200
// 100].
std::string boxText(double width, double height)
{
    return "[0 0 " + formatNumber(width) + " " + formatNumber(height) + "]";
}

} // namespace

// Always throws, so callers need no return after it and may go on as if the checked condition
// holds.
void scopeError(const std::string& what)
{
    throw KitError(kErrScope, what);
}

// --- scopes ---------------------------------------------------------------------------------

DocumentState& Kit::Impl::document()
{
    if (!doc) {
        scopeError("Function must not be called in 'object' scope");
    }
    return *doc;
}

// The innermost open body is the last of contexts: while a template is open inside a page,
// operators and resources go to the template, and the page gets them again once the template is
// popped. The reference must not be used after contexts is pushed to or popped.
Context& Kit::Impl::content()
{
    // Called for its check alone, so that a call without any document reports 'object' scope and
    // not 'document' scope.
    document();
    if (contexts.empty()) {
        scopeError("Function must not be called in 'document' scope");
    }
    return contexts.back();
}

// For operations that would break into a path under construction, where PDF allows only path
// operators until the path is painted. The begin and end methods use it too, so no body opens or
// closes in the middle of a path.
Context& Kit::Impl::contentOutsidePath()
{
    Context& ctx = content();
    if (ctx.in_path) {
        scopeError("Function must not be called in 'path' scope");
    }
    return ctx;
}

void Kit::Impl::checkLength(double value, const char* name) const
{
    // The test for finite values is needed beside the comparison: NaN <= 0 is false, so NaN would
    // pass without it, as would positive infinity.
    if (!std::isfinite(value) || value <= 0) {
        throw KitError(kErrBadParameter, std::string("Parameter '") + name + "' must be greater than 0");
    }
}

// Kinds without entries are left out, so a single font F1 in object 7 gives <</Font<</F1 7 0 R>>>>
// and no resources at all give <<>>. The maps are sorted by name, so the same entries come out in
// the same order whatever order they were added in.
std::string Resources::dictionary() const
{
    const std::pair<const char*, const std::map<std::string, int>*> kinds[] = {
        {"/ExtGState", &ext_gstate}, {"/ColorSpace", &color_space}, {"/Pattern", &pattern}, {"/XObject", &xobject},
        {"/Font", &font}};
    std::string dict = "<<";
    for (const auto& [kind, entries] : kinds) {
        if (entries->empty()) {
            continue;
        }
        dict += kind;
        dict += "<<";
        for (const auto& [name, object] : *entries) {
            dict += "/" + name + " " + pdfRef(object);
        }
        dict += ">>";
    }
    return dict + ">>";
}

// Has to test the same kinds that dictionary() writes. A kind left out here could let endPage take
// a page for a bare import and drop its resources.
bool Resources::empty() const
{
    return ext_gstate.empty() && color_space.empty() && pattern.empty() && xobject.empty() && font.empty();
}

// --- pages ----------------------------------------------------------------------------------

int Kit::Impl::metadataStream(const OptionList& options)
{
    // The result 0 means that no metadata was asked for; endPage and endTemplate test for it
    // before writing a /Metadata entry.
    const auto metadata = options.list(u"metadata");
    if (!metadata) {
        return 0;
    }
    const auto filename = metadata->text(u"filename");
    if (!filename) {
        throw KitError(kErrMissingOption, "Option 'metadata' needs a filename");
    }
    std::string xmp = wrapXmpPacket(readFile(*filename), *filename);
    DocumentState& state = document();
    // A request to compress is dropped without an error where the document's standards do not
    // allow it.
    const bool compress_it =
        metadata->boolean(u"compress").value_or(false) && mayFilterPagePackets(state.standards);
    // Pages and templates with the same packet share one stream. The compression choice is part of
    // the lookup, so the same text wanted both plain and compressed is written twice.
    if (const int shared = state.page_metadata.find(xmp, compress_it)) {
        return shared;
    }
    const int object = state.out.allocate();
    // The level is raised to at least 1 because the option asks for compression even when the
    // document's own level is 0.
    state.out.writeStream(object, "/Type/Metadata/Subtype/XML", xmp, compress_it ? std::max(compress, 1) : 0);
    // Comes after the stream is written, since the packet text is moved away here.
    state.page_metadata.remember(std::move(xmp), compress_it, object);
    return object;
}

void Kit::Impl::beginPage(double width, double height, const OptionList& options)
{
    DocumentState& state = document();
    if (!contexts.empty()) {
        scopeError("Function must not be called in 'page' scope");
    }
    checkLength(width, "width");
    checkLength(height, "height");
    if (width > kMaxPageSide || height > kMaxPageSide) {
        throw KitError(kErrBadParameter, "Page size must not exceed 14400 points");
    }
    // A zero-based index into state.pages, by default behind the last page. With 3 pages,
    // pagenumber 2 gives index 1 and pagenumber 4 gives index 3, which appends; 5 is refused.
    size_t insert_at = state.pages.size();
    if (const auto number = options.number(u"pagenumber")) {
        // The range is checked before the number is cast below. NaN passes both range comparisons
        // but fails the last one, as it never equals itself.
        if (*number < 1 || *number > static_cast<double>(state.pages.size() + 1) || *number != std::floor(*number)) {
            throw KitError(kErrOptionValue, "Option 'pagenumber' must name a page from 1 to " +
                                                std::to_string(state.pages.size() + 1));
        }
        insert_at = static_cast<size_t>(*number) - 1;
    }
    Context ctx;
    ctx.kind = ContextKind::Page;
    ctx.width = width;
    ctx.height = height;
    ctx.insert_at = insert_at;
    // Can throw on a missing filename, so it runs before any object number is taken for the page
    // and before the context is pushed; a failed call leaves no page open.
    ctx.metadata = metadataStream(options);
    // Both numbers are reserved now but their objects are written only in endPage, when the
    // content and the resources are complete.
    ctx.object = state.out.allocate();
    ctx.contents = state.out.allocate();
    contexts.push_back(std::move(ctx));
}

void Kit::Impl::endPage()
{
    DocumentState& state = document();
    if (contexts.empty() || contexts.back().kind != ContextKind::Page) {
        scopeError("Function must be called in 'page' scope");
    }
    Context& ctx = contentOutsidePath();
    // Has to run before the choice below, because a page with tagging entries does not count as a
    // bare import. The returned text joins the page dictionary further down.
    const std::string tagging = closePageTagging(ctx);
    closeSaveLevels(ctx);
    std::string resources;
    // The imported data becomes the page content directly only if nothing was drawn, no resource
    // was used, there is no tagging and the import's filters can stand as they are. One operator
    // drawn over the import is enough to send it down the other branch, where it becomes a form.
    if (const auto& imported = ctx.whole_page_import;
        imported && ctx.ops.empty() && ctx.resources.empty() && tagging.empty() && imported->decodesWhole()) {
        // The page is the imported page and nothing else: its content needs no form around it.
        state.out.writeStream(ctx.contents, imported->filters, imported->data, imported->compress ? compress : 0);
        resources = imported->resources;
    } else {
        // Comes before the stream is written and the dictionary is built, or what it adds to the
        // context would not reach the file.
        if (imported) {
            placeImportedPageAsForm(ctx);
        }
        addDefaultColorSpaces(ctx.resources);
        state.out.writeStream(ctx.contents, "", ctx.ops, compress);
        resources = ctx.resources.dictionary();
    }
    std::string entries = "/MediaBox" + boxText(ctx.width, ctx.height) + "/Resources" + resources +
                          "/Contents " + pdfRef(ctx.contents) + standardPageEntries(ctx);
    if (ctx.metadata) {
        entries += "/Metadata " + pdfRef(ctx.metadata);
    }
    entries += tagging;
    entries += pageDPart(ctx.object);
    if (!ctx.associated_files.empty()) {
        entries += "/AF" + ctx.associated_files;
    }
    if (!ctx.annots.empty()) {
        // Annotations 12 and 15 give /Annots[12 0 R 15 0 R ].
        entries += "/Annots[";
        for (const int annot : ctx.annots) {
            entries += pdfRef(annot) + " ";
        }
        entries += "]";
    }
    // Filed into the tree only once nothing can fail before the page is written.
    const int parent = state.page_tree->place(ctx.insert_at, ctx.object, state.out);
    state.out.writeObject(ctx.object, "<</Type/Page/Parent " + pdfRef(parent) + entries + ">>");
    // Pages from this index on move back by one, so state.pages stays in reading order while
    // object numbers keep the order of creation.
    state.pages.insert(state.pages.begin() + static_cast<std::ptrdiff_t>(ctx.insert_at), ctx.object);
    // Last, because ctx refers to the element removed here. If a step above throws, the page is
    // still open.
    contexts.pop_back();
}

// --- templates and patterns -------------------------------------------------------------------

int Kit::Impl::beginTemplate(double width, double height, const OptionList& options)
{
    DocumentState& state = document();
    // Looks at all open bodies, not just the innermost: a template may start at document level or
    // directly in a page, but not within another template or a pattern.
    for (const Context& open : contexts) {
        if (open.kind != ContextKind::Page) {
            scopeError("Function must not be called in 'template' or 'pattern' scope");
        }
    }
    if (!contexts.empty()) {
        // Called for its path check; the returned context is not needed.
        contentOutsidePath();
    }
    checkLength(width, "width");
    checkLength(height, "height");
    Context ctx;
    ctx.kind = ContextKind::Template;
    ctx.width = width;
    ctx.height = height;
    ctx.metadata = metadataStream(options);
    ctx.object = state.out.allocate();
    // The handle is the index the slot gets in the next line. Templates share this list with
    // images, so fitImage and close_image serve both with one kind of handle.
    ctx.handle = static_cast<int>(state.images.size());
    state.images.push_back(TemplateSlot{.object = ctx.object, .width = width, .height = height});
    contexts.push_back(std::move(ctx));
    // Read from the stored context, as ctx has been moved from.
    return contexts.back().handle;
}

void Kit::Impl::endTemplate(double width, double height)
{
    DocumentState& state = document();
    if (contexts.empty() || contexts.back().kind != ContextKind::Template) {
        scopeError("Function must be called in 'template' scope");
    }
    Context& ctx = contentOutsidePath();
    // Sizes of 0 keep the size the template was begun with.
    if (std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0) {
        // The new size is taken only as a pair: 300 by 0, a negative or a non-finite value leaves
        // both sides as they were begun, without an error.
        ctx.width = width;
        ctx.height = height;
    }
    closeSaveLevels(ctx);
    addDefaultColorSpaces(ctx.resources);
    std::string dict = "/Type/XObject/Subtype/Form/BBox" + boxText(ctx.width, ctx.height) + "/Resources" +
                       ctx.resources.dictionary();
    if (ctx.metadata) {
        dict += "/Metadata " + pdfRef(ctx.metadata);
    }
    state.out.writeStream(ctx.object, dict, ctx.ops, compress);
    // fitImage scales from the slot's size, so the final size has to be copied here, and finished
    // is what allows placing and closing the template.
    TemplateSlot& slot = state.images.at(static_cast<size_t>(ctx.handle));
    slot.width = ctx.width;
    slot.height = ctx.height;
    slot.finished = true;
    contexts.pop_back();
}

int Kit::Impl::beginPattern(double width, double height, const OptionList& options)
{
    DocumentState& state = document();
    // Only an open pattern stands in the way, so a pattern may open inside a template that is
    // itself open inside a page. That is the deepest nesting the begin methods allow.
    for (const Context& open : contexts) {
        if (open.kind == ContextKind::Pattern) {
            scopeError("Function must not be called in 'pattern' scope");
        }
    }
    if (!contexts.empty()) {
        contentOutsidePath();
    }
    checkLength(width, "width");
    checkLength(height, "height");
    bool uncolored = false;
    if (const auto paint = options.text(u"painttype")) {
        if (equalsIgnoreCase(*paint, u"uncolored")) {
            uncolored = true;
        } else if (!equalsIgnoreCase(*paint, u"colored")) {
            throw KitError(kErrOptionValue, "Option 'painttype' needs colored or uncolored");
        }
    }
    Context ctx;
    ctx.kind = ContextKind::Pattern;
    ctx.width = width;
    ctx.height = height;
    // By default the steps equal the tile size and the tiles touch. A width of 20 with an xstep of
    // 25 leaves 5 units between columns.
    ctx.xstep = options.number(u"xstep").value_or(width);
    ctx.ystep = options.number(u"ystep").value_or(height);
    checkLength(ctx.xstep, "xstep");
    checkLength(ctx.ystep, "ystep");
    ctx.uncolored = uncolored;
    ctx.object = state.out.allocate();
    // Patterns are counted in their own list, so a pattern and a template may both have handle 0.
    ctx.handle = static_cast<int>(state.patterns.size());
    state.patterns.push_back(PatternSlot{.object = ctx.object, .uncolored = uncolored});
    contexts.push_back(std::move(ctx));
    return contexts.back().handle;
}

void Kit::Impl::endPattern()
{
    DocumentState& state = document();
    if (contexts.empty() || contexts.back().kind != ContextKind::Pattern) {
        scopeError("Function must be called in 'pattern' scope");
    }
    Context& ctx = contentOutsidePath();
    closeSaveLevels(ctx);
    addDefaultColorSpaces(ctx.resources);
    const std::string dict = "/Type/Pattern/PatternType 1/PaintType " + std::string(ctx.uncolored ? "2" : "1") +
                             "/TilingType 1/BBox" + boxText(ctx.width, ctx.height) + "/XStep " +
                             formatNumber(ctx.xstep) + "/YStep " + formatNumber(ctx.ystep) + "/Resources" +
                             ctx.resources.dictionary();
    state.out.writeStream(ctx.object, dict, ctx.ops, compress);
    contexts.pop_back();
}

// --- placing templates ----------------------------------------------------------------------

void Kit::Impl::fitImage(int image, double x, double y, const std::function<FitOptions()>& fit)
{
    DocumentState& state = document();
    // The sign is tested before the cast, which would turn a negative handle into a huge index.
    if (image < 0 || static_cast<size_t>(image) >= state.images.size() || state.images[image].closed) {
        throw KitError(kErrBadHandle, "Handle " + std::to_string(image) + " is no image or template");
    }
    const TemplateSlot& slot = state.images[static_cast<size_t>(image)];
    if (!slot.finished) {
        throw KitError(kErrScope, "Template " + std::to_string(image) + " is still open");
    }
    if (const auto loaded = state.loaded_images.find(image); loaded != state.loaded_images.end() &&
                                                              loaded->second.info_only) {
        throw KitError(kErrScope, "Image " + std::to_string(image) + " was loaded with infomode and cannot be placed");
    }
    Context& ctx = contentOutsidePath();
    // fit() is called only after the handle and scope checks, so a refused call neither reads nor
    // remembers its options.
    const Placement place = fitPlacement(slot.width, slot.height, x, y, fit());
    // The name comes from the object number, so placing object 12 twice in one body leaves a
    // single entry Fm12.
    ctx.resources.xobject["Fm" + std::to_string(slot.object)] = slot.object;
    // The q and Q pair keeps the matrix from affecting what is drawn next. Scales get more
    // decimals than positions because their error grows with the size: 0.001 off on a width of
    // 1000 moves the edge by a whole point.
    ctx.ops += markedArtifact(ctx, "q " + formatNumber(place.sx, 6) + " 0 0 " + formatNumber(place.sy, 6) + " " +
                                       formatNumber(place.x) + " " + formatNumber(place.y) + " cm /Fm" +
                                       std::to_string(slot.object) + " Do Q\n");
}

// Compares the option text exactly, so two lists that differ only in spacing are separate entries.
// The pointer leads into fit_options and holds only until rememberFitOptions next changes it.
const FitOptions* Kit::Impl::knownFitOptions(std::u16string_view optlist) const
{
    for (const FitOptionCache& known : fit_options) {
        if (known.optlist == optlist) {
            return &known.fit;
        }
    }
    return nullptr;
}

void Kit::Impl::rememberFitOptions(std::u16string_view optlist, const FitOptions& fit)
{
    FitOptionCache entry{std::u16string(optlist), fit};
    if (fit_options.size() < kFitOptionCacheSize) {
        fit_options.push_back(std::move(entry));
        return;
    }
    // Once full, the cache replaces its entries in turn, and the index wraps to 0 after the last
    // one. Nothing here looks for duplicates; fit_image looks the text up first.
    fit_options[next_fit_option] = std::move(entry);
    next_fit_option = (next_fit_option + 1) % kFitOptionCacheSize;
}

// --- operations -----------------------------------------------------------------------------

void Kit::begin_page_ext(double width, double height, std::u16string_view optlist)
{
    impl_->run(u"begin_page_ext", [&] { impl_->beginPage(width, height, OptionList::parse(optlist)); });
}

void Kit::end_page_ext(std::u16string_view optlist)
{
    impl_->run(u"end_page_ext", [&] {
        // Has to come before endPage, which writes the page dictionary and closes the context.
        impl_->pageAssociatedFiles(OptionList::parse(optlist));
        impl_->endPage();
    });
}

int Kit::begin_template_ext(double width, double height, std::u16string_view optlist)
{
    return impl_->run(u"begin_template_ext",
                      [&] { return impl_->beginTemplate(width, height, OptionList::parse(optlist)); });
}

void Kit::end_template_ext(double width, double height)
{
    impl_->run(u"end_template_ext", [&] { impl_->endTemplate(width, height); });
}

int Kit::begin_pattern_ext(double width, double height, std::u16string_view optlist)
{
    return impl_->run(u"begin_pattern_ext",
                      [&] { return impl_->beginPattern(width, height, OptionList::parse(optlist)); });
}

void Kit::end_pattern()
{
    impl_->run(u"end_pattern", [&] { impl_->endPattern(); });
}

void Kit::fit_image(int image, double x, double y, std::u16string_view optlist)
{
    impl_->run(u"fit_image", [&] {
        // A known option list skips parsing altogether, which pays off when many images are placed
        // with the same options.
        if (const FitOptions* known = impl_->knownFitOptions(optlist)) {
            impl_->fitImage(image, x, y, [known] { return *known; });
            return;
        }
        const OptionList options = OptionList::parse(optlist);
        // The options are remembered only after readFitOptions has succeeded, so a list that fails
        // is read again, and fails again, on the next call.
        impl_->fitImage(image, x, y, [&] {
            const FitOptions fit = readFitOptions(options);
            impl_->rememberFitOptions(optlist, fit);
            return fit;
        });
    });
}

void Kit::close_image(int image)
{
    impl_->run(u"close_image", [&] {
        DocumentState& state = impl_->document();
        if (image < 0 || static_cast<size_t>(image) >= state.images.size() || state.images[image].closed) {
            throw KitError(kErrBadHandle, "Handle " + std::to_string(image) + " is no image or template");
        }
        // An open template cannot be closed, since endTemplate still has to fill in its slot.
        if (!state.images[image].finished) {
            throw KitError(kErrScope, "Template " + std::to_string(image) + " is still open");
        }
        // The slot is only marked, not removed, so other handles keep their index. Placements
        // already made stay valid because the object remains in the file; closing the same handle
        // twice is an error.
        state.images[image].closed = true;
    });
}

} // namespace pdfkit
