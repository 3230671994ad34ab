#pragma once
// The Calc functions that read existing PDF files: GETPAGESINPDFFILE (the page count of any PDF
// file, through our PDF kit's document queries) and GETTEXTFROMPDFPAGE (the text inside a window
// of one of the document's input pages, through the PDF input reader).
class PDFReaderC;
class StringC;

// Registers both functions' rows in the Calc function table and installs the default window
// reader when none is installed. Called once at start-up.
void registerCalcPdfFunctions();

// The number of pages of the PDF file, or 0 when it cannot be read. A file that needs the system
// password is opened with it on a second attempt. Kit failures are logged.
int GetPagesInPDFFile(StringC const& name);

// The default window reader: the given open reader, or a reader of its own on the file.
void readPdfWindow(PDFReaderC* reader, StringC const& fileName, int page, double x1, double y1, double x2,
                   double y2, StringC& text, bool clip);
