// The PDF standards a document claims at begin_document ("pdfa", "pdfx", "pdfvt", "pdfua"):
// which values exist, which document options they exclude, and what the kit adds or checks
// so that the file it writes has what each standard needs of it.
//
// Every claimed standard makes the kit embed every font (Kit_font.cpp), write an unfiltered
// XMP packet with the identification properties (Kit_xmp.cpp) and an output intent of the
// standard's subtype (Kit_icc.cpp). PDF/X adds a TrimBox to every page and a /Trapped entry;
// PDF/UA and the accessible PDF/A levels are tagged, and content drawn outside every
// structure item is marked here: paths and images as artifacts, text as a paragraph of its
// own. What a standard forbids and the caller asks for anyway is refused with kErrStandard.
// Imported pages are held to the same rules while their objects are copied (CopyRules in
// PdiImport.h): in PDF/A files they get the default colour spaces and have LZW re-encoded
// with Flate; under PDF/A-1 they also lose what the kit drops of its own (image soft masks,
// transparency groups) and are refused for any other transparency, for JPEG 2000 images and
// for ICC profiles of version 4. The annotations they carry onto the page (Kit_pdi.cpp) keep
// in PDF/A files only what prints, as it printed: those that do not print or (PDF/A-2, -3)
// have no appearance are left out, appearances other than the normal one and actions the kit
// would not write itself are dropped, and media, 3D and attached files refuse the page. In
// tagged files each carried annotation gets its structure element as the kit's own do.
#include "kits/pdfkit/Kit.h"
#include "kits/pdfkit/KitImpl.h"
#include "kits/pdfkit/KitText.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace pdfkit {
namespace {

struct PdfaRow
{
    std::u16string_view option;
    int part;
    char level;
};
constexpr PdfaRow kPdfaLevels[] = {
    {u"PDF/A-1a:2005", 1, 'A'}, {u"PDF/A-1b:2005", 1, 'B'}, {u"PDF/A-1a", 1, 'A'}, {u"PDF/A-1b", 1, 'B'},
    {u"PDF/A-2a", 2, 'A'},      {u"PDF/A-2b", 2, 'B'},      {u"PDF/A-2u", 2, 'U'}, {u"PDF/A-3a", 3, 'A'},
    {u"PDF/A-3b", 3, 'B'},      {u"PDF/A-3u", 3, 'U'},
};

struct PdfxRow
{
    std::u16string_view option;
    const char* claim;
    bool referenced; // the output profile is referenced, not embedded
};
constexpr PdfxRow kPdfxLevels[] = {
    {u"PDF/X-4", "PDF/X-4", false},
    {u"PDF/X-4p", "PDF/X-4p", true},
    {u"PDF/X-5g", "PDF/X-5g", false},
    {u"PDF/X-5pg", "PDF/X-5pg", true},
};

constexpr std::u16string_view kPdfvtLevels[] = {u"PDF/VT-1", u"PDF/VT-2"};
constexpr std::u16string_view kPdfuaLevels[] = {u"PDF/UA-1"};

// The PDF version each family is built on: files claiming it stay at or below it.
constexpr int kPdfa1Version = 14;
constexpr int kPdfxVersion = 16;
constexpr int kPdf17 = 17;

// The claim's value, or nullopt when the option is absent, empty or "none".
std::optional<std::u16string> claimOf(const OptionList& options, std::u16string_view key)
{
    auto value = options.text(key);
    if (!value || value->empty() || equalsIgnoreCase(*value, u"none")) {
        return std::nullopt;
    }
    return value;
}

[[noreturn]] void unknownLevel(std::u16string_view key, const std::u16string& value)
{
    throw KitError(kErrOptionValue,
                   "Option '" + toUtf8(key) + "' has an unknown value '" + toUtf8(value) + "'");
}

template <class Row, size_t N>
const Row* findLevel(const Row (&rows)[N], std::u16string_view value, std::u16string_view Row::*option)
{
    const auto it = std::find_if(std::begin(rows), std::end(rows),
                                 [&](const Row& row) { return equalsIgnoreCase(row.*option, value); });
    return it == std::end(rows) ? nullptr : it;
}

const std::u16string_view* findName(const std::u16string_view* begin, const std::u16string_view* end,
                                    std::u16string_view value)
{
    const auto it =
        std::find_if(begin, end, [&](std::u16string_view name) { return equalsIgnoreCase(name, value); });
    return it == end ? nullptr : it;
}

std::string versionText(int code)
{
    return std::to_string(code / 10) + "." + std::to_string(code % 10);
}

std::string infoValue(const std::vector<std::pair<std::string, std::string>>& info, std::string_view key)
{
    const auto it =
        std::find_if(info.begin(), info.end(), [&](const auto& entry) { return entry.first == key; });
    return it == info.end() ? std::string() : it->second;
}

} // namespace

Standards readStandards(const OptionList& options)
{
    Standards out;
    if (const auto value = claimOf(options, u"pdfa")) {
        const auto* row = findLevel(kPdfaLevels, *value, &PdfaRow::option);
        if (!row) {
            unknownLevel(u"pdfa", *value);
        }
        out.pdfa_part = row->part;
        out.pdfa_level = row->level;
        out.version_limit = std::min(out.version_limit, row->part == 1 ? kPdfa1Version : kPdf17);
    }
    if (const auto value = claimOf(options, u"pdfx")) {
        const auto* row = findLevel(kPdfxLevels, *value, &PdfxRow::option);
        if (!row) {
            unknownLevel(u"pdfx", *value);
        }
        out.pdfx = row->claim;
        out.pdfx_referenced = row->referenced;
        out.version_limit = std::min(out.version_limit, kPdfxVersion);
    }
    if (const auto value = claimOf(options, u"pdfvt")) {
        const auto* name = findName(std::begin(kPdfvtLevels), std::end(kPdfvtLevels), *value);
        if (!name) {
            unknownLevel(u"pdfvt", *value);
        }
        // A variable-data file is a print file first: it is one only as a PDF/X file.
        if (out.pdfx.empty()) {
            throw KitError(kErrStandard, "PDF/VT needs a PDF/X level as well (option 'pdfx')");
        }
        out.pdfvt = toUtf8(*name);
    }
    if (const auto value = claimOf(options, u"pdfua")) {
        const auto* name = findName(std::begin(kPdfuaLevels), std::end(kPdfuaLevels), *value);
        if (!name) {
            unknownLevel(u"pdfua", *value);
        }
        out.pdfua_part = 1;
        out.version_limit = std::min(out.version_limit, kPdf17);
    }
    return out;
}

void checkStandardOptions(const Standards& standards, bool encrypted, const Permissions& permissions,
                          int version_code)
{
    // Archives must open without a password and print files in every workflow: passwords
    // are refused rather than left out, so that no file is written less protected than asked.
    if (encrypted && (standards.pdfa_part || !standards.pdfx.empty())) {
        throw KitError(kErrStandard,
                       "PDF/A and PDF/X files cannot be encrypted: no passwords or permissions");
    }
    if (standards.pdfua_part && !permissions.accessible) {
        throw KitError(kErrStandard, "PDF/UA files must let assistive technology read them (permission "
                                     "'noaccessible')");
    }
    if (version_code > standards.version_limit) {
        throw KitError(kErrStandard, "The standards the document claims allow PDF " +
                                         versionText(standards.version_limit) + " at most");
    }
}

std::vector<std::pair<std::string, std::string>> standardClaims(const Standards& standards)
{
    std::vector<std::pair<std::string, std::string>> claims;
    if (standards.pdfa_part) {
        claims.emplace_back("pdfaid:part", std::to_string(standards.pdfa_part));
        claims.emplace_back("pdfaid:conformance", std::string(1, standards.pdfa_level));
    }
    if (!standards.pdfx.empty()) {
        claims.emplace_back("pdfxid:GTS_PDFXVersion", standards.pdfx);
    }
    if (!standards.pdfvt.empty()) {
        claims.emplace_back("pdfvtid:GTS_PDFVTVersion", standards.pdfvt);
    }
    if (standards.pdfua_part) {
        claims.emplace_back("pdfuaid:part", std::to_string(standards.pdfua_part));
    }
    return claims;
}

bool Kit::Impl::outsideStructure(const Context& ctx) const
{
    return doc && doc->standards.tagged() && ctx.kind == ContextKind::Page && ctx.marked.empty();
}

std::string Kit::Impl::markedArtifact(const Context& ctx, const std::string& ops) const
{
    return outsideStructure(ctx) ? "/Artifact BMC\n" + ops + "EMC\n" : ops;
}

void Kit::Impl::completeStandardInfo(std::vector<std::pair<std::string, std::string>>& info) const
{
    // A print file says whether it was trapped; the kit traps nothing.
    if (!doc->standards.pdfx.empty() && infoValue(info, "Trapped").empty()) {
        info.emplace_back("Trapped", "/False");
    }
}

void Kit::Impl::checkStandardDocument(const std::vector<std::pair<std::string, std::string>>& info) const
{
    const Standards& standards = doc->standards;
    if (!standards.pdfx.empty()) {
        const std::string trapped = infoValue(info, "Trapped");
        if (trapped != "/True" && trapped != "/False") {
            throw KitError(kErrStandard, standards.pdfx + " needs the trapping state True or False, not " +
                                             (trapped.empty() ? std::string("none") : trapped.substr(1)));
        }
    }
    // Print and accessible files name their document. An empty text string is "()" or the
    // byte-order mark alone.
    const std::string title = infoValue(info, "Title");
    const bool untitled = title.empty() || title == "()" || title == "<FEFF>";
    if (untitled && (standards.pdfua_part || !standards.pdfx.empty())) {
        throw KitError(kErrStandard, std::string(standards.pdfua_part ? "PDF/UA" : standards.pdfx) +
                                         " needs a document title (set_info Title or dc:title)");
    }
    if (!standards.pdfvt.empty() && doc->dparts.root_object == 0) {
        throw KitError(kErrStandard, standards.pdfvt + " needs document parts (begin_dpart)");
    }
}

std::vector<std::pair<std::string, int>> Kit::Impl::defaultColorSpaces()
{
    const Standards& claims = doc->standards;
    if (!claims.pdfa_part) {
        return {};
    }
    // Until an intent is loaded the document is heading for the built-in sRGB one; a PDF/X
    // intent is the caller's to load.
    const int components = doc->intent ? doc->intent->components : claims.pdfx.empty() ? 3 : 0;
    if (components == 0) {
        return {};
    }
    // An archive may use a device space only as its intent describes it; other device colour
    // is given the meaning readers give it anyway, as a calibrated space.
    std::vector<std::pair<std::string, int>> spaces;
    if (components != 3) {
        spaces.emplace_back("DefaultRGB", iccSpace(builtinSrgb(), 3, "RGB"));
    }
    if (components != 4) {
        spaces.emplace_back("DefaultCMYK", iccSpace(deviceCmykProfile(), 4, "CMYK"));
    }
    return spaces;
}

void Kit::Impl::addDefaultColorSpaces(Resources& resources)
{
    for (const auto& [name, object] : defaultColorSpaces()) {
        resources.color_space[name] = object;
    }
}

std::string Kit::Impl::standardPageEntries(const Context& ctx) const
{
    if (doc->standards.pdfx.empty()) {
        return "";
    }
    // The page is made to its final size: the trimmed page is the whole page.
    return "/TrimBox[0 0 " + formatNumber(ctx.width) + " " + formatNumber(ctx.height) + "]";
}

std::string Kit::Impl::standardAnnotationEntries(Context& ctx, int annotation, bool link, double width,
                                                 double height)
{
    DocumentState& state = *doc;
    std::string entries;
    // An archived annotation looks the same in every reader: it brings its own appearance, a
    // framed box in gray (gray fits every output intent). Links show nothing of their own.
    if (state.standards.pdfa_part && !link) {
        const int appearance = state.out.allocate();
        const std::string w = formatNumber(width), h = formatNumber(height);
        state.out.writeStream(
            appearance, "/Type/XObject/Subtype/Form/BBox[0 0 " + w + " " + h + "]/Resources<<>>",
            "0.9 g 0.4 G 1 w 0.5 0.5 " + formatNumber(width - 1) + " " + formatNumber(height - 1) + " re B\n",
            compress);
        entries += "/AP<</N " + pdfRef(appearance) + ">>";
    }
    return entries + annotationStructure(ctx, annotation, link);
}

std::string Kit::Impl::annotationStructure(Context& ctx, int annotation, bool link)
{
    DocumentState& state = *doc;
    if (!state.standards.tagged()) {
        return "";
    }
    // In an accessible file every annotation is part of the structure: an element of its own
    // within the item open now, reached from the annotation through the parent tree.
    Tagging& tagging = state.tagging;
    StructItem item;
    item.tag = link ? "Link" : "Annot";
    item.object = state.out.allocate();
    item.open = false;
    item.kids = "<</Type/OBJR/Obj " + pdfRef(annotation) + "/Pg " + pdfRef(ctx.object) + ">> ";
    if (!tagging.open_items.empty()) {
        item.parent = tagging.open_items.back();
        tagging.items[static_cast<size_t>(item.parent)].kids += pdfRef(item.object) + " ";
    }
    const size_t key = tagging.parent_tree.size();
    tagging.parent_tree.push_back(pdfRef(item.object));
    tagging.items.push_back(std::move(item));
    return "/StructParent " + std::to_string(key);
}

} // namespace pdfkit
