#pragma once
// The fonts of a document's pages, made once per font object and handed to every later page that
// uses the same object under the same name.
//
// The kit's content interpreter builds a font object for every entry of a page's font dictionary
// each time it draws a page: it reads the font's descriptor, the head of its font program, its
// widths and its character-to-text map again. The pages of a long input usually share a few font
// objects, so a page display made this way spends most of its time rebuilding the same fonts.
// This cache keeps the font objects the interpreter would build, keyed by the font's reference and
// the name the page gives it (the interpreter finds a font by that name), and lends them to the
// interpreter of the next page in place of new ones.
//
// Only what is certain to come out the same is cached. A page whose font dictionary has an entry
// written in place (the kit names such a font after the dictionary's position or contents) keeps
// the kit's own font building, and a font whose making raised a kit warning is made again for each
// page, so that the warning is reported for every page as before. The cache holds at most
// `maxFonts` fonts and goes with the document's page look-up.
#include <poppler/Object.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

class Gfx;
class GfxFont;
class XRef;

namespace pdfin {

class PageFontCache
{
  public:
    PageFontCache() = default;
    PageFontCache(const PageFontCache&) = delete;
    PageFontCache& operator=(const PageFontCache&) = delete;

    // What a page display needs to use the cached fonts: the page's resources with an empty font
    // dictionary, for the interpreter to build everything else from, and the fonts of the page's
    // own font dictionary in its order (empty where the kit would have no font for an entry).
    struct PageFonts
    {
        Object resources;
        std::vector<std::shared_ptr<GfxFont>> fonts;
    };
    // The page's fonts from the cache, made where missing; none when the resources have no font
    // dictionary or one with an entry that is no reference, which the kit's own building handles.
    std::optional<PageFonts> fontsFor(XRef* xref, Dict* resources);

    // Puts the fonts into the empty font dictionary of an interpreter made from
    // `PageFonts::resources`. Call it before the interpreter runs any content; an interpreter
    // that has fonts of its own keeps them.
    static void lend(Gfx& interpreter, std::vector<std::shared_ptr<GfxFont>> fonts);

    // Fonts kept at most: the pages of a page stream share a handful, and a font with a large
    // character collection holds up to a megabyte of maps. A document with more distinct fonts
    // starts the cache over when it is full.
    static constexpr std::size_t maxFonts = 64;

    std::size_t size() const { return fonts_.size(); }

  private:
    // The font of an entry, from the cache or made; none when the entry is no dictionary.
    std::optional<std::shared_ptr<GfxFont>> font(XRef* xref, const std::string& tag, Ref ref);

    // Reference number, generation and the page's name for the font.
    using Key = std::tuple<int, int, std::string>;
    std::map<Key, std::shared_ptr<GfxFont>> fonts_;
};

} // namespace pdfin
