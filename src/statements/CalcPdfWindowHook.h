#pragma once
// How GETTEXTFROMPDFPAGE reads the text inside a window of an input page: through a reader that the
// layer owning the PDF input installs. The page-stream input installs its own, which knows the
// run's input files; the PDF functions install a default that reads with the reader the document's
// preprinted pages hold, or opens the file itself.
class PDFReaderC;
class StringC;

// Empties `text`, then puts into it the text inside the window (x1, y1) .. (x2, y2), millimetres
// from the top-left corner of the page, of page `page` (from 1): read with `reader` when it is not
// null, else from the file `fileName`. With clip the right and bottom edges are first limited to
// the page. One final line feed is removed.
using CalcPdfWindowReader = void (*)(PDFReaderC* reader, StringC const& fileName, int page, double x1, double y1,
                                     double x2, double y2, StringC& text, bool clip);

// Installs the reader; null leaves GETTEXTFROMPDFPAGE with empty results. Returns the one it
// replaces.
CalcPdfWindowReader setCalcPdfWindowReader(CalcPdfWindowReader reader);
CalcPdfWindowReader currentCalcPdfWindowReader();
