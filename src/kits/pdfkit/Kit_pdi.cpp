// Imported PDF pages: opening documents and pages, placing a page (as a form XObject, or as the
// content of an output page that holds nothing else), and the document-tree queries. Import
// documents belong to the instance, not to an output document: a kit may open one only to count
// its pages. The copies of their objects belong to the output document (PdiImport.h says how
// they are shared).
#include "kits/pdfkit/Kit.h"

#include "kits/pdfkit/FileView.h"
#include "kits/pdfkit/Fitting.h"
#include "kits/pdfkit/KitImpl.h"
#include "kits/pdfkit/KitText.h"
#include "kits/pdfkit/PageBytes.h"
#include "kits/pdfkit/PdiImport.h"
#include "kits/pdfkit/StreamDecoding.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace pdfkit {

namespace {

PdiDocuments& documents(Kit::Impl& impl)
{
    if (!impl.pdi) {
        impl.pdi = std::make_shared<PdiDocuments>();
    }
    return *impl.pdi;
}

PdiDocument& documentOf(Kit::Impl& impl, int handle)
{
    PdiDocuments& all = documents(impl);
    if (handle < 0 || static_cast<size_t>(handle) >= all.documents.size() || !all.documents[handle]) {
        throw KitError(kErrBadHandle, "Handle " + std::to_string(handle) + " is no open PDI document");
    }
    PdiDocument& doc = *all.documents[static_cast<size_t>(handle)];
    if (!doc.qpdf) {
        throw KitError(kErrPdi, "PDF file '" + doc.filename + "' can no longer be read");
    }
    return doc;
}

PdiPage& pageOf(Kit::Impl& impl, int handle)
{
    PdiDocuments& all = documents(impl);
    if (handle < 0 || static_cast<size_t>(handle) >= all.pages.size() || !all.pages[handle]) {
        throw KitError(kErrBadHandle, "Handle " + std::to_string(handle) + " is no open PDI page");
    }
    return *all.pages[static_cast<size_t>(handle)];
}

// Passwords of PDF up to 1.7 are Latin-1 bytes; later ones UTF-8, which QPDF also takes.
std::string passwordBytes(std::u16string_view password)
{
    std::string bytes;
    for (const char16_t c : password) {
        if (c > 0xFF) {
            return toUtf8(password);
        }
        bytes += static_cast<char>(c);
    }
    return bytes;
}

int openDocument(Kit::Impl& impl, std::u16string_view filename, const OptionList& options)
{
    auto doc = std::make_unique<PdiDocument>();
    doc->filename = toUtf8(filename);
    doc->info_only = options.boolean(u"infomode").value_or(false);
    std::string password = passwordBytes(options.text(u"password").value_or(u""));
    try {
        // Read in place: QPDF reading a file seeks before nearly every object, one system
        // call each, which makes importing pages several times slower.
        const FileView file = openFileView(impl.pvf, impl.search_paths, filename);
        doc->bytes = file.owner;
        doc->view = file.bytes;
        doc->mapped = !file.path.empty();
        doc->password = password; // windows and the walk open the document afresh
        if (!doc->openInWindows()) {
            doc->qpdf = std::make_unique<QPDF>();
            doc->qpdf->setSuppressWarnings(true);
            doc->qpdf->processMemoryFile(doc->filename.c_str(), file.bytes.data(), file.bytes.size(),
                                         password.c_str());
            doc->readPages();
        }
    } catch (const KitError&) {
        std::fill(password.begin(), password.end(), '\0');
        throw;
    } catch (const QPDFExc& error) {
        std::fill(password.begin(), password.end(), '\0');
        throw KitError(kErrPdi,
                       "Couldn't open PDF file '" + doc->filename + "': " + error.getMessageDetail());
    } catch (const std::runtime_error& error) {
        std::fill(password.begin(), password.end(), '\0');
        throw KitError(kErrPdi, "Couldn't open PDF file '" + doc->filename + "': " + error.what());
    }
    std::fill(password.begin(), password.end(), '\0');
    // A document that opens (with the empty user password, too) gives its pages as any reader
    // shows them: its permissions do not decide what the caller does with them.
    PdiDocuments& all = documents(impl);
    doc->id = all.next_id++;
    all.documents.push_back(std::move(doc));
    return static_cast<int>(all.documents.size() - 1);
}

void closeDocument(Kit::Impl& impl, int handle)
{
    PdiDocuments& all = documents(impl);
    if (handle < 0 || static_cast<size_t>(handle) >= all.documents.size() || !all.documents[handle]) {
        throw KitError(kErrBadHandle, "Handle " + std::to_string(handle) + " is no open PDI document");
    }
    for (auto& page : all.pages) {
        if (page && page->doc == handle) {
            page.reset();
        }
    }
    all.documents[static_cast<size_t>(handle)].reset();
}

// The page described from its file's own bytes where they are plain, else through QPDF.
PdiPage describeImported(PdiDocument& doc, size_t index, PageBox box)
{
    if (const PageWindows* windows = doc.windows(); windows && PageBytes::enabled()) {
        if (std::optional<PageBytes> bytes = PageBytes::read(*windows, doc.page_ids.at(index))) {
            if (std::optional<PdiPage> page = bytes->describe(box)) {
                doc.last_read = std::make_shared<const PageBytes>(std::move(*bytes));
                doc.last_read_index = index;
                doc.pageReadFromBytes();
                return *page;
            }
        }
    }
    return describePage(doc.page(index), box);
}

int openPage(Kit::Impl& impl, int doc_handle, int number, const OptionList& options)
{
    PdiDocument& doc = documentOf(impl, doc_handle);
    if (doc.info_only) {
        throw KitError(kErrPdi,
                       "PDF file '" + doc.filename + "' was opened with infomode: no pages can be imported");
    }
    if (number < 1 || static_cast<size_t>(number) > doc.pageCount()) {
        throw KitError(kErrPdi, "PDF file '" + doc.filename + "' has no page " + std::to_string(number));
    }
    const PageBox box = parsePageBox(options.text(u"pdiusebox").value_or(u"crop"));
    PdiPage page = describeImported(doc, static_cast<size_t>(number - 1), box);
    page.doc = doc_handle;
    page.index = number - 1;
    page.group = !equalsIgnoreCase(options.text(u"transparencygroup").value_or(u""), u"none");
    PdiDocuments& all = documents(impl);
    all.pages.push_back(std::move(page));
    return static_cast<int>(all.pages.size() - 1);
}

// --- the page form ----------------------------------------------------------------------------

std::string rectangleText(double llx, double lly, double urx, double ury)
{
    return "[" + formatNumber(llx) + " " + formatNumber(lly) + " " + formatNumber(urx) + " " +
           formatNumber(ury) + "]";
}

std::string matrixText(const Matrix& m)
{
    return formatNumber(m.a, 6) + " " + formatNumber(m.b, 6) + " " + formatNumber(m.c, 6) + " " +
           formatNumber(m.d, 6) + " " + formatNumber(m.e) + " " + formatNumber(m.f);
}

// A value after a name: a reference or a number needs a space, a dictionary or an array none.
std::string spaced(const std::string& value)
{
    return !value.empty() && (value[0] == '<' || value[0] == '[' || value[0] == '/' || value[0] == '(')
               ? value
               : " " + value;
}

// The page's content: one stream (alone or as the only part of an array) passes with its filters
// as it is, whatever they are (LZW, which archives forbid, is decoded); several are decoded and
// joined, which is the one place where a part that cannot be decoded stops the import.
void pageContent(QPDFObjectHandle contents, ObjectCopier& copier, bool no_lzw, std::string& dict,
                 std::string& data, bool& compress_it)
{
    compress_it = false;
    if (contents.isArray() && contents.getArrayNItems() == 1 && contents.getArrayItem(0).isStream()) {
        contents = contents.getArrayItem(0);
    }
    const auto lzw = [](QPDFObjectHandle filter) {
        if (filter.isArray()) {
            const auto items = filter.getArrayAsVector();
            return std::any_of(items.begin(), items.end(),
                               [](QPDFObjectHandle item) { return item.isNameAndEquals("/LZWDecode"); });
        }
        return filter.isNameAndEquals("/LZWDecode");
    };
    if (contents.isStream() && no_lzw && lzw(contents.getDict().getKey("/Filter"))) {
        contents = QPDFObjectHandle::newArray({contents});
    }
    if (contents.isStream()) {
        QPDFObjectHandle stream_dict = contents.getDict();
        for (const char* key : {"/Filter", "/DecodeParms"}) {
            if (stream_dict.hasKey(key) && !stream_dict.getKey(key).isNull()) {
                dict += std::string(key) + " " + copier.direct(stream_dict.getKey(key));
            }
        }
        const std::shared_ptr<Buffer> raw = contents.getRawStreamData();
        data.assign(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize());
        return;
    }
    if (!contents.isArray()) {
        return;
    }
    for (const auto& item : contents.aitems()) {
        QPDFObjectHandle part = item;
        if (!part.isStream()) {
            continue;
        }
        std::shared_ptr<Buffer> decoded;
        try {
            decoded = part.getStreamData(qpdf_dl_generalized);
        } catch (const std::exception& error) {
            QPDFObjectHandle filter = part.getDict().getKey("/Filter");
            throw KitError(kErrPdi, "The page's content stream " + part.getObjGen().unparse(' ') +
                                        " R (filter " + (filter.isNull() ? "none" : filter.unparse()) +
                                        ") cannot be decoded to join it with the page's other content "
                                        "streams: " +
                                        error.what());
        }
        data.append(reinterpret_cast<const char*>(decoded->getBuffer()), decoded->getSize());
        data += '\n'; // parts may split between tokens, never inside one
    }
    compress_it = true;
}

// Whether every font a page's resources use, in forms, patterns and Type 3 glyphs too, carries
// its font program. An object met again is not checked again (many forms share one resource
// dictionary); one that uses itself, directly or through others, would send the walk round for
// ever and has no meaning: the page is refused, as is nesting deeper than any real file needs.
class FontCheck
{
  public:
    explicit FontCheck(std::string where) : where_(std::move(where)) {}

    bool resourcesEmbedded(QPDFObjectHandle resources)
    {
        if (!resources.isDictionary()) {
            return true;
        }
        return visit(resources, [&] {
            for (const char* category : {"/Font", "/XObject", "/Pattern"}) {
                QPDFObjectHandle entries = resources.getKey(category);
                if (!entries.isDictionary()) {
                    continue;
                }
                for (auto& [name, object] : entries.ditems()) {
                    QPDFObjectHandle dict = object.isStream() ? object.getDict() : object;
                    if (!dict.isDictionary()) {
                        continue;
                    }
                    const bool font = std::string(category) == "/Font";
                    const bool fine = visit(object, [&] {
                        return font ? fontEmbedded(dict) : resourcesEmbedded(dict.getKey("/Resources"));
                    });
                    if (!fine) {
                        return false;
                    }
                }
            }
            return true;
        });
    }

  private:
    // Forms, patterns and Type 3 fonts inside each other; each takes two steps of the walk, the
    // object and its resources.
    static constexpr int maxNesting = 100;

    bool fontEmbedded(QPDFObjectHandle font)
    {
        if (font.getKey("/Subtype").isNameAndEquals("/Type3")) {
            return resourcesEmbedded(font.getKey("/Resources"));
        }
        QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
        if (font.getKey("/Subtype").isNameAndEquals("/Type0")) {
            descriptor = font.getKey("/DescendantFonts").getArrayItem(0).getKey("/FontDescriptor");
        }
        return descriptor.isDictionary() &&
               (descriptor.hasKey("/FontFile") || descriptor.hasKey("/FontFile2") ||
                descriptor.hasKey("/FontFile3"));
    }

    // Runs `check` on `object` unless it passed before; direct objects are counted in the depth.
    template <typename Check> bool visit(QPDFObjectHandle object, const Check& check)
    {
        if (depth_ >= 2 * maxNesting) {
            throw KitError(kErrPdi, where_ + " nests forms, patterns or Type 3 fonts more than " +
                                        std::to_string(maxNesting) + " deep");
        }
        const bool indirect = object.isIndirect();
        const QPDFObjGen id = indirect ? object.getObjGen() : QPDFObjGen();
        if (indirect) {
            if (passed_.count(id)) {
                return true;
            }
            if (!open_.insert(id).second) {
                throw KitError(kErrPdi,
                               where_ + " holds a form, pattern or Type 3 font that uses itself (object " +
                                   std::to_string(id.getObj()) + ")");
            }
        }
        ++depth_;
        const bool fine = check();
        --depth_;
        if (indirect) {
            open_.erase(id);
            if (fine) {
                passed_.insert(id);
            }
        }
        return fine;
    }

    std::string where_;
    std::set<QPDFObjGen> passed_;
    std::set<QPDFObjGen> open_;
    int depth_ = 0;
};

// Whether the page's content or a form inside it may hold an inline image (`lzw_only`: an
// LZW-compressed one).
bool mayHoldInlineImage(QPDFObjectHandle page, bool lzw_only)
{
    // Content that cannot be decoded cannot be converted either: it is copied as it stands.
    const auto decodes = [&](const std::function<std::shared_ptr<Buffer>()>& read) {
        try {
            const std::shared_ptr<Buffer> data = read();
            return pdfkit::mayHoldInlineImage(
                std::string_view(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()), lzw_only);
        } catch (const std::exception&) {
            return false;
        }
    };
    QPDFPageObjectHelper helper(page);
    bool found = decodes([&] {
        Pl_Buffer buffer("page content");
        helper.pipeContents(&buffer);
        return buffer.getBufferSharedPointer();
    });
    helper.forEachFormXObject(true, [&](QPDFObjectHandle& form, QPDFObjectHandle&, const std::string&) {
        found = found || decodes([&] { return form.getStreamData(qpdf_dl_generalized); });
    });
    return found;
}

// What the document's standards ask of the copied objects.
CopyRules copyRules(Kit::Impl& impl)
{
    CopyRules rules;
    rules.default_spaces = impl.defaultColorSpaces();
    rules.no_lzw = impl.document().standards.pdfa_part != 0;
    rules.pdfa1 = impl.document().standards.pdfa1();
    rules.bare_cff = impl.document().version_code < 16;
    rules.compress = impl.compress;
    return rules;
}

// What PdiCopies::forms holds for a page not made into a form: never placed, or placed once
// as the whole content of an output page.
constexpr int kNoForm = 0;
constexpr int kPlacedAsPage = -1;

std::tuple<int, int, bool> formsKey(const PdiDocument& doc, const PdiPage& page)
{
    return std::make_tuple(doc.id, static_cast<int>(page.box), page.group);
}

// Where the form of the page, once made, is remembered.
int& rememberedForm(Kit::Impl& impl, const PdiDocument& doc, const PdiPage& page)
{
    DocumentState& state = impl.document();
    if (!state.pdi_copies) {
        state.pdi_copies = std::make_shared<PdiCopies>();
    }
    std::vector<int>& forms = state.pdi_copies->forms[formsKey(doc, page)];
    if (forms.size() < doc.pageCount()) {
        forms.resize(doc.pageCount(), 0);
    }
    return forms.at(static_cast<size_t>(page.index));
}

// The page's copy read from its file's own bytes, when the bytes are plain and the copy meets
// what the output's standards ask of it; empty: QPDF copies the page. `annotations`: its
// annotations are copied too; `form_made`: the page's form exists, its content is not copied
// again. Decided before anything of the page is written.
std::optional<PageBytes> copyFromBytes(Kit::Impl& impl, PdiDocument& doc, const PdiPage& page, bool annotations,
                                       bool form_made)
{
    const DocumentState& state = impl.document();
    const PageWindows* windows = doc.windows();
    // An encrypted output reads the strings it encrypts itself: they go the way it knows. What
    // tagged outputs and PDF 1.4 archives ask of copies is QPDF's path alone.
    const bool encrypted = !state.user_password.empty() || !state.master_password.empty();
    if (!windows || !PageBytes::enabled() || state.standards.tagged() || state.tagging.tagged || encrypted) {
        return std::nullopt;
    }
    const CopyRules rules = copyRules(impl);
    if (rules.pdfa1 || rules.bare_cff) {
        return std::nullopt;
    }
    PageBytes::Rules asked;
    asked.archive = rules.no_lzw;
    asked.fonts_embedded = state.standards.any();
    asked.default_spaces = !rules.default_spaces.empty();
    asked.known_embedded = &doc.fonts_embedded;
    asked.content_copied = !form_made;
    // The page as read when it was opened, unless the document has been read as a whole since.
    std::optional<PageBytes> bytes;
    if (doc.last_read && doc.last_read_index == static_cast<size_t>(page.index) &&
        doc.last_read->readFrom() == windows) {
        bytes = doc.last_read->placement();
    } else {
        bytes = PageBytes::read(*windows, doc.page_ids.at(static_cast<size_t>(page.index)));
    }
    if (!bytes || !bytes->prepare(state.pdi_copies->objects, doc.id, page.group, annotations, asked)) {
        return std::nullopt;
    }
    return bytes;
}

// Copies what the page's content needs into the output file and answers the content itself,
// not yet written; from the file's bytes where `bytes` holds the page's copy.
ImportedPageContent copyPageContent(Kit::Impl& impl, PdiDocument& doc, const PdiPage& page,
                                    const std::optional<PageBytes>& bytes)
{
    DocumentState& state = impl.document();
    ImportedPageContent content;
    content.form_head = "/Type/XObject/Subtype/Form/BBox" + rectangleText(page.llx, page.lly, page.urx, page.ury) +
                        "/Matrix[" + matrixText(page.form_matrix) + "]";
    content.forms_key = formsKey(doc, page);
    content.page_index = page.index;
    if (bytes) {
        try {
            PageBytes::Content copied =
                bytes->copyContent(state.out, state.pdi_copies->objects, doc.id, copyRules(impl).default_spaces);
            content.resources = spaced(copied.resources);
            if (!copied.group.empty()) {
                content.group = spaced(copied.group);
            }
            content.filters = std::move(copied.filters);
            content.data = std::move(copied.data);
            ++doc.imported;
            return content;
        } catch (const KitError&) {
            throw;
        } catch (const std::exception& error) {
            throw KitError(kErrPdi, "Page " + std::to_string(page.index + 1) + " of PDF file '" +
                                        doc.filename + "' cannot be imported: " + error.what());
        }
    }
    QPDFObjectHandle source = doc.page(static_cast<size_t>(page.index));
    ObjectCopier copier(state.out, *state.pdi_copies, doc.id, copyRules(impl));
    try {
        QPDFObjectHandle resources = QPDFPageObjectHelper(source).getAttribute("/Resources", false);
        FontCheck fonts("Page " + std::to_string(page.index + 1) + " of PDF file '" + doc.filename + "'");
        if (state.standards.any() && !fonts.resourcesEmbedded(resources)) {
            throw KitError(kErrStandard, "Page " + std::to_string(page.index + 1) + " of '" + doc.filename +
                                             "' uses a font that is not embedded; the document's standards need "
                                             "every font embedded");
        }
        // Archives forbid LZW in inline images as well. Such images become image objects first,
        // whose data the copier re-encodes; the page reads the same. The change is made to the
        // source document in memory only. Where device colour gets default spaces, every inline
        // image becomes an object: archive validators look for the defaults of image objects
        // but not of inline images.
        const bool inline_device_colour = !copyRules(impl).default_spaces.empty();
        if (state.standards.pdfa_part && mayHoldInlineImage(source, !inline_device_colour)) {
            // The new image objects exist in this QPDF only: it must stay the one read.
            doc.keepWhole();
            doc.reopenable = false;
            source = doc.page(static_cast<size_t>(page.index));
            QPDFPageObjectHelper(source).externalizeInlineImages();
            resources = QPDFPageObjectHelper(source).getAttribute("/Resources", false);
        }
        content.resources = spaced(copier.resources(resources));
        QPDFObjectHandle group = source.getKey("/Group");
        // PDF/A-1 knows no transparency: the page's group is left out.
        if (page.group && group.isDictionary() && !state.standards.pdfa1()) {
            content.group = spaced(copier.direct(group));
        }
        pageContent(source.getKey("/Contents"), copier, state.standards.pdfa_part != 0, content.filters,
                    content.data, content.compress);
        copier.drain();
        ++doc.imported;
        return content;
    } catch (const KitError&) {
        copier.abandon();
        throw;
    } catch (const std::exception& error) {
        copier.abandon();
        throw KitError(kErrPdi, "Page " + std::to_string(page.index + 1) + " of PDF file '" + doc.filename +
                                    "' cannot be imported: " + error.what());
    }
}

int writeForm(Kit::Impl& impl, const ImportedPageContent& content)
{
    std::string dict = content.form_head + "/Resources" + content.resources;
    if (!content.group.empty()) {
        dict += "/Group" + content.group;
    }
    const int form = impl.document().out.allocate();
    impl.document().out.writeStream(form, dict + content.filters, content.data, content.compress ? impl.compress : 0);
    return form;
}

int pageForm(Kit::Impl& impl, PdiDocument& doc, const PdiPage& page, const std::optional<PageBytes>& bytes)
{
    int& known = rememberedForm(impl, doc, page);
    if (known == kNoForm || known == kPlacedAsPage) {
        known = writeForm(impl, copyPageContent(impl, doc, page, bytes));
    }
    return known;
}

std::string formPlacement(const std::string& matrix, int form)
{
    return "q " + matrix + " cm /Fm" + std::to_string(form) + " Do Q\n";
}

// --- placing ------------------------------------------------------------------------------------

struct Orientation
{
    std::u16string_view name;
    bool sideways;
};
constexpr Orientation kOrientations[] = {
    {u"north", false}, {u"west", true}, {u"south", false}, {u"east", true}};

// The turn of an object of size w x h that puts its top to the named side, and moves it back
// onto the origin.
Matrix orientation(std::u16string_view name, double w, double h)
{
    if (equalsIgnoreCase(name, u"west")) {
        return Matrix{0, 1, -1, 0, h, 0};
    }
    if (equalsIgnoreCase(name, u"south")) {
        return Matrix{-1, 0, 0, -1, w, h};
    }
    if (equalsIgnoreCase(name, u"east")) {
        return Matrix{0, -1, 1, 0, 0, w};
    }
    return Matrix{};
}

// The matrix that places an object of natural size w x h at the reference point (x, y):
// turned by "orientate", then scaled and moved by the fitting options as fit_image does.
Matrix placement(double w, double h, double x, double y, const OptionList& options)
{
    const std::u16string orientate = options.text(u"orientate").value_or(u"north");
    const auto row = std::find_if(std::begin(kOrientations), std::end(kOrientations),
                                  [&](const Orientation& o) { return equalsIgnoreCase(o.name, orientate); });
    if (row == std::end(kOrientations)) {
        throw KitError(kErrOptionValue, "Option 'orientate' needs north, west, south or east");
    }
    const Matrix turn = orientation(orientate, w, h);
    const Placement place = fitPlacement(row->sideways ? h : w, row->sideways ? w : h, x, y, options);
    return concat(concat(turn, Matrix{place.sx, 0, 0, place.sy, 0, 0}), Matrix{1, 0, 0, 1, place.x, place.y});
}

std::string transformedRect(const Matrix& m, double llx, double lly, double urx, double ury)
{
    const Point corners[] = {{llx, lly}, {urx, lly}, {llx, ury}, {urx, ury}};
    double min_x = 1e300, min_y = 1e300, max_x = -1e300, max_y = -1e300;
    for (const Point& corner : corners) {
        const Point p = transform(m, corner);
        min_x = std::min(min_x, p.x);
        min_y = std::min(min_y, p.y);
        max_x = std::max(max_x, p.x);
        max_y = std::max(max_y, p.y);
    }
    return rectangleText(min_x, min_y, max_x, max_y);
}

std::string transformedRect(const Matrix& m, QPDFObjectHandle rect)
{
    const QPDFObjectHandle::Rectangle r = rect.getArrayAsRectangle();
    return transformedRect(m, r.llx, r.lly, r.urx, r.ury);
}

std::string transformedPoints(const Matrix& m, const std::vector<double>& points)
{
    std::string text = "[";
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        const Point p = transform(m, Point{points[i], points[i + 1]});
        text += formatNumber(p.x) + " " + formatNumber(p.y) + " ";
    }
    return text + "]";
}

std::string transformedPoints(const Matrix& m, QPDFObjectHandle points)
{
    std::vector<double> numbers;
    for (const auto& item : points.aitems()) {
        numbers.push_back(QPDFObjectHandle(item).getNumericValue());
    }
    return transformedPoints(m, numbers);
}

// Annotations that stand on their own on another page. Popups belong to their parent, links
// into the source document lead nowhere here, and form fields need the source's form.
bool carriesOver(QPDFObjectHandle annot)
{
    if (!annot.isDictionary() || !annot.getKey("/Rect").isRectangle()) {
        return false;
    }
    QPDFObjectHandle subtype = annot.getKey("/Subtype");
    const std::string name = subtype.isName() ? subtype.getName() : "";
    if (name == "/Popup" || name == "/Widget") {
        return false;
    }
    if (name == "/Link") {
        QPDFObjectHandle action = annot.getKey("/A");
        const bool go_to =
            action.isDictionary() && action.getKey("/S").isName() && action.getKey("/S").getName() == "/GoTo";
        return !annot.hasKey("/Dest") && !go_to;
    }
    return true;
}

// Flags PDF/A-1 asks of a text annotation (a note): its icon neither zooms nor turns with the page.
constexpr long long kFlagNoZoom = 8, kFlagNoRotate = 16;

bool printed(QPDFObjectHandle annot)
{
    QPDFObjectHandle flags = annot.getKey("/F");
    return printsByFlags(flags.isInteger() ? flags.getIntValue() : 0);
}

bool subtypeIs(QPDFObjectHandle annot, const char* name)
{
    QPDFObjectHandle subtype = annot.getKey("/Subtype");
    return subtype.isName() && subtype.getName() == name;
}

// What an archive cannot hold of the annotations that print: refused before anything of the
// page is placed, as the transparency inside the page is (see ObjectCopier). Leaving such an
// annotation out would change the print.
void refuseArchiveAnnotations(PdiDocument& doc, const PdiPage& page, int pdfa_part)
{
    QPDFObjectHandle source = doc.page(static_cast<size_t>(page.index));
    QPDFObjectHandle annots = source.getKey("/Annots");
    if (!annots.isArray()) {
        return;
    }
    const std::string where =
        "An annotation of page " + std::to_string(page.index + 1) + " of '" + doc.filename + "'";
    for (const auto& item : annots.aitems()) {
        QPDFObjectHandle annot = item;
        if (!carriesOver(annot) || !printed(annot)) {
            continue;
        }
        for (const char* subtype : kArchiveForbiddenAnnotations) {
            if (subtypeIs(annot, subtype)) {
                throw KitError(kErrStandard, where + " is of type " + std::string(subtype + 1) +
                                                 ", which PDF/A files cannot hold");
            }
        }
        if (pdfa_part != 1) {
            continue;
        }
        if (const std::string found = forbiddenTransparency(annot); !found.empty()) {
            throw KitError(kErrStandard, where + " uses " + found + "; PDF/A-1 forbids transparency");
        }
    }
}

// The appearance that prints: the normal one, or of a set of states the one /AS picks; null
// when there is none.
QPDFObjectHandle printedAppearance(QPDFObjectHandle annot)
{
    QPDFObjectHandle ap = annot.getKey("/AP");
    QPDFObjectHandle normal = ap.isDictionary() ? ap.getKey("/N") : QPDFObjectHandle::newNull();
    if (normal.isDictionary() && !normal.isStream()) {
        QPDFObjectHandle state = annot.getKey("/AS");
        normal = state.isName() ? normal.getKey(state.getName()) : QPDFObjectHandle::newNull();
    }
    return normal.isStream() ? normal : QPDFObjectHandle::newNull();
}

// The URL of a link's URI action; empty when the action is anything else.
std::string uriOf(QPDFObjectHandle action)
{
    if (!action.isDictionary() || !action.getKey("/S").isName() || action.getKey("/S").getName() != "/URI" ||
        !action.getKey("/URI").isString()) {
        return "";
    }
    return action.getKey("/URI").getStringValue();
}

// How a carried annotation goes into the document: whether it goes at all, and the entries
// that replace its own.
struct CarriedAnnotation
{
    bool kept = true;
    std::map<std::string, std::string> replaced; // key -> PDF text; empty text drops the key
    std::string url;                             // the link's URL as it stays
};

// An archive holds only annotations that print, each as it printed: one that does not print
// is left out (turning it on would change the print), and so is one without an appearance
// (it prints nothing) where PDF/A-2 and -3 want one; a note in PDF/A-1 gets the flags that
// standard asks of it. Only the normal appearance stays, and of
// actions only a link to a URL the kit would write itself: scripts, launches and the actions
// of events go.
CarriedAnnotation archiveRules(QPDFObjectHandle annot, int pdfa_part, ObjectCopier& copier)
{
    CarriedAnnotation carried;
    if (!printed(annot)) {
        carried.kept = false;
        return carried;
    }
    const bool link = subtypeIs(annot, "/Link");
    QPDFObjectHandle appearance = printedAppearance(annot);
    if (pdfa_part >= 2 && !link && appearance.isNull()) {
        carried.kept = false;
        return carried;
    }
    if (annot.hasKey("/AP")) {
        QPDFObjectHandle normal_only = QPDFObjectHandle::newDictionary();
        if (!appearance.isNull()) {
            normal_only.replaceKey("/N", appearance);
        }
        carried.replaced["/AP"] = appearance.isNull() ? "" : copier.appearances(normal_only);
        carried.replaced["/AS"] = "";
    }
    if (pdfa_part == 1 && subtypeIs(annot, "/Text")) {
        carried.replaced["/F"] =
            std::to_string(annot.getKey("/F").getIntValue() | kFlagNoZoom | kFlagNoRotate);
    }
    carried.replaced["/AA"] = "";
    carried.replaced["/A"] = "";
    if (const std::string url = uriOf(annot.getKey("/A")); link && safeUriScheme(url)) {
        carried.replaced["/A"] = "<</S/URI/URI" + uriText(url) + ">>";
        carried.url = url;
    }
    return carried;
}

// The annotations of the page's copy read from its file's bytes: an output that is no archive
// (an archive's copy holds none), so the annotations carry over as the rules above say and
// nothing else of them changes.
void copyAnnotationBytes(Kit::Impl& impl, Context& ctx, const PdiDocument& doc, const PageBytes& bytes,
                         const Matrix& to_page)
{
    DocumentState& state = impl.document();
    try {
        bytes.copyAnnotations(
            state.out, state.pdi_copies->objects, doc.id, [&](const PageBytes::Annotation& annot) {
                std::string dict =
                    "<<" + annot.entries + "/Rect" +
                    transformedRect(to_page, annot.rect[0], annot.rect[1], annot.rect[2], annot.rect[3]);
                if (annot.has_quad_points) {
                    dict += "/QuadPoints" + transformedPoints(to_page, annot.quad_points);
                }
                const int object = state.out.allocate();
                dict += impl.annotationStructure(ctx, object, annot.link);
                dict += "/P " + pdfRef(ctx.object) + ">>";
                state.out.writeObject(object, dict);
                ctx.annots.push_back(object);
            });
    } catch (const KitError&) {
        throw;
    } catch (const std::exception& error) {
        throw KitError(kErrPdi,
                       std::string("Annotations of an imported page cannot be copied: ") + error.what());
    }
}

void copyAnnotations(Kit::Impl& impl, Context& ctx, PdiDocument& doc, const PdiPage& page,
                     const Matrix& placed, const std::optional<PageBytes>& bytes)
{
    if (bytes) {
        copyAnnotationBytes(impl, ctx, doc, *bytes, concat(concat(page.form_matrix, placed), ctx.gs.ctm));
        return;
    }
    QPDFObjectHandle source = doc.page(static_cast<size_t>(page.index));
    QPDFObjectHandle annots = source.getKey("/Annots");
    if (!annots.isArray()) {
        return;
    }
    DocumentState& state = impl.document();
    const Standards& standards = state.standards;
    const Matrix to_page = concat(concat(page.form_matrix, placed), ctx.gs.ctm);
    ObjectCopier copier(state.out, *state.pdi_copies, doc.id, copyRules(impl));
    try {
        for (const auto& item : annots.aitems()) {
            QPDFObjectHandle annot = item;
            if (!carriesOver(annot)) {
                continue;
            }
            CarriedAnnotation carried;
            if (standards.pdfa_part) {
                carried = archiveRules(annot, standards.pdfa_part, copier);
            } else if (const std::string url = uriOf(annot.getKey("/A")); safeUriScheme(url)) {
                carried.url = url;
            }
            if (!carried.kept) {
                continue;
            }
            const bool link = subtypeIs(annot, "/Link");
            std::string dict = "<<";
            for (const auto& [key, value] : annot.ditems()) {
                if (key == "/P" || key == "/Parent" || key == "/Popup" || key == "/IRT" || key == "/Rect" ||
                    key == "/QuadPoints" || key == "/StructParent") {
                    continue;
                }
                const std::string name = QPDFObjectHandle::newName(key).unparse();
                if (const auto it = carried.replaced.find(key); it != carried.replaced.end()) {
                    dict += it->second.empty() ? "" : name + " " + it->second;
                    continue;
                }
                dict += name + " " + (key == "/AP" ? copier.appearances(value) : copier.direct(value));
            }
            dict += "/Rect" + transformedRect(to_page, annot.getKey("/Rect"));
            if (annot.getKey("/QuadPoints").isArray()) {
                dict += "/QuadPoints" + transformedPoints(to_page, annot.getKey("/QuadPoints"));
            }
            // An accessible link describes itself; without a text of its own, by its target.
            if (link && standards.tagged() && !annot.getKey("/Contents").isString() && !carried.url.empty()) {
                dict += "/Contents" + uriText(carried.url);
            }
            const int object = state.out.allocate();
            dict += impl.annotationStructure(ctx, object, link);
            dict += "/P " + pdfRef(ctx.object) + ">>";
            state.out.writeObject(object, dict);
            ctx.annots.push_back(object);
        }
        copier.drain();
    } catch (const KitError&) {
        copier.abandon();
        throw;
    } catch (const std::exception& error) {
        copier.abandon();
        throw KitError(kErrPdi,
                       std::string("Annotations of an imported page cannot be copied: ") + error.what());
    }
}

// Whether the imported page, placed so, may become the page's own content when nothing else
// comes onto the page: the page is still empty, untagged, and the page falls exactly onto the
// output page, inside the box its form would clip to.
bool mayBecomeThePage(Kit::Impl& impl, const Context& ctx, const PdiPage& page, const Matrix& placed)
{
    const std::string probe = "q Q\n";
    if (ctx.kind != ContextKind::Page || ctx.whole_page_import || !ctx.ops.empty() || !ctx.resources.empty() ||
        !ctx.saved.empty() || matrixText(ctx.gs.ctm) != "1 0 0 1 0 0" || impl.markedArtifact(ctx, probe) != probe) {
        return false;
    }
    return matrixText(concat(page.form_matrix, placed)) == "1 0 0 1 0 0" && page.llx <= 0 && page.lly <= 0 &&
           page.urx >= ctx.width && page.ury >= ctx.height;
}

void fitPage(Kit::Impl& impl, int handle, double x, double y, const OptionList& options)
{
    const PdiPage& page = pageOf(impl, handle);
    PdiDocument& doc = documentOf(impl, page.doc);
    Context& ctx = impl.contentOutsidePath();
    doc.release();
    int& remembered = rememberedForm(impl, doc, page);
    const std::optional<PageBytes> bytes =
        copyFromBytes(impl, doc, page, ctx.kind == ContextKind::Page, remembered > kNoForm);
    // The copy from the bytes takes no annotation an archive would hold.
    if (const int part = impl.document().standards.pdfa_part; part && ctx.kind == ContextKind::Page && !bytes) {
        refuseArchiveAnnotations(doc, page, part);
    }
    const Matrix placed = placement(page.width, page.height, x, y, options);
    if (mayBecomeThePage(impl, ctx, page, placed) && remembered == kNoForm) {
        auto content = std::make_shared<ImportedPageContent>(copyPageContent(impl, doc, page, bytes));
        content->placement = matrixText(placed);
        // A page's transparency group belongs to its form: a page group blends differently.
        if (content->group.empty()) {
            ctx.whole_page_import = std::move(content);
            // Placed again, the page becomes a form all its placements share.
            remembered = kPlacedAsPage;
        } else {
            const int form = remembered = writeForm(impl, *content);
            ctx.resources.xobject["Fm" + std::to_string(form)] = form;
            ctx.ops += formPlacement(content->placement, form);
        }
    } else {
        const int form = pageForm(impl, doc, page, bytes);
        ctx.resources.xobject["Fm" + std::to_string(form)] = form;
        ctx.ops += impl.markedArtifact(ctx, formPlacement(matrixText(placed), form));
    }
    if (ctx.kind == ContextKind::Page) {
        copyAnnotations(impl, ctx, doc, page, placed, bytes);
    }
}

PcosValue query(Kit::Impl& impl, int doc, std::u16string_view path)
{
    PdiDocument& document = documentOf(impl, doc);
    try {
        return pcosQuery(document, toUtf8(path));
    } catch (const KitError&) {
        throw;
    } catch (const std::exception& error) {
        throw KitError(kErrPdi, std::string("Document query failed: ") + error.what());
    }
}

} // namespace

// Content that cannot be read to its end stays inside a form, where checkers do not read it as
// the page's own.
bool ImportedPageContent::decodesWhole() const
{
    constexpr size_t kMostContentBytes = size_t{1} << 30;
    if (filters.empty() || compress) {
        return true;
    }
    return filters == "/Filter /FlateDecode" && inflatesToItsEnd(data, kMostContentBytes);
}

void Kit::Impl::placeImportedPageAsForm(Context& ctx)
{
    const std::shared_ptr<ImportedPageContent> content = std::move(ctx.whole_page_import);
    const int form = writeForm(*this, *content);
    // Placed again later, the page reuses this form.
    if (const auto forms = document().pdi_copies->forms.find(content->forms_key);
        forms != document().pdi_copies->forms.end() && forms->second.at(content->page_index) <= kNoForm) {
        forms->second.at(content->page_index) = form;
    }
    ctx.resources.xobject["Fm" + std::to_string(form)] = form;
    ctx.ops.insert(0, formPlacement(content->placement, form));
}

int Kit::open_pdi_document(std::u16string_view filename, std::u16string_view optlist)
{
    return impl_->runOrReturn(u"open_pdi_document", impl_->returnsOnError(optlist, true),
                              [&] { return openDocument(*impl_, filename, OptionList::parse(optlist)); });
}

void Kit::close_pdi_document(int doc)
{
    impl_->run(u"close_pdi_document", [&] { closeDocument(*impl_, doc); });
}

int Kit::open_pdi_page(int doc, int pagenumber, std::u16string_view optlist)
{
    return impl_->runOrReturn(u"open_pdi_page", impl_->returnsOnError(optlist, true),
                              [&] { return openPage(*impl_, doc, pagenumber, OptionList::parse(optlist)); });
}

void Kit::close_pdi_page(int page)
{
    impl_->run(u"close_pdi_page", [&] {
        pageOf(*impl_, page);
        // Closed handles at the end are given out again: a program that opens and closes a
        // page for each of a hundred thousand pages keeps one slot, not a hundred thousand.
        auto& pages = documents(*impl_).pages;
        pages[static_cast<size_t>(page)].reset();
        while (!pages.empty() && !pages.back()) {
            pages.pop_back();
        }
    });
}

void Kit::fit_pdi_page(int page, double x, double y, std::u16string_view optlist)
{
    impl_->run(u"fit_pdi_page", [&] { fitPage(*impl_, page, x, y, OptionList::parse(optlist)); });
}

double Kit::pdi_page_info(int page, std::u16string_view keyword)
{
    return impl_->run(u"pdi_page_info", [&]() -> double {
        const PdiPage& info = pageOf(*impl_, page);
        if (equalsIgnoreCase(keyword, u"width")) {
            return info.width;
        }
        if (equalsIgnoreCase(keyword, u"height")) {
            return info.height;
        }
        if (equalsIgnoreCase(keyword, u"rotate")) {
            return info.rotate;
        }
        throw KitError(kErrUnknownKey, "Unknown keyword '" + toUtf8(keyword) + "'");
    });
}

double Kit::pcos_get_number(int doc, std::u16string_view path)
{
    return impl_->run(u"pcos_get_number", [&]() -> double {
        const PcosValue value = query(*impl_, doc, path);
        if (value.kind != PcosValue::Kind::Number) {
            throw KitError(kErrBadParameter, "Path '" + toUtf8(path) + "' names no number");
        }
        return value.number;
    });
}

std::u16string Kit::pcos_get_string(int doc, std::u16string_view path)
{
    return impl_->run(u"pcos_get_string", [&]() -> std::u16string {
        const PcosValue value = query(*impl_, doc, path);
        if (value.kind == PcosValue::Kind::Number) {
            return fromUtf8(formatNumber(value.number));
        }
        return fromUtf8(value.text);
    });
}

} // namespace pdfkit
