#pragma once
// A colour as written in the control files: its colour space and up to four components.
#include "core/StringC.h"

enum ColorSpaceE { ColorSpaceRGB = 0, ColorSpaceCMYK, ColorSpaceLAB, ColorSpaceGray, ColorSpaceAuto };

class BasicColorC
{
  public:
    // Reads "RGB(r,g,b)", "CMYK(c,m,y,k)", "LAB(l,a,b)", "GRAY(g)" (any case) or the bare
    // components. With ColorSpaceAuto the space follows the prefix, else the number of components
    // (1 gray, 3 RGB, 4 CMYK); a given space is kept whatever the text says.
    void set(const StringC& text, ColorSpaceE space);
    ColorSpaceE space() const { return space_; }
    int componentCount() const { return count_; }
    double component(int index) const { return components_[index]; }
    const StringC& text() const { return text_; }

  private:
    ColorSpaceE space_ = ColorSpaceGray;
    int count_ = 0;
    double components_[4] = {0, 0, 0, 0};
    StringC text_;
};
