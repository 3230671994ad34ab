#pragma once
// Rectangles of charts painted with a template fill and outlined with a template edge: the plot area,
// the bars and the legend's squares.
class PDFFileC;
class XDesign_Fill;
class XDesign_Edge;

// Fills the rectangle (x, y, w, h) with `fill` while the fill is visible and of a kind; hatching and
// stipples drawn as a pattern first get the fill's own colour underneath.
void paintChartBox(PDFFileC& pdf, const XDesign_Fill& fill, float x, float y, float w, float h);
// Strokes the rectangle with `edge` while the edge is visible and of a thickness.
void outlineChartBox(PDFFileC& pdf, const XDesign_Edge& edge, float x, float y, float w, float h);
// Whether `edge` draws a line: visible and of a thickness.
bool drawsChartLine(const XDesign_Edge& edge);
