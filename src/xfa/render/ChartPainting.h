#pragma once
// Rectangles of charts painted with a template fill and outlined with a template edge: the plot area,
// the bars and the legend's squares.
#include "core/ListT.h"

class PDFFileC;
class XDesign_Fill;
class XDesign_Edge;
class XDesign_ChartSeries;
class XDesign_Place;
class XDesign_Point;

// Fills the rectangle (x, y, w, h) with `fill` while the fill is visible and of a kind; hatching and
// stipples drawn as a pattern first get the fill's own colour underneath.
void paintChartBox(PDFFileC& pdf, const XDesign_Fill& fill, float x, float y, float w, float h);
// Strokes the rectangle with `edge` while the edge is visible and of a thickness.
void outlineChartBox(PDFFileC& pdf, const XDesign_Edge& edge, float x, float y, float w, float h);
// Whether `edge` draws a line: visible and of a thickness.
bool drawsChartLine(const XDesign_Edge& edge);

// Columns beyond the chart's series take copies of its last series, or default series filled solid,
// each in the palette colour of its place in the list.
void completeChartSeries(ListT<XDesign_ChartSeries>& series, int columns);
// Puts the legend box beside or over the chart's area of `w` by `h` at `origin`, as its placement
// says.
void placeChartLegend(int placement, XDesign_Place& legendBox, const XDesign_Point& origin, float w, float h);
