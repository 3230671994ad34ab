// The kit's read-back helpers (temporary directories, running the poppler tools, content
// operators), compiled once more into this test binary.
#include "kits/pdfkit/PdfCheck.cpp"
#include "kits/pdfkit/Preflight.cpp"
#include "kits/pdfkit/StandardCheck.cpp"
