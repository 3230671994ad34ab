// Font files through the kit: the bytes as a virtual file registered as a font program (TrueType,
// OpenType or Type 1), as AFM metrics and as PFM metrics, each loaded, measured and shown on a page
// of a document written in memory, with the font embedded as a subset, whole, and into a PDF/A-1
// file (bare CFF). A refused file is the kit's error; nothing else may escape.
#include "kits/pdfkit/Kit.h"
#include "kits/pdfkit/KitError.h"

#include <cstddef>
#include <cstdint>

namespace {

void useFont(const uint8_t* data, size_t size, const char16_t* registration, const char16_t* document,
             const char16_t* load_options)
{
    pdfkit::Kit kit;
    try {
        kit.create_pvf(u"pvf/fuzz/font", data, size, u"");
        kit.set_option(registration);
        kit.begin_document(u"", document);
        kit.begin_page_ext(200, 200, u"");
        const int font = kit.load_font(u"FuzzFont", u"unicode", load_options);
        if (font >= 0) {
            kit.stringwidth(u"Hello, wörld €", font, 12);
            kit.info_font(font, u"ascender", u"");
            kit.setfont(font, 12);
            kit.set_text_pos(10, 100);
            kit.show(u"Hello, wörld € \u0416\u4E2D");
        }
        kit.end_page_ext(u"");
        kit.end_document(u"");
    } catch (const pdfkit::KitError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char16_t* const outline = u"FontOutline={{FuzzFont}={pvf/fuzz/font}}";
    useFont(data, size, outline, u"", u"embedding=true subsetting=true subsetminsize=0 errorpolicy=return");
    useFont(data, size, outline, u"", u"embedding=true subsetting=false errorpolicy=return");
    useFont(data, size, outline, u"pdfa=PDF/A-1b:2005", u"embedding=true subsetminsize=0 errorpolicy=return");
    useFont(data, size, u"FontAFM={{FuzzFont}={pvf/fuzz/font}}", u"", u"embedding=false errorpolicy=return");
    useFont(data, size, u"FontPFM={{FuzzFont}={pvf/fuzz/font}}", u"", u"embedding=false errorpolicy=return");
    return 0;
}
