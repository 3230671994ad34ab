#pragma once
// The value labels of bar charts: a label's text from the bar's row name, column name and value,
// and where it goes in, beside or away from its bar. The vertical chart places labels along y and
// aligns them along x, never cutting them; the horizontal chart places them along x and shortens a
// text with an ellipsis to the room it gets.
#include "core/StringC.h"

#include <functional>

class PDFFileC;
class ILocale;
class XDesign_ChartLabel;

// One bar in the coordinates of its plot rectangle.
struct ChartBar
{
    // Vertical chart: the bar's x and width; horizontal chart: its y and thickness.
    float across = 0;
    float thickness = 0;
    // The zero line: its height above the plot's bottom, or its distance right of the plot's left.
    float zero = 0;
    // Signed: below or left of the zero line when negative.
    float length = 0;
    // The plot's height (vertical) or width (horizontal), and its bottom y or left x.
    float plotLength = 0;
    float plotOrigin = 0;
    // Vertical chart: how far left of the bar its label may start; a stacked chart lets it reach
    // into the half gap before the bar.
    float alignmentFloor = 0;
};

// What a bar's label may show.
struct ChartBarValue
{
    StringC rowName;
    StringC columnName;
    long double value = 0;
    StringC unit;
};

// The measures of a label text in its font: a blank's width, the text's width, the font height of
// the line and the font's descender and ascender.
struct ChartLabelMeasures
{
    float blank = 0;
    float text = 0;
    float height = 0;
    float descent = 0;
    float ascent = 0;
};

namespace chart_bar_labels {

// The label text, empty when the label shows none of row name, column name and value. The value is
// written through the label's own picture, else `labelPicture`.
StringC composeText(const XDesign_ChartLabel& label, const ChartBarValue& bar, const ILocale& locale,
                    const StringC& labelPicture);

// Vertical chart: the label's height above the plot's bottom, and its offset from the bar's left.
float verticalOffset(int placement, const ChartBar& bar, const ChartLabelMeasures& m);
float alignmentOffset(int barTextAlign, const ChartBar& bar, const ChartLabelMeasures& m);

// Horizontal chart: the label's distance right of the plot's left. `cutTo` shortens the text to a
// width and returns the text's new width.
float horizontalOffset(int placement, int barTextAlign, const ChartBar& bar, const ChartLabelMeasures& m,
                       const std::function<float(float)>& cutTo);

} // namespace chart_bar_labels

// Composes the label of one bar and draws it where its placement puts it; nothing for a label
// without text, or for a bar of (almost) no length when the label suppresses zeros.
void drawChartBarLabel(PDFFileC& pdf, XDesign_ChartLabel& label, const ChartBarValue& value,
                       const ChartBar& bar, bool horizontal, const ILocale& locale,
                       const StringC& labelPicture);
