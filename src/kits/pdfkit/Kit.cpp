// The kit instance: its settings, errors, virtual files and file look-up. The operation groups
// live in Kit_document.cpp (documents, pages, templates, patterns), Kit_graphics.cpp (state and
// paths) and Kit_color.cpp (colours, graphic states, shadings, ICC profiles).
#include "kits/pdfkit/Kit.h"

#include "kits/pdfkit/KitImpl.h"
#include "kits/pdfkit/KitText.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

namespace pdfkit {

namespace {

// Resource categories that set_option and the resource file fill with name=value entries,
// for the font and colour loaders to look names up in.
constexpr std::u16string_view kFontResourceCategories[] = {u"FontOutline", u"FontAFM", u"FontPFM",
                                                          u"Encoding",    u"HostFont", u"ICCProfile"};

bool isResourceCategory(std::u16string_view key)
{
    for (auto category : kFontResourceCategories) {
        if (equalsIgnoreCase(category, key)) {
            return true;
        }
    }
    return false;
}

std::string canonicalCategory(std::u16string_view key)
{
    for (auto category : kFontResourceCategories) {
        if (equalsIgnoreCase(category, key)) {
            return toUtf8(category);
        }
    }
    return toUtf8(key);
}

bool readDiskFile(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

int profileSetting(const OptionList::Entry& entry)
{
    if (equalsIgnoreCase(entry.value, u"srgb")) {
        return Kit::Impl::kSrgbProfile;
    }
    const auto handle = parseNumber(entry.value);
    if (!handle || *handle < 0 || *handle > std::numeric_limits<int>::max() || *handle != std::floor(*handle)) {
        throw KitError(kErrOptionValue, "Option '" + toUtf8(entry.key) + "' needs an ICC profile handle or srgb");
    }
    return static_cast<int>(*handle);
}

} // namespace

// --- errors ---------------------------------------------------------------------------------

void Kit::Impl::clearError()
{
    errnum = 0;
    errmsg.clear();
    apiname.clear();
}

void Kit::Impl::remember(const KitError& error)
{
    errnum = error.get_errnum();
    errmsg = error.get_errmsg();
    apiname = error.get_apiname();
}

bool Kit::Impl::returnsOnError(std::u16string_view optlist, bool default_return) const
{
    std::optional<std::u16string> own;
    try {
        own = OptionList::parse(optlist).text(u"errorpolicy");
    } catch (const KitError&) {
        // The operation reports the syntax error itself; here only the policy is asked.
    }
    if (own) {
        return equalsIgnoreCase(*own, u"return") || equalsIgnoreCase(*own, u"legacy");
    }
    if (policy_set) {
        return policy == ErrorPolicy::Return;
    }
    return default_return;
}

void Kit::Impl::traceCall(std::u16string_view api, const KitError* error)
{
    if (error) {
        std::fprintf(trace.get(), "%s: [%d] %s\n", toUtf8(api).c_str(), error->get_errnum(),
                     toUtf8(error->get_errmsg()).c_str());
    } else {
        std::fprintf(trace.get(), "%s\n", toUtf8(api).c_str());
    }
}

// "logging={filename={f} remove}" starts a trace into f ("remove" starts the file afresh,
// otherwise lines are appended); "logging=false" or an empty file name ends it.
void Kit::Impl::setLogging(const OptionList::Entry& entry)
{
    trace.reset();
    if (equalsIgnoreCase(entry.value, u"false")) {
        return;
    }
    const OptionList logging = OptionList::parse(entry.value);
    const std::string filename = toUtf8(logging.text(u"filename").value_or(u""));
    if (filename.empty()) {
        return;
    }
    const bool remove = logging.boolean(u"remove").value_or(false);
    trace.reset(std::fopen(filename.c_str(), remove ? "w" : "a"));
    if (!trace) {
        throw KitError(kErrFileOpen, "Couldn't open trace file '" + filename + "'");
    }
    std::setvbuf(trace.get(), nullptr, _IOLBF, 0); // whole lines, also when the run ends hard
}

// --- files ----------------------------------------------------------------------------------

std::string Kit::Impl::readFile(std::u16string_view name) const
{
    if (const auto virtual_file = pvf.find(name)) {
        return *virtual_file;
    }
    const std::string path = toFilePath(name);
    std::string bytes;
    if (!path.empty() && readDiskFile(path, bytes)) {
        return bytes;
    }
    if (!path.empty() && path.front() != '/') {
        for (const std::string& dir : search_paths) {
            if (readDiskFile(dir + "/" + path, bytes)) {
                return bytes;
            }
        }
    }
    throw KitError(kErrFileOpen, "Couldn't open file '" + path + "' (not found)");
}

void Kit::Impl::addSearchPath(std::u16string_view value)
{
    // A plain value is one directory, blanks included; braces make it a list of directories.
    if (value.find(u'{') == std::u16string_view::npos) {
        search_paths.push_back(toFilePath(value));
        return;
    }
    for (const auto& dir : OptionList::splitWords(value)) {
        search_paths.push_back(toFilePath(dir));
    }
}

// A resource file lists categories of entries: a first line naming the format, an optional
// list of categories ended by ".", then each category's name followed by its entries, one per
// line, ended by ".". SearchPath entries are directories; the others are name=value pairs.
void Kit::Impl::readResourceFile(std::u16string_view name)
{
    enum class Part { FormatLine, CategoryList, Entries };
    std::istringstream in(readFile(name));
    std::string line;
    std::string category;
    Part part = Part::FormatLine;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line.front() == '%') {
            continue;
        }
        switch (part) {
        case Part::FormatLine:
            part = Part::CategoryList;
            continue;
        case Part::CategoryList:
            if (line == ".") {
                part = Part::Entries;
            }
            continue;
        case Part::Entries:
            break;
        }
        if (line == ".") {
            category.clear();
        } else if (category.empty()) {
            // "//" names a directory prefix of the traditional format; entries here carry paths.
            if (line.rfind("//", 0) != 0) {
                category = line;
            }
        } else if (category == "SearchPath") {
            search_paths.push_back(line);
        } else if (const size_t equals = line.find('='); equals != std::string::npos) {
            // "==" lets a value name an absolute path in the traditional format.
            std::string value = line.substr(equals + 1);
            if (!value.empty() && value.front() == '=') {
                value.erase(0, 1);
            }
            resources[category].emplace_back(fromUtf8(line.substr(0, equals)), fromUtf8(value));
        }
    }
}

// --- the instance ---------------------------------------------------------------------------

Kit::Kit() : impl_(std::make_unique<Impl>()) {}

Kit::~Kit()
{
    if (impl_->doc) {
        impl_->abandonDocument();
    }
}

void Kit::set_option(std::u16string_view optlist)
{
    impl_->run(u"set_option", [&] {
        const OptionList options = OptionList::parse(optlist);
        for (const auto& entry : options.entries()) {
            if (equalsIgnoreCase(entry.key, u"compress")) {
                const auto level = parseNumber(entry.value);
                if (!level || *level < 0 || *level > 9 || *level != static_cast<int>(*level)) {
                    throw KitError(kErrOptionValue, "Option 'compress' needs a whole number from 0 to 9");
                }
                impl_->compress = static_cast<int>(*level);
            } else if (equalsIgnoreCase(entry.key, u"errorpolicy")) {
                impl_->policy_set = true;
                impl_->policy = equalsIgnoreCase(entry.value, u"exception") ? ErrorPolicy::Exception
                                                                             : ErrorPolicy::Return;
            } else if (equalsIgnoreCase(entry.key, u"searchpath")) {
                impl_->addSearchPath(entry.value);
            } else if (equalsIgnoreCase(entry.key, u"resourcefile")) {
                impl_->readResourceFile(entry.value);
            } else if (isResourceCategory(entry.key)) {
                const OptionList named = OptionList::parse(entry.value);
                for (const auto& resource : named.entries()) {
                    impl_->resources[canonicalCategory(entry.key)].emplace_back(resource.key, resource.value);
                }
            } else if (equalsIgnoreCase(entry.key, u"logging")) {
                impl_->setLogging(entry);
            } else if (equalsIgnoreCase(entry.key, u"iccprofilergb")) {
                impl_->icc_rgb = profileSetting(entry);
            } else if (equalsIgnoreCase(entry.key, u"iccprofilegray")) {
                impl_->icc_gray = profileSetting(entry);
            } else if (equalsIgnoreCase(entry.key, u"iccprofilecmyk")) {
                impl_->icc_cmyk = profileSetting(entry);
            }
            // Every other key (the binding's text-format settings, settings of later kit
            // versions) is accepted and changes nothing.
        }
    });
}

double Kit::get_option(std::u16string_view keyword, std::u16string_view optlist)
{
    return impl_->run(u"get_option", [&]() -> double {
        OptionList::parse(optlist);
        // Callers follow the current point and matrix with this call, often several times a
        // drawing: the keywords are constants and only the one asked for is looked at.
        enum Key { CurrentX, CurrentY, CtmA, CtmB, CtmC, CtmD, CtmE, CtmF, Compress };
        using namespace std::string_view_literals;
        static constexpr std::pair<std::u16string_view, Key> kKeys[] = {
            {u"currentx"sv, CurrentX}, {u"currenty"sv, CurrentY}, {u"ctm_a"sv, CtmA},
            {u"ctm_b"sv, CtmB},        {u"ctm_c"sv, CtmC},        {u"ctm_d"sv, CtmD},
            {u"ctm_e"sv, CtmE},        {u"ctm_f"sv, CtmF},        {u"compress"sv, Compress},
        };
        const auto found = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const auto& row) {
            return equalsIgnoreCase(row.first, keyword);
        });
        if (found == std::end(kKeys)) {
            throw KitError(kErrUnknownKey, "Unknown keyword '" + toUtf8(keyword) + "'");
        }
        const Context* ctx = impl_->contexts.empty() ? nullptr : &impl_->contexts.back();
        const Matrix ctm = ctx ? ctx->gs.ctm : Matrix{};
        switch (found->second) {
        case CurrentX:
            return ctx && ctx->has_point ? ctx->point.x : 0.0;
        case CurrentY:
            return ctx && ctx->has_point ? ctx->point.y : 0.0;
        case CtmA:
            return ctm.a;
        case CtmB:
            return ctm.b;
        case CtmC:
            return ctm.c;
        case CtmD:
            return ctm.d;
        case CtmE:
            return ctm.e;
        case CtmF:
            return ctm.f;
        case Compress:
            return static_cast<double>(impl_->compress);
        }
        return 0.0;
    });
}

std::u16string Kit::get_string(int /*idx*/, std::u16string_view optlist)
{
    return impl_->run(u"get_string", [&]() -> std::u16string {
        const OptionList options = OptionList::parse(optlist);
        if (options.has(u"version")) {
            return fromUtf8(kKitVersion);
        }
        throw KitError(kErrUnknownKey, "Unknown keyword '" + toUtf8(optlist) + "'");
    });
}

int Kit::get_errnum() const
{
    return impl_->errnum;
}

std::u16string Kit::get_errmsg() const
{
    return impl_->errmsg;
}

std::u16string Kit::get_apiname() const
{
    return impl_->apiname;
}

void Kit::create_pvf(std::u16string_view filename, const void* data, std::size_t size, std::u16string_view optlist)
{
    impl_->run(u"create_pvf", [&] {
        OptionList::parse(optlist);
        if (filename.empty()) {
            throw KitError(kErrPvf, "Virtual file name must not be empty");
        }
        if (!data && size > 0) {
            throw KitError(kErrBadParameter, "Virtual file data missing");
        }
        impl_->pvf.create(filename, std::string(static_cast<const char*>(data), size));
    });
}

int Kit::delete_pvf(std::u16string_view filename)
{
    return impl_->run(u"delete_pvf", [&] { return impl_->pvf.remove(filename) ? 1 : 0; });
}

} // namespace pdfkit
