#pragma once
// The chart of a ui. The chart classes live with the charts, above the element classes, so a ui
// holds its chart through this box; the box's operations are defined with the chart
// (xfa/charts/XDesign_ChartWidget.cpp). A ui that never read a chart element holds none, which
// stands for a chart with every default: most fields show no chart and pay only for a pointer.
#include <memory>

class StringC;
class XML_Bit;
class ProtoPointerList;
class XDesign_Chart;

class XDesign_ChartWidget
{
  public:
    XDesign_ChartWidget() noexcept;
    // Copies are deep.
    XDesign_ChartWidget(const XDesign_ChartWidget& other);
    XDesign_ChartWidget& operator=(const XDesign_ChartWidget& other);
    ~XDesign_ChartWidget();

    // Reads `element` into the chart, made with its defaults first when there is none yet.
    void set(XML_Bit& element, ProtoPointerList& stack, const StringC& locale);
    // The chart read so far; null while no element was read.
    const XDesign_Chart* get() const { return chart_.get(); }

  private:
    std::unique_ptr<XDesign_Chart> chart_;
};
