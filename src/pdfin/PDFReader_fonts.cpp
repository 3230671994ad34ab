// The table of the fonts that the pages of the open document use: for each font whether it is one
// of the 14 standard fonts, whether its program is embedded, and its type. The walk goes through
// the resources of every page and, recursively, of the form objects they use; nothing is rendered.
#include "pdfin/PDFReader.h"

#include "pdfin/PDFReaderException.h"
#include "pdfin/PDFReaderImpl.h"

#include <poppler/GfxFont.h>
#include <poppler/Page.h>
#include <poppler/XRef.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace {

// The tables grow by this many entries at a time.
constexpr std::size_t tableGrowth = 64;

// Forms nested deeper than this are not followed. Cycles are cut by the path of visited forms;
// this bound keeps a long chain of distinct forms in a crafted file from exhausting the stack.
constexpr std::size_t maxFormDepth = 100;

constexpr std::array<std::string_view, 14> standardFontNames = {
    "Helvetica",   "Helvetica-Bold", "Helvetica-BoldOblique", "Helvetica-Oblique",
    "Courier",     "Courier-Bold",   "Courier-BoldOblique",   "Courier-Oblique",
    "Times-Roman", "Times-Bold",     "Times-BoldItalic",      "Times-Italic",
    "Symbol",      "ZapfDingbats"};

const char* fontTypeText(GfxFontType type)
{
    switch (type) {
    case fontType1:
        return "fontType1";
    case fontType1C:
        return "fontType1C";
    case fontType1COT:
        return "fontType1COT";
    case fontType3:
        return "fontType3";
    case fontTrueType:
        return "fontTrueType";
    case fontTrueTypeOT:
        return "fontTrueTypeOT";
    case fontCIDType0:
        return "fontCIDType0";
    case fontCIDType0C:
        return "fontCIDType0C";
    case fontCIDType0COT:
        return "fontCIDType0COT";
    case fontCIDType2:
        return "fontCIDType2";
    case fontCIDType2OT:
        return "fontCIDType2OT";
    default:
        return "fontUnknownType";
    }
}

template <class T> void appendGrowing(std::vector<T>& table, T value)
{
    if (table.size() == table.capacity())
        table.reserve(table.capacity() + tableGrowth);
    table.push_back(std::move(value));
}

bool contains(const std::vector<Ref>& refs, Ref ref)
{
    return std::find(refs.begin(), refs.end(), ref) != refs.end();
}

// A number for a font dictionary written directly into a font resource dictionary that has no
// reference either: taken from the entries' keys and simple values, so that the same direct
// font met again gets the same number.
int hashOfDirectFont(const Dict& font)
{
    std::uint32_t hash = 2166136261u;
    const auto mix = [&hash](std::string_view bytes) {
        for (const char c : bytes) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 16777619u;
        }
    };
    for (int i = 0; i < font.getLength(); ++i) {
        mix(font.getKey(i));
        const Object& value = font.getValNF(i);
        if (value.isName())
            mix(value.getName());
        else if (value.isString())
            mix(value.getString()->toStr());
        else if (value.isInt())
            mix(std::to_string(value.getInt()));
        else if (value.isRef())
            mix(std::to_string(value.getRef().num) + " " + std::to_string(value.getRef().gen));
    }
    return static_cast<int>(hash & 0x7FFFFFFF);
}

// The kit's fonts of a font resource dictionary, in its order; a font the kit cannot read is
// left out. A font given directly, without a reference of its own, is identified as the kit's
// renderer identifies it: by its place in a referenced font dictionary (generation numbers above
// the five digits real objects have), else by a hash of its entries.
std::vector<std::unique_ptr<GfxFont>> kitFonts(XRef* xref, const Ref* fontDictRef, const Dict& fontDict)
{
    std::vector<std::unique_ptr<GfxFont>> fonts;
    for (int i = 0; i < fontDict.getLength(); ++i) {
        const Object& unresolved = fontDict.getValNF(i);
        Object font = unresolved.fetch(xref);
        if (!font.isDict())
            continue;
        Ref id;
        if (unresolved.isRef()) {
            id = unresolved.getRef();
        } else if (fontDictRef) {
            id = {i, 100000 + fontDictRef->num};
        } else {
            id = {hashOfDirectFont(*font.getDict()), 100000};
        }
        auto made = GfxFont::makeFont(xref, fontDict.getKey(i), id, font.getDict());
        if (made && made->isOk())
            fonts.push_back(std::move(made));
    }
    return fonts;
}

} // namespace

bool PDFReader::isStandard(const std::string& name)
{
    return std::find(standardFontNames.begin(), standardFontNames.end(), name) != standardFontNames.end();
}

bool PDFReader::checkFontEmbdedding(const std::array<std::string, 4>** entries, int* count)
{
    beginOperation();
    if (entries)
        *entries = nullptr;
    if (count)
        *count = 0;
    if (!open_)
        return fail("No PDF file is open", -3);
    if (impl_->fonts.empty()) {
        const int pages = impl_->document->getNumPages();
        for (int number = 1; number <= pages; ++number) {
            try {
                Dict* resources = impl_->page(number).getResourceDict();
                if (!resources)
                    continue;
                trace("PDFReader::checkFontEmbdedding; page " + std::to_string(number));
                checkResources(resources, 1);
            } catch (const PDFReaderException& exception) {
                // A page the page tree does not yield has no fonts to list; the walk goes on.
                trace(exception.what());
            }
            // The kit keeps the page objects it has read; there is nothing to release here.
        }
    }
    if (entries)
        *entries = impl_->fonts.empty() ? nullptr : impl_->fonts.data();
    if (count)
        *count = static_cast<int>(impl_->fonts.size());
    return true;
}

void PDFReader::checkResources(Dict* resources, int withFonts)
{
    if (!resources)
        return;
    if (withFonts)
        checkFonts(resources);
    const Object xobjects = resources->lookup("XObject");
    if (!xobjects.isDict())
        return;
    auto& visited = impl_->visited;
    for (int i = 0; i < xobjects.dictGetLength(); ++i) {
        const Object& unresolved = xobjects.dictGetValNF(i);
        const bool pushed = unresolved.isRef();
        if (pushed) {
            if (contains(visited, unresolved.getRef()) || visited.size() >= maxFormDepth)
                continue;
            visited.push_back(unresolved.getRef());
        }
        const Object xobject = xobjects.dictGetVal(i);
        if (xobject.isStream()) {
            const Object form_resources = xobject.streamGetDict()->lookup("Resources");
            if (form_resources.isDict())
                checkResources(form_resources.getDict(), withFonts);
        }
        if (pushed)
            visited.pop_back();
    }
}

void PDFReader::checkFonts(Dict* resources)
{
    const Object& unresolved = resources->lookupNF("Font");
    XRef* xref = impl_->document->getXRef();
    if (unresolved.isRef()) {
        Ref ref = unresolved.getRef();
        const Object dict = unresolved.fetch(xref);
        if (!dict.isDict())
            return;
        for (const auto& font : kitFonts(xref, &ref, *dict.getDict()))
            checkFont(font.get());
    } else if (unresolved.isDict()) {
        for (const auto& font : kitFonts(xref, nullptr, *unresolved.getDict()))
            checkFont(font.get());
    }
}

int PDFReader::checkFont(GfxFont* font)
{
    const int unchanged = static_cast<int>(impl_->fonts.size());
    if (!font)
        return unchanged;
    const std::string name = font->getName().value_or(std::string());
    std::array<std::string, 4> entry;
    Ref program;
    if (font->getType() == fontType3) {
        const Ref id = *font->getID();
        if (contains(impl_->type3_fonts, id))
            return unchanged;
        appendGrowing(impl_->type3_fonts, id);
        entry = {font->getName() ? name : "FontID_" + std::to_string(id.num) + "_" + std::to_string(id.gen),
                 "non-standard", "true", ""};
    } else {
        const bool standard = font->getType() == fontType1 && isStandard(name);
        if (!font->getEmbeddedFontID(&program)) {
            // A font without a name counts under the empty name: all such fonts give one entry.
            auto& names = impl_->non_embedded_names;
            if (std::find(names.begin(), names.end(), name) != names.end())
                return unchanged;
            appendGrowing(names, name);
            entry = {name, standard ? "standard" : "non-standard", "false", ""};
        } else {
            if (contains(impl_->embedded_programs, program))
                return unchanged;
            appendGrowing(impl_->embedded_programs, program);
            entry = {name, standard ? "standard" : "non-standard", "true", ""};
        }
    }
    entry[3] = fontTypeText(font->getType());
    appendGrowing(impl_->fonts, std::move(entry));
    return static_cast<int>(impl_->fonts.size());
}
