#pragma once
// A colour: its colour space, three integer components (red, green, blue 0-255; a gray level in
// the first), four decimal components (cyan, magenta, yellow, black in percent; L, a, b in the
// first three) and the name of an ICC profile or colour space, empty for a device colour. A
// default colour is RGB black without a name.
#include "core/StringC.h"

enum ColorSpaceE { ColorSpaceRGB = 0, ColorSpaceCMYK, ColorSpaceLAB, ColorSpaceGray, ColorSpaceAuto };

class BasicColorC
{
  public:
    // Reads "RGB(r,g,b)", "CMYK(c,m,y,k)", "LAB(l,a,b)", "GRAY(g)" (any case) or the bare
    // components. With ColorSpaceAuto the space follows the prefix, else the number of components
    // (1 gray, 3 RGB, 4 CMYK); a given space is kept whatever the text says. The name is emptied.
    void set(const StringC& text, ColorSpaceE space);
    ColorSpaceE space() const { return kind; }
    int componentCount() const { return count_; }
    // The index-th component of the colour's space: red, green, blue (gray: the level) as
    // numbers, or the decimal components.
    double component(int index) const;
    const StringC& text() const { return text_; }

    int red = 0;
    int green = 0;
    int blue = 0;
    double component1 = 0;
    double component2 = 0;
    double component3 = 0;
    double component4 = 0;
    StringC name;
    ColorSpaceE kind = ColorSpaceRGB;

  private:
    int count_ = 0;
    StringC text_;
};
