#pragma once
// The PDF standard a PDF output profile chooses, as options of the kit's begin-document call:
// the PDF/A, PDF/X, PDF/VT and PDF/UA conformance levels, or a plain PDF version. Every member
// appends to the option list in place, each part with a leading blank; a code outside the known
// ones appends nothing.
class PDFProfileC;
class StringC;

class PDFVersion
{
  public:
    static void AddToOptList(StringC& options, const PDFProfileC& profile);
    static void AddPDF_A_VersionToOptList(StringC& options, const PDFProfileC& profile);
    static void AddPDF_X_VersionToOptList(StringC& options, const PDFProfileC& profile);
    static void AddPDF_VT_VersionToOptList(StringC& options, const PDFProfileC& profile);
    static void AddPDF_UA_VersionToOptList(StringC& options, const PDFProfileC& profile);
};
