// Text output: the font and size of the graphics state, the text position, and show, which
// writes one text object per call and moves the text position to the end of the text. Text
// is written with the codes of its font (glyph ids or 8-bit codes); what the document uses of
// each font is gathered here for the font objects written at its end.
#include "kits/pdfkit/Kit.h"

#include "kits/pdfkit/KitImpl.h"
#include "kits/pdfkit/KitText.h"
#include "kits/pdfkit/fonts/FontState.h"

#include <cmath>
#include <cstdio>

namespace pdfkit {

namespace {

void appendCode(std::string& hex, unsigned code, bool two_bytes)
{
    // As "%04X" / "%02X": upper-case digits, at least four or two of them.
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char text[8];
    int count = 0;
    do {
        text[count++] = kDigits[code & 0xF];
        code >>= 4;
    } while (code != 0);
    for (const int least = two_bytes ? 4 : 2; count < least;)
        text[count++] = '0';
    while (count > 0)
        hex += text[--count];
}

} // namespace

void Kit::setfont(int font, double fontsize)
{
    impl_->run(u"setfont", [&] {
        Context& ctx = impl_->contentOutsidePath();
        if (font < 0 || static_cast<size_t>(font) >= impl_->fonts().loaded.size()) {
            throw KitError(kErrBadHandle, "Font handle " + std::to_string(font) + " is not valid");
        }
        if (!std::isfinite(fontsize) || fontsize == 0) {
            throw KitError(kErrBadParameter, "Font size must be a number other than 0");
        }
        ctx.gs.font = font;
        ctx.gs.font_size = fontsize;
    });
}

void Kit::set_text_pos(double x, double y)
{
    impl_->run(u"set_text_pos", [&] {
        Context& ctx = impl_->contentOutsidePath();
        if (!std::isfinite(x) || !std::isfinite(y)) {
            throw KitError(kErrBadParameter, "Text position must be finite");
        }
        ctx.text_pos = Point{x, y};
    });
}

void Kit::show(std::u16string_view text)
{
    int missing = 0;
    impl_->run(u"show", [&] {
        Context& ctx = impl_->contentOutsidePath();
        if (ctx.gs.font < 0) {
            scopeError("No font set (setfont) before show");
        }
        fonts::FontState& state = impl_->fonts();
        const fonts::LoadedFont& font = *state.loaded[static_cast<size_t>(ctx.gs.font)];
        if (state.must_embed && !font.embed) {
            // Loaded before the document claimed a standard, so loaded without its outlines.
            throw KitError(kErrStandard, "Font '" + font.name + "' is not embedded, but the document's standards "
                                         "need every font embedded");
        }
        fonts::FontUse& use = state.used[ctx.gs.font];
        if (use.object == 0) {
            use.object = impl_->document().out.allocate();
        }
        std::string hex;
        double width = 0;
        for (const char32_t c : fonts::codePointsOf(text)) {
            const auto mapped = font.map(c);
            if (!mapped) {
                ++missing;
                continue;
            }
            appendCode(hex, mapped->code, font.cid);
            use.codes.emplace(mapped->code, c);
            width += font.width(*mapped);
        }
        const std::string name = "F" + std::to_string(use.object);
        ctx.resources.font[name] = use.object;
        // Text outside every structure item of a tagged document is a paragraph of its own.
        const int own_item = impl_->outsideStructure(ctx) ? impl_->beginItem(u"P") : -1;
        ctx.ops += "BT\n/" + name + " " + formatNumber(ctx.gs.font_size) + " Tf\n" + formatNumber(ctx.text_pos.x) +
                   " " + formatNumber(ctx.text_pos.y) + " Td\n<" + hex + "> Tj\nET\n";
        impl_->endItem(own_item);
        ctx.text_pos.x += width * ctx.gs.font_size / 1000.0;
    });
    if (missing > 0) {
        // A warning, not an error: the text is shown without the characters the font lacks.
        impl_->errnum = fonts::kWarnGlyphMissing;
        impl_->errmsg = fromUtf8(std::to_string(missing) + " character(s) of the text cannot be shown with this font");
        impl_->apiname = u"show";
    }
}

} // namespace pdfkit
