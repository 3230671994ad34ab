/*
 * Finds the picture named by an element's template value, loads it into the output file's caches
 * and draws it from there. Loading and drawing are joined only by the reference in the element's
 * content cache, which holds key, page and kind but no handle, since handles belong to one output
 * file. Loading must therefore come first for each output file; drawing looks the handle up again
 * and does nothing when it finds none. Raster images go to the image cache, PDF pages to the
 * imported-document list, whose documents can be pinned while a sub-form is drawn.
 */
#include "xfa/render/StaticImages.h"

#include "config/OutputInterfaceC.h"
#include "config/PDFProfileC.h"
#include "config/PDFSettingsC.h"
#include "core/BytestringC.h"
#include "core/EventLogExceptionC.h"
#include "core/SystemServices.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "text/ImageLinkC.h"
#include "xfa/elements/XDesign_Image.h"
#include "xfa/elements/XDesign_InlineRecourceDir.h"
#include "xfa/elements/XDesign_Value.h"
#include "xfa/render/PDFColorProfilesC.h"
#include "xfa/render/PageBackgrounds.h"
#include "xfa/render/RenderKinds.h"
#include "xfa/template/XDesign_DrawField.h"
#include "xfa/template/XDesign_Place.h"

#include <algorithm>
#include <fstream>
#include <memory>

namespace {

// Start of the virtual file names given to inline data: the href "*3" gets the key
// "pvf/image/resource3". Keys with this start are not looked for on disk.
constexpr const char16_t* kInlinePrefix = u"pvf/image/resource";
constexpr int kMaxNameInMessage = 2048;

// A file found only on disk stays kUnknown until its first bytes are read.
enum SourceKind { kUnknown = 0, kRaster = 1, kPDF = 2 };

StringC kitError(PDFlibAdapter& kit) { return StringC(kit.get_errmsg().c_str()); }

// Null for other element kinds, for an element without an image value and for an empty href;
// callers take null as nothing to draw.
XDesign_Image* templateImage(XDesign_DrawField& element)
{
    if (element.kind != XDesign_KindImageDraw && element.kind != XDesign_KindImageField)
        return nullptr;
    XDesign_Image* image = element.value ? element.value->getImage() : nullptr;
    return image != nullptr && image->href.length() > 0 ? image : nullptr;
}

// A page text below 1 or not a number is page 1.
int pageOf(const StringC& text)
{
    int const page = text.to_int();
    return page >= 1 ? page : 1;
}

// What the first bytes of a file say: a PDF document or, for anything else, a raster image.
SourceKind kindByContent(const StringC& path)
{
    // A file that cannot be opened or has fewer than four bytes fails the count test and counts as
    // raster, so its error comes from the later image load.
    std::ifstream in(LocalFileName(path), std::ios::binary);
    char head[4] = {};
    in.read(head, 4);
    return in.gcount() == 4 && std::string(head, 4) == "%PDF" ? kPDF : kRaster;
}

bool isLoaded(PDFFileC& file, const StringC& name, int page)
{
    return file.images.use<ImageLinkListC>().find(name, page) >= 0;
}

// A name is found as an open document, as a loaded image or as an existing file.
bool isFound(PDFFileC& file, const StringC& name, int page, SourceKind& kind)
{
    // The caches are asked before the disk, and a hit there also settles the kind. A hit on disk
    // leaves `kind` as the caller set it.
    if (file.imported_documents.find(name) >= 0) {
        kind = kPDF;
        return true;
    }
    if (isLoaded(file, name, page)) {
        kind = kRaster;
        return true;
    }
    return FileExists(name);
}

// The pieces of an href naming a file: "file:///" addresses become platform names, any other
// name gives its page after "|".
void splitHref(StringC& name, int& page)
{
    if (name.startsWith(u"file:///")) {
        StringC rest;
        rest.substring(name, 8, name.length() - 8);
        rest.replace_all(u'|', u':');
        rest.replace_all(u'\\', u'/');
        name = rest;
        return;
    }
    // Empty pieces are dropped. "a.pdf|3" gives the name "a.pdf" and page 3, and further pieces
    // are ignored; with a single piece the page stays what the caller passed in.
    ListT<StringC> pieces(4);
    for (int start = 0; start <= name.length();) {
        int end = name.find(u'|', start);
        if (end < 0)
            end = name.length();
        // The last piece ends at the text's length, which moves `start` one past it and ends the
        // loop.
        if (end > start) {
            StringC piece;
            piece.substring(name, start, end - start);
            pieces.Add(piece);
        }
        start = end + 1;
    }
    if (pieces.count() >= 2) {
        name = pieces[0];
        page = pageOf(pieces[1]);
    }
}

// The file's key: the name as written when it has a directory and is found, else the first
// search directory holding it. False when it is nowhere; `name` is then the name last tried.
bool findFile(PDFFileC& file, StringC& name, int page, SourceKind& kind)
{
    name.trim();
    StringC directory, base, extension;
    SplitFileName(name, directory, base, extension);
    // A directory in the name counts only for this first try. If "img/a.png" is not found, the
    // search below looks for "a.png" directly in each search directory.
    if (directory.length() > 0 && isFound(file, name, page, kind))
        return true;
    const ListT<StringC>& paths = GlOutputInterface.searchPaths;
    for (int i = 0; i < paths.count(); ++i) {
        // `name` is overwritten in each turn, so on success it holds the full path, which then
        // serves as the cache key.
        name = CombinePathAndFileName(paths[i], base + extension);
        if (isFound(file, name, page, kind))
            return true;
    }
    return false;
}

// The match is exact; any other content type, also an empty one, gives "auto", which leaves the
// detection to the kit.
const char16_t* imageTypeOf(const StringC& contentType)
{
    static constexpr struct {
        const char16_t* contentType;
        const char16_t* type;
    } kTypes[] = {{u"image/bmp", u"bmp"},          {u"image/gif", u"gif"},
                  {u"image/png", u"png"},          {u"image/tif", u"tiff"},
                  {u"image/tiff", u"tiff"},        {u"image/jpg", u"jpeg"},
                  {u"image/jpeg", u"jpeg"},        {u"image/jp2", u"jpeg2000"},
                  {u"image/jpeg2000", u"jpeg2000"}, {u"image/jpeg2000-image", u"jpeg2000"},
                  {u"image/x-jpeg2000-image", u"jpeg2000"}};
    for (const auto& entry : kTypes)
        if (contentType.view() == entry.contentType)
            return entry.type;
    return u"auto";
}

} // namespace

int loadImageWithProfiles(PDFFileC& file, const char16_t* type, const StringC& key, const StringC& base,
                          bool blankBeforeProfile)
{
    // The base "page=3" and a profile option are joined as "page=3 iccprofile=5"; with an empty
    // base the option stands alone unless the caller asks for the leading blank.
    auto withOption = [&](const StringC& option) {
        return base.length() > 0 || blankBeforeProfile ? base + u" " + option : option;
    };
    PDFlibAdapter& kit = file.getAdapter();
    if (GlPDFSettings.honorICCProfile) {
        // The probe only reads the image's properties and has its own handle, which is closed
        // before the real load. A file that fails even here is given up without trying profiles.
        int const probe = kit.load_image_no_except(u"auto", key.view(), u"infomode=true");
        if (probe == -1)
            return -1;
        double const icc = kit.info_image(probe, u"iccprofile", u"");
        kit.close_image(probe);
        // Once the image is known to carry a profile, the result of this load is final: a failure
        // is returned and the default profiles below are not tried.
        if (icc >= 0)
            return kit.load_image_no_except(type, key.view(), withOption(StringC(u"honoriccprofile=true")).view());
    }
    if (file.profile) {
        for (const StringC* name : {&file.profile->defaultGray, &file.profile->defaultRGB, &file.profile->defaultCMYK}) {
            if (name->length() == 0)
                continue;
            // A profile that cannot be set up is replaced by the kit's built-in sRGB, so the
            // attempt is still made.
            int const profile = file.color_profiles.use<PDFColorProfilesC>().findOrCreateICCBased(file, *name);
            StringC const option =
                profile < 0 ? StringC(u"iccprofile=srgb") : StringC(u"iccprofile=") + StringC(profile, 10);
            // The image's colour space is not examined here. The first profile with which the kit
            // accepts the image wins, so the order grey, RGB, CMYK decides.
            if (int const handle = kit.load_image_no_except(type, key.view(), withOption(option).view());
                handle != -1)
                return handle;
        }
    }
    return kit.load_image_no_except(type, key.view(), base.view());
}

int openDocumentWithPassword(PDFlibAdapter& kit, const StringC& key, StringC& firstError)
{
    int const first = kit.open_pdi_document(key.view(), u"");
    if (first >= 0)
        return first;
    // The text is taken before the second attempt, because a failure there would replace the kit's
    // error message.
    firstError = kitError(kit);
    return kit.open_pdi_document(key.view(),
                                 PDFlibAdapter::build_unquoted_option_value(u"password", SystemPasswordS.view()));
}

namespace {

void loadImage(XDesign_DrawField& element, PDFFileC& file, const XDesign_Image& image, const StringC& key, int page,
               XDesign_InlineResource* resource)
{
    ImageLinkListC& images = file.images.use<ImageLinkListC>();
    // Only an entry with a valid handle counts as loaded; with a negative one the image is loaded
    // again.
    if (int const known = images.find(key, page); known >= 0 && images[known].handle >= 0)
        return;
    PDFlibAdapter& kit = file.getAdapter();
    // Inline data has no file, so its decoded bytes are registered under the key first; the load
    // below then opens the key like a file name.
    if (resource != nullptr) {
        BytestringC& bytes = resource->getAsNonBase64();
        kit.create_pvf(key.view(), bytes.c_str(), static_cast<std::size_t>(bytes.length()), u"");
    }
    const char16_t* type = imageTypeOf(image.contentType);
    // Only GIF and TIFF files have pages; for other types the page only tells cache entries apart.
    const StringC typeText(type);
    // Page 1 is the default and needs no option; page 3 of a TIFF gives "page=3".
    StringC base;
    if (page != 1 && (typeText.view() == u"gif" || typeText.view() == u"tiff"))
        base = StringC(u"page=") + StringC(page, 10);
    int const handle = loadImageWithProfiles(file, type, key, base, false);
    if (handle < 0) {
        if (resource != nullptr)
            throw EventLogExceptionC(-12001, StringC(u"error loading base64 image into image field '%1%': %2%"),
                                     StringC(u"Fehler beim Laden eines Base64 kodierten Images in das Image-Feld '%1%': %2%"),
                                     element.name, kitError(kit), StringC(), StringC());
        throw EventLogExceptionC(-12001, StringC(u"error loading image '%2%' into image field '%1%': %3%"),
                                 StringC(u"Fehler beim Laden des Images '%2%' in das Image-Feld '%1%': %3%"),
                                 element.name, key, kitError(kit), StringC());
    }
    images.addImageLink(key, page, handle);
    // The virtual file has served its purpose once the image is loaded. openImagePage makes no
    // such call, because its document stays open for further pages.
    if (resource != nullptr)
        kit.delete_pvf(key.view());
}

} // namespace

int openImagePage(XDesign_DrawField& element, PDFFileC& file, const StringC& key, int page,
                  XDesign_InlineResource* resource)
{
    PDFlibAdapter& kit = file.getAdapter();
    PDIDocLinkListC& documents = file.imported_documents;
    // There are three cases: a page already open is returned at once, an open document only has
    // the new page opened, and an unknown document is opened first. `index` stays negative in the
    // last case until the document is entered in the list below.
    int index = documents.find(key);
    int document = -1;
    if (index >= 0) {
        if (int const known = documents[index].find(page);
            known >= 0 && documents[index].pages[known].page_handle >= 0)
            return documents[index].pages[known].page_handle;
        document = documents[index].document_handle;
    }
    if (document < 0) {
        if (resource != nullptr) {
            BytestringC& bytes = resource->getAsNonBase64();
            kit.create_pvf(key.view(), bytes.c_str(), static_cast<std::size_t>(bytes.length()), u"");
        }
        StringC firstError;
        document = openDocumentWithPassword(kit, key, firstError);
        // The message carries the error of the attempt without a password, not that of the second
        // one.
        if (document < 0)
            throw EventLogExceptionC(-1201, StringC(u"error loading PDF file '%1%' into image field '%2%': %3%"),
                                     StringC(u"Fehler beim Laden des PDF-Files '%1%' in das Image-Feld '%2%': %3%"),
                                     key, element.name, firstError, StringC());
    }
    int const pageHandle = kit.open_pdi_page(
        document, page, PDIPageOptions(GlPDFSettings.importBox, GlPDFSettings.transparencyGroup).view());
    if (pageHandle < 0) {
        if (resource != nullptr)
            throw EventLogExceptionC(
                -1201, StringC(u"error loading page '%4%' from base64 PDF file into image field '%2%': %3%"),
                StringC(u"Fehler beim Laden der Seite '%4%' des Base64 kodierten PDF-Files in das Image-Feld '%2%': %3%"),
                key, element.name, kitError(kit), StringC(page, 10));
        throw EventLogExceptionC(
            -1201, StringC(u"error loading page '%4%' from PDF file '%1%' into image field '%2%': %3%"),
            StringC(u"Fehler beim Laden der Seite '%4%' des PDF-Files '%1%' in das Image-Feld '%2%': %3%"), key,
            element.name, kitError(kit), StringC(page, 10));
    }
    // The document is listed only after its first page has opened. Adding it gives no position
    // back, so the index has to be looked up before the page can be attached.
    if (index < 0) {
        documents.addDocLink(kit, key, document, /*keep_open=*/resource != nullptr);
        index = documents.find(key);
    }
    documents[index].pages.Add(PDIPageLinkC(page, pageHandle));
    return pageHandle;
}

// A box of 100 by 50 with the width aspect and a picture 200 wide gets a scale of 0.5, whatever
// the height comes to. The picture's sizes are used as divisors for the width and height aspects,
// so they must not be zero there.
StringC imagePlacementOptions(float w, float h, int anchorType, int aspect, double imageWidth, double imageHeight)
{
    // Each pair is the horizontal, then the vertical position in percent, with 100 at the top.
    // Index 2 is thus the top right corner; an index out of range falls back to the top left.
    static constexpr const char16_t* kAnchors[] = {u"0 100", u"50 100", u"100 100", u"0 50", u"50 50",
                                                   u"100 50", u"0 0",   u"50 0",    u"100 0"};
    StringC options(u"boxsize {");
    options += StringC(w) + u" " + StringC(h) + u"} position {";
    options += kAnchors[anchorType >= 0 && anchorType <= 8 ? anchorType : 0];
    options += u"} fitmethod ";
    // "entire" stretches the picture to the box without keeping its proportions, "nofit" ignores
    // the box size, and "meet", also used for unknown values, makes it as large as the box allows
    // in proportion.
    switch (aspect) {
    case XDesign_AspectNone:
        options += u"entire ";
        break;
    case XDesign_AspectActual:
        options += u"nofit ";
        break;
    case XDesign_AspectWidth:
        options += StringC(u"nofit scale ") + StringC(static_cast<float>(w / imageWidth));
        break;
    case XDesign_AspectHeight:
        options += StringC(u"nofit scale ") + StringC(static_cast<float>(h / imageHeight));
        break;
    default:
        options += u"meet ";
        break;
    }
    return options;
}

void checkupStaticImages(XDesign_DrawField& element, PDFFileC& file)
{
    XDesign_Image* image = templateImage(element);
    if (image == nullptr)
        return;
    StringC name = image->href;
    SourceKind kind = kUnknown;
    // Null on the first visit, and also when the cache holds some other kind of content.
    auto* reference = dynamic_cast<ImageReferenceLinkC*>(element.contentCache.get());
    // A reference shows that an earlier call succeeded, perhaps for another output file. If this
    // file already holds the page there is nothing to do; otherwise the remembered kind spares
    // reading the file's first bytes.
    if (reference != nullptr) {
        if (!reference->pdf) {
            if (isLoaded(file, reference->name, reference->page))
                return;
            kind = kRaster;
        } else {
            int const document = file.imported_documents.find(reference->name);
            if (document >= 0 && file.imported_documents[document].find(reference->page) >= 0)
                return;
            kind = kPDF;
        }
        // The remembered key is put back into href form so that it takes the normal path below:
        // "dir/a.pdf" and page 3 become "dir/a.pdf|3". An inline picture keeps its "*" href, since
        // its key names a virtual file that has to be made from the resource again.
        if (!reference->name.startsWith(kInlinePrefix))
            name = reference->name + u"|" + StringC(reference->page, 10);
    }

    // The page from the value is only the starting point; a page given after "|" in the name
    // replaces it.
    int page = image->contentPage.length() > 0 ? pageOf(image->contentPage) : 1;
    XDesign_InlineResource* resource = nullptr;
    StringC key;
    if (name.startsWith(u"*")) {
        resource = GlXDesign_InlineRecourceDir.find(name);
        if (resource == nullptr)
            return; // names no inline data of this run: like a missing file, nothing to draw
        kind = image->contentType.view() == u"application/pdf" ? kPDF : kRaster;
        StringC index;
        index.substring(name, 1, name.length() - 1);
        key = StringC(kInlinePrefix) + index;
    } else {
        splitHref(name, page);
        if (!findFile(file, name, page, kind)) {
            // Leaving here creates no reference, so applyStaticImage later draws nothing for this
            // element.
            if (GlPDFSettings.ignoreNonExistingImages)
                return;
            StringC shown;
            shown.substring(name, 0, std::min(name.length(), kMaxNameInMessage));
            throw EventLogExceptionC(-12001, StringC(u"error loading content '%2%' into static image '%1%'"),
                                     StringC(u"Fehler beim Laden des Inhalts '%2%' in das statische Bild '%1%'"),
                                     element.name, shown, StringC(), StringC());
        }
        key = name;
        if (kind == kUnknown)
            kind = kindByContent(key);
    }
    if (kind == kPDF)
        openImagePage(element, file, key, page, resource);
    else
        loadImage(element, file, *image, key, page, resource);
    // Reached only after a successful load, since failures throw. An existing reference is kept.
    if (reference == nullptr)
        element.contentCache = std::make_unique<ImageReferenceLinkC>(key, page, kind == kPDF);
}

// Each successful pin has its own entry, so a document pinned for two elements is released twice.
StaticImagePins::~StaticImagePins()
{
    for (int i = 0; i < pinned.count(); ++i)
        file.imported_documents.unpin(pinned[i]);
}

// The pin follows the load at once, before the next picture's load can push the document out.
// Raster images need none, and a pin that is refused is not recorded, so it is not released
// either.
void StaticImagePins::load(XDesign_DrawField& element)
{
    checkupStaticImages(element, file);
    auto* reference = dynamic_cast<ImageReferenceLinkC*>(element.contentCache.get());
    if (reference != nullptr && reference->pdf && file.imported_documents.pin(reference->name))
        pinned.Add(reference->name);
}

void applyStaticImage(XDesign_DrawField& element, PDFFileC& file, XDesign_Place& place, XDesign_Point const& origin)
{
    XDesign_Image* image = templateImage(element);
    auto* reference = dynamic_cast<ImageReferenceLinkC*>(element.contentCache.get());
    if (image == nullptr || reference == nullptr)
        return;
    // Handles are looked up for every drawing; a document or page no longer in the list leaves -1
    // and nothing is drawn.
    int handle = -1;
    if (reference->pdf) {
        int const document = file.imported_documents.find(reference->name);
        int const page = document >= 0 ? file.imported_documents[document].find(reference->page) : -1;
        if (page >= 0)
            handle = file.imported_documents[document].pages[page].page_handle;
    } else {
        ImageLinkListC& images = file.images.use<ImageLinkListC>();
        if (int const known = images.find(reference->name, reference->page); known >= 0)
            handle = images[known].handle;
    }
    if (handle < 0)
        return;
    PDFlibAdapter& kit = file.getAdapter();
    // The kit is asked for the picture's size only where a scale depends on it; the 1.0 is not
    // used otherwise.
    const bool scaled = image->aspect == XDesign_AspectWidth || image->aspect == XDesign_AspectHeight;
    StringC const options = imagePlacementOptions(place.w, place.h, image->anchorType, image->aspect,
                                                  scaled ? kit.get_imagewidth(handle) : 1.0,
                                                  scaled ? kit.get_imageheight(handle) : 1.0);
    // Here place.y is the upper edge, measured upwards from the origin, while the kit wants the
    // lower left corner: origin 100, y 50 and height 30 give 120.
    double const x = origin.x + place.x;
    double const y = origin.y + place.y - place.h;
    if (reference->pdf)
        kit.fit_pdi_page(handle, x, y, options.view());
    else
        kit.place_image(handle, x, y, options.view());
}
