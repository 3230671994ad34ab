#pragma once
// Small caches that keep an output PDF from repeating kit calls and kit objects: the line state of
// a drawing context (line width, line cap, dash pattern and the colours), the extended graphic states used
// for opacity, created once per document and reused on every page, and the URI actions of the links.
#include "core/ListT.h"
#include "core/StringC.h"
#include "pdfout/PDFFileColorsC.h"

class PDFFileC;
class PDFlibAdapter;

class PDFFileStateC
{
  public:
    // Width and cap not yet set, both colours undefined.
    void init();
    // A changed width is remembered; only a width above kSmallestLineWidth reaches the kit.
    void setlinewidth(PDFlibAdapter& adapter, float width);
    // 0 butt, 1 round, 2 projecting; another value is remembered and sends nothing.
    void setlinecap(PDFlibAdapter& adapter, int cap);
    // Dash and gap lengths, at most kMostDashes of them; none switches dashing off. The kit hears
    // the pattern as a text of the numbers, only when it changes: a page of dashed lines would
    // otherwise send and write the same pattern for every line.
    void setdasharray(PDFlibAdapter& adapter, const float* lengths, int count);

    // Widths at or below this are remembered without reaching the kit, which keeps its width.
    static constexpr float kSmallestLineWidth = 0.0001f;

    static constexpr int kMostDashes = 6;

    float line_width = -1.0f;
    int line_cap = -1;
    int dash_count = -1; // -1 while not set
    float dashes[kMostDashes] = {};
    PDFFileColorsC colors;
};

// A kit font handle; -1 while no font is loaded.
class PDFFontReferenzC
{
  public:
    int handle = -1;
};

class PDFGStateC
{
  public:
    enum blendmodeE {
        None = 0,
        Color,
        ColorDodge,
        ColorBurn,
        Darken,
        Difference,
        Exclusion,
        HardLight,
        Hue,
        Lighten,
        Luminosity,
        Multiply,
        Normal,
        Overlay,
        Saturation,
        Screen,
        SoftLight
    };
    static const char16_t* blendModeName(blendmodeE mode);

    // Equal opacities, stroke adjustment and blend mode; the handle is not compared.
    bool operator==(const PDFGStateC& other) const;
    // The kit option list of the state, as far as the file's PDF standard and version allow.
    StringC getAsString(const PDFFileC& file) const;
    // Creates the kit graphic state and keeps its handle.
    void create(PDFFileC& file);
    // Makes the state current in the kit; a state without handle sets nothing.
    void set(PDFFileC& file) const;

    bool strokeAdjust = false;
    blendmodeE blendMode = Normal;
    float opacityFill = 1.0f;
    float opacityStroke = 1.0f;
    int handle = -1;
};

class PDFGStateListC : public ListT<PDFGStateC>
{
  public:
    PDFGStateListC() : ListT<PDFGStateC>(4) {}

    // The index of a state of that fill opacity, made when missing; -1 when opaque drawing needs
    // no state because none is in effect in the context (page true, template false).
    int findOrCreate(PDFFileC& file, float opacity, bool page);
    // Makes the state at the index current for the context unless it is already.
    void set(PDFFileC& file, int index, bool page);
    // The page or template ended: no state is known to be in effect in it any more.
    void forgetPageState() { page_index = -1; }
    void forgetTemplateState() { template_index = -1; }

    int page_index = -1;
    int template_index = -1;
};

class PDFLinkActionC
{
  public:
    StringC url;
    int handle = -1;
};

class PDFLinkActionsC : public ListT<PDFLinkActionC>
{
  public:
    // The action handle for the URL, created once per document.
    int findOrCreateID(const StringC& url, PDFlibAdapter& adapter);
};
