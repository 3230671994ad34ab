#pragma once
// The records of underline candidates and URI link areas that a page collects when asked to
// (device space, points from the top-left corner, y down). The page owns both kinds.
#include <string>

namespace pdfin {

class TextUnderlineSeg
{
  public:
    TextUnderlineSeg(double x0A, double y0A, double x1A, double y1A, bool horizA)
        : x0(x0A), y0(y0A), x1(x1A), y1(y1A), horiz(horizA ? 1 : 0)
    {
    }

    double x0, y0, x1, y1;
    // A horizontal segment; otherwise a vertical one.
    int horiz;
};

class TextLink
{
  public:
    TextLink(double xMinA, double yMinA, double xMaxA, double yMaxA, std::string uriA);

    double xMin, yMin, xMax, yMax;
    std::string uri;
};

} // namespace pdfin
