#pragma once
// The run's start point as the Calc language reads it (STARTPOINTS). The application knows when the
// run started and whether the start time was given on the command line; it installs its source at
// start-up. Until then the start point is the first moment it was asked for.
class DateTimeC;

using CalcStartPointSource = DateTimeC (*)();

// The run's start point.
DateTimeC CalcStartPoint();
// Installs the source of the start point and returns the one it replaces (null: the first use).
CalcStartPointSource setCalcStartPointSource(CalcStartPointSource source);
