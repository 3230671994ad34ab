#pragma once
// A font as text uses it: a font entry of the registry (by index), a size, a colour and the text
// decorations (underline, strike-through, overline; each off, single or double, over the whole run
// or under the words only). It answers measuring questions at its size, selects the font on an
// output file (loading it into the file once, with the file's embedding and subsetting) and draws
// the decoration lines. A value type, copied member by member.
#include "config/BasicColorC.h"
#include "core/StringC.h"

#include <string_view>

class PDFFileC;
class XFE_FontC;

class XFE_FontLinkC
{
  public:
    // Bits of flags.
    enum FlagE : int {
        OverlineWords = 0x001,
        LineThroughWords = 0x002,
        UnderlineWords = 0x004,
        OverlineOn = 0x008,
        OverlineDouble = 0x010,
        LineThroughOn = 0x020,
        LineThroughDouble = 0x040,
        UnderlineOn = 0x080,
        UnderlineDouble = 0x100,
    };

    // No font, size 0, no decoration; the colour keeps its value.
    void init();

    // Kind 0 off, 1 single, any other double; words only or over the whole run.
    void setOverline(int kind, bool wordsOnly);
    void setLineThrough(int kind, bool wordsOnly);
    void setUnderline(int kind, bool wordsOnly);
    void setBit(int bit, bool value);
    bool getOverline() const { return (flags & OverlineOn) != 0; }
    bool getOverline2() const { return (flags & OverlineDouble) != 0; }
    bool getOverlinePeriode() const { return (flags & OverlineWords) != 0; }
    bool getLineThrough() const { return (flags & LineThroughOn) != 0; }
    bool getLineThrough2() const { return (flags & LineThroughDouble) != 0; }
    bool getLineThroughPeriode() const { return (flags & LineThroughWords) != 0; }
    bool getUnderline() const { return (flags & UnderlineOn) != 0; }
    bool getUnderline2() const { return (flags & UnderlineDouble) != 0; }
    bool getUnderlinePeriode() const { return (flags & UnderlineWords) != 0; }
    // Some line is drawn under each word; some line is drawn under the whole run.
    bool hasWordLines() const;
    bool hasSpanLines() const;

    void SetID(int index) { fontIndex = index; }
    int GetID() const { return fontIndex; }
    void SetSize(float points) { size = points; }
    float GetSize() const { return size; }
    void SetColor(const BasicColorC& value) { color = value; }
    const BasicColorC& GetColor() const { return color; }

    // The entry's values; the font operations raise -17001 for a link without a valid font.
    StringC getTypeFace() const;
    bool getBold() const;
    bool getItalic() const;
    // In points at the link's size, or in units of the font size when unscaled.
    float getAscender(bool unscaled = false) const;
    float getDescender(bool unscaled = false) const;
    float getLineGap(bool unscaled = false) const;
    float getLeading(bool unscaled = false) const;
    bool isLeadingGreaterNull() const;
    float stringWidth(std::u16string_view text) const;

    // "subsetminsize=<n> ".
    static StringC OptionToDisableFontSubsettingIfOriginalFontFileLessThan_KB(int kilobytes);

    // Selects font, size and colour (fill and stroke) on the file; loads the font into the file at
    // its first use there. Raises the registration errors of the entry and -17100.
    void apply(PDFFileC& file) const;
    // Draws the decoration lines of one pass (the words pass draws the words-only lines) from x1
    // to x2 at the baseline y. An underline at a size below 0.0001 raises -12001.
    void applyAttributes(PDFFileC& file, float x1, float x2, float y, bool words) const;

    int flags = 0;
    int fontIndex = -1;
    float size = 0;
    BasicColorC color;

  private:
    XFE_FontC& font() const;
    int loadInto(PDFFileC& file, XFE_FontC& entry) const;
};
