// Documents, pages, templates and tiling patterns: the lifecycle of the output file and of the
// content bodies inside it. A page, template or pattern body collects its operators and
// resources while it is open and goes out to the file as one finished object when it ends;
// the document keeps only object numbers and the page order, so its memory does not grow with
// the page count beyond a few bytes per page.
#include "kits/pdfkit/Kit.h"

#include "kits/pdfkit/KitImpl.h"
#include "kits/pdfkit/KitText.h"
#include "kits/pdfkit/QpdfRewrite.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>

namespace pdfkit {

namespace {

struct VersionRow {
    std::u16string_view option;
    const char* header;
    int code;
};
constexpr VersionRow kVersions[] = {
    {u"1.3", "1.3", 13}, {u"1.4", "1.4", 14}, {u"1.5", "1.5", 15},
    {u"1.6", "1.6", 16}, {u"1.7", "1.7", 17}, {u"2.0", "2.0", 20},
};

struct NameRow {
    std::u16string_view option;
    const char* pdf;
};
constexpr NameRow kOpenModes[] = {
    {u"none", "/UseNone"}, {u"bookmarks", "/UseOutlines"}, {u"thumbnails", "/UseThumbs"},
    {u"fullscreen", "/FullScreen"},
};
constexpr NameRow kDestinationTypes[] = {
    {u"fitwindow", "/Fit"}, {u"fitvisible", "/FitB"}, {u"fitwidth", "/FitH null"}, {u"fitheight", "/FitV null"},
};
constexpr NameRow kViewerFlags[] = {
    {u"centerwindow", "/CenterWindow"}, {u"displaydoctitle", "/DisplayDocTitle"}, {u"fitwindow", "/FitWindow"},
    {u"hidemenubar", "/HideMenubar"},   {u"hidetoolbar", "/HideToolbar"},         {u"hidewindowui", "/HideWindowUI"},
};

// Info keys the kit writes itself.
constexpr std::u16string_view kReservedInfoKeys[] = {u"Producer", u"CreationDate", u"ModDate"};

// The most points a page side may have: the largest page size PDF viewers accept.
constexpr double kMaxPageSide = 14400;

template <class Row>
const Row* findRow(const Row* begin, const Row* end, std::u16string_view key)
{
    const auto it = std::find_if(begin, end, [&](const Row& row) { return equalsIgnoreCase(row.option, key); });
    return it == end ? nullptr : it;
}

[[noreturn]] void scopeError(const std::string& what)
{
    throw KitError(kErrScope, what);
}

std::string pdfDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[40];
    std::strftime(text, sizeof text, "D:%Y%m%d%H%M%S", &local);
    const long offset = local.tm_gmtoff;
    char zone[48];
    if (offset == 0) {
        std::snprintf(zone, sizeof zone, "Z");
    } else {
        const long minutes = std::labs(offset) / 60;
        std::snprintf(zone, sizeof zone, "%c%02ld'%02ld'", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    }
    return std::string("(") + text + zone + ")";
}

// A text that no other document of this process and time has: the process, the instance's
// address and its own count of names. Kept per instance, so instances share no state.
std::string uniqueTag(const void* instance, unsigned& counter)
{
    char tag[64];
    std::snprintf(tag, sizeof tag, "%ld-%p-%u", static_cast<long>(::getpid()), instance, counter++);
    return tag;
}

// Unique per file and run; it only has to tell documents apart, not be secret.
std::string documentId(const std::string& path, size_t pages, const std::string& tag)
{
    const std::string seed = path + "|" + std::to_string(std::time(nullptr)) + "|" + tag + "|" +
                             std::to_string(pages) + "|" + std::to_string(std::clock());
    const size_t h1 = std::hash<std::string>{}(seed);
    const size_t h2 = std::hash<std::string>{}(seed + "#" + std::to_string(h1));
    char hex[40];
    std::snprintf(hex, sizeof hex, "%016zX%016zX", h1, h2);
    return hex;
}

std::string tempPathBeside(const std::string& path, const std::string& tag)
{
    return path + ".~" + tag + ".tmp";
}

std::string baseNameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Passwords up to PDF 1.7 are bytes of PDFDocEncoding, which matches Latin-1 for the
// characters a password holds; PDF 2.0 takes UTF-8.
std::string passwordBytes(std::u16string_view password, int version_code, const char* which)
{
    if (version_code >= 20) {
        return toUtf8(password);
    }
    std::string bytes;
    for (const char16_t c : password) {
        if (c > 0xFF) {
            throw KitError(kErrOptionValue, std::string("Option '") + which +
                                                "' holds characters that this PDF version cannot encrypt with");
        }
        bytes += static_cast<char>(c);
    }
    return bytes;
}

void applyPermissions(Permissions& permissions, const std::vector<std::u16string>& words)
{
    struct Row {
        std::u16string_view option;
        bool Permissions::*right;
    };
    static constexpr Row kRows[] = {
        {u"noprint", &Permissions::print},
        {u"nohiresprint", &Permissions::hires_print},
        {u"nomodify", &Permissions::modify},
        {u"nocopy", &Permissions::copy},
        {u"noannots", &Permissions::annots},
        {u"noforms", &Permissions::forms},
        {u"noaccessible", &Permissions::accessible},
        {u"noassemble", &Permissions::assemble},
        {u"plainmetadata", &Permissions::encrypt_metadata},
    };
    for (const auto& word : words) {
        const auto* row = findRow(std::begin(kRows), std::end(kRows), word);
        if (!row) {
            throw KitError(kErrOptionValue, "Unknown permission '" + toUtf8(word) + "'");
        }
        permissions.*(row->right) = false;
    }
}

std::string viewerPreferences(const OptionList& prefs)
{
    std::string dict;
    for (const auto& row : kViewerFlags) {
        if (prefs.boolean(row.option).value_or(false)) {
            dict += std::string(row.pdf) + " true";
        }
    }
    if (const auto direction = prefs.text(u"direction")) {
        if (equalsIgnoreCase(*direction, u"r2l")) {
            dict += "/Direction/R2L";
        } else if (equalsIgnoreCase(*direction, u"l2r")) {
            dict += "/Direction/L2R";
        } else {
            throw KitError(kErrOptionValue, "Option 'direction' needs l2r or r2l");
        }
    }
    return dict;
}

} // namespace

// --- scopes ---------------------------------------------------------------------------------

DocumentState& Kit::Impl::document()
{
    if (!doc) {
        scopeError("Function must not be called in 'object' scope");
    }
    return *doc;
}

Context& Kit::Impl::content()
{
    document();
    if (contexts.empty()) {
        scopeError("Function must not be called in 'document' scope");
    }
    return contexts.back();
}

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
    if (!std::isfinite(value) || value <= 0) {
        throw KitError(kErrBadParameter, std::string("Parameter '") + name + "' must be greater than 0");
    }
}

std::string Resources::dictionary() const
{
    const std::pair<const char*, const std::map<std::string, int>*> kinds[] = {
        {"/ExtGState", &ext_gstate}, {"/ColorSpace", &color_space}, {"/Pattern", &pattern}, {"/XObject", &xobject}};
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

// --- documents ------------------------------------------------------------------------------

void Kit::Impl::beginDocument(std::u16string_view filename, const OptionList& options)
{
    if (doc) {
        scopeError("Function must not be called in 'document' scope");
    }
    const std::u16string version = options.text(u"compatibility").value_or(u"1.7");
    const auto* version_row = findRow(std::begin(kVersions), std::end(kVersions), version);
    if (!version_row) {
        throw KitError(kErrOptionValue, "Option 'compatibility' has an unknown PDF version '" + toUtf8(version) + "'");
    }
    const int code = version_row->code;

    Permissions permissions;
    const std::u16string master = options.text(u"masterpassword").value_or(u"");
    const std::u16string user = options.text(u"userpassword").value_or(u"");
    if (const auto words = options.words(u"permissions"); words && !words->empty()) {
        if (master.empty()) {
            throw KitError(kErrMissingOption, "Option 'permissions' needs a master password");
        }
        applyPermissions(permissions, *words);
    }
    if (!master.empty() && master == user) {
        throw KitError(kErrOptionValue, "Master password and user password must differ");
    }

    std::string catalog_extra;
    if (const auto mode = options.text(u"openmode")) {
        const auto* row = findRow(std::begin(kOpenModes), std::end(kOpenModes), *mode);
        if (!row) {
            throw KitError(kErrOptionValue, "Option 'openmode' has an unknown value '" + toUtf8(*mode) + "'");
        }
        catalog_extra += std::string("/PageMode") + row->pdf;
    }
    if (const auto prefs = options.list(u"viewerpreferences")) {
        const std::string dict = viewerPreferences(*prefs);
        if (!dict.empty()) {
            catalog_extra += "/ViewerPreferences<<" + dict + ">>";
        }
    }
    std::optional<std::string> open_action;
    int open_page = 1;
    if (const auto destination = options.list(u"destination")) {
        const std::u16string type = destination->text(u"type").value_or(u"fitwindow");
        const auto* row = findRow(std::begin(kDestinationTypes), std::end(kDestinationTypes), type);
        if (!row) {
            throw KitError(kErrOptionValue, "Destination type '" + toUtf8(type) + "' is not supported");
        }
        open_action = row->pdf;
        open_page = static_cast<int>(destination->number(u"page").value_or(1));
        if (open_page < 1) {
            throw KitError(kErrOptionValue, "Destination page must be 1 or more");
        }
    }

    const bool encrypt = !master.empty() || !user.empty();
    const bool linearize = options.boolean(u"linearize").value_or(false);
    const bool optimize = options.boolean(u"optimize").value_or(false);
    const bool inmemory = options.boolean(u"inmemory").value_or(false);
    const bool second_pass = encrypt || linearize || optimize;
    const std::string final_path = toUtf8(filename);
    const std::string tempdir = toUtf8(options.text(u"tempdirname").value_or(u""));

    // The first pass goes to memory for an in-memory document (or when asked to keep the
    // second pass's input in memory), else to a temporary file that takes the final name only
    // once the document is complete.
    std::string temp_path;
    const bool first_pass_in_memory = final_path.empty() || (second_pass && inmemory);
    if (!first_pass_in_memory) {
        const std::string beside = (second_pass && !tempdir.empty()) ? tempdir + "/" + baseNameOf(final_path)
                                                                     : final_path;
        temp_path = tempPathBeside(beside, uniqueTag(this, name_counter));
    }
    PdfOutput output = first_pass_in_memory ? PdfOutput::toMemory() : PdfOutput::toFile(temp_path);

    DocumentState& state = doc.emplace(std::move(output));
    state.final_path = final_path;
    state.temp_path = temp_path;
    state.version = version_row->header;
    state.version_code = code;
    state.master_password = passwordBytes(master, code, "masterpassword");
    state.user_password = passwordBytes(user, code, "userpassword");
    state.permissions = permissions;
    state.linearize = linearize;
    state.optimize = optimize;
    state.inmemory = inmemory;
    state.tempdir = tempdir;
    state.catalog_extra = catalog_extra;
    state.open_action_type = open_action;
    state.open_action_page = open_page;
    state.out.writeHeader(state.version);
    state.catalog = state.out.allocate();
    state.pages_root = state.out.allocate();
    buffer.clear();
    buffer_fetched = false;
}

void Kit::Impl::endDocument(const OptionList& /*options*/)
{
    DocumentState& state = document();
    if (!contexts.empty()) {
        scopeError("Function must not be called in 'page' scope");
    }
    if (state.pages.empty()) {
        throw KitError(kErrScope, "Document doesn't contain any pages");
    }
    try {
        std::string kids;
        for (const int page : state.pages) {
            kids += pdfRef(page) + " ";
        }
        state.out.writeObject(state.pages_root, "<</Type/Pages/Count " + std::to_string(state.pages.size()) +
                                                    "/Kids[" + kids + "]>>");
        std::string catalog = "<</Type/Catalog/Pages " + pdfRef(state.pages_root) + state.catalog_extra;
        if (state.open_action_type) {
            const size_t index = std::min(state.pages.size(), static_cast<size_t>(state.open_action_page)) - 1;
            catalog += "/OpenAction[" + pdfRef(state.pages[index]) + *state.open_action_type + "]";
        }
        state.out.writeObject(state.catalog, catalog + ">>");
        const int info = state.out.allocate();
        const std::string date = pdfDate();
        std::string info_dict = "<</Producer" + pdfTextString(fromUtf8(kProducer)) + "/CreationDate" + date +
                                "/ModDate" + date;
        for (const auto& [key, value] : state.info) {
            info_dict += pdfName(key) + value;
        }
        state.out.writeObject(info, info_dict + ">>");
        state.out.finish(state.catalog, info,
                         documentId(state.final_path, state.pages.size(), uniqueTag(this, name_counter)));

        const bool encrypt = !state.master_password.empty() || !state.user_password.empty();
        if (encrypt || state.linearize || state.optimize) {
            RewriteSettings settings{.version_code = state.version_code,
                                     .encrypt = encrypt,
                                     .user_password = state.user_password,
                                     .owner_password = state.master_password,
                                     .permissions = state.permissions,
                                     .linearize = state.linearize,
                                     .object_streams = state.optimize};
            const std::string out_path = state.final_path.empty()
                                             ? std::string()
                                             : tempPathBeside(state.final_path, uniqueTag(this, name_counter));
            try {
                rewriteWithQpdf(state.temp_path, state.out.memory(), out_path, buffer, settings);
            } catch (...) {
                if (!out_path.empty()) {
                    std::remove(out_path.c_str());
                }
                settings.user_password.assign(settings.user_password.size(), '\0');
                settings.owner_password.assign(settings.owner_password.size(), '\0');
                throw;
            }
            settings.user_password.assign(settings.user_password.size(), '\0');
            settings.owner_password.assign(settings.owner_password.size(), '\0');
            if (!state.temp_path.empty()) {
                std::remove(state.temp_path.c_str());
            }
            state.temp_path = out_path;
        } else if (state.final_path.empty()) {
            buffer = std::move(state.out.memory());
        }
        if (!state.final_path.empty()) {
            if (std::rename(state.temp_path.c_str(), state.final_path.c_str()) != 0) {
                throw KitError(kErrWrite, "Couldn't move the finished document to '" + state.final_path + "'");
            }
            state.temp_path.clear();
        }
    } catch (...) {
        abandonDocument();
        throw;
    }
    abandonDocument();
}

void Kit::Impl::abandonDocument()
{
    if (doc) {
        doc->master_password.assign(doc->master_password.size(), '\0');
        doc->user_password.assign(doc->user_password.size(), '\0');
        const std::string temp = doc->temp_path;
        doc.reset(); // closes the file before it is removed
        if (!temp.empty()) {
            std::remove(temp.c_str());
        }
    }
    contexts.clear();
}

// --- pages ----------------------------------------------------------------------------------

int Kit::Impl::metadataStream(const OptionList& options)
{
    const auto metadata = options.list(u"metadata");
    if (!metadata) {
        return 0;
    }
    const auto filename = metadata->text(u"filename");
    if (!filename) {
        throw KitError(kErrMissingOption, "Option 'metadata' needs a filename");
    }
    const std::string xmp = readFile(*filename);
    const bool compress_it = metadata->boolean(u"compress").value_or(false);
    DocumentState& state = document();
    const int object = state.out.allocate();
    state.out.writeStream(object, "/Type/Metadata/Subtype/XML", xmp, compress_it ? std::max(compress, 1) : 0);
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
    size_t insert_at = state.pages.size();
    if (const auto number = options.number(u"pagenumber")) {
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
    ctx.metadata = metadataStream(options);
    ctx.object = state.out.allocate();
    ctx.contents = state.out.allocate();
    contexts.push_back(std::move(ctx));
}

namespace {
// Unclosed save levels are closed so that every content stream stands balanced on its own.
void closeSaveLevels(Context& ctx)
{
    for (size_t i = 0; i < ctx.saved.size(); ++i) {
        ctx.ops += "Q\n";
    }
    ctx.saved.clear();
}

std::string boxText(double width, double height)
{
    return "[0 0 " + formatNumber(width) + " " + formatNumber(height) + "]";
}
} // namespace

void Kit::Impl::endPage()
{
    DocumentState& state = document();
    if (contexts.empty() || contexts.back().kind != ContextKind::Page) {
        scopeError("Function must be called in 'page' scope");
    }
    Context& ctx = contentOutsidePath();
    closeSaveLevels(ctx);
    state.out.writeStream(ctx.contents, "", ctx.ops, compress);
    std::string page = "<</Type/Page/Parent " + pdfRef(state.pages_root) + "/MediaBox" +
                       boxText(ctx.width, ctx.height) + "/Resources" + ctx.resources.dictionary() + "/Contents " +
                       pdfRef(ctx.contents);
    if (ctx.metadata) {
        page += "/Metadata " + pdfRef(ctx.metadata);
    }
    if (!ctx.annots.empty()) {
        page += "/Annots[";
        for (const int annot : ctx.annots) {
            page += pdfRef(annot) + " ";
        }
        page += "]";
    }
    state.out.writeObject(ctx.object, page + ">>");
    state.pages.insert(state.pages.begin() + static_cast<std::ptrdiff_t>(ctx.insert_at), ctx.object);
    contexts.pop_back();
}

// --- templates and patterns -------------------------------------------------------------------

int Kit::Impl::beginTemplate(double width, double height, const OptionList& options)
{
    DocumentState& state = document();
    for (const Context& open : contexts) {
        if (open.kind != ContextKind::Page) {
            scopeError("Function must not be called in 'template' or 'pattern' scope");
        }
    }
    if (!contexts.empty()) {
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
    ctx.handle = static_cast<int>(state.images.size());
    state.images.push_back(TemplateSlot{.object = ctx.object, .width = width, .height = height});
    contexts.push_back(std::move(ctx));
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
    if (width > 0 && height > 0) {
        ctx.width = width;
        ctx.height = height;
    }
    closeSaveLevels(ctx);
    std::string dict = "/Type/XObject/Subtype/Form/BBox" + boxText(ctx.width, ctx.height) + "/Resources" +
                       ctx.resources.dictionary();
    if (ctx.metadata) {
        dict += "/Metadata " + pdfRef(ctx.metadata);
    }
    state.out.writeStream(ctx.object, dict, ctx.ops, compress);
    TemplateSlot& slot = state.images.at(static_cast<size_t>(ctx.handle));
    slot.width = ctx.width;
    slot.height = ctx.height;
    slot.finished = true;
    contexts.pop_back();
}

int Kit::Impl::beginPattern(double width, double height, const OptionList& options)
{
    DocumentState& state = document();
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
    ctx.xstep = options.number(u"xstep").value_or(width);
    ctx.ystep = options.number(u"ystep").value_or(height);
    checkLength(ctx.xstep, "xstep");
    checkLength(ctx.ystep, "ystep");
    ctx.uncolored = uncolored;
    ctx.object = state.out.allocate();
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
    const std::string dict = "/Type/Pattern/PatternType 1/PaintType " + std::string(ctx.uncolored ? "2" : "1") +
                             "/TilingType 1/BBox" + boxText(ctx.width, ctx.height) + "/XStep " +
                             formatNumber(ctx.xstep) + "/YStep " + formatNumber(ctx.ystep) + "/Resources" +
                             ctx.resources.dictionary();
    state.out.writeStream(ctx.object, dict, ctx.ops, compress);
    contexts.pop_back();
}

// --- placing templates ----------------------------------------------------------------------

void Kit::Impl::fitImage(int image, double x, double y, const OptionList& options)
{
    DocumentState& state = document();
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

    double sx = 1, sy = 1;
    if (const auto scale = options.words(u"scale")) {
        const auto first = scale->empty() ? std::nullopt : parseNumber((*scale)[0]);
        const auto second = scale->size() > 1 ? parseNumber((*scale)[1]) : first;
        if (!first || !second || *first == 0 || *second == 0) {
            throw KitError(kErrOptionValue, "Option 'scale' needs one or two numbers other than 0");
        }
        sx = *first;
        sy = *second;
    }
    double box_w = 0, box_h = 0;
    if (const auto box = options.words(u"boxsize")) {
        const auto w = box->size() == 2 ? parseNumber((*box)[0]) : std::nullopt;
        const auto h = box->size() == 2 ? parseNumber((*box)[1]) : std::nullopt;
        if (!w || !h || *w < 0 || *h < 0) {
            throw KitError(kErrOptionValue, "Option 'boxsize' needs two numbers of 0 or more");
        }
        box_w = *w;
        box_h = *h;
    }
    const std::u16string method = options.text(u"fitmethod").value_or(u"nofit");
    const bool has_box = box_w > 0 && box_h > 0;
    if (has_box && equalsIgnoreCase(method, u"meet")) {
        sx = sy = std::min(box_w / slot.width, box_h / slot.height);
    } else if (has_box && equalsIgnoreCase(method, u"entire")) {
        sx = box_w / slot.width;
        sy = box_h / slot.height;
    } else if (!equalsIgnoreCase(method, u"nofit") && !equalsIgnoreCase(method, u"meet") &&
               !equalsIgnoreCase(method, u"entire")) {
        throw KitError(kErrOptionValue, "Option 'fitmethod' needs nofit, meet or entire");
    }
    // The position puts that percentage point of the object on the same point of the box.
    double px = 0, py = 0;
    if (const auto position = options.words(u"position")) {
        if (position->size() == 1 && equalsIgnoreCase((*position)[0], u"center")) {
            px = py = 50;
        } else {
            const auto a = position->empty() ? std::nullopt : parseNumber((*position)[0]);
            const auto b = position->size() > 1 ? parseNumber((*position)[1]) : a;
            if (!a || !b) {
                throw KitError(kErrOptionValue, "Option 'position' needs one or two percentages");
            }
            px = *a;
            py = *b;
        }
    }
    const double width = slot.width * sx;
    const double height = slot.height * sy;
    const double tx = x + (has_box ? (box_w - width) * px / 100 : 0);
    const double ty = y + (has_box ? (box_h - height) * py / 100 : 0);
    ctx.resources.xobject["Fm" + std::to_string(slot.object)] = slot.object;
    ctx.ops += "q " + formatNumber(sx, 6) + " 0 0 " + formatNumber(sy, 6) + " " + formatNumber(tx) + " " +
               formatNumber(ty) + " cm /Fm" + std::to_string(slot.object) + " Do Q\n";
}

// --- operations -----------------------------------------------------------------------------

int Kit::begin_document(std::u16string_view filename, std::u16string_view optlist)
{
    // A document that cannot be begun is reported by -1 unless the caller asked for exceptions.
    return impl_->runOrReturn(u"begin_document", impl_->returnsOnError(optlist, true), [&] {
        impl_->beginDocument(filename, OptionList::parse(optlist));
        return 1;
    });
}

void Kit::end_document(std::u16string_view optlist)
{
    impl_->run(u"end_document", [&] { impl_->endDocument(OptionList::parse(optlist)); });
}

const char* Kit::get_buffer(long* size)
{
    return impl_->run(u"get_buffer", [&]() -> const char* {
        if (impl_->doc) {
            scopeError("Function must not be called in 'document' scope");
        }
        *size = static_cast<long>(impl_->buffer.size());
        impl_->buffer_fetched = true;
        return impl_->buffer.data();
    });
}

void Kit::set_info(std::u16string_view key, std::u16string_view value)
{
    impl_->run(u"set_info", [&] {
        DocumentState& state = impl_->document();
        if (key.empty()) {
            throw KitError(kErrBadParameter, "Info key must not be empty");
        }
        for (const auto reserved : kReservedInfoKeys) {
            if (key == reserved) {
                throw KitError(kErrBadParameter, "Info key '" + toUtf8(key) + "' is set by the kit");
            }
        }
        std::string pdf_value = pdfTextString(value);
        if (key == u"Trapped") {
            if (value != u"True" && value != u"False" && value != u"Unknown") {
                throw KitError(kErrBadParameter, "Info key 'Trapped' needs True, False or Unknown");
            }
            pdf_value = pdfName(toUtf8(value));
        }
        const std::string name = toUtf8(key);
        const auto it = std::find_if(state.info.begin(), state.info.end(),
                                     [&](const auto& entry) { return entry.first == name; });
        if (it != state.info.end()) {
            it->second = pdf_value;
        } else {
            state.info.emplace_back(name, pdf_value);
        }
    });
}

void Kit::begin_page_ext(double width, double height, std::u16string_view optlist)
{
    impl_->run(u"begin_page_ext", [&] { impl_->beginPage(width, height, OptionList::parse(optlist)); });
}

void Kit::end_page_ext(std::u16string_view optlist)
{
    impl_->run(u"end_page_ext", [&] {
        OptionList::parse(optlist);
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
    impl_->run(u"fit_image", [&] { impl_->fitImage(image, x, y, OptionList::parse(optlist)); });
}

void Kit::close_image(int image)
{
    impl_->run(u"close_image", [&] {
        DocumentState& state = impl_->document();
        if (image < 0 || static_cast<size_t>(image) >= state.images.size() || state.images[image].closed) {
            throw KitError(kErrBadHandle, "Handle " + std::to_string(image) + " is no image or template");
        }
        if (!state.images[image].finished) {
            throw KitError(kErrScope, "Template " + std::to_string(image) + " is still open");
        }
        state.images[image].closed = true;
    });
}

} // namespace pdfkit
