#include "pdfin/TextLink.h"

#include <utility>

namespace pdfin {

TextLink::TextLink(double xMinA, double yMinA, double xMaxA, double yMaxA, std::string uriA)
    : xMin(xMinA), yMin(yMinA), xMax(xMaxA), yMax(yMaxA), uri(std::move(uriA))
{
}

} // namespace pdfin
