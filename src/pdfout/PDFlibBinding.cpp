/*
 * Forwards each operation to the kit object it owns and, when a recorder is set, first describes
 * the call to it. A description holds the operation's name, its texts and its numbers, with
 * handles and sizes widened to double. Results are passed back unchanged and are not part of the
 * record. The forwarders keep no state of their own between calls, so the order the kit demands,
 * such as begin before end or open before use, is left to the callers. Tagging and option building
 * happen in the layers above.
 */
#include "pdfout/PDFlibBinding.h"

#include "kits/pdfkit/Kit.h"


KitCallRecorderI::~KitCallRecorderI() = default;

// Creating the kit may throw, and then no binding exists. The recorder is kept as a bare pointer,
// so it has to outlive the calls made through this object.
PDFlibBinding::PDFlibBinding(KitCallRecorderI* recorder) : kit_(std::make_unique<pdfkit::Kit>()), recorder_(recorder) {}

// Defaulted here, where Kit.h is included, so that the kit is deleted as a complete type.
PDFlibBinding::~PDFlibBinding() = default;

// Uses recorder_ without a test, so it may be called only when one is set; the macro sees to that.
void PDFlibBinding::note(std::string_view operation, std::initializer_list<std::u16string_view> texts,
                         std::initializer_list<double> numbers)
{
    // Texts and numbers are two separate lists. Each keeps the order of the arguments, but how the
    // two were interleaved in the call is lost.
    KitCallC call{operation, {}, {numbers.begin(), numbers.end()}};
    call.texts.reserve(texts.size());
    for (const std::u16string_view text : texts)
        call.texts.emplace_back(text);
    recorder_->onKitCall(call);
}

// The macro keeps each forwarder one line: record when a recorder listens, then call the kit.
#define BREVANTIS_NOTE(operation, texts, numbers)                                                                 \
    if (recorder_ != nullptr)                                                                                      \
    note(operation, texts, numbers)

// --- instance settings, errors, virtual files --------------------------------------------------

void PDFlibBinding::set_option(std::u16string_view optlist)
{
    // Because the record comes first, an operation that throws in the kit has already been
    // reported.
    BREVANTIS_NOTE("set_option", {optlist}, {});
    kit_->set_option(optlist);
}

double PDFlibBinding::get_option(std::u16string_view keyword, std::u16string_view optlist)
{
    // Lists with more than one value need the parentheses and the spelled-out type: the
    // preprocessor does not treat braces as grouping and would split the macro argument at the
    // comma.
    BREVANTIS_NOTE("get_option", (std::initializer_list<std::u16string_view>{keyword, optlist}), {});
    return kit_->get_option(keyword, optlist);
}

std::u16string PDFlibBinding::get_string(int idx, std::u16string_view optlist)
{
    // Here the number comes first in the call and the text second, yet the record still files them
    // by kind.
    BREVANTIS_NOTE("get_string", {optlist}, {static_cast<double>(idx)});
    return kit_->get_string(idx, optlist);
}

// The three error queries are not recorded, so reading an error after a failure leaves no trace
// among the operations.
int PDFlibBinding::get_errnum() { return kit_->get_errnum(); }
std::u16string PDFlibBinding::get_errmsg() { return kit_->get_errmsg(); }
std::u16string PDFlibBinding::get_apiname() { return kit_->get_apiname(); }

void PDFlibBinding::create_pvf(std::u16string_view filename, const void* data, std::size_t size,
                               std::u16string_view optlist)
{
    // Only the name, the options and the size are recorded, not the bytes. A double holds a size
    // exactly up to 2 to the power of 53.
    BREVANTIS_NOTE("create_pvf", (std::initializer_list<std::u16string_view>{filename, optlist}),
                   {static_cast<double>(size)});
    kit_->create_pvf(filename, data, size, optlist);
}

int PDFlibBinding::delete_pvf(std::u16string_view filename)
{
    BREVANTIS_NOTE("delete_pvf", {filename}, {});
    return kit_->delete_pvf(filename);
}

// --- documents, pages, templates, patterns --------------------------------------------------------

int PDFlibBinding::begin_document(std::u16string_view filename, std::u16string_view optlist)
{
    // On an adapter this is reached through the decorator, which has by then decided about tagging
    // from the same option list.
    BREVANTIS_NOTE("begin_document", (std::initializer_list<std::u16string_view>{filename, optlist}), {});
    return kit_->begin_document(filename, optlist);
}

void PDFlibBinding::end_document(std::u16string_view optlist)
{
    BREVANTIS_NOTE("end_document", {optlist}, {});
    kit_->end_document(optlist);
}

const char* PDFlibBinding::get_buffer(long* size)
{
    // The size is an output of the kit and not yet known at this point, so the record carries no
    // number.
    BREVANTIS_NOTE("get_buffer", {}, {});
    return kit_->get_buffer(size);
}

void PDFlibBinding::set_info(std::u16string_view key, std::u16string_view value)
{
    BREVANTIS_NOTE("set_info", (std::initializer_list<std::u16string_view>{key, value}), {});
    kit_->set_info(key, value);
}

void PDFlibBinding::begin_page_ext(double width, double height, std::u16string_view optlist)
{
    // A page begun by the adapter's begin_page arrives here with an empty option text, which is
    // recorded as one empty entry rather than left out.
    BREVANTIS_NOTE("begin_page_ext", {optlist}, (std::initializer_list<double>{width, height}));
    kit_->begin_page_ext(width, height, optlist);
}

void PDFlibBinding::end_page_ext(std::u16string_view optlist)
{
    BREVANTIS_NOTE("end_page_ext", {optlist}, {});
    kit_->end_page_ext(optlist);
}

int PDFlibBinding::begin_template_ext(double width, double height, std::u16string_view optlist)
{
    BREVANTIS_NOTE("begin_template_ext", {optlist}, (std::initializer_list<double>{width, height}));
    return kit_->begin_template_ext(width, height, optlist);
}

void PDFlibBinding::end_template_ext(double width, double height)
{
    // The decorator still counts as inside the template while this runs and lifts the mark only
    // after the kit has returned.
    BREVANTIS_NOTE("end_template_ext", {}, (std::initializer_list<double>{width, height}));
    kit_->end_template_ext(width, height);
}

int PDFlibBinding::begin_pattern_ext(double width, double height, std::u16string_view optlist)
{
    // Content drawn from here until end_pattern belongs to the pattern. The returned handle is
    // what later calls use to refer to it.
    BREVANTIS_NOTE("begin_pattern_ext", {optlist}, (std::initializer_list<double>{width, height}));
    return kit_->begin_pattern_ext(width, height, optlist);
}

void PDFlibBinding::end_pattern()
{
    BREVANTIS_NOTE("end_pattern", {}, {});
    kit_->end_pattern();
}

void PDFlibBinding::fit_image(int image, double x, double y, std::u16string_view optlist)
{
    // Both place_template and place_image of the decorator end here, so the record shows them
    // alike. The numbers are handle, x, y: image 3 at 10, 20 is noted as 3, 10, 20.
    BREVANTIS_NOTE("fit_image", {optlist}, (std::initializer_list<double>{static_cast<double>(image), x, y}));
    kit_->fit_image(image, x, y, optlist);
}

void PDFlibBinding::close_image(int image)
{
    // The handle must not be used for placing once this has returned.
    BREVANTIS_NOTE("close_image", {}, {static_cast<double>(image)});
    kit_->close_image(image);
}

// --- graphics state and colour -------------------------------------------------------------------

void PDFlibBinding::save()
{
    // Each save needs its restore, and the pairs nest: restore brings back the state of the latest
    // save that is still open.
    BREVANTIS_NOTE("save", {}, {});
    kit_->save();
}

void PDFlibBinding::restore()
{
    BREVANTIS_NOTE("restore", {}, {});
    kit_->restore();
}

void PDFlibBinding::translate(double tx, double ty)
{
    // Coordinate changes add up on the current system, so their order matters: a rotation after a
    // translation turns around the moved origin. A save before and a restore after undo them.
    BREVANTIS_NOTE("translate", {}, (std::initializer_list<double>{tx, ty}));
    kit_->translate(tx, ty);
}

void PDFlibBinding::rotate(double phi)
{
    // The angle is in degrees.
    BREVANTIS_NOTE("rotate", {}, {phi});
    kit_->rotate(phi);
}

void PDFlibBinding::scale(double sx, double sy)
{
    BREVANTIS_NOTE("scale", {}, (std::initializer_list<double>{sx, sy}));
    kit_->scale(sx, sy);
}

void PDFlibBinding::setlinewidth(double width)
{
    BREVANTIS_NOTE("setlinewidth", {}, {width});
    kit_->setlinewidth(width);
}

void PDFlibBinding::set_graphics_option(std::u16string_view optlist)
{
    // The adapter's dash members end here with a finished text such as "dasharray {none}".
    BREVANTIS_NOTE("set_graphics_option", {optlist}, {});
    kit_->set_graphics_option(optlist);
}

int PDFlibBinding::create_gstate(std::u16string_view optlist)
{
    // Only creates the state object and returns its handle; nothing drawn changes until set_gstate
    // is called with it.
    BREVANTIS_NOTE("create_gstate", {optlist}, {});
    return kit_->create_gstate(optlist);
}

void PDFlibBinding::set_gstate(int gstate)
{
    BREVANTIS_NOTE("set_gstate", {}, {static_cast<double>(gstate)});
    kit_->set_gstate(gstate);
}

void PDFlibBinding::setcolor(std::u16string_view fstype, std::u16string_view colorspace, double c1, double c2,
                             double c3, double c4)
{
    // The record holds all four components, including those a colour space with fewer channels
    // does not use.
    BREVANTIS_NOTE("setcolor", (std::initializer_list<std::u16string_view>{fstype, colorspace}),
                   (std::initializer_list<double>{c1, c2, c3, c4}));
    kit_->setcolor(fstype, colorspace, c1, c2, c3, c4);
}

int PDFlibBinding::load_iccprofile(std::u16string_view profilename, std::u16string_view optlist)
{
    BREVANTIS_NOTE("load_iccprofile", (std::initializer_list<std::u16string_view>{profilename, optlist}), {});
    return kit_->load_iccprofile(profilename, optlist);
}

int PDFlibBinding::shading(std::u16string_view shtype, double x0, double y0, double x1, double y1, double c1,
                           double c2, double c3, double c4, std::u16string_view optlist)
{
    // The eight numbers keep the order of the signature: the two points first, then the colour
    // components.
    BREVANTIS_NOTE("shading", (std::initializer_list<std::u16string_view>{shtype, optlist}),
                   (std::initializer_list<double>{x0, y0, x1, y1, c1, c2, c3, c4}));
    return kit_->shading(shtype, x0, y0, x1, y1, c1, c2, c3, c4, optlist);
}

int PDFlibBinding::shading_pattern(int shading, std::u16string_view optlist)
{
    // Second step of a gradient: it takes the handle that shading returned and gives back a
    // different one, for the pattern.
    BREVANTIS_NOTE("shading_pattern", {optlist}, {static_cast<double>(shading)});
    return kit_->shading_pattern(shading, optlist);
}

// --- paths -----------------------------------------------------------------------------------------

void PDFlibBinding::moveto(double x, double y)
{
    // With tagging on, the decorator has opened the path's artifact before this call, so the
    // record shows begin_item ahead of moveto.
    BREVANTIS_NOTE("moveto", {}, (std::initializer_list<double>{x, y}));
    kit_->moveto(x, y);
}

void PDFlibBinding::lineto(double x, double y)
{
    // Continues the path from the current point, so a moveto or another path operation must have
    // set one. The adapter has no lineto of its own, since the artifact opened at moveto already
    // covers the line.
    BREVANTIS_NOTE("lineto", {}, (std::initializer_list<double>{x, y}));
    kit_->lineto(x, y);
}

void PDFlibBinding::rect(double x, double y, double width, double height)
{
    BREVANTIS_NOTE("rect", {}, (std::initializer_list<double>{x, y, width, height}));
    kit_->rect(x, y, width, height);
}

void PDFlibBinding::arc(double x, double y, double r, double alpha, double beta)
{
    // Runs counterclockwise from alpha to beta, in degrees; arcn takes the same arguments and runs
    // clockwise.
    BREVANTIS_NOTE("arc", {}, (std::initializer_list<double>{x, y, r, alpha, beta}));
    kit_->arc(x, y, r, alpha, beta);
}

void PDFlibBinding::arcn(double x, double y, double r, double alpha, double beta)
{
    BREVANTIS_NOTE("arcn", {}, (std::initializer_list<double>{x, y, r, alpha, beta}));
    kit_->arcn(x, y, r, alpha, beta);
}

void PDFlibBinding::circle(double x, double y, double r)
{
    BREVANTIS_NOTE("circle", {}, (std::initializer_list<double>{x, y, r}));
    kit_->circle(x, y, r);
}

void PDFlibBinding::elliptical_arc(double x, double y, double rx, double ry, std::u16string_view optlist)
{
    // Only the centre and the two radii are numbers here; everything else about the arc has to be
    // in the option text.
    BREVANTIS_NOTE("elliptical_arc", {optlist}, (std::initializer_list<double>{x, y, rx, ry}));
    kit_->elliptical_arc(x, y, rx, ry, optlist);
}

void PDFlibBinding::closepath()
{
    // Joins the end of the path to its start but paints nothing; fill or stroke must still follow.
    BREVANTIS_NOTE("closepath", {}, {});
    kit_->closepath();
}

void PDFlibBinding::fill()
{
    // Painting uses up the path, so a shape that needs another painting call has to be built
    // again.
    BREVANTIS_NOTE("fill", {}, {});
    kit_->fill();
}

void PDFlibBinding::stroke()
{
    BREVANTIS_NOTE("stroke", {}, {});
    kit_->stroke();
}

// --- fonts and text ------------------------------------------------------------------------------

int PDFlibBinding::load_font(std::u16string_view fontname, std::u16string_view encoding,
                             std::u16string_view optlist)
{
    // The three texts are recorded in call order. For load_font_no_except the last one already
    // ends with the error policy.
    BREVANTIS_NOTE("load_font", (std::initializer_list<std::u16string_view>{fontname, encoding, optlist}), {});
    return kit_->load_font(fontname, encoding, optlist);
}

double PDFlibBinding::info_font(int font, std::u16string_view keyword, std::u16string_view optlist)
{
    // Passes the kit's raw answer on; the adapter's get_ascender and get_descender do the division
    // by 1000.
    BREVANTIS_NOTE("info_font", (std::initializer_list<std::u16string_view>{keyword, optlist}),
                   {static_cast<double>(font)});
    return kit_->info_font(font, keyword, optlist);
}

double PDFlibBinding::stringwidth(std::u16string_view text, int font, double fontsize)
{
    // Measures with the font and size given here, so no setfont is needed beforehand and the
    // current font does not matter.
    BREVANTIS_NOTE("stringwidth", {text}, (std::initializer_list<double>{static_cast<double>(font), fontsize}));
    return kit_->stringwidth(text, font, fontsize);
}

void PDFlibBinding::setfont(int font, double fontsize)
{
    // Text shown later uses this font and size, so it has to precede show on a page.
    BREVANTIS_NOTE("setfont", {}, (std::initializer_list<double>{static_cast<double>(font), fontsize}));
    kit_->setfont(font, fontsize);
}

void PDFlibBinding::set_text_pos(double x, double y)
{
    // Sets where the next show starts.
    BREVANTIS_NOTE("set_text_pos", {}, (std::initializer_list<double>{x, y}));
    kit_->set_text_pos(x, y);
}

void PDFlibBinding::show(std::u16string_view text)
{
    // For tagged text the record reads begin_item, show, end_item, because the decorator's own
    // calls pass through this binding as well.
    BREVANTIS_NOTE("show", {text}, {});
    kit_->show(text);
}

// --- images, imported documents and pages, document-tree queries ------------------------------

int PDFlibBinding::load_image(std::u16string_view imagetype, std::u16string_view filename,
                              std::u16string_view optlist)
{
    BREVANTIS_NOTE("load_image", (std::initializer_list<std::u16string_view>{imagetype, filename, optlist}), {});
    return kit_->load_image(imagetype, filename, optlist);
}

double PDFlibBinding::info_image(int image, std::u16string_view keyword, std::u16string_view optlist)
{
    BREVANTIS_NOTE("info_image", (std::initializer_list<std::u16string_view>{keyword, optlist}),
                   {static_cast<double>(image)});
    return kit_->info_image(image, keyword, optlist);
}

int PDFlibBinding::open_pdi_document(std::u16string_view filename, std::u16string_view optlist)
{
    // The handle is needed for opening pages and for the pcos queries, so the document has to stay
    // open while those are made.
    BREVANTIS_NOTE("open_pdi_document", (std::initializer_list<std::u16string_view>{filename, optlist}), {});
    return kit_->open_pdi_document(filename, optlist);
}

void PDFlibBinding::close_pdi_document(int doc)
{
    BREVANTIS_NOTE("close_pdi_document", {}, {static_cast<double>(doc)});
    kit_->close_pdi_document(doc);
}

int PDFlibBinding::open_pdi_page(int doc, int pagenumber, std::u16string_view optlist)
{
    // The page number counts from 1, whereas the paths of pcos_get_number index pages from 0.
    BREVANTIS_NOTE("open_pdi_page", {optlist},
                   (std::initializer_list<double>{static_cast<double>(doc), static_cast<double>(pagenumber)}));
    return kit_->open_pdi_page(doc, pagenumber, optlist);
}

void PDFlibBinding::close_pdi_page(int page)
{
    BREVANTIS_NOTE("close_pdi_page", {}, {static_cast<double>(page)});
    kit_->close_pdi_page(page);
}

void PDFlibBinding::fit_pdi_page(int page, double x, double y, std::u16string_view optlist)
{
    // Takes a handle from open_pdi_page, not one of a document or an image.
    BREVANTIS_NOTE("fit_pdi_page", {optlist}, (std::initializer_list<double>{static_cast<double>(page), x, y}));
    kit_->fit_pdi_page(page, x, y, optlist);
}

double PDFlibBinding::pdi_page_info(int page, std::u16string_view keyword)
{
    BREVANTIS_NOTE("pdi_page_info", {keyword}, {static_cast<double>(page)});
    return kit_->pdi_page_info(page, keyword);
}

double PDFlibBinding::pcos_get_number(int doc, std::u16string_view path)
{
    // Counts and sizes alike come back as double: get_pdi_width for index 0 sends the path
    // "pages[0]/width".
    BREVANTIS_NOTE("pcos_get_number", {path}, {static_cast<double>(doc)});
    return kit_->pcos_get_number(doc, path);
}

std::u16string PDFlibBinding::pcos_get_string(int doc, std::u16string_view path)
{
    BREVANTIS_NOTE("pcos_get_string", {path}, {static_cast<double>(doc)});
    return kit_->pcos_get_string(doc, path);
}

// --- bookmarks, annotations, actions, assets -------------------------------------------------------

int PDFlibBinding::create_bookmark(std::u16string_view text, std::u16string_view optlist)
{
    BREVANTIS_NOTE("create_bookmark", (std::initializer_list<std::u16string_view>{text, optlist}), {});
    return kit_->create_bookmark(text, optlist);
}

int PDFlibBinding::create_action(std::u16string_view type, std::u16string_view optlist)
{
    // An action has to exist before the annotation that names it, since the annotation's options
    // carry this handle.
    BREVANTIS_NOTE("create_action", (std::initializer_list<std::u16string_view>{type, optlist}), {});
    return kit_->create_action(type, optlist);
}

void PDFlibBinding::create_annotation(double llx, double lly, double urx, double ury, std::u16string_view type,
                                      std::u16string_view optlist)
{
    // The numbers are the lower left and upper right corners, not a corner with width and height.
    BREVANTIS_NOTE("create_annotation", (std::initializer_list<std::u16string_view>{type, optlist}),
                   (std::initializer_list<double>{llx, lly, urx, ury}));
    kit_->create_annotation(llx, lly, urx, ury, type, optlist);
}

int PDFlibBinding::load_asset(std::u16string_view type, std::u16string_view filename,
                              std::u16string_view optlist)
{
    BREVANTIS_NOTE("load_asset", (std::initializer_list<std::u16string_view>{type, filename, optlist}), {});
    return kit_->load_asset(type, filename, optlist);
}

// --- tagged structure, document parts, object containers ---------------------------------------

int PDFlibBinding::begin_item(std::u16string_view tag, std::u16string_view optlist)
{
    // The decorator keeps the returned handle in a slot, where -1 stands for no item.
    BREVANTIS_NOTE("begin_item", (std::initializer_list<std::u16string_view>{tag, optlist}), {});
    return kit_->begin_item(tag, optlist);
}

void PDFlibBinding::end_item(int item)
{
    // Items nest, so one opened inside another has to end first; the decorator closes the table
    // body before the table for that reason.
    BREVANTIS_NOTE("end_item", {}, {static_cast<double>(item)});
    kit_->end_item(item);
}

void PDFlibBinding::begin_dpart(std::u16string_view optlist)
{
    // Opens a level that lasts until the matching end_dpart; levels may lie within one another.
    BREVANTIS_NOTE("begin_dpart", {optlist}, {});
    kit_->begin_dpart(optlist);
}

void PDFlibBinding::end_dpart(std::u16string_view optlist)
{
    BREVANTIS_NOTE("end_dpart", {optlist}, {});
    kit_->end_dpart(optlist);
}

int PDFlibBinding::poca_new(std::u16string_view optlist)
{
    // Creates an object container and returns the handle that poca_insert and poca_delete expect.
    BREVANTIS_NOTE("poca_new", {optlist}, {});
    return kit_->poca_new(optlist);
}

void PDFlibBinding::poca_insert(int container, std::u16string_view optlist)
{
    BREVANTIS_NOTE("poca_insert", {optlist}, {static_cast<double>(container)});
    kit_->poca_insert(container, optlist);
}

void PDFlibBinding::poca_delete(int container, std::u16string_view optlist)
{
    // The option text says what is to be deleted. As with poca_insert, the record holds that text
    // and the container's handle.
    BREVANTIS_NOTE("poca_delete", {optlist}, {static_cast<double>(container)});
    kit_->poca_delete(container, optlist);
}
