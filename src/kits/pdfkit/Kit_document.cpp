// Documents: begin with their options (version, security, open action, viewer preferences,
// output), document information, and the end that writes the page tree, catalogue and
// information, runs the second pass where one is needed and gives the file its final name.
// All options are read and checked before anything is opened, so a refused document leaves
// no file and no half-begun state behind.
#include "kits/pdfkit/Kit.h"

#include "core/OutputFileC.h"

#include "kits/pdfkit/Encryption.h"
#include "kits/pdfkit/KitImpl.h"
#include "kits/pdfkit/KitText.h"
#include "kits/pdfkit/QpdfRewrite.h"

#include <climits>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

namespace pdfkit {

namespace {

struct VersionRow
{
    std::u16string_view option;
    const char* header;
    int code;
};
constexpr VersionRow kVersions[] = {
    {u"1.3", "1.3", 13}, {u"1.4", "1.4", 14}, {u"1.5", "1.5", 15},
    {u"1.6", "1.6", 16}, {u"1.7", "1.7", 17}, {u"2.0", "2.0", 20},
};
constexpr int kDefaultVersion = 17;

struct NameRow
{
    std::u16string_view option;
    const char* pdf;
};
constexpr NameRow kOpenModes[] = {
    {u"none", "/UseNone"},
    {u"bookmarks", "/UseOutlines"},
    {u"thumbnails", "/UseThumbs"},
    {u"fullscreen", "/FullScreen"},
};
constexpr NameRow kDestinationTypes[] = {
    {u"fitwindow", "/Fit"},
    {u"fitvisible", "/FitB"},
    {u"fitwidth", "/FitH null"},
    {u"fitheight", "/FitV null"},
};
constexpr NameRow kViewerFlags[] = {
    {u"centerwindow", "/CenterWindow"}, {u"displaydoctitle", "/DisplayDocTitle"},
    {u"fitwindow", "/FitWindow"},       {u"hidemenubar", "/HideMenubar"},
    {u"hidetoolbar", "/HideToolbar"},   {u"hidewindowui", "/HideWindowUI"},
};

// Info keys the kit writes itself.
constexpr std::u16string_view kReservedInfoKeys[] = {u"Producer", u"CreationDate", u"ModDate"};

template <class Row> const Row* findRow(const Row* begin, const Row* end, std::u16string_view key)
{
    const auto it =
        std::find_if(begin, end, [&](const Row& row) { return equalsIgnoreCase(row.option, key); });
    return it == end ? nullptr : it;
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
        std::snprintf(zone, sizeof zone, "%c%02ld'%02ld'", offset < 0 ? '-' : '+', minutes / 60,
                      minutes % 60);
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
std::string documentId(const std::string& path, const std::string& tag)
{
    const std::string seed =
        path + "|" + std::to_string(std::time(nullptr)) + "|" + tag + "|" + std::to_string(std::clock());
    const size_t h1 = std::hash<std::string>{}(seed);
    const size_t h2 = std::hash<std::string>{}(seed + "#" + std::to_string(h1));
    char hex[40];
    std::snprintf(hex, sizeof hex, "%016zX%016zX", h1, h2);
    return hex;
}

std::string bytesOfHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

// The name of a document's temporary file: its final name with the tag, so that a leftover tells
// whose it is, cut where the two together would not fit in a file name.
std::string tempPathBeside(const std::string& path, const std::string& tag)
{
    return NameBesideThatFits(path, ".~" + tag + ".tmp");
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
            throw KitError(kErrOptionValue,
                           std::string("Option '") + which +
                               "' holds characters that this PDF version cannot encrypt with");
        }
        bytes += static_cast<char>(c);
    }
    return bytes;
}

void applyPermissions(Permissions& permissions, const std::vector<std::u16string>& words)
{
    struct Row
    {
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

// Everything begin_document's options decide, read and checked before any file is opened.
struct DocumentOptions
{
    Standards standards;
    const VersionRow* version = nullptr;
    std::string master_password, user_password;
    Permissions permissions;
    std::string catalog_extra;
    std::optional<std::string> open_action;
    int open_page = 1;
    bool linearize = false, optimize = false, inmemory = false;
    bool object_streams = false;
    bool keep_existing = false;
    std::string tempdir;

    bool encrypted() const { return !master_password.empty() || !user_password.empty(); }
    // Linearisation and object streams rearrange the whole file: they take a second pass,
    // which then encrypts too. Encryption alone is applied while writing.
    bool secondPass() const { return linearize || optimize; }
};

// Without "compatibility": PDF 1.7, or the version the claimed standards are built on.
const VersionRow& versionOf(const OptionList& options, const Standards& standards)
{
    const auto given = options.text(u"compatibility");
    if (!given) {
        const int code = std::min(kDefaultVersion, standards.version_limit);
        return *std::find_if(std::begin(kVersions), std::end(kVersions),
                             [&](const VersionRow& row) { return row.code == code; });
    }
    const std::u16string version = *given;
    const auto* row = findRow(std::begin(kVersions), std::end(kVersions), version);
    if (!row) {
        throw KitError(kErrOptionValue,
                       "Option 'compatibility' has an unknown PDF version '" + toUtf8(version) + "'");
    }
    return *row;
}

// Permissions bind only together with a master password, and a user password equal to it
// would hand every reader the owner's rights: both are refused rather than written unsafe.
void readSecurity(const OptionList& options, DocumentOptions& out)
{
    const std::u16string master = options.text(u"masterpassword").value_or(u"");
    const std::u16string user = options.text(u"userpassword").value_or(u"");
    if (const auto words = options.words(u"permissions"); words && !words->empty()) {
        if (master.empty()) {
            throw KitError(kErrMissingOption, "Option 'permissions' needs a master password");
        }
        applyPermissions(out.permissions, *words);
    }
    if (!master.empty() && master == user) {
        throw KitError(kErrOptionValue, "Master password and user password must differ");
    }
    out.master_password = passwordBytes(master, out.version->code, "masterpassword");
    out.user_password = passwordBytes(user, out.version->code, "userpassword");
}

void readViewerOptions(const OptionList& options, DocumentOptions& out)
{
    if (const auto mode = options.text(u"openmode")) {
        const auto* row = findRow(std::begin(kOpenModes), std::end(kOpenModes), *mode);
        if (!row) {
            throw KitError(kErrOptionValue, "Option 'openmode' has an unknown value '" + toUtf8(*mode) + "'");
        }
        out.catalog_extra += std::string("/PageMode") + row->pdf;
    }
    if (const auto prefs = options.list(u"viewerpreferences")) {
        const std::string dict = viewerPreferences(*prefs);
        if (!dict.empty()) {
            out.catalog_extra += "/ViewerPreferences<<" + dict + ">>";
        }
    }
    if (const auto destination = options.list(u"destination")) {
        const std::u16string type = destination->text(u"type").value_or(u"fitwindow");
        const auto* row = findRow(std::begin(kDestinationTypes), std::end(kDestinationTypes), type);
        if (!row) {
            throw KitError(kErrOptionValue, "Destination type '" + toUtf8(type) + "' is not supported");
        }
        out.open_action = row->pdf;
        const double page = destination->number(u"page").value_or(1);
        if (page < 1 || page != std::floor(page) || page > std::numeric_limits<int>::max()) {
            throw KitError(kErrOptionValue, "Destination page must be a page number from 1");
        }
        out.open_page = static_cast<int>(page);
    }
}

// The bytes a file name stands for, as every other file of the run is opened: a name the local
// character set cannot write exactly is refused, never written as a look-alike that names another
// file (and never taken as no name, which would make the document one in memory).
std::string filePathOf(std::u16string_view name)
{
    if (name.empty()) {
        return std::string();
    }
    std::string path = toFilePath(name);
    if (path.empty()) {
        throw KitError(kErrFileOpen,
                       "Couldn't open PDF file '" + toUtf8(name) +
                           "' for writing (the name cannot be written in the local character set)");
    }
    return path;
}

DocumentOptions readDocumentOptions(const OptionList& options)
{
    DocumentOptions out;
    out.standards = readStandards(options);
    out.version = &versionOf(options, out.standards);
    readSecurity(options, out);
    readViewerOptions(options, out);
    out.linearize = options.boolean(u"linearize").value_or(false);
    out.optimize = options.boolean(u"optimize").value_or(false);
    out.inmemory = options.boolean(u"inmemory").value_or(false);
    out.object_streams = options.boolean(u"objectstreams").value_or(false);
    out.keep_existing = options.boolean(u"keepexisting").value_or(false);
    out.tempdir = filePathOf(options.text(u"tempdirname").value_or(u""));
    checkStandardOptions(out.standards, out.encrypted(), out.permissions, out.version->code);
    return out;
}

// Object streams need PDF 1.5, so a PDF/A-1 file (PDF 1.4) never has them; a document asked not to
// compress stays readable in a text editor. Only when asked for: the kit's other documents keep
// their objects and cross-reference table plain, as readers that look up objects by the table's
// byte offsets need them.
bool packsObjects(const DocumentOptions& settings, int compress)
{
    return settings.object_streams && settings.version->code >= 15 && compress > 0;
}

void wipe(std::string& secret)
{
    secret.assign(secret.size(), '\0');
    secret.clear();
}

} // namespace

// --- documents ------------------------------------------------------------------------------

void Kit::Impl::beginDocument(std::u16string_view filename, const OptionList& options)
{
    if (doc) {
        scopeError("Function must not be called in 'document' scope");
    }
    DocumentOptions settings = readDocumentOptions(options);
    const bool encrypt_while_writing = settings.encrypted() && !settings.secondPass();
    const std::string final_path = filePathOf(filename);

    // The first pass goes to memory for an in-memory document (or when asked to keep the
    // second pass's input in memory), else to a temporary file that takes the final name only
    // once the document is complete.
    const bool first_pass_in_memory = final_path.empty() || (settings.secondPass() && settings.inmemory);
    std::string beside;
    if (!first_pass_in_memory) {
        const bool elsewhere = settings.secondPass() && !settings.tempdir.empty();
        beside = elsewhere ? settings.tempdir + "/" + baseNameOf(final_path) : final_path;
    }
    DocumentState& state = doc.emplace(PdfOutput::toMemory());
    state.final_path = final_path;
    if (!first_pass_in_memory) {
        // The document knows the name before the file exists: a process that ends from any later
        // step (out of memory, which unwinds nothing) removes the file with the document.
        try {
            state.out = PdfOutput::toFile(state.temp_path,
                                          [&] { return tempPathBeside(beside, uniqueTag(this, name_counter)); });
        } catch (...) {
            // A file the failed create made and that could not be removed is named before the
            // document lets its name go.
            ReleaseRunScratchFile(state.temp_path);
            doc.reset();
            throw;
        }
    }
    state.version = settings.version->header;
    state.version_code = settings.version->code;
    state.master_password = std::move(settings.master_password);
    state.user_password = std::move(settings.user_password);
    state.permissions = settings.permissions;
    state.linearize = settings.linearize;
    state.optimize = settings.optimize;
    state.keep_existing = settings.keep_existing;
    state.catalog_extra = settings.catalog_extra;
    state.open_action_type = settings.open_action;
    state.open_action_page = settings.open_page;
    state.standards = settings.standards;
    state.claims = standardClaims(state.standards);
    state.id_hex = documentId(final_path, uniqueTag(this, name_counter));
    state.out.writeHeader(state.version);
    if (packsObjects(settings, compress)) {
        state.out.packObjects(compress);
    }
    if (encrypt_while_writing) {
        state.out.encryptWith(std::make_unique<Encryption>(state.version_code, state.user_password,
                                                           state.master_password, state.permissions,
                                                           bytesOfHex(state.id_hex)));
    }
    state.catalog = state.out.allocate();
    state.page_tree.emplace(state.out.allocate());
    buffer.clear();
    fontsBeginDocument();
    taggingBeginDocument(options);
    dpartBeginDocument(options);
}

void Kit::Impl::writeDocumentObjects(const OptionList& options)
{
    DocumentState& state = *doc;
    writeFontObjects();
    const int pages_root = state.page_tree->write(state.out);
    std::string catalog = "<</Type/Catalog/Pages " + pdfRef(pages_root) + state.catalog_extra;
    if (state.open_action_type) {
        // A destination page beyond the last one opens the last page.
        const size_t index = std::min(state.pages.size(), static_cast<size_t>(state.open_action_page)) - 1;
        catalog += "/OpenAction[" + pdfRef(state.pages[index]) + *state.open_action_type + "]";
    }
    catalog += outputIntentsEntry();
    catalog += navigationCatalogEntries(options);
    catalog += taggingCatalogEntries();
    catalog += dpartCatalogEntries();
    // Info entries first: the document packet may replace them and must agree with them.
    const std::string date = pdfDate();
    std::vector<std::pair<std::string, std::string>> info_entries = {
        {"Producer", pdfTextString(fromUtf8(kProducer))}, {"CreationDate", date}, {"ModDate", date}};
    info_entries.insert(info_entries.end(), state.info.begin(), state.info.end());
    completeStandardInfo(info_entries);
    if (const int metadata = documentMetadata(options, info_entries)) {
        catalog += "/Metadata " + pdfRef(metadata);
    }
    checkStandardDocument(info_entries);
    state.out.writeObject(state.catalog, catalog + ">>");
    const int info = state.out.allocate();
    std::string info_dict = "<<";
    for (const auto& [key, value] : info_entries) {
        info_dict += pdfName(key) + value;
    }
    state.out.writeObject(info, info_dict + ">>");
    state.out.finish(state.catalog, info, state.id_hex);
}

void Kit::Impl::runSecondPass()
{
    DocumentState& state = *doc;
    RewriteSettings settings{.version_code = state.version_code,
                             .encrypt = !state.master_password.empty() || !state.user_password.empty(),
                             .user_password = state.user_password,
                             .owner_password = state.master_password,
                             .permissions = state.permissions,
                             .linearize = state.linearize,
                             .object_streams = state.optimize || state.out.packsObjects()};
    // Named in the document before the rewrite makes the file, as the first pass's file is.
    state.rewrite_path = state.final_path.empty()
                             ? std::string()
                             : tempPathBeside(state.final_path, uniqueTag(this, name_counter));
    try {
        rewriteWithQpdf(state.temp_path, state.out.memory(), state.rewrite_path, buffer, settings);
    } catch (...) {
        wipe(settings.user_password);
        wipe(settings.owner_password);
        throw;
    }
    wipe(settings.user_password);
    wipe(settings.owner_password);
    ReleaseRunScratchFile(state.temp_path); // the first pass's file: one that stays is named in the log
    state.temp_path = std::exchange(state.rewrite_path, std::string());
}

void Kit::Impl::endDocument(const OptionList& options)
{
    DocumentState& state = document();
    if (!contexts.empty()) {
        scopeError("Function must not be called in 'page' scope");
    }
    if (state.pages.empty()) {
        throw KitError(kErrScope, "Document doesn't contain any pages");
    }
    try {
        writeDocumentObjects(options);
        if (state.linearize || state.optimize) {
            runSecondPass();
        } else if (state.final_path.empty()) {
            buffer = std::move(state.out.memory());
        }
        if (!state.final_path.empty()) {
            // With keepexisting never over a file that stands at the name: a name found taken is
            // a write failure, and the file placed is one the process made (OutputFileC).
            const bool placed = state.keep_existing
                                    ? OutputFileC::placeNew(state.temp_path, state.final_path)
                                    : std::rename(state.temp_path.c_str(), state.final_path.c_str()) == 0;
            if (!placed) {
                throw KitError(kErrWrite,
                               "Couldn't move the finished document to '" + state.final_path + "'");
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
    fontsEndDocument();
    if (doc) {
        wipe(doc->master_password);
        wipe(doc->user_password);
        doc->out = PdfOutput::toMemory(); // closes the file before it is removed
        // Each name stays watched until its file is gone: an end of the run that comes meanwhile
        // removes the file.
        RemoveRunScratchFile(doc->temp_path);
        RemoveRunScratchFile(doc->rewrite_path);
        doc.reset();
    }
    contexts.clear();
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
            if (value == u"Unknown" && !state.standards.pdfx.empty()) {
                throw KitError(kErrStandard,
                               state.standards.pdfx + " needs the trapping state True or False");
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

} // namespace pdfkit
