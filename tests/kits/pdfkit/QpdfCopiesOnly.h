#pragma once
// Imported pages copied by QPDF only, for the life of the guard: the copy from the file's own
// bytes is switched off, so that tests can compare it with QPDF's or hold QPDF's copy to the
// byte.
#include "kits/pdfkit/PageBytes.h"

class QpdfCopiesOnly
{
  public:
    QpdfCopiesOnly() { pdfkit::PageBytes::enable(false); }
    ~QpdfCopiesOnly() { pdfkit::PageBytes::enable(true); }
    QpdfCopiesOnly(const QpdfCopiesOnly&) = delete;
    QpdfCopiesOnly& operator=(const QpdfCopiesOnly&) = delete;
};
