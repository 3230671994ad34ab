// The font look-up: a typeface name and a style to the index of a font entry. It tries, in this
// order, a replacement of the name, the families of the font ini file and of earlier look-ups,
// the alternative names, and finally the host, where the name is loaded with the style's suffixes
// into the scratch kit document. Every result is filed in a family slot, so each name and style
// costs at most one host search per run.
//
// When the asked style cannot be had, the ignore switch decides: off, -17010; on, the default font
// in the asked style stands in, with a message for the caller to log. The default font itself
// missing a style falls back to its regular face, so the replacement always ends.
#include "text/XFE_FontEnquireImpl.h"

#include "core/EventLogExceptionC.h"
#include "core/XFE_FontExceptionC.h"
#include "kits/pdfkit/KitError.h"
#include "pdfout/PDFlibAdapter.h"
#include "text/XFE_FontAlternativesC.h"

#include <exception>
#include <new>

namespace {

// The kit's error numbers of a name it cannot find: these failures are expected while the
// suffixes are tried and leave no message.
constexpr int kKitFontNotFound = 2516;
constexpr int kKitFontNotFoundToo = 2518;

// The name stands for "no printable font": it takes the default font.
constexpr const char16_t* kNoPrintFont = u"*NoPrint*";
// The default font when the application ini file names none.
constexpr const char16_t* kFallbackDefaultFont = u"Courier";

struct StyleC
{
    std::initializer_list<const char16_t*> suffixes;
    const char16_t* english;
    const char16_t* german;
};

// The suffixes tried on the host in order; only the regular style tries the bare name.
const StyleC kRegular{{u"", u" Normal", u" Medium", u"-Roman", u" Regular", u" Standard"}, u"normal", u"Normal"};
const StyleC kItalic{{u"-Oblique", u" Kursiv", u" Italic", u"-Kursiv", u"-Italic", u",Italic"}, u"italic", u"Kursiv"};
const StyleC kBold{{u"-Bold", u" Fett", u" Bold", u"-Fett", u",Bold"}, u"bold", u"Fett"};
const StyleC kBoldItalic{{u"-BoldOblique", u" Fett Kursiv", u" Bold Italic", u" FettKursiv", u" BoldItalic",
                          u" Bold Oblique", u" BoldOblique", u",Bold,Italic"},
                         u"bold italic",
                         u"Fett Kursiv"};

const StyleC& styleOf(bool bold, bool italic)
{
    if (bold)
        return italic ? kBoldItalic : kBold;
    return italic ? kItalic : kRegular;
}

} // namespace

int XFE_FontEnquireC::Impl::getFont(const StringC& typeface, bool bold, bool italic, StringC& message)
{
    try {
        return getFontImpl(typeface, bold, italic, message);
    } catch (const XFE_DefaultFontNotFoundOnHostException&) {
        // The default font may still be a family of the font ini file.
        return getFontImpl(defaultFont, bold, italic, message);
    }
}

int XFE_FontEnquireC::Impl::lookUpFamily(const StringC& name)
{
    for (auto it = recentFamilies.rbegin(); it != recentFamilies.rend(); ++it)
        if (families[*it].name == name)
            return *it;
    const int index = families.FindIndex(name);
    if (index >= 0)
        recentFamilies.push_back(index);
    return index;
}

int XFE_FontEnquireC::Impl::getFontImpl(const StringC& typeface, bool bold, bool italic, StringC& message)
{
    StringC name = replaced(typeface);
    int target = lookUpFamily(name);
    if (target >= 0) {
        const int slot = families[target].slot(bold, italic);
        if (slot != -1)
            return returnSlot(slot, name, bold, italic, message);
    } else if (const XFE_FontAlternativeC* alternative =
                   FontAlternatives.Find(XFE_FontAlternativesC::normalise(name))) {
        name = alternative->target;
        target = lookUpFamily(name);
        if (target >= 0) {
            const int slot = families[target].slot(bold, italic);
            if (slot != -1)
                return returnSlot(slot, name, bold, italic, message);
        }
    }
    if (const XFE_FontAlternativeC* alternative = FontAlternatives.Find(XFE_FontAlternativesC::normalise(name))) {
        name = alternative->target;
        const int family = lookUpFamily(name);
        if (family >= 0) {
            const int slot = families[family].slot(bold, italic);
            if (slot != -1)
                return returnSlot(slot, name, bold, italic, message);
        }
    }

    // Font exceptions pass as they are; any other failure of the host search is told as the
    // asked name not loading.
    const auto unableToLoad = [&] {
        return XFE_FontExceptionC(kFontErrFileMissing, text(u"unable to load font '", u"Der Font '") + typeface +
                                                           text(u"'", u"' konnte nicht geladen werden"));
    };
    int result = -1;
    try {
        result = findAsHostFont(name, bold, italic, message);
    } catch (const std::bad_alloc&) {
        // Out of memory is no failure of the search: it goes up to the run's end, which names it.
        throw;
    } catch (const std::exception&) {
        throw unableToLoad();
    } catch (const EventLogExceptionC&) {
        throw unableToLoad();
    }

    if (target < 0) {
        auto family = std::make_unique<XFE_FontFamilyC>();
        family->name = name;
        target = families.AddAsPointer(std::move(family));
        recentFamilies.push_back(target);
    }
    families[target].slot(bold, italic) = result;
    return result;
}

// An entry is measured when the look-up first returns it. An entry the kit cannot load has no
// widths: it counts as not found rather than measuring every text as 0 wide.
int XFE_FontEnquireC::Impl::returnSlot(int index, const StringC& name, bool bold, bool italic, StringC& message)
{
    XFE_FontC& font = fonts[index];
    if (font.metricsDone)
        return index;
    if (font.adapter == nullptr)
        font.adapter = &scratch();
    if (font.calculateMetric())
        return index;
    if (!ignoreNonExistingResources)
        throwDesiredFontNotFoundException(name, bold, italic);
    return replaceByDefaultFont(name, bold, italic, message);
}

int XFE_FontEnquireC::Impl::findAsHostFont(const StringC& name, bool bold, bool italic, StringC& message)
{
    if (defaultFont.is_null())
        defaultFont = kFallbackDefaultFont;
    if (name == kNoPrintFont)
        return getFontImpl(defaultFont, bold, italic, message);
    try {
        const StringC before(message);
        for (const char16_t* suffix : styleOf(bold, italic).suffixes) {
            const StringC candidate = name + suffix;
            const int handle = tryToLoadHostFont(candidate, message);
            if (handle == -1)
                continue;
            // A kit complaint about an earlier candidate means nothing once one loaded.
            message = before;
            auto font = std::make_unique<XFE_FontC>(searchPaths);
            font->fontType = XFE_FontC::TypeHost;
            font->kitHandle = handle;
            font->adapter = &scratch();
            font->bold = bold;
            font->italic = italic;
            font->name = name;
            font->pdfName = candidate;
            XFE_FontC& added = *fonts.AddAsPointer(std::move(font));
            added.calculateMetric();
            return fonts.count() - 1;
        }
        if (!ignoreNonExistingResources)
            throwDesiredFontNotFoundException(name, bold, italic);
        return replaceByDefaultFont(name, bold, italic, message);
    } catch (const pdfkit::KitError& error) {
        throw XFE_FontExceptionC(kFontErrHostLookUp, StringC(error.get_errmsg()));
    }
}

// The name is not to be had in the style and the ignore switch is on: the default font stands in.
int XFE_FontEnquireC::Impl::replaceByDefaultFont(const StringC& name, bool bold, bool italic, StringC& message)
{
    // Also reached from an ini entry that cannot be used, before any host search named a default.
    if (defaultFont.is_null())
        defaultFont = kFallbackDefaultFont;
    const StyleC& style = styleOf(bold, italic);
    const StringC replacement =
        text(u"font '", u"Die Schriftart '") + name +
        text(u"' can't be found in style '", u"' konnte nicht in der Auspraegung '") +
        StringC(language == 1 ? style.german : style.english) +
        text(u"' and will be replaced by '", u"' gefunden und eingebettet werden und wurde durch '") + defaultFont +
        text(u"'", u"' ersetzt");
    if (name == defaultFont && (bold || italic)) {
        // The default font lacks the style: its regular face serves, whatever loads on the host.
        message = replacement;
        return getFontImpl(defaultFont, false, false, message);
    }
    StringC ignored;
    if (name == defaultFont || tryToLoadHostFont(defaultFont, ignored) == -1)
        throw XFE_DefaultFontNotFoundOnHostException(
            kFontErrNotFound, text(u"default font '", u"Die Standard-Schriftart '") + defaultFont +
                                  text(u"' can't be found", u"' konnte nicht gefunden werden"));
    message = replacement;
    return getFontImpl(defaultFont, bold, italic, message);
}

int XFE_FontEnquireC::Impl::tryToLoadHostFont(const StringC& candidate, StringC& message)
{
    PDFlibAdapter& kit = scratch();
    const int handle = kit.load_font_no_except(candidate.view(), u"unicode", u"embedding=false");
    if (handle == -1) {
        const int error = kit.get_errnum();
        if (error != kKitFontNotFound && error != kKitFontNotFoundToo)
            message = StringC(kit.get_errmsg());
    }
    return handle;
}

void XFE_FontEnquireC::Impl::throwDesiredFontNotFoundException(const StringC& name, bool bold, bool italic)
{
    const StyleC& style = styleOf(bold, italic);
    if (language == 1)
        throw XFE_FontNotFoundException(kFontErrNotFound, StringC(u"Die Schriftart '") + name +
                                                              u"' konnte in der Auspraegung '" + style.german +
                                                              u"' nicht gefunden werden");
    throw XFE_FontNotFoundException(kFontErrNotFound, StringC(u"Cannot find font style '") + style.english +
                                                          u"' for font '" + name + u"'");
}
