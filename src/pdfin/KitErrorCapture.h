#pragma once
// Capture of the PDF-parsing kit's error reports for the reader core.
//
// The kit reports problems (damaged objects, missing files, wrong passwords, missing header) through
// one process-wide error channel. The reader core hands the last of these reports to its caller as
// the reason behind its own message. The capture is program-wide because the kit's channel is; the
// reader clears it at the start of each of its operations, so that a captured text always belongs
// to the operation that caused it and never to a file opened earlier.
#include <string>

namespace pdfin {

// Installs the capture as the kit's error callback. Idempotent; the kit's global parameter
// object calls it when it is made, the tests call it directly.
void installKitErrorCapture();

// Forgets the captured message and category.
void clearKitError();

// How many reports the kit has made since the program started; a change tells that an action
// drew a report, whatever was captured before.
unsigned long kitErrorsReported();

// Trace output of the reader core while its logging is on: "Logging: <text>" on standard output.
void traceLog(const std::string& text);

} // namespace pdfin

// The captured message: points `out` at the text of the last kit error of category 1 or higher,
// or at "OK" while nothing has been captured.
void getErrorMessageIntern(char** out);

// The captured category: the kit's own category plus one (syntax warnings are 1, internal errors 8);
// 0 while nothing has been captured. Category 0 is the reader's own trace category.
int getErrorIntern();
