/*
 * Owns at most one chart, built on the first read, and copies it deeply, so that two widgets never
 * share one.
 */
#include "xfa/elements/XDesign_ChartWidget.h"

#include "xfa/charts/XDesign_Chart.h"

XDesign_ChartWidget::XDesign_ChartWidget() noexcept = default;

XDesign_ChartWidget::XDesign_ChartWidget(const XDesign_ChartWidget& other)
    : chart_(other.chart_ ? std::make_unique<XDesign_Chart>(*other.chart_) : nullptr)
{
}

XDesign_ChartWidget& XDesign_ChartWidget::operator=(const XDesign_ChartWidget& other)
{
    if (this != &other)
        chart_ = other.chart_ ? std::make_unique<XDesign_Chart>(*other.chart_) : nullptr;
    return *this;
}

// Defined here, where XDesign_Chart is a complete type, as deleting it requires.
XDesign_ChartWidget::~XDesign_ChartWidget() = default;

void XDesign_ChartWidget::set(XML_Bit& element, ProtoPointerList& stack, const StringC& locale)
{
    // A second read goes over the chart already there.
    if (!chart_)
        chart_ = std::make_unique<XDesign_Chart>();
    chart_->set(element, stack, locale);
}
