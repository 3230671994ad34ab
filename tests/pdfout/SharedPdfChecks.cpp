// The kit's read-back helpers (qpdf's check, content operators, the structure checks of the PDF
// standards, the PDF/A-1b validator), compiled once more into this test binary.
#include "kits/pdfkit/PdfCheck.cpp"
#include "kits/pdfkit/Preflight.cpp"
#include "kits/pdfkit/StandardCheck.cpp"
