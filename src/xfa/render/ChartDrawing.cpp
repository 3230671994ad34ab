// The chart of a chart field: the field's value must be a chart table, and the chart's type chooses
// the renderer. Types without a renderer draw nothing.
#include "xfa/charts/ChartTableC.h"
#include "xfa/charts/XDesign_Chart.h"
#include "xfa/elements/XDesign_UI.h"
#include "xfa/template/XDesign_DrawField.h"

void XDesign_DrawField::applyChartField(PDFFileC& pdf, XDesign_Place& box, StringC& value,
                                        const XDesign_Point& origin)
{
    ChartTableC table;
    if (!table.fromString(value))
        return;
    const XDesign_Chart* chart = ui ? ui->chart.get() : nullptr;
    StringC unit;
    switch (chart != nullptr ? chart->type : XDesign_ChartTypeNone) {
    case XDesign_ChartTypeHorizontalBar:
        applyChartHorizontalBar(pdf, box, value, origin, unit);
        break;
    case XDesign_ChartTypeVerticalBar:
        applyChartVerticalBar(pdf, box, value, origin, unit);
        break;
    case XDesign_ChartTypeVerticalStaple:
        applyChartVerticalStaple(pdf, box, value, origin, unit);
        break;
    case XDesign_ChartTypeCircle:
        applyChartCircle(pdf, box, value, origin, unit);
        break;
    case XDesign_ChartTypeCircle3D:
        applyChartCircle3D(pdf, box, value, origin, unit);
        break;
    default:
        // Horizontal stapled bars, lines and areas have no renderer: the field stays empty.
        break;
    }
}
