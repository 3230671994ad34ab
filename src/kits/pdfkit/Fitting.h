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

// The fitting options read and checked, ready to place objects of any size.
struct FitOptions {
    double sx = 1, sy = 1;
    double box_w = 0, box_h = 0;
    bool meet = false, entire = false;
    double px = 0, py = 0; // read only when there is a box, as only then it counts
};

// Throws KitError kErrOptionValue for unusable option values.
FitOptions readFitOptions(const OptionList& options);
Placement fitPlacement(double width, double height, double x, double y, const FitOptions& fit);
Placement fitPlacement(double width, double height, double x, double y, const OptionList& options);

} // namespace pdfkit
