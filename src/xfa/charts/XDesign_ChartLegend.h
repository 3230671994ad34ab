#pragma once
// The "legend" element of a chart: a box beside the graph with one line per series, a square in the
// series' fill and edge and the series' name. The chart renderers size it with `calculate` before
// they lay out the graph and draw it with `apply`; both work on the template's boxes and so are
// defined with the rendering (xfa/render/XDesign_ChartLegendDrawing.cpp).
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/charts/XDesign_ChartSeries.h"
#include "xfa/elements/XDesign_Border.h"
#include "xfa/elements/XDesign_Font.h"

class XML_Bit;
class ProtoPointerList;
class XDesign_Place;
class PDFFileC;

class XDesign_ChartLegend
{
  public:
    // Where the renderers put the legend box in the chart area.
    enum PlacementT : int {
        PlacementLeft = 0,
        PlacementTop = 1,
        PlacementRight = 2,
        PlacementBottom = 3,
        PlacementCorner = 4,
    };
    // The symbol in front of each name: a square per series, or none for any other value.
    enum SymbolT : int {
        SymbolNone = 0,
        SymbolSquare = 1,
    };

    XDesign_ChartLegend() { init(); }
    // A prototype legend: read with a default font, as no chart hands one down.
    XDesign_ChartLegend(XML_Bit& element, ProtoPointerList& stack, const StringC& locale);

    // Spacing, placement and presence to their defaults; the border visible and filled solid white.
    void init();
    // `locale` is the chart's locale name, taken when the element names none; `inherited` the
    // chart's font, which replaces any font a prototype brought before the element's own "font"
    // children change it.
    void set(XML_Bit& element, ProtoPointerList& stack, const StringC& locale, XDesign_Font& inherited);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    // Adds the legend's size for `names` to the width and height of `box` (its position is left
    // alone), cut to `outer`, and sets `spacing` between legend and graph. A hidden legend measures
    // nothing. Without `fit` the legend takes the whole outer box.
    void calculate(XDesign_Place& outer, XDesign_Place& box, ListT<StringC>& names, SymbolT symbol,
                   float& spacing, bool fit);
    // Draws a visible legend into `box`: its border, then per name a square in the fill and edge
    // of the series at the same position (with `symbol` square) and the name, shortened with an
    // ellipsis to the text column. Lines that no longer fit below each other are left out; a box
    // narrower than four widths of "#" gets only its border.
    void apply(PDFFileC& pdf, XDesign_Place& box, ListT<StringC>& names, XDesign_ChartSeriesList& series,
               SymbolT symbol);

    StringC id;
    // The decimal separator of the legend's locale; 0 until an element was read.
    char16_t decimalSymbol = 0;
    StringC locale;
    XDesign_Font font;
    XDesign_Border border;
    // Points between legend and graph; below 0.001 the width of "#" in the legend font is used.
    float space = 0;
    int placement = PlacementRight;
    int presence = 0;
};
