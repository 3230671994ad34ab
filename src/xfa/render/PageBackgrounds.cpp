/*
 * Places pages of PDF and image files as backgrounds in one output PDF. Each entry point reads the
 * file from basisFile and the page number from the sub-form's name, gets a kit handle, makes the
 * opaque graphics state current and places the result. The handles are kept in lists of the output
 * file, with separate ones for input documents, design documents, templates and images. TIFF pages
 * are in none of them: they are loaded and closed on each call. A document, page or image that
 * cannot be opened ends in an EventLogExceptionC with code -1201.
 */
#include "xfa/render/PageBackgrounds.h"

#include "config/PDFProfileC.h"
#include "config/PDFSettingsC.h"
#include "core/EventLogC.h"
#include "core/EventLogExceptionC.h"
#include "core/StringC.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "text/ImageLinkC.h"
#include "xfa/render/PDFColorProfilesC.h"
#include "xfa/template/XDesign_PageSubform.h"
#include "xfa/template/XDesign_Place.h"

#include <memory>
#include <string>

namespace {

// Has to be read before the next kit call that can fail, because PDFlib holds only the text of the
// latest error.
StringC kitError(PDFlibAdapter& kit) { return StringC(kit.get_errmsg().c_str()); }

// The page of the file the sub-form stands for: its name holds the number. Option lists get the
// number as read, never the name's text, so data cannot add options.
int pageNumberOf(const XDesign_PageSubform& page) { return page.name.to_int(); }

StringC pageText(int number) { return StringC(number, 10); }

// Opens a PDF document: first without a password, then with the run's system password. The
// password goes in the length-prefixed form, so no character of it can end the option, and it
// is never logged.
int openPDFDocument(PDFlibAdapter& kit, const StringC& path)
{
    // A failure comes back as a negative handle, not as an exception, which is what makes the
    // second attempt possible. A document that opens without a password never gets to it.
    int const first = kit.open_pdi_document(path.view(), u"");
    if (first >= 0)
        return first;
    // Saved before the second attempt replaces the kit's message. The exception therefore tells
    // why the open without a password failed, even if the second attempt failed for another
    // reason.
    StringC const first_error = kitError(kit);
    int const second =
        kit.open_pdi_document(path.view(), PDFlibAdapter::build_unquoted_option_value(u"password", SystemPasswordS.view()));
    if (second >= 0)
        return second;
    throw EventLogExceptionC(-1201, StringC(u"error opening PDF file '%1%': %2%"),
                             StringC(u"Fehler beim Oeffnen des PDF-Files '%1%': %2%"), path, first_error, StringC(),
                             StringC());
}

// No transparency of earlier drawing may apply to the page or image: the opaque state is made
// current in the page's or the template's state set.
void setOpaque(PDFFileC& file, bool page)
{
    // Both calls must get the same `page` flag: the index belongs to the state set in which it was
    // found.
    int const index = file.graphic_states.findOrCreate(file, 1.0f, page);
    file.graphic_states.set(file, index, page);
}

// Input pages and design pages are both opened with this list, so a change of the box setting
// affects both.
StringC pageOptions() { return PDIPageOptions(GlPDFSettings.importBox, GlPDFSettings.transparencyGroup); }

// The open design page of the sub-form, opening its document and page on first use.
// `opened_now` tells whether the page was opened by this call.
int findDesignPage(PDFFileC& file, const StringC& path, int number, int& document, bool& opened_now)
{
    PDFlibAdapter& kit = file.getAdapter();
    int index = file.imported_documents.find(path);
    if (index < 0) {
        int const handle = openPDFDocument(kit, path);
        file.imported_documents.addDocLink(kit, path, handle, /*keep_open=*/false);
        // Searched again after the insert, so the index is the one the list really gave the new
        // entry.
        index = file.imported_documents.find(path);
    }
    PDIDocLinkC& doc = file.imported_documents[index];
    document = doc.document_handle;
    opened_now = false;
    // The inner find gives a position in `pages`, not a kit handle; the handle is read from that
    // entry.
    if (int const known = doc.find(number); known >= 0)
        return doc.pages[known].page_handle;
    int const handle = kit.open_pdi_page(doc.document_handle, number, pageOptions().view());
    if (handle < 0) {
        StringC const message = kitError(kit);
        SysLog.Error(StringC(u"%1%"), message, StringC(), StringC(), StringC());
        throw EventLogExceptionC(-1201, StringC(u"error loading page '%1%' from PDF file '%2%' %3%"),
                                 StringC(u"Fehler beim Laden der Seite '%1%' des PDF-Files '%2%' %3%"),
                                 pageText(number), path, message, StringC());
    }
    // Recorded only after a successful open, so a page that failed leaves no entry. The page stays
    // open for later calls, and callers must not close the handle they get.
    doc.pages.Add(PDIPageLinkC(number, handle));
    opened_now = true;
    return handle;
}

StringC scaleOption(float scale, const char16_t* prefix)
{
    // At exactly 1 the option is left out and the kit places at natural size. The caller's prefix
    // carries the option name and any blank needed before it.
    if (scale == 1.0f)
        return StringC();
    return StringC(prefix) + StringC(scale);
}

// The design page as a template, made on its first use under the sub-form's reference name.
int designTemplate(XDesign_PageSubform& page, PDFFileC& file, const StringC& path, int number)
{
    // The reference name is the whole key; path and page number are not compared. Within one
    // output file a refName must therefore stand for one design page. An entry with handle -1 does
    // not count as a hit.
    if (TemplateLinkC* cached = file.templates.Find(page.refName); cached && cached->template_handle != -1)
        return cached->template_handle;
    int document = -1;
    bool opened_now = false;
    int const pdi_page = findDesignPage(file, path, number, document, opened_now);
    // Checked only by the call that opened the page, so several sub-forms using the same page do
    // not repeat the warning.
    if (opened_now && file.getAdapter().get_annotation_count(document, number) != 0)
        SysLog.Warn2(StringC(u"warning: %1% contains annotations that will not be imported"),
                     StringC(u"Warnung: %1% hat Annotationen, die nich importiert werden"), path, StringC(),
                     StringC(), StringC());
    // Made in the sub-form's own size, unscaled and unturned. Scale and turn are added at each
    // placement, so one template serves them all.
    int const handle = file.begin_template(page.place.w, page.place.h);
    setOpaque(file, /*page=*/false);
    file.getAdapter().fit_pdi_page(pdi_page, 0, 0, u"");
    file.end_template();
    file.templates.AddAsPointer(std::make_unique<TemplateLinkC>(page.refName, handle, 0));
    // Comes after the template is closed and before placeDesignTemplate asks for the page's opaque
    // state, so that request does not lean on a state remembered from before the template.
    file.graphic_states.forgetPageState();
    return handle;
}

void placeDesignTemplate(XDesign_PageSubform& page, PDFFileC& file, int handle, bool rotated, float scale,
                         const XDesign_Point& origin)
{
    setOpaque(file, /*page=*/true);
    if (handle < 0)
        return;
    PDFlibAdapter& kit = file.getAdapter();
    StringC const options = scaleOption(scale, u" scale ");
    float const w = page.place.w;
    float const h = page.place.h;
    double const x = origin.x;
    double const y = origin.y;
    if (!rotated) {
        kit.place_template(handle, x, y, options.view());
    } else if (w > h) {
        // A quarter turn to the left lays the height out to the left of the new origin, so the
        // origin first moves right by that much. For 842 x 595 at scale 1 and origin (0, 0) it
        // moves to (595, 0); the template's corner (0, 595) then lands on (0, 0).
        double const tx = x + h * scale;
        kit.translate(tx, y);
        kit.rotate(90);
        kit.place_template(handle, 0, 0, options.view());
        // Undone in reverse: the turn first, because the shift was made in the unturned system.
        kit.rotate(-90);
        kit.translate(-tx, -y);
    } else {
        // Turned to the right, the width runs downwards, so the origin starts above the target.
        // For 595 x 842 at scale 1 and origin (0, 0) it starts at (0, 595), and the template's
        // corner (595, 0) lands on (0, 0).
        double const ty = y + w * scale;
        kit.translate(x, ty);
        kit.rotate(-90);
        kit.place_template(handle, 0, 0, options.view());
        kit.rotate(90);
        kit.translate(-x, -ty);
    }
}

// Loads the image with the base options and an ICC profile for images without one of their own:
// the output profile's default grey, RGB and CMYK profiles in turn, then none.
int loadImageWithDefaultProfiles(PDFFileC& file, const StringC& path, const StringC& base)
{
    PDFlibAdapter& kit = file.getAdapter();
    if (file.profile) {
        // The first profile with which the kit loads the image wins, so the order matters. A
        // refusal is only a -1 here and leads to the next name.
        for (const StringC* name : {&file.profile->defaultGray, &file.profile->defaultRGB, &file.profile->defaultCMYK}) {
            if (name->is_null())
                continue;
            int const icc = file.color_profiles.use<PDFColorProfilesC>().findOrCreateICCBased(file, *name);
            // A fresh copy for each try, so a refused profile does not stay in the list. For page
            // 2 and profile handle 5 the list is "page=2 iccprofile=5".
            StringC options = base;
            options += icc < 0 ? StringC(u" iccprofile=srgb") : StringC(u" iccprofile=") + StringC(icc, 10);
            if (int const handle = kit.load_image_no_except(u"auto", path.view(), options.view()); handle != -1)
                return handle;
        }
    }
    return kit.load_image_no_except(u"auto", path.view(), base.view());
}

int loadImage(PDFFileC& file, const StringC& path, int number)
{
    PDFlibAdapter& kit = file.getAdapter();
    StringC const base = StringC(u"page=") + pageText(number);
    int handle = -1;
    // Means that the result is settled, not that it succeeded: with `done` set and handle still -1
    // the default profiles are skipped and the exception follows.
    bool done = false;
    if (GlPDFSettings.honorICCProfile) {
        int const probe = kit.load_image_no_except(u"auto", path.view(), u"infomode=true");
        // An image that cannot even be probed fails below with the kit's message.
        done = probe == -1;
        if (probe != -1) {
            double const icc = kit.info_image(probe, u"iccprofile", u"");
            // The probe only answers queries and is never placed, so it is closed before the real
            // load on either path.
            kit.close_image(probe);
            // The image has a profile of its own, which is honoured. If that load fails, there is
            // no fallback to the default profiles.
            if (icc >= 0) {
                handle = kit.load_image_no_except(u"auto", path.view(), (base + u" honoriccprofile=true").view());
                done = true;
            }
        }
    }
    if (!done)
        handle = loadImageWithDefaultProfiles(file, path, base);
    if (handle == -1)
        throw EventLogExceptionC(-1201, StringC(u"error opening image file '%1%': %2%"),
                                 StringC(u"Fehler beim Oeffnen des Bild-Files '%1%': %2%"), path, kitError(kit),
                                 StringC(), StringC());
    return handle;
}

} // namespace

StringC PDIPageOptions(int box, bool transparencyGroup)
{
    static constexpr const char16_t* kBoxes[] = {u" pdiusebox=media ", u" pdiusebox=crop ", u" pdiusebox=bleed ",
                                                 u" pdiusebox=trim ", u" pdiusebox=art "};
    StringC options;
    // Box 2 takes kBoxes[1], crop; 0 or 6 adds nothing and the kit's default box applies. The
    // blanks around each piece keep joined options apart.
    if (box >= 1 && box <= 5)
        options += kBoxes[box - 1];
    if (!transparencyGroup)
        options += u" transparencygroup=none ";
    return options;
}

void applyBasisIPDF(XDesign_PageSubform& page, PDFFileC& file, const XDesign_Point& origin)
{
    PDFlibAdapter& kit = file.getAdapter();
    const StringC& path = page.basisFile;
    PDIDocLinkListC& documents = file.input_documents;
    int index = documents.find(path);
    if (index < 0) {
        // New entries go in at index 0, so the last one is the oldest opened. A hit does not move
        // its entry, so the order is that of opening, not of last use. With nine entries one is
        // closed and the insert makes nine again; with eight none is closed.
        while (documents.count() > kMaxOpenInputDocuments) {
            int const last = documents.count() - 1;
            kit.close_pdi_document(documents[last].document_handle);
            documents.RemoveEntry(last);
        }
        int const handle = openPDFDocument(kit, path);
        documents.AddAtAsPointer(std::make_unique<PDIDocLinkC>(path, handle, false), 0);
        index = 0;
    }
    int const document = documents[index].document_handle;
    // Unlike the PDF design path, this may run while a template is being drawn, so on_page selects
    // the state set.
    setOpaque(file, file.on_page);
    int const number = pageNumberOf(page);
    int const pdi_page = kit.open_pdi_page(document, number, pageOptions().view());
    if (pdi_page == -1)
        throw EventLogExceptionC(-1201, StringC(u"error loading page '%1%' from PDF file '%2%': %3%"),
                                 StringC(u"Fehler beim Laden der Seite '%1%' des PDF-Files '%2%': %3%"),
                                 pageText(number), path, kitError(kit), StringC());
    kit.fit_pdi_page(pdi_page, origin.x, origin.y, u"");
    // Only the document stays open between calls; its page is opened and closed each time.
    kit.close_pdi_page(pdi_page);
}

void applyBasisITIFF(XDesign_PageSubform& page, PDFFileC& file, const XDesign_Point& origin)
{
    PDFlibAdapter& kit = file.getAdapter();
    const StringC& path = page.basisFile;
    int const number = pageNumberOf(page);
    int const image = kit.load_image_no_except(u"tiff", path.view(), (StringC(u"page=") + pageText(number)).view());
    if (image == -1)
        throw EventLogExceptionC(-1201, StringC(u"error loading page '%1%' from TIFF file '%2%': %3%"),
                                 StringC(u"Fehler beim Laden der Seite '%1%' des TIFF-Files '%2%': %3%"),
                                 pageText(number), path, kitError(kit), StringC());
    setOpaque(file, file.on_page);
    kit.place_image(image, origin.x, origin.y, u"");
    kit.close_image(image);
}

void applyBasisPDI(XDesign_PageSubform& page, PDFFileC& file, bool rotated, float scale, const XDesign_Point& origin)
{
    const StringC& path = page.basisFile;
    int const number = pageNumberOf(page);
    if (!GlPDFSettings.importAnnotations) {
        int const handle = designTemplate(page, file, path, number);
        placeDesignTemplate(page, file, handle, rotated, scale, origin);
        return;
    }
    // With annotations the page is fitted directly each time: a template would lose them.
    int document = -1;
    bool opened_now = false;
    int const pdi_page = findDesignPage(file, path, number, document, opened_now);
    StringC options = scaleOption(scale, u"scale ");
    // Uses the same w > h test as placeDesignTemplate: west points the page's top to the left like
    // its turn by 90, east to the right like -90, so both paths turn a page the same way.
    if (rotated)
        options += page.place.w > page.place.h ? u" orientate west" : u" orientate east";
    setOpaque(file, /*page=*/true);
    file.getAdapter().fit_pdi_page(pdi_page, origin.x, origin.y, options.view());
}

void applyBasisIMAGE(XDesign_PageSubform& page, PDFFileC& file, const XDesign_Point& origin)
{
    const StringC& path = page.basisFile;
    int const number = pageNumberOf(page);
    ImageLinkListC& images = file.images.use<ImageLinkListC>();
    int handle = -1;
    // The key is path and page number, so each page of a multi-page image has its own entry. The
    // handle is not closed here, because later calls place it again.
    if (int const known = images.find(path, number); known >= 0) {
        handle = images[known].handle;
    } else {
        handle = loadImage(file, path, number);
        images.addImageLink(path, number, handle);
    }
    setOpaque(file, file.on_page);
    // For a box 595 wide and 842 high the list asks for boxsize {595 842}. The entire method fills
    // that box completely, so an image of other proportions is stretched.
    StringC options(u"boxsize {");
    options += StringC(page.place.w) + u" " + StringC(page.place.h) + u"} fitmethod=entire ";
    file.getAdapter().place_image(handle, origin.x, origin.y, options.view());
}
