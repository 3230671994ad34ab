#pragma once
// One axis of a chart while it is drawn: its calibration and the room its labels take. Labels left
// of the plot keep the widest label's width in the label area, labels below it the label height;
// the overhangs are how far the first and the last label reach beyond the first and the last tick.
#include "xfa/charts/AxisCalibrationC.h"
#include "xfa/template/XDesign_Place.h"

class AxisDrawC
{
  public:
    XDesign_Place labelArea;
    AxisCalibrationC calibration;
    float firstOverhang = 0;
    float lastOverhang = 0;
};
