#pragma once
// A colour: its colour space, three integer components (red, green, blue 0-255; a gray level in
// the first), four decimal components (cyan, magenta, yellow, black in percent; L, a, b in the
// first three) and the name of an ICC profile or colour space, empty for a device colour. A
// default colour is RGB black without a name. Copies are member-wise.
#include "core/StringC.h"

enum ColorSpaceE {
    ColorSpaceRGB = 0,
    ColorSpaceCMYK,
    ColorSpaceLAB,
    ColorSpaceGray,
    ColorSpaceAuto,
    ColorSpaceLab = ColorSpaceLAB
};

class BasicColorC
{
  public:
    // Reads "RGB(r,g,b[,name])", "CMYK(c,m,y,k[,name])", "LAB(l,a,b)", "GRAY(g[,name])" (any case;
    // everything from the first ")" on is ignored) or the bare items. Without a prefix a given
    // space is taken as it is; ColorSpaceAuto judges by the items: 1 gray; 2 gray and name; 3 RGB;
    // 4 CMYK, or RGB and name when the fourth is not a number; 5 CMYK and name. Components are
    // reset first; a text that fits none of these leaves them 0 and the space unchanged.
    void set(const StringC& text, ColorSpaceE space);
    // Reads an HTML colour value: "#rrggbb", a functional form in lower case ("rgb(", "cmyk(",
    // "gray(", "lab(") or one of the sixteen HTML colour names in lower case. Any other text
    // changes nothing.
    void setFromHTMLAttribute(const StringC& text);
    // "rgb(r,g,b[,name])", "cmyk(c,m,y,k[,name])", "lab(l,a,b)" or "gray(g[,name])".
    StringC toString() const;

    ColorSpaceE space() const { return kind; }
    // The number of items the last set read (at most 4).
    int componentCount() const { return count_; }
    // The index-th component of the colour's space: red, green, blue (gray: the level) as
    // numbers, or the decimal components.
    double component(int index) const;
    // The text the last set read.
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
    void setRGB(int r, int g, int b);

    int count_ = 0;
    StringC text_;
};
