/*
 * Draws the picture that a document value selects for an image field. The value is split at "|"
 * and its name is looked up in the search directories; extension, already imported documents or
 * leading bytes then decide between a raster image, a PDF page and a design page. A value that
 * leads to no file is tried as Base64 text and drawn through a virtual file. Raster and PDF
 * sources end in one placement routine that applies the element's anchor and aspect, while a
 * design page is laid out as a sub-form. Raster handles loaded from files are kept with the output
 * file for reuse; those of Base64 pictures are closed at once.
 */
#include "xfa/render/ImageFields.h"

#include "config/OutputInterfaceC.h"
#include "config/PDFSettingsC.h"
#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/EventLogExceptionC.h"
#include "core/SystemServices.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "text/ImageLinkC.h"
#include "xfa/elements/XDesign_Image.h"
#include "xfa/elements/XDesign_Value.h"
#include "xfa/render/PageBackgrounds.h"
#include "text/FieldContentAssociationListC.h"
#include "xfa/render/StaticImages.h"
#include "xfa/render/SubformDrawing.h"
#include "xfa/template/XDesign_DrawField.h"
#include "xfa/template/XDesign_FormFile.h"
#include "xfa/template/XDesign_FormFileList.h"
#include "xfa/template/XDesign_PageSubformLink.h"
#include "xfa/template/XDesign_Place.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace {

// A value this long is Base64 data, never a file name.
constexpr int kLongestFileValue = 2048;
// Decoded Base64 pictures larger than this are refused before decoding.
constexpr long long kMaxDecodedBytes = 50LL * 1024 * 1024;
// Base64 data no longer than this holds no picture.
constexpr int kShortestPicture = 4;
constexpr int kDesignNotLoadedExitCode = -3304;

// kUnknown marks a file that was found but not yet classified; applyImageField settles it through
// kindByContent before it picks a drawing function.
enum SourceKind { kUnknown = 0, kRaster = 1, kPDF = 2, kDesign = 3 };

// Gives the text of the kit's latest failure, so it has to be fetched before further kit calls are
// made.
StringC kitError(PDFlibAdapter& kit) { return StringC(kit.get_errmsg().c_str()); }

// The second part of the value is held twice: PDF and raster sources use the number, a design uses
// the text as a page name. The defaults also serve a value too long to be split, which then means
// page 1 and no link.
struct ValueParts
{
    StringC name;
    int page = 1;
    StringC pageText;
    StringC link;
};

ValueParts splitValue(const StringC& value)
{
    ListT<StringC> pieces(4);
    // Empty pieces are dropped: "logo.pdf|3|" gives two pieces, "logo.pdf" and "3".
    for (int start = 0; start <= value.length();) {
        int end = value.find(u'|', start);
        if (end < 0)
            end = value.length();
        if (end > start) {
            StringC piece;
            piece.substring(value, start, end - start);
            pieces.Add(piece);
        }
        start = end + 1;
    }
    ValueParts parts;
    if (pieces.count() >= 1)
        parts.name = pieces[0].trim();
    if (pieces.count() >= 2) {
        parts.pageText = pieces[1];
        int const page = pieces[1].to_int();
        // Numbers below 1 become page 1, so "0" draws the first page.
        parts.page = page >= 1 ? page : 1;
    }
    if (pieces.count() >= 3)
        parts.link = pieces[2].trim();
    return parts;
}

// A name from document data may not leave the search directories: no absolute name, no drive and
// no ".." step.
bool staysInSearchPaths(const StringC& name)
{
    // The colon in second place is enough for a drive, so "c:x.png" is refused just like
    // "c:/x.png".
    if (name.startsWith(u"/") || name.startsWith(u"\\") || (name.length() >= 2 && name[1] == u':'))
        return false;
    // Both separators count on every platform. Only a step of exactly two dots is refused:
    // "a/../b.png" fails at its second step, while "a..b.png" is a single step of eight characters
    // and passes.
    for (int start = 0; start <= name.length();) {
        int end = name.find_first_of(u"/\\", start);
        if (end < 0)
            end = name.length();
        if (end - start == 2 && name[start] == u'.' && name[start + 1] == u'.')
            return false;
        start = end + 1;
    }
    return true;
}

// Whatever is neither PDF nor design data counts as raster, which leaves it to the kit's image
// loader to accept or reject the format. `head` may be shorter than four bytes or empty.
SourceKind kindByBytes(const std::string& head)
{
    if (head.rfind("%PDF", 0) == 0)
        return kPDF;
    if (head.rfind("<xml", 0) == 0)
        return kDesign;
    return kRaster;
}

SourceKind kindByContent(const StringC& path)
{
    std::ifstream in(LocalFileName(path), std::ios::binary);
    char head[4] = {};
    in.read(head, 4);
    // gcount() keeps just the bytes really read. A file that cannot be opened therefore gives an
    // empty string, ends as kRaster and fails in the image load, where the error names it.
    const std::string bytes(head, static_cast<size_t>(in.gcount()));
    if (bytes.rfind("%", 0) == 0 && bytes.rfind("%PDF", 0) != 0)
        return kRaster;
    return kindByBytes(bytes);
}

// Looks the name up in every search directory; `tried` is the candidate last tested.
bool findInSearchPaths(PDFFileC& file, const StringC& name, StringC& key, SourceKind& kind, StringC& tried)
{
    StringC directory, base, extension;
    SplitFileName(name, directory, base, extension);
    const ListT<StringC>& paths = GlOutputInterface.searchPaths;
    tried = name;
    // The first directory that holds the name wins, so the order of the search paths matters.
    for (int i = 0; i < paths.count(); ++i) {
        tried = CombinePathAndFileName(paths[i], name);
        // A document already imported into this output file under the same path is taken as a PDF
        // without touching the disk.
        if (file.imported_documents.find(tried) >= 0) {
            key = tried;
            kind = kPDF;
            return true;
        }
        if (FileExists(tried)) {
            key = tried;
            // Only these two spellings of the extension settle the kind here; other files stay
            // kUnknown and are judged by their first bytes.
            kind = (extension.view() == u".xdp" || extension.view() == u".XDP") && base.length() > 0 ? kDesign
                                                                                                   : kUnknown;
            return true;
        }
    }
    return false;
}

// Null unless the element's value is an image; place() then uses anchor 0 and the fit aspect.
const XDesign_Image* ownImage(const XDesign_DrawField& element)
{
    const XDesign_Value* value = element.value.get();
    return value != nullptr && value->kind == XDesign_ValueImage ? value->image.get() : nullptr;
}

void place(XDesign_DrawField& element, PDFFileC& file, int handle, bool pdf, const XDesign_Place& box,
           const XDesign_Point& corner)
{
    PDFlibAdapter& kit = file.getAdapter();
    const XDesign_Image* image = ownImage(element);
    int const anchor = image ? image->anchorType : 0;
    int const aspect = image ? image->aspect : XDesign_AspectFit;
    // The picture's own size is needed only for the width and height aspects, so the kit is asked
    // for it in those two cases and 1.0 is passed otherwise.
    const bool scaled = aspect == XDesign_AspectWidth || aspect == XDesign_AspectHeight;
    StringC const options = imagePlacementOptions(box.w, box.h, anchor, aspect,
                                                  scaled ? kit.get_imagewidth(handle) : 1.0,
                                                  scaled ? kit.get_imageheight(handle) : 1.0);
    // An imported PDF page and an image have different kinds of handle, and each must go to its
    // matching kit call.
    if (pdf)
        kit.fit_pdi_page(handle, corner.x, corner.y, options.view());
    else
        kit.place_image(handle, corner.x, corner.y, options.view());
}

// Page 1 is the kit's default and needs no option; page 3 gives "page=3".
StringC pageOption(int page) { return page == 1 ? StringC() : StringC(u"page=") + StringC(page, 10); }

// The design is the designer's own page, drawn with the document's fields: a design that cannot
// be loaded ends the run like any design the job names.
void drawDesign(XDesign_DrawField& element, PDFFileC& file, StringC key, const StringC& pageText,
                const XDesign_Point& corner, const ImageFieldData& data)
{
    StringC error;
    int const design = GlXDesign_FormFileList.FindAndLoadFile(key, error);
    if (design < 0)
        SysLog.Exit2(kDesignNotLoadedExitCode, StringC(u"error loading design file into image field: %1%"),
                     StringC(u"Fehler beim Laden des Design-Files in ein Image Field: %1%"), error, StringC(),
                     StringC(), StringC());
    // A purely numeric page part gets the same underscore as the default, so "3" looks for "_3".
    // Other names are changed only in case.
    StringC name = pageText.is_used() ? pageText : StringC(u"_1");
    if (std::all_of(name.view().begin(), name.view().end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
        name = StringC(u"_") + name;
    name.to_upper();
    XDesign_FormFile& form = GlXDesign_FormFileList[design];
    // The first hit wins: a page link hides a sub-form link of the same name, and getPage is asked
    // only when both lists fail.
    XDesign_PageSubform* page = nullptr;
    if (XDesign_PageSubformLink* link = form.pageLinks.Find(name))
        page = link->get();
    else if (XDesign_PageSubformLink* link = form.subformLinks.Find(name))
        page = link->get();
    else
        page = form.getPage(name);

    XDesign_Point const size(element.place.w, element.place.h);
    // This pass only simulates, because the height it returns is needed to position the drawing
    // pass. For a field 100 high at y 200 and a page measuring 40, drawing starts at 200 + 100 -
    // 40 = 260. Apart from origin and simulation flag both passes must get the same arguments, or
    // the measured height would not match what is drawn.
    XDesign_Point const measured =
        applyBasisWithSimulation(*page, file, data.pageFields, data.documentFields, StringC(), corner, size, true,
                                 NIX_FCAL, data.transPromoResults, true);
    // The top of the drawn page lies on the field's top edge.
    XDesign_Point const top(corner.x, corner.y + element.place.h - measured.y);
    applyBasisWithSimulation(*page, file, data.pageFields, data.documentFields, StringC(), top, size, false,
                             NIX_FCAL, data.transPromoResults, true);
}

void drawFileImage(XDesign_DrawField& element, PDFFileC& file, const StringC& key, int page,
                   const XDesign_Place& box, const XDesign_Point& corner)
{
    // The list belongs to the output file and is searched by path and page, so a picture repeated
    // across records is loaded once. Its handle is left open here for those later uses.
    ImageLinkListC& images = file.images.use<ImageLinkListC>();
    int handle = -1;
    if (int const known = images.find(key, page); known >= 0)
        handle = images[known].handle;
    if (handle < 0) {
        handle = loadImageWithProfiles(file, u"auto", key, pageOption(page), true);
        if (handle < 0)
            throw EventLogExceptionC(-12001, StringC(u"error loading image '%2%' into image field '%1%': %3%"),
                                     StringC(u"Fehler beim Laden des Images '%2%' in das Image-Feld '%1%': %3%"),
                                     element.name, key, kitError(file.getAdapter()), StringC());
        // Reached only after a successful load, so a failed one leaves no entry behind.
        images.addImageLink(key, page, handle);
    }
    place(element, file, handle, false, box, corner);
}

// Base64 data is drawn from a virtual file of its own and released at once.
void drawBase64(XDesign_DrawField& element, PDFFileC& file, const StringC& value, const ValueParts& parts,
                const XDesign_Place& box, const XDesign_Point& corner, const ImageFieldData& fieldData)
{
    const bool ignore = GlPDFSettings.ignoreNonExistingImages;
    BytestringC data;
    // Four Base64 characters give three bytes, so 4000 characters count as 3000. The estimate is
    // made in 64 bits, and a value over the limit leaves `data` empty, which the next test treats
    // like data that is too short.
    if (static_cast<long long>(value.length()) / 4 * 3 <= kMaxDecodedBytes)
        data.decodeBase64(value);
    if (data.length() <= kShortestPicture) {
        if (ignore)
            return;
        throw EventLogExceptionC(-12001, StringC(u"error loading base64 image into image field '%1%'"),
                                 StringC(u"Fehler beim Laden des Base64-Images  in das Image-Feld '%1%'"),
                                 element.name, StringC(), StringC(), StringC());
    }
    // The length test above guarantees the four bytes read here.
    const SourceKind kind = kindByBytes(std::string(data.c_str(), kShortestPicture));
    // The key contains only the field name, so later values of the same field use it again. For
    // that reason the handle is not entered in the file's image list, where a later value would
    // find the earlier picture, and the virtual file is deleted at the end to free the name.
    StringC const key = StringC(u"pvf/image/") + element.name;
    if (kind == kDesign) {
        // Only the kit sees virtual files: the design registry cannot find this one.
        drawDesign(element, file, key, parts.pageText, corner, fieldData);
        return;
    }
    int const page = parts.page;
    PDFlibAdapter& kit = file.getAdapter();
    kit.create_pvf(key.view(), data.c_str(), static_cast<std::size_t>(data.length()), u"");
    if (kind == kRaster) {
        int const handle = loadImageWithProfiles(file, u"auto", key, pageOption(page), true);
        if (handle < 0)
            throw EventLogExceptionC(-12001, StringC(u"error loading base64 image into image field '%1%': %2%"),
                                     StringC(u"Fehler beim Laden eines Base64 kodierten Images in das Image-Feld "
                                             u"'%1%': %2%"),
                                     element.name, kitError(kit), StringC(), StringC());
        place(element, file, handle, false, box, corner);
        kit.close_image(handle);
    } else {
        StringC firstError;
        int const document = openDocumentWithPassword(kit, key, firstError);
        if (document < 0)
            throw EventLogExceptionC(-1201, StringC(u"error loading PDF file '%1%' into image field '%2%': %3%"),
                                     StringC(u"Fehler beim Laden des PDF-Files '%1%' in das Image-Feld '%2%': %3%"),
                                     key, element.name, firstError, StringC());
        int const pageHandle = kit.open_pdi_page(
            document, page, PDIPageOptions(GlPDFSettings.importBox, GlPDFSettings.transparencyGroup).view());
        if (pageHandle < 0)
            throw EventLogExceptionC(
                -1201, StringC(u"error loading page '%4%' from base64 PDF file into image field '%2%': %3%"),
                StringC(u"Fehler beim Laden der Seite '%4%' des Base64 kodierten PDF-Files in das Image-Feld "
                        u"'%2%': %3%"),
                key, element.name, kitError(kit), StringC(page, 10));
        place(element, file, pageHandle, true, box, corner);
        // The page is closed ahead of its document, and both ahead of the virtual file they were
        // read from.
        kit.close_pdi_page(pageHandle);
        kit.close_pdi_document(document);
    }
    kit.delete_pvf(key.view());
}

} // namespace

void applyImageField(XDesign_DrawField& element, PDFFileC& file, const XDesign_Place& box,
                     const XDesign_Point& corner, const StringC& value, StringC& linkText,
                     const ImageFieldData& data)
{
    if (value.length() == 0 || value.startsWith(u"*")) {
        // The box is rebased to `corner`: x and y of the passed box play no part, only its width
        // and height do.
        XDesign_Place own = box;
        own.x = 0;
        own.y = box.h;
        checkupStaticImages(element, file);
        applyStaticImage(element, file, own, corner);
        return;
    }
    ValueParts parts;
    StringC tried;
    // Values of 2048 characters or more skip the file lookup and go straight to the Base64 test;
    // `parts` keeps its defaults and `tried` stays empty.
    if (value.length() < kLongestFileValue) {
        parts = splitValue(value);
        // Set before any drawing, so the link holds even when a missing picture is ignored.
        // Without a third part the caller's text is left as it was.
        if (parts.link.length() > 0)
            linkText = parts.link;
        StringC key;
        SourceKind kind = kUnknown;
        if (!staysInSearchPaths(parts.name)) {
            SysLog.Error2(StringC(u"image file name '%1%' from document data is outside the search paths"),
                          StringC(u"Der Bilddateiname '%1%' aus den Dokumentdaten liegt ausserhalb der Suchpfade"),
                          parts.name, StringC(), StringC(), StringC());
            // Only the lookup is skipped. The value still reaches the Base64 test below, since
            // Base64 text can begin with "/" too.
            tried = parts.name;
        } else if (findInSearchPaths(file, parts.name, key, kind, tried)) {
            if (kind == kUnknown)
                kind = kindByContent(key);
            if (kind == kDesign)
                drawDesign(element, file, key, parts.pageText, corner, data);
            else if (kind == kPDF)
                place(element, file, openImagePage(element, file, key, parts.page, nullptr), true, box, corner);
            else
                drawFileImage(element, file, key, parts.page, box, corner);
            return;
        }
    }
    // Base64 comes last, so short text that is also the name of an existing file is taken as the
    // file.
    if (!value.isBase64()) {
        if (GlPDFSettings.ignoreNonExistingImages)
            return;
        StringC shown;
        // The message shows the last candidate path, cut to 2048 characters to keep the log entry
        // bounded.
        shown.substring(tried, 0, std::min(tried.length(), kLongestFileValue));
        throw EventLogExceptionC(-12001, StringC(u"error loading image '%2%' into image field '%1%'"),
                                 StringC(u"Fehler beim Laden des Images '%2%' in das Image-Feld '%1%'"), element.name,
                                 shown, StringC(), StringC());
    }
    drawBase64(element, file, value, parts, box, corner, data);
}
