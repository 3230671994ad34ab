// 8-bit encodings built from iconv's converters, once per encoding and process.
#include "kits/pdfkit/fonts/Encodings.h"

#include "kits/pdfkit/KitText.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <map>
#include <new>

namespace pdfkit::fonts {

namespace {

struct EncodingName
{
    std::string_view kit_name; // as option lists name it, lower case
    const char* iconv_name;
};

// Names beyond these: "iso8859-N" and "cpNNNN" pass to iconv as ISO-8859-N and CPNNNN.
constexpr EncodingName kNamedEncodings[] = {
    {"winansi", "CP1252"},
    {"macroman", "MACINTOSH"},
    {"ebcdic", "CP1047"},
};

std::string lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return asciiLower(c); });
    return out;
}

const EncodingName* namedEncoding(const std::string& name)
{
    for (const auto& row : kNamedEncodings) {
        if (name == row.kit_name) {
            return &row;
        }
    }
    return nullptr;
}

std::string iconvName(const std::string& name)
{
    if (const EncodingName* row = namedEncoding(name)) {
        return row->iconv_name;
    }
    const bool iso = name.rfind("iso8859-", 0) == 0 && name.size() > 8;
    const bool cp = name.rfind("cp", 0) == 0 && name.size() > 2;
    if (!iso && !cp) {
        return {};
    }
    const std::string number = name.substr(iso ? 8 : 2);
    if (number.find_first_not_of("0123456789") != std::string::npos) {
        return {};
    }
    return iso ? "ISO-8859-" + number : "CP" + number;
}

std::optional<Encoding8> buildEncoding(const std::string& name)
{
    const std::string converter = iconvName(name);
    if (converter.empty()) {
        return std::nullopt;
    }
    iconv_t cd = iconv_open("UTF-32LE", converter.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // Short of memory the C library cannot load a converter, and says so either way: ENOMEM,
        // or EINVAL when the converter's module cannot be mapped. The converters of the kit's own
        // names are part of every C library, so that one of them is missing is the process's memory.
        if (errno == ENOMEM || namedEncoding(name) != nullptr) {
            throw std::bad_alloc();
        }
        return std::nullopt;
    }
    Encoding8 encoding{.name = name, .codes = {}};
    for (int code = 32; code < 256; ++code) {
        char in = static_cast<char>(code);
        char out[8] = {};
        char* in_ptr = &in;
        char* out_ptr = out;
        size_t in_left = 1, out_left = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1) || out_left != 4) {
            continue;
        }
        const auto* bytes = reinterpret_cast<unsigned char*>(out);
        const char32_t unicode =
            bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<char32_t>(bytes[3]) << 24);
        // Control characters of the upper half (ISO 8859) are no printable characters.
        if (unicode >= 0x80 && unicode < 0xA0) {
            continue;
        }
        encoding.codes[code] = unicode;
    }
    iconv_close(cd);
    return encoding;
}

} // namespace

std::optional<Encoding8> findEncoding8(std::string_view name)
{
    // Built once per name and process: the tables depend only on the C library. A name the C
    // library has no converter for is asked again: that the converter could not be opened may have
    // been the memory of the moment.
    static std::map<std::string, Encoding8> cache;
    const std::string key = lower(name);
    if (const auto it = cache.find(key); it != cache.end()) {
        return it->second;
    }
    std::optional<Encoding8> built = buildEncoding(key);
    if (built) {
        cache.emplace(key, *built);
    }
    return built;
}

const Encoding8& winAnsiEncoding()
{
    // buildEncoding throws rather than answer nothing for it: the table is never made from nothing.
    static const Encoding8 winansi = findEncoding8("winansi").value();
    return winansi;
}

} // namespace pdfkit::fonts
