#include "pdfin/PageFontCache.h"

#include "pdfin/KitErrorCapture.h"

#include <poppler/Dict.h>
#include <poppler/Gfx.h>
#include <poppler/GfxFont.h>
#include <poppler/XRef.h>

namespace pdfin {

namespace {

// The kit gives its interpreter no way in to the fonts it draws with: the resource stack of an
// interpreter, the font dictionary of a resource level and the fonts of that dictionary are kept
// private. An explicit instantiation may name private members, so each is reached through a
// member pointer taken in one; a kit whose members changed name or type fails to compile here.
template <typename Member, typename Member::type pointer>
struct Reach
{
    friend typename Member::type memberOf(Member) { return pointer; }
};

struct InterpreterResources
{
    using type = GfxResources* Gfx::*;
    friend type memberOf(InterpreterResources);
};
struct ResourceFonts
{
    using type = GfxFontDict* GfxResources::*;
    friend type memberOf(ResourceFonts);
};
struct DictionaryFonts
{
    using type = std::vector<std::shared_ptr<GfxFont>> GfxFontDict::*;
    friend type memberOf(DictionaryFonts);
};

template struct Reach<InterpreterResources, &Gfx::res>;
template struct Reach<ResourceFonts, &GfxResources::fonts>;
template struct Reach<DictionaryFonts, &GfxFontDict::fonts>;

// The font dictionary of a page's resources as the kit's interpreter reads it: written in place
// or referred to.
Object fontDictionary(XRef* xref, Dict* resources)
{
    return resources->lookupNF("Font").fetch(xref);
}

} // namespace

std::optional<PageFontCache::PageFonts> PageFontCache::fontsFor(XRef* xref, Dict* resources)
{
    if (!resources)
        return std::nullopt;
    const Object fonts = fontDictionary(xref, resources);
    if (!fonts.isDict())
        return std::nullopt;
    Dict* dictionary = fonts.getDict();
    // The kit keys a font written in place by its place or contents, not by a reference.
    for (int i = 0; i < dictionary->getLength(); ++i)
        if (!dictionary->getValNF(i).isRef())
            return std::nullopt;
    PageFonts page;
    page.fonts.reserve(static_cast<std::size_t>(dictionary->getLength()));
    for (int i = 0; i < dictionary->getLength(); ++i) {
        std::optional<std::shared_ptr<GfxFont>> found = font(xref, dictionary->getKey(i), dictionary->getValNF(i).getRef());
        if (!found)
            return std::nullopt;
        page.fonts.push_back(std::move(*found));
    }
    auto* without = new Dict(resources);
    without->set("Font", Object(new Dict(xref)));
    page.resources = Object(without);
    return page;
}

std::optional<std::shared_ptr<GfxFont>> PageFontCache::font(XRef* xref, const std::string& tag, Ref ref)
{
    Key key{ref.num, ref.gen, tag};
    const auto kept = fonts_.find(key);
    if (kept != fonts_.end())
        return kept->second;
    // An entry that is no dictionary draws the kit's own report, left to its own font building.
    const Object dictionary = xref->fetch(ref);
    if (!dictionary.isDict())
        return std::nullopt;
    const unsigned long reports_before = kitErrorsReported();
    std::shared_ptr<GfxFont> made = GfxFont::makeFont(xref, tag.c_str(), ref, dictionary.getDict());
    // The kit keeps no font it could not make whole.
    if (made && !made->isOk())
        made.reset();
    if (kitErrorsReported() != reports_before)
        return made;
    if (fonts_.size() >= maxFonts)
        fonts_.clear();
    fonts_.emplace(std::move(key), made);
    return made;
}

void PageFontCache::lend(Gfx& interpreter, std::vector<std::shared_ptr<GfxFont>> fonts)
{
    // The resources were given an empty font dictionary, which the interpreter's base level made
    // its own (the kit makes that type only itself); the fonts go into it. The level drops its
    // share of them with itself, the cache keeps its own.
    GfxResources* base = interpreter.*memberOf(InterpreterResources{});
    GfxFontDict* dictionary = base->*memberOf(ResourceFonts{});
    if (!dictionary || dictionary->getNumFonts() != 0)
        return;
    dictionary->*memberOf(DictionaryFonts{}) = std::move(fonts);
}

} // namespace pdfin
