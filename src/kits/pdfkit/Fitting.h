#pragma once
// Where the fitting operation puts an object of a given natural size: the options "scale",
// "boxsize", "fitmethod" (nofit, meet, entire) and "position" (percentages of the free room
// in the box, or "center").
#include "kits/pdfkit/OptionList.h"

namespace pdfkit {

struct Placement {
    double sx = 1, sy = 1; // scaling of the object's natural size
    double x = 0, y = 0;   // where its lower-left corner lands
};

// Throws KitError kErrOptionValue for unusable option values.
Placement fitPlacement(double width, double height, double x, double y, const OptionList& options);

} // namespace pdfkit
