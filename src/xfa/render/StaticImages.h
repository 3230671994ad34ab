#pragma once
// The picture a draw or image field carries in its template value: a file (searched in the
// design directories, "name|page" for a page of a multi-page file, "file:///" addresses) or an
// inline resource of the design ("*" and its index), holding a raster image or a PDF document.
// A picture is loaded once per output file and kept in the file's image cache or imported-document
// list; the element remembers under which key it was found, so a later output file looks no more.
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/template/XDesign_StaticContentCache.h"

class PDFFileC;
class PDFlibAdapter;
class XDesign_DrawField;
class XDesign_InlineResource;
class XDesign_Place;
class XDesign_Point;

// Where an element's picture was found: its key in the output file's caches, its page and
// whether the key names a PDF document. Kept in the element's content cache for the run.
class ImageReferenceLinkC : public XDesign_StaticContentCache
{
  public:
    ImageReferenceLinkC() = default;
    ImageReferenceLinkC(StringC const& name, int page, bool pdf) : name(name), page(page), pdf(pdf) {}
    StringC name;
    int page = 1;
    bool pdf = false;
};

// Loads the element's template picture into `file` and gives the element its reference on first
// success. Throws EventLogExceptionC when the picture cannot be found or loaded.
void checkupStaticImages(XDesign_DrawField& element, PDFFileC& file);
// The PDF documents of the static pictures of one sub-form, held open while the sub-form is drawn:
// a sub-form with more distinct PDF pictures than the file's limit of open imported documents
// would otherwise close its first documents while loading the last ones, before they are drawn.
class StaticImagePins
{
  public:
    explicit StaticImagePins(PDFFileC& file) : file(file) {}
    StaticImagePins(const StaticImagePins&) = delete;
    StaticImagePins& operator=(const StaticImagePins&) = delete;
    ~StaticImagePins();
    // Loads the element's picture (`checkupStaticImages`) and pins its PDF document, if it has one.
    void load(XDesign_DrawField& element);

  private:
    PDFFileC& file;
    ListT<StringC> pinned;
};

// Places the loaded picture into `place` relative to `origin`; nothing when it is not loaded.
void applyStaticImage(XDesign_DrawField& element, PDFFileC& file, XDesign_Place& place, XDesign_Point const& origin);

// The placement option list for a box of w by h: anchor by `anchorType` (0..8, top-left first),
// fit by `aspect` (0 none, 1 fit, 2 actual, 3 width, 4 height), the scale of the last two from the
// picture's width or height.
StringC imagePlacementOptions(float w, float h, int anchorType, int aspect, double imageWidth, double imageHeight);

// Loads an image with its own ICC profile when it has one (and that is honoured), else with the
// output profile's default grey, RGB and CMYK profiles in turn, else with `base` alone. The
// profile option follows `base` after a blank, or always after one with `blankBeforeProfile`.
// -1 when every load failed.
int loadImageWithProfiles(PDFFileC& file, const char16_t* type, const StringC& key, const StringC& base,
                          bool blankBeforeProfile);
// Opens a PDF document without a password, then with the run's system password (length-prefixed,
// so no character of it ends the option; never logged). -1, with the first attempt's error text
// in `firstError`, when both fail.
int openDocumentWithPassword(PDFlibAdapter& kit, const StringC& key, StringC& firstError);
// The page of a PDF document in the output file's imported-document list, opening document and
// page on first use; an inline document (`resource` not null) is read from its virtual file and
// kept open. Throws EventLogExceptionC (-1201) when either cannot be opened.
int openImagePage(XDesign_DrawField& element, PDFFileC& file, const StringC& key, int page,
                  XDesign_InlineResource* resource);
