#pragma once
// Measuring a design sub-form before any page is written: how large it becomes with a set of
// fields, and how many lines its texts wrap into at a width. Both run the sub-form drawing in
// simulation on a PDF file of their own, so that measuring and drawing share one layout and agree
// to the point. The measuring files are never opened; each is made on first use and kept to the
// end of the run. A failure of a measuring run ends the run.
#include "core/ListT.h"

#include <exception>

class BVFieldList;
class FieldContentAssociationListC;
class TP_ResourceResultC;
class XDesign_PageSubform;
class XDesign_Point;

// The extent (width, height) of the sub-form measured in a growable box at (0, 0) with `room`
// (available width and height) beside its own position; `ownFields` are searched before
// `pageFields`.
XDesign_Point getDimension(XDesign_PageSubform& subform, BVFieldList& pageFields, BVFieldList& ownFields,
                           const XDesign_Point& room, ListT<TP_ResourceResultC>& results);
// Lays the sub-form out with unlimited height, so that its texts wrap by the width of `room`
// only, and records each text field's laid-out paragraphs in `content` (one entry per field name,
// keeping the one with more lines). The largest number of printable lines of any recorded field,
// 0 when there is none. The sub-form's own height and height limit are the same afterwards.
int getWrapedContent(XDesign_PageSubform& subform, BVFieldList& pageFields, BVFieldList& ownFields,
                     const XDesign_Point& room, ListT<TP_ResourceResultC>& results,
                     FieldContentAssociationListC& content);

// Ends the run for the failure `error` of a measuring run: kit errors with -9001 (the wrapping
// run has its own message), font and event-log exceptions with their number and message,
// anything else with -1.
[[noreturn]] void exitOnMeasuringFailure(std::exception_ptr error, bool wrapping);

// Drops the measuring files and what their caches hold: at the end of the run, and for tests.
void resetMeasuringFiles();
