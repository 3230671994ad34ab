#pragma once
// The page sizes of a multi-page TIFF input file: a page-stream input file that does not begin
// with "%PDF" is read as TIFF. The page walk needs of it only the number of pages and each page's
// width and height in millimetres (pixels / dpi * 25.4); the images themselves are placed on the
// output pages later by the PDF kit. The sizes are read once, when the file is opened, by asking
// the kit about every image of the file in a scratch document (size and resolution only, no pixels
// are decoded).
#include "core/ListT.h"
#include "core/StringC.h"

// The size of one image of the file; 0 for a dimension whose resolution is unknown.
class TIFFReaderPageC
{
  public:
    double width = 0;  // millimetres
    double height = 0; // millimetres
};

class TIFFReaderC
{
  public:
    TIFFReaderC();
    TIFFReaderC(TIFFReaderC const&) = delete;
    TIFFReaderC& operator=(TIFFReaderC const&) = delete;

    // Reads the page sizes of the file; `options` is not used (callers pass an empty text). On
    // failure the file name is empty, the reader is not open and the error text says why (it is
    // empty when the file simply held no loadable image).
    bool openTIFF(StringC const& fileName, StringC const& options);
    // Returns true and changes nothing: the page list lives as long as the reader.
    bool closeTIFF();

    int getTIFFDocPageNo() const { return pages.count(); }
    // Makes the page (from 1) the current one; a page the file does not have returns false, says
    // so in the error text and leaves no current page.
    bool openTIFFDocPage(int page);
    // Leaves no current page; returns true.
    bool closeTIFFDocPage();
    // The current page's size in millimetres; 0 without a current page.
    double getPageDimW() const;
    double getPageDimH() const;

    StringC const& getFileName() const { return fileName; }
    StringC getErrorMessage() const { return errorText; }
    bool isOpen() const { return open; }
    int getCurrentPage() const { return currentPage; }

  private:
    ListT<TIFFReaderPageC> pages;
    StringC fileName;
    bool open = false;
    int currentPage = 0; // 0 = none
    StringC errorText;
};
