#pragma once
// The fill and stroke colour in effect in the kit for one drawing context (a page or a
// template), so that a colour reaches the kit only when it changes. Before the decision a colour
// is mapped through the file's PDF profile (colour replacements, default ICC profiles) and
// clamped to its space's range; it is then sent in its device space or an ICC-based one.
#include "config/BasicColorC.h"

class PDFFileC;
class PDFProfileC;
class PDFlibAdapter;

enum FillStrokeTypeE : int { FST_FILL = 0, FST_STROKE = 1, FST_FILLSTROKE = 2 };

class PDFFileColorC : public BasicColorC
{
  public:
    PDFFileColorC() = default;
    PDFFileColorC(const PDFFileColorC& other) = default;
    explicit PDFFileColorC(const BasicColorC& color) : BasicColorC(color), undefined(false) {}
    // Copies the colour; the copy is a known colour.
    PDFFileColorC& operator=(const PDFFileColorC& other);
    PDFFileColorC& operator=(const BasicColorC& color);

    // Black RGB without a name, undefined.
    void init();
    void convertByProfile(const PDFProfileC& profile);
    // Components within the range of the colour's space.
    void clamp();
    // Same space, same profile name, the same components (integers exactly, decimals within 0.001).
    bool sameColorAs(const BasicColorC& other) const;

    // The kit's colour state is unknown: the next colour must be sent.
    bool undefined = true;
};

class PDFFileColorsC
{
  public:
    void init();
    // Type 0 the fill colour, 1 the stroke colour, 2 both; another value changes nothing.
    void undefine_color(int type);
    // Maps and clamps the colour in place, then sends it unless the slot of the type holds it.
    void set_color(PDFlibAdapter& adapter, PDFFileColorC& color, PDFFileC& file, FillStrokeTypeE type);
    // The same for a colour as the caller gave it, mapped in a working copy. The colour the slot was
    // last decided on, given again, is left at once: mapping it would give the colour the slot holds.
    void set_color(PDFFileC& file, const BasicColorC& given, FillStrokeTypeE type);

    PDFFileColorC stroke;
    PDFFileColorC fill;

  private:
    // A colour as a caller gave it, before mapping and clamping.
    struct GivenColorC
    {
        BasicColorC color;
        bool known = false;
    };

    bool decidedOn(const BasicColorC& given, FillStrokeTypeE type) const;
    void forgetGiven(FillStrokeTypeE type);
    void send(PDFlibAdapter& adapter, const PDFFileColorC& color, PDFFileC& file, FillStrokeTypeE type);

    // What each slot was last decided on, so that a page of lines in one colour maps it once. It
    // counts while the slot is defined; set_color forgets it before it changes the slot.
    GivenColorC stroke_given;
    GivenColorC fill_given;
    // Where a colour as given is mapped: it keeps the buffers of its texts from call to call
    // instead of allocating them each time.
    PDFFileColorC working;
};
