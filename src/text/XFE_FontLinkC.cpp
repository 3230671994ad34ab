// A font in use: its decorations, its measures at its size, and its output on a PDF file (the
// font loaded once per file, its decoration lines).
#include "text/XFE_FontLinkC.h"

#include "config/PDFSettingsC.h"
#include "core/EventLogExceptionC.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "text/PDFFontIndexC.h"
#include "text/XFE_FontC.h"
#include "text/XFE_FontEnquireC.h"

namespace {

// The kit's error number of a font whose licence forbids embedding.
constexpr int kKitEmbeddingForbidden = 2568;
// Below this size (points) an underline has no height to be placed at.
constexpr float kSmallestUnderlineSize = 0.0001f;
// Line widths of the decorations, as fractions of the font size: single lines and each line of a
// double line.
constexpr float kSingleLineWidthDivisor = 30.0f;
constexpr float kDoubleLineWidthDivisor = 40.0f;

// The bits of one decoration line.
struct LineBitsC
{
    // Set for a single and for a double line alike, so this bit alone tells whether the line is
    // drawn.
    int on;
    // Set only together with the on bit by setLine; it picks the two-line form.
    int twice;
    int words;
};
constexpr LineBitsC kOverline{XFE_FontLinkC::OverlineOn, XFE_FontLinkC::OverlineDouble, XFE_FontLinkC::OverlineWords};
constexpr LineBitsC kLineThrough{XFE_FontLinkC::LineThroughOn, XFE_FontLinkC::LineThroughDouble,
                                 XFE_FontLinkC::LineThroughWords};
constexpr LineBitsC kUnderline{XFE_FontLinkC::UnderlineOn, XFE_FontLinkC::UnderlineDouble,
                               XFE_FontLinkC::UnderlineWords};

// Clears the line's three bits before setting new ones, so nothing of an earlier kind survives and
// the other two lines stay untouched. A double underline for words only gives 0x080 | 0x100 |
// 0x004 = 0x184. Kind 0 with wordsOnly leaves just the words bit, which draws nothing, because the
// queries and applyAttributes test the on bit first.
void setLine(int& flags, const LineBitsC& line, int kind, bool wordsOnly)
{
    flags &= ~(line.on | line.twice | line.words);
    if (kind == 1)
        flags |= line.on;
    else if (kind != 0)
        flags |= line.on | line.twice;
    if (wordsOnly)
        flags |= line.words;
}

bool onWithWords(int flags, const LineBitsC& line) { return (flags & line.on) && (flags & line.words); }
bool onWithoutWords(int flags, const LineBitsC& line) { return (flags & line.on) && !(flags & line.words); }

// One decoration line from x1 to x2 at the height, in the stroke colour.
void drawLine(PDFFileC& file, float width, float x1, float x2, float height)
{
    PDFlibAdapter& kit = file.getAdapter();
    // The width is set before moveto: between the start of a path and its stroke, PDF allows no
    // change of the graphics state.
    file.setlinewidth(width);
    kit.moveto(x1, height);
    kit.lineto(x2, height);
    kit.stroke();
}

} // namespace

void XFE_FontLinkC::init()
{
    flags = 0;
    fontIndex = -1;
    size = 0;
}

void XFE_FontLinkC::setOverline(int kind, bool wordsOnly) { setLine(flags, kOverline, kind, wordsOnly); }
void XFE_FontLinkC::setLineThrough(int kind, bool wordsOnly) { setLine(flags, kLineThrough, kind, wordsOnly); }
void XFE_FontLinkC::setUnderline(int kind, bool wordsOnly) { setLine(flags, kUnderline, kind, wordsOnly); }

// Takes a bit position, not a FlagE mask: position 7 is 1 << 7 = 0x080, UnderlineOn. Other bits
// are left alone, so a caller who wants a double line has to set the on bit as well.
void XFE_FontLinkC::setBit(int bit, bool value)
{
    if (value)
        flags |= 1 << bit;
    else
        flags &= ~(1 << bit);
}

bool XFE_FontLinkC::hasWordLines() const
{
    return onWithWords(flags, kUnderline) || onWithWords(flags, kLineThrough) || onWithWords(flags, kOverline);
}

bool XFE_FontLinkC::hasSpanLines() const
{
    return onWithoutWords(flags, kUnderline) || onWithoutWords(flags, kLineThrough) ||
           onWithoutWords(flags, kOverline);
}

// Looks the entry up by index at every call. The reference is to the registry's entry, not to a
// copy, so the change loadInto makes to pdfName is seen by other links with the same index.
XFE_FontC& XFE_FontLinkC::font() const { return FontEnquire.GetFontByIndex(fontIndex); }

StringC XFE_FontLinkC::getTypeFace() const { return font().name; }
bool XFE_FontLinkC::getBold() const { return font().bold; }
bool XFE_FontLinkC::getItalic() const { return font().italic; }

// The entry holds the measure for size 1: a value of 0.75 at size 12 gives 9 points.
float XFE_FontLinkC::getAscender(bool unscaled) const
{
    return unscaled ? font().getAscender() : font().getAscender() * size;
}

float XFE_FontLinkC::getDescender(bool unscaled) const
{
    return unscaled ? font().getDescender() : font().getDescender() * size;
}

float XFE_FontLinkC::getLineGap(bool unscaled) const
{
    return unscaled ? font().getLineGap() : font().getLineGap() * size;
}

float XFE_FontLinkC::getLeading(bool unscaled) const
{
    return unscaled ? font().getLeading() : font().getLeading() * size;
}

// Tests the entry's own value, so the answer doesn't depend on the link's size.
bool XFE_FontLinkC::isLeadingGreaterNull() const { return font().getLeading() > 0; }

float XFE_FontLinkC::stringWidth(std::u16string_view text) const { return font().stringWidth(text, size); }

StringC XFE_FontLinkC::OptionToDisableFontSubsettingIfOriginalFontFileLessThan_KB(int kilobytes)
{
    // The trailing blank lets the next option be appended directly; 100 gives "subsetminsize=100
    // ".
    return StringC(u"subsetminsize=") + StringC(kilobytes, 10) + u" ";
}

void XFE_FontLinkC::apply(PDFFileC& file) const
{
    XFE_FontC& entry = font();
    PDFFontIndexC& loaded = file.font_index.use<PDFFontIndexC>();
    // Handles belong to one output file and are kept there under the registry index; a negative
    // one means that the font hasn't been loaded into this file yet.
    int handle = loaded.getPDFlibID(fontIndex);
    if (handle < 0) {
        handle = loadInto(file, entry);
        // Reached only when loadInto returned. If it throws, no handle is stored and the next
        // apply tries to load again.
        loaded.setPDFlibID(fontIndex, handle);
    }
    // Runs on a cached handle too, since links that share a font can differ in size and colour.
    file.setfont(handle, size);
    file.set_color(color, FST_FILLSTROKE);
}

// The first use of the font in the file: register its files with the file's kit instance and load
// it with the embedding and subsetting of the file's profile (the application's settings where the
// profile sets none).
int XFE_FontLinkC::loadInto(PDFFileC& file, XFE_FontC& entry) const
{
    PDFlibAdapter& kit = file.getAdapter();
    // Must come before the load, which finds the font by the name made known here.
    entry.annonceFont(kit);
    const PDFFontPlacementC placement = GlPDFSettings.fontPlacement(file.profile, entry.name);
    // The option string grows by plain appending, so each piece has to end with a blank,
    // subsetOptions included.
    StringC options(placement.embed ? u"embedding=true " : u"embedding=false ");
    if (placement.subsetting)
        options += placement.subsetOptions;
    else
        options += u"subsetting=false ";
    options += u"readkerning=false ";
    const StringC& encoding = placement.encoding;

    int handle = kit.load_font_no_except(entry.pdfName.view(), encoding.view(), options.view());
    // The second attempt is made only for names that contain Courier; "Courier-Bold" is then tried
    // as "Courier New-Bold". If it succeeds, the new name stays in the shared entry; if it fails,
    // the former name is put back.
    if (handle == -1 && entry.pdfName.contains(u"Courier")) {
        // Hosts without the standard Courier often have Courier New under that name.
        const StringC former(entry.pdfName);
        entry.pdfName.replace_all(StringC(u"Courier"), StringC(u"Courier New"));
        handle = kit.load_font_no_except(entry.pdfName.view(), encoding.view(), options.view());
        if (handle == -1)
            entry.pdfName = former;
    }
    if (handle != -1)
        return handle;
    // Number and message are those of the last attempt, which after a Courier retry is the one
    // under the replaced name.
    if (kit.get_errnum() == kKitEmbeddingForbidden)
        throw EventLogExceptionC(-17100, u"couldn't embed font '%1%' due to licensing restrictions in the font file",
                                 u"Die Schriftart '%1%' kann nicht eingebettet werden - eine Lizenz-Einschraenkung "
                                 u"in der Datei untersagt dies",
                                 entry.name, StringC(), StringC(), StringC());
    // The kit gives a single text, so it serves as both the English and the German message.
    const StringC reason(kit.get_errmsg());
    throw EventLogExceptionC(-17100, reason, reason, StringC(), StringC(), StringC(), StringC());
}

// Callers make one call per pass, and the two passes split the lines between them: a line is drawn
// either with words true or with words false. In the examples below the size is 12, y is 100, the
// ascender a is 9 and the descender d is 2.4.
void XFE_FontLinkC::applyAttributes(PDFFileC& file, float x1, float x2, float y, bool words) const
{
    const auto belongs = [this, words](const LineBitsC& line) {
        return (flags & line.on) && ((flags & line.words) != 0) == words;
    };
    const bool underline = belongs(kUnderline);
    // Checked before the first drawLine, so a refused call leaves no lines behind. Only an
    // underline of the current pass counts.
    if (underline && size < kSmallestUnderlineSize)
        throw EventLogExceptionC(-12001, u"error in font attributes definition: wrong FontSize",
                                 u"Fehler in der Definition von Font Attributen: Falsche FontSize", StringC(), StringC(),
                                 StringC(), StringC());
    const XFE_FontC& entry = font();
    const float d = entry.getDescender() * size;
    const float a = entry.getAscender() * size;
    // At size 12 a single line is 0.4 wide and each line of a double one 0.3.
    const float single = size / kSingleLineWidthDivisor;
    const float twice = size / kDoubleLineWidthDivisor;
    if (underline) {
        if (flags & kUnderline.twice) {
            // The first line lies where a single underline would, at 98.8, the second a further
            // half descender down at 97.6.
            drawLine(file, twice, x1, x2, y - d / 2);
            drawLine(file, twice, x1, x2, y - d);
        } else {
            drawLine(file, single, x1, x2, y - d / 2);
        }
    }
    if (belongs(kOverline)) {
        if (flags & kOverline.twice) {
            // One font size above the descender line: 100 - 2.4 + 12 = 109.6. The second line is
            // half a descender lower, at 108.4.
            drawLine(file, twice, x1, x2, y - d + size);
            drawLine(file, twice, x1, x2, y - 1.5f * d + size);
        } else {
            drawLine(file, single, x1, x2, y - d + size);
        }
    }
    if (belongs(kLineThrough)) {
        if (flags & kLineThrough.twice) {
            // The pair lies half a descender to each side of the single line's height of 103, at
            // 104.2 and 101.8.
            drawLine(file, twice, x1, x2, y + a / 3 + d / 2);
            drawLine(file, twice, x1, x2, y + a / 3 - d / 2);
        } else {
            drawLine(file, single, x1, x2, y + a / 3);
        }
    }
}
