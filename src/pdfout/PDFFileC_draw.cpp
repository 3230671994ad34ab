// The drawing entry points of an open output file: colours, line width, cap and dash pattern through the
// state of the current target (page or template), templates, the current font, text and debug frames.
#include "config/PDFProfileC.h"
#include "core/EventLogC.h"
#include "pdfout/PDFFileC.h"

#include "pdfout/PDFFileColorsC.h"
#include "pdfout/PDFLabelFonts.h"
#include "pdfout/PDFlibAdapter.h"

#include <string>

void PDFFileC::set_color(const BasicColorC& color, int type)
{
    currentState().colors.set_color(*this, color, static_cast<FillStrokeTypeE>(type));
}

// The overload for a template colour is defined with XDesign_Color, in the template layer above.

void PDFFileC::undefine_color(int type) { currentState().colors.undefine_color(type); }

void PDFFileC::setlinewidth(float width) { currentState().setlinewidth(getAdapter(), width); }

void PDFFileC::setlinecap(int cap) { currentState().setlinecap(getAdapter(), cap); }

void PDFFileC::setdasharray(const float* lengths, int count)
{
    currentState().setdasharray(getAdapter(), lengths, count);
}

int PDFFileC::begin_template(double width, double height)
{
    const int handle = getAdapter().begin_template_ext(width, height, u"");
    on_page = false;
    template_state.init();
    graphic_states.forgetTemplateState();
    return handle;
}

void PDFFileC::end_template()
{
    getAdapter().end_template_ext(0, 0);
    on_page = true;
    graphic_states.forgetTemplateState();
}

void PDFFileC::setfont(int font, float size)
{
    PDFlibAdapter& kit = getAdapter();
    kit.setfont(font, size);
    current_font = font;
    symbol_font = kit.info_font(font, u"symbolfont", u"") > 0.5;
}

int PDFFileC::showText(const StringC& text)
{
    PDFlibAdapter& kit = getAdapter();
    if (symbol_font) {
        // The run keeps one buffer for the mapped text.
        static thread_local std::u16string mapped;
        mapped.assign(text.view());
        for (char16_t& c : mapped) {
            if (c < 0x21 || c > 0xFF)
                continue;
            static constexpr char16_t kHex[] = u"0123456789ABCDEF";
            const char16_t option[] = {u'c', u'o', u'd', u'e', u'=', u'0', u'x', kHex[c >> 4], kHex[c & 15], 0};
            c = static_cast<char16_t>(kit.info_font(current_font, u"unicode", option));
        }
        kit.show(mapped);
    } else {
        kit.show(text.view());
    }
    const int errnum = kit.get_errnum();
    if (errnum >= 1) {
        const StringC message(kit.get_errmsg().c_str());
        SysLog.WarnNotRepeat(StringC(u"PDFlib Warning: [%1%]: %2%"), StringC(errnum, 10), message, StringC(),
                             StringC());
    }
    return 0;
}

PDFLabelFontsI::~PDFLabelFontsI() = default;

// Constant-initialised, so the font registry may install itself from any static initialiser.
PDFLabelFontsI* pGlPDFLabelFonts = nullptr;

namespace
{
// The label font of debug frames: a standard font, or where fonts must be embedded a host font,
// else the first usable fonts of the font ini file; -1 when none loads.
int debugLabelFont(PDFlibAdapter& kit, const PDFProfileC* profile)
{
    if (profile == nullptr || !profile->MustEmbedFonts())
        return kit.load_font_no_except(u"Courier", u"host", u"readkerning=false");
    constexpr char16_t kEmbedded[] = u"embedding=true subsetting=true readkerning=false initialsubset={U+0020-U+00FF}";
    int font = kit.load_font_no_except(u"Tahoma", u"host", kEmbedded);
    PDFLabelFontsI* fonts = pGlPDFLabelFonts;
    for (int i = 0; fonts != nullptr && font == -1 && i < 2 && i < fonts->GetFontCount(); ++i) {
        if (i == 0 && fonts->GetFontName(i) == StringC(u"Dingbats"))
            continue;
        const StringC pdfName = fonts->AnnounceFont(i, kit);
        font = kit.load_font_no_except(pdfName.view(), u"host", kEmbedded);
    }
    return font;
}
} // namespace

void PDFFileC::drawDebugInformations(float x, float y, float width, float height, float red, float green,
                                     float blue, const StringC& label)
{
    PDFlibAdapter& kit = getAdapter();
    kit.save();
    kit.setcolor(u"fillstroke", u"rgb", red, green, blue, 0);
    kit.setlinewidth(0.01);
    kit.rect(x, y, width, height);
    kit.stroke();
    const int font = debugLabelFont(kit, profile);
    if (font == -1) {
        SysLog.Error2NotRepeat(StringC(u"unable to find a font for debugging"),
                             StringC(u"Es konnte kein Font zum Debug gefunden werden"), StringC(), StringC(), StringC(),
                             StringC());
        kit.restore();
        return;
    }
    setfont(font, 1.0f);
    kit.set_text_pos(x + 0.2, y + height - 1.0);
    showText(label);
    kit.restore();
}
