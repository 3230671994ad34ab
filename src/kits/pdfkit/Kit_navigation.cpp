// Bookmarks, actions, annotations, embedded files and associated files. Bookmark
// destinations name page numbers that are resolved when the document ends, so a bookmark may
// point at a page not yet begun; annotation rectangles are given in user coordinates and
// stored in page coordinates.
#include "kits/pdfkit/Kit.h"
#include "kits/pdfkit/KitImpl.h"
#include "kits/pdfkit/KitText.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace pdfkit {
namespace {

// Pairs an option value with the PDF text written for it. The text already starts with its slash
// and includes any operands, so callers append it to a dictionary or array as it stands.
struct NameRow {
    std::u16string_view option;
    std::string_view pdf;
};
// The text goes straight after the page reference in a /Dest array. The null operand of /FitH and
// /FitV tells the reader to keep its present position on that axis.
constexpr NameRow kFits[] = {
    {u"fitwindow", "/Fit"}, {u"fitvisible", "/FitB"}, {u"fitwidth", "/FitH null"}, {u"fitheight", "/FitV null"},
};
constexpr NameRow kTextIcons[] = {
    {u"comment", "/Comment"}, {u"help", "/Help"}, {u"insert", "/Insert"}, {u"key", "/Key"},
    {u"newparagraph", "/NewParagraph"}, {u"note", "/Note"}, {u"paragraph", "/Paragraph"},
};
constexpr NameRow kAttachmentIcons[] = {
    {u"graph", "/Graph"}, {u"paperclip", "/Paperclip"}, {u"pushpin", "/PushPin"}, {u"tag", "/Tag"},
};
constexpr NameRow kRelationships[] = {
    {u"Source", "/Source"},       {u"Data", "/Data"},         {u"Alternative", "/Alternative"},
    {u"Supplement", "/Supplement"}, {u"EncryptedPayload", "/EncryptedPayload"}, {u"FormData", "/FormData"},
    {u"Schema", "/Schema"},       {u"Unspecified", "/Unspecified"},
};
// Only links a reader opens in a browser or mail program: no local files, no scripts.
constexpr std::string_view kUriSchemes[] = {"http", "https", "mailto"};

// Finds the row by a case-blind comparison and answers the table's own spelling, so "NOTE" still
// gives /Note, as PDF names are case-sensitive. The view points into a string literal and stays
// valid. An unknown key throws, with what as the start of the message, so there is no silent
// fallback.
template <size_t N>
std::string_view lookUp(const NameRow (&rows)[N], std::u16string_view key, const char* what)
{
    for (const auto& row : rows) {
        if (equalsIgnoreCase(row.option, key)) {
            return row.pdf;
        }
    }
    throw KitError(kErrOptionValue, std::string(what) + " '" + toUtf8(key) + "' is not supported");
}

// Turns an option's number into an int for handles and page numbers: 3.0 gives 3, 3.5 throws.
// Negative values pass, so callers check their own lower bound.
int wholeNumber(double value, const char* what)
{
    // NaN fails the first test because it is unequal to everything, itself included. The limit of
    // 1e9 catches infinity and keeps the cast below within the range of a 32-bit int.
    if (value != std::floor(value) || std::abs(value) > 1e9) {
        throw KitError(kErrOptionValue, std::string(what) + " must be a whole number");
    }
    return static_cast<int>(value);
}

// The URL as a PDF string: a safe scheme, and every byte outside printable ASCII escaped.
std::string uriString(std::u16string_view url)
{
    const std::string bytes = toUtf8(url);
    // The scheme is tested on the raw bytes before anything is escaped, so the error message can
    // show the URL as the caller gave it.
    if (!safeUriScheme(bytes)) {
        throw KitError(kErrOptionValue, "URL '" + bytes + "' must use http, https or mailto");
    }
    return uriText(bytes);
}

std::string baseName(std::u16string_view path)
{
    // Both separators count, so "C:\docs\a.pdf" and "docs/a.pdf" each give "a.pdf". A path without
    // a separator is answered whole.
    const size_t slash = path.find_last_of(u"/\\");
    return toUtf8(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

} // namespace

// Answers whether the text before the first colon is one of kUriSchemes, in upper or lower case. A
// URL without a colon gets an empty scheme, which matches no entry, so relative links are refused.
bool safeUriScheme(std::string_view url)
{
    const size_t colon = url.find(':');
    const std::string_view scheme =
        colon == std::string_view::npos ? std::string_view() : url.substr(0, colon);
    // Compared byte by byte: a URL read from a file need not be UTF-8.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::any_of(std::begin(kUriSchemes), std::end(kUriSchemes), [&](std::string_view s) {
        // The sizes are compared first because std::equal walks the length of s and would
        // otherwise read past a shorter scheme. Only the URL's side is lowered, so entries in
        // kUriSchemes must be written in lower case.
        return s.size() == scheme.size() &&
               std::equal(s.begin(), s.end(), scheme.begin(), [&](char a, char b) { return a == lower(b); });
    });
}

// Escapes byte by byte, so a character of several UTF-8 bytes becomes several escapes: "é" is C3
// A9 and gives "%C3%A9". A space gives "%20". The percent sign itself is kept, so a URL that is
// already escaped is not escaped twice.
std::string uriText(std::string_view url)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::u16string encoded;
    for (const char ch : url) {
        // Where char is signed, a byte above 0x7F would be negative; without the cast it would
        // index kHex out of bounds.
        const auto c = static_cast<unsigned char>(ch);
        if (c > 0x20 && c < 0x7F) {
            encoded += static_cast<char16_t>(c);
        } else {
            encoded += u'%';
            encoded += static_cast<char16_t>(kHex[c >> 4]);
            encoded += static_cast<char16_t>(kHex[c & 0x0F]);
        }
    }
    return pdfTextString(encoded);
}

// --- bookmarks --------------------------------------------------------------------------------

int Kit::Impl::createBookmark(std::u16string_view text, const OptionList& options)
{
    DocumentState& state = document();
    Bookmark mark;
    mark.title = std::u16string(text);
    const int parent = wholeNumber(options.number(u"parent").value_or(0), "Option 'parent'");
    // Handles count from 1, so the number of bookmarks is also the highest valid handle. A parent
    // must therefore exist before its child, which keeps the tree free of cycles.
    if (parent > static_cast<int>(state.bookmarks.size())) {
        throw KitError(kErrBadHandle, "Bookmark handle " + std::to_string(parent) + " is unknown");
    }
    // A negative parent is taken as the top level, like 0, so writeOutlines can use the value as
    // an index.
    mark.parent = parent > 0 ? parent : 0;
    // Without a page: the open page, else the next one.
    const bool page_open = !contexts.empty() && contexts.front().kind == ContextKind::Page;
    // Page numbers count from 1 while insert_at counts from 0: an open page with insert_at 2 is
    // page 3. With no page open and three pages in the list, the bookmark gets page 4.
    mark.page = static_cast<int>(page_open ? contexts.front().insert_at + 1 : state.pages.size() + 1);
    mark.fit = "/Fit";
    if (const auto destination = options.list(u"destination")) {
        mark.fit = std::string(lookUp(kFits, destination->text(u"type").value_or(u"fitwindow"), "Destination type"));
        if (const auto page = destination->number(u"page")) {
            mark.page = wholeNumber(*page, "Destination page");
            if (mark.page < 1) {
                throw KitError(kErrOptionValue, "Destination page must be a page number from 1");
            }
        }
    }
    // The object number is reserved now but the object is written by writeOutlines, because its
    // links to siblings and children are unknown until the last bookmark is made. The checks that
    // can reject the options come first, so a refused bookmark takes no number and no handle.
    mark.object = state.out.allocate();
    state.bookmarks.push_back(std::move(mark));
    return static_cast<int>(state.bookmarks.size()); // from 1: parent 0 is the top level
}

// Writes the outline tree and answers its catalog entry, or nothing without bookmarks. Suppose A
// and C are at the top level and B is under A, made in the order A, B, C. Then children[0] is {1,
// 3} and children[1] is {2}: A links to C with /Next and to B with /First and /Last, and the root
// counts 2.
std::string Kit::Impl::writeOutlines()
{
    DocumentState& state = document();
    if (state.bookmarks.empty()) {
        return {};
    }
    const int root = state.out.allocate();
    // Handle 0 stands for the root, so top-level items need no special case when their /Parent is
    // written.
    const auto objectOf = [&](int handle) { return handle == 0 ? root : state.bookmarks[handle - 1].object; };
    std::vector<std::vector<int>> children(state.bookmarks.size() + 1); // by parent handle
    // Walking the bookmarks in handle order keeps siblings in the order of their creation.
    for (size_t i = 0; i < state.bookmarks.size(); ++i) {
        children[static_cast<size_t>(state.bookmarks[i].parent)].push_back(static_cast<int>(i) + 1);
    }
    const auto links = [&](const std::vector<int>& kids) {
        if (kids.empty()) {
            return std::string();
        }
        return "/First " + pdfRef(objectOf(kids.front())) + "/Last " + pdfRef(objectOf(kids.back()));
    };
    for (size_t parent = 0; parent < children.size(); ++parent) {
        const auto& kids = children[parent];
        for (size_t k = 0; k < kids.size(); ++k) {
            const Bookmark& mark = state.bookmarks[static_cast<size_t>(kids[k]) - 1];
            // A page beyond the last one shows the last page.
            const size_t page = std::min(state.pages.size(), static_cast<size_t>(mark.page)) - 1;
            // The page reference is looked up only here, so a bookmark leads to whatever page
            // holds that position in the finished document.
            std::string item = "<</Title" + pdfTextString(mark.title) + "/Parent " + pdfRef(objectOf(static_cast<int>(parent))) +
                               "/Dest[" + pdfRef(state.pages[page]) + mark.fit + "]";
            if (k > 0) {
                item += "/Prev " + pdfRef(objectOf(kids[k - 1]));
            }
            if (k + 1 < kids.size()) {
                item += "/Next " + pdfRef(objectOf(kids[k + 1]));
            }
            const auto& own = children[static_cast<size_t>(kids[k])];
            if (!own.empty()) {
                // A negative /Count marks the item as closed. Its direct children are enough for
                // the number, since they are closed too and opening this item reveals nothing
                // deeper.
                item += links(own) + "/Count -" + std::to_string(own.size()); // shown closed
            }
            state.out.writeObject(mark.object, item + ">>");
        }
    }
    // As every item starts closed, only the top level is visible, and the root's count is the
    // number of its direct children.
    state.out.writeObject(root, "<</Type/Outlines" + links(children[0]) + "/Count " +
                                    std::to_string(children[0].size()) + ">>");
    return "/Outlines " + pdfRef(root);
}

// --- actions and annotations --------------------------------------------------------------------

int Kit::Impl::createAction(std::u16string_view type, const OptionList& options)
{
    DocumentState& state = document();
    if (!equalsIgnoreCase(type, u"URI")) {
        throw KitError(kErrOptionValue, "Action type '" + toUtf8(type) + "' is not supported");
    }
    const auto url = options.text(u"url");
    if (!url) {
        throw KitError(kErrMissingOption, "Action 'URI' needs option 'url'");
    }
    const int object = state.out.allocate();
    state.out.writeObject(object, "<</Type/Action/S/URI/URI" + uriString(*url) + ">>");
    state.actions.push_back(object);
    // Kept in step with state.actions, so one handle indexes both. The URL is stored unescaped
    // because createAnnotation may use it as readable text for a link.
    state.action_urls.push_back(*url);
    return static_cast<int>(state.actions.size()) - 1;
}

void Kit::Impl::createAnnotation(double llx, double lly, double urx, double ury, std::u16string_view type,
                                 const OptionList& options)
{
    DocumentState& state = document();
    // Exactly one open context is required, so a call from content nested inside a page is refused
    // too.
    if (contexts.size() != 1 || contexts.back().kind != ContextKind::Page) {
        scopeError("Function must be called in 'page' scope");
    }
    Context& ctx = contentOutsidePath();
    for (const double v : {llx, lly, urx, ury}) {
        // std::min and std::max pass over NaN, so a bad coordinate could leave a start value such
        // as 1e300 in the rectangle.
        if (!std::isfinite(v)) {
            throw KitError(kErrBadParameter, "Annotation rectangle must be finite");
        }
    }
    // The rectangle's corners in page coordinates; a rotated rectangle gets its bounding box.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    // All four corners are needed, as two opposite ones do not bound a rotated rectangle in
    // general. With a quarter turn counterclockwise, the rectangle 0 0 100 20 has its corners at
    // (0,0), (0,100), (-20,100) and (-20,0), which gives the Rect -20 0 0 100. Corners given in
    // swapped order come out sorted as well.
    for (const Point corner : {Point{llx, lly}, Point{urx, lly}, Point{urx, ury}, Point{llx, ury}}) {
        const Point p = transform(ctx.gs.ctm, corner);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    const int object = state.out.allocate();
    const bool link = equalsIgnoreCase(type, u"Link");
    // A note's icon keeps its size and direction whatever the view; archive validators want the
    // NoZoom and NoRotate flags to say so, lest readers differ.
    const bool note_in_archive = equalsIgnoreCase(type, u"Text") && state.standards.pdfa_part != 0;
    // The flags are sums of bits: 4 is Print, 8 is NoZoom and 16 is NoRotate, so 28 sets all
    // three.
    std::string annot = std::string("<</Type/Annot/F ") + (note_in_archive ? "28" : "4") + "/P " +
                        pdfRef(ctx.object) + "/Rect[" + formatNumber(x0) + " " + formatNumber(y0) + " " +
                        formatNumber(x1) + " " + formatNumber(y1) + "]";
    auto contents = options.text(u"contents");
    if (link) {
        annot += "/Subtype/Link/Border[0 0 " + formatNumber(options.number(u"linewidth").value_or(1)) + "]";
        if (const auto action = options.list(u"action")) {
            const auto handle = action->number(u"activate");
            // A missing 'activate' becomes -1 and fails the same range test as an unknown handle.
            // A link without any 'action' option is still written, just without /A.
            const int index = handle ? wholeNumber(*handle, "Action handle") : -1;
            if (index < 0 || index >= static_cast<int>(state.actions.size())) {
                throw KitError(kErrBadHandle, "Action handle is unknown");
            }
            annot += "/A " + pdfRef(state.actions[static_cast<size_t>(index)]);
            // An accessible link describes itself; without a text of the caller's, by its target.
            if (!contents && state.standards.tagged()) {
                contents = state.action_urls[static_cast<size_t>(index)];
            }
        }
    } else if (equalsIgnoreCase(type, u"Text")) {
        annot += "/Subtype/Text/Open false/Name" +
                 std::string(lookUp(kTextIcons, options.text(u"iconname").value_or(u"note"), "Icon"));
        if (const auto title = options.text(u"title")) {
            annot += "/T" + pdfTextString(*title);
        }
    } else if (equalsIgnoreCase(type, u"FileAttachment")) {
        const auto asset = options.number(u"attachment");
        if (!asset) {
            throw KitError(kErrMissingOption, "Annotation 'FileAttachment' needs option 'attachment'");
        }
        // The handle is one answered by loadAsset. The annotation refers to the file specification
        // already written there, so the file's data is not stored again.
        annot += "/Subtype/FileAttachment/FS " + pdfRef(assetFilespec(wholeNumber(*asset, "Asset handle"))) + "/Name" +
                 std::string(lookUp(kAttachmentIcons, options.text(u"iconname").value_or(u"pushpin"), "Icon"));
    } else {
        throw KitError(kErrOptionValue, "Annotation type '" + toUtf8(type) + "' is not supported");
    }
    // Written for all three annotation types, after the link branch has had its chance to fill in
    // the target's URL.
    if (contents) {
        annot += "/Contents" + pdfTextString(*contents);
    }
    // The width and height passed are those of the bounding box in page coordinates, not of the
    // caller's rectangle.
    annot += standardAnnotationEntries(ctx, object, link, x1 - x0, y1 - y0);
    state.out.writeObject(object, annot + ">>");
    // The annotation is listed only once it is written, so one refused by a check above never
    // appears among the page's annotations.
    ctx.annots.push_back(object);
}

// --- embedded and associated files ----------------------------------------------------------------

int Kit::Impl::loadAsset(std::u16string_view type, std::u16string_view filename, const OptionList& options)
{
    DocumentState& state = document();
    if (!equalsIgnoreCase(type, u"Attachment")) {
        throw KitError(kErrOptionValue, "Asset type '" + toUtf8(type) + "' is not supported");
    }
    const int pdfa_part = state.standards.pdfa_part;
    // Tested before the file is read, so a document claiming PDF/A-1 fails without touching the
    // file or the output.
    if (pdfa_part == 1) {
        throw KitError(kErrStandard, "PDF/A-1 files cannot embed files");
    }
    const std::string data = readFile(filename);
    std::string stream = "/Type/EmbeddedFile";
    // A PDF/A-3 file names the kind and the role of every file it carries.
    auto mime = options.text(u"mimetype");
    // The default applies to PDF/A-3 alone. Other documents simply leave /Subtype out when the
    // caller gives no type.
    if (!mime && pdfa_part == 3) {
        mime = u"application/octet-stream";
    }
    if (mime) {
        stream += "/Subtype" + pdfName(toUtf8(*mime));
    }
    // /Size is the length of the file's own data, before writeStream applies any compression.
    stream += "/Params<</Size " + std::to_string(data.size()) + ">>";
    const int file = state.out.allocate();
    state.out.writeStream(file, stream, data, compress);

    Asset asset;
    // Only the last part of the path is stored, which keeps the caller's directories out of the
    // document. The same name later becomes the key in the name tree.
    asset.name = fromUtf8(baseName(filename));
    std::string spec = "<</Type/Filespec/F" + pdfTextString(asset.name) + "/UF" + pdfTextString(asset.name) +
                       "/EF<</F " + pdfRef(file) + "/UF " + pdfRef(file) + ">>";
    if (const auto description = options.text(u"description")) {
        spec += "/Desc" + pdfTextString(*description);
    }
    auto relationship = options.text(u"relationship");
    if (!relationship && pdfa_part == 3) {
        relationship = u"Unspecified";
    }
    if (relationship) {
        // An unknown relationship throws here, even for documents that do not claim PDF/A-3.
        spec += "/AFRelationship" + std::string(lookUp(kRelationships, *relationship, "Relationship"));
    }
    // The specification is an object of its own, so an annotation, the name tree and /AF arrays
    // can all refer to the same one.
    asset.filespec = state.out.allocate();
    state.out.writeObject(asset.filespec, spec + ">>");
    // This flag alone decides whether navigationCatalogEntries lists the file among the document's
    // attachments.
    asset.document_attachment = options.boolean(u"documentattachment").value_or(false);
    state.assets.push_back(std::move(asset));
    return static_cast<int>(state.assets.size()) - 1;
}

int Kit::Impl::assetFilespec(int handle)
{
    DocumentState& state = document();
    if (handle < 0 || handle >= static_cast<int>(state.assets.size())) {
        throw KitError(kErrBadHandle, "Asset handle " + std::to_string(handle) + " is unknown");
    }
    return state.assets[static_cast<size_t>(handle)].filespec;
}

// Answers a PDF array of file specifications, or an empty string when the option is missing or
// empty, so callers can tell that no /AF entry is needed.
std::string Kit::Impl::associatedFiles(const OptionList& options)
{
    const auto handles = options.words(u"associatedfiles");
    if (!handles || handles->empty()) {
        return {};
    }
    std::string array = "[";
    for (const auto& word : *handles) {
        double value = 0;
        try {
            value = std::stod(toUtf8(word));
        } catch (const std::exception&) {
            throw KitError(kErrOptionValue, "Option 'associatedfiles' needs asset handles");
        }
        // This stands outside the try block so that an unknown or fractional handle reports its
        // own error and not the general one above.
        array += pdfRef(assetFilespec(wholeNumber(value, "Asset handle"))) + " ";
    }
    return array + "]";
}

void Kit::Impl::pageAssociatedFiles(const OptionList& options)
{
    // Outside a page the option is ignored without an error. On a page the result replaces the
    // stored list, which becomes empty when the option is missing.
    if (contexts.size() == 1 && contexts.back().kind == ContextKind::Page) {
        contexts.back().associated_files = associatedFiles(options);
    }
}

// Collects the catalog's entries for outlines, attachments and associated files. It belongs at the
// end of the document and must run once, because writeOutlines resolves page numbers and writes
// the bookmark objects reserved earlier.
std::string Kit::Impl::navigationCatalogEntries(const OptionList& options)
{
    DocumentState& state = document();
    std::string entries = writeOutlines();
    // The pointers lead into state.assets, so no asset may be added while this list is in use.
    std::vector<const Asset*> attached;
    for (const Asset& asset : state.assets) {
        if (asset.document_attachment) {
            attached.push_back(&asset);
        }
    }
    if (!attached.empty()) {
        // Name tree keys must be sorted and unique.
        std::stable_sort(attached.begin(), attached.end(),
                         [](const Asset* a, const Asset* b) { return a->name < b->name; });
        std::string names;
        std::u16string last;
        int repeat = 1;
        for (const Asset* asset : attached) {
            std::u16string key = asset->name;
            // The comparison uses the bare name, since last is set before the suffix is added.
            // Three files named "a.txt" thus become "a.txt", "a.txt (2)" and "a.txt (3)". The
            // stable sort leaves the plain name to the one loaded first.
            repeat = key == last ? repeat + 1 : 1;
            last = key;
            if (repeat > 1) {
                key += u" (" + fromUtf8(std::to_string(repeat)) + u")";
            }
            names += pdfTextString(key) + pdfRef(asset->filespec) + " ";
        }
        entries += "/Names<</EmbeddedFiles<</Names[" + names + "]>>>>";
    }
    if (const std::string af = associatedFiles(options); !af.empty()) {
        entries += "/AF" + af;
    }
    return entries;
}

// --- operations -------------------------------------------------------------------------------------

int Kit::create_bookmark(std::u16string_view text, std::u16string_view optlist)
{
    // The option list is parsed inside the lambda, so a malformed one passes through run just like
    // an error from createBookmark. The operations below do the same.
    return impl_->run(u"create_bookmark", [&] { return impl_->createBookmark(text, OptionList::parse(optlist)); });
}

int Kit::create_action(std::u16string_view type, std::u16string_view optlist)
{
    return impl_->run(u"create_action", [&] { return impl_->createAction(type, OptionList::parse(optlist)); });
}

void Kit::create_annotation(double llx, double lly, double urx, double ury, std::u16string_view type,
                            std::u16string_view optlist)
{
    impl_->run(u"create_annotation",
               [&] { impl_->createAnnotation(llx, lly, urx, ury, type, OptionList::parse(optlist)); });
}

int Kit::load_asset(std::u16string_view type, std::u16string_view filename, std::u16string_view optlist)
{
    return impl_->run(u"load_asset", [&] { return impl_->loadAsset(type, filename, OptionList::parse(optlist)); });
}

} // namespace pdfkit
