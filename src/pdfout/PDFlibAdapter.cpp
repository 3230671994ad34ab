/*
 * Puts convenience members on top of the kit binding. Drawing calls that matter for tagging pass
 * to the decorator, which calls back into the binding part of this same object; the other members
 * build an option text and hand it to an inherited kit operation. Handles returned by one call,
 * such as an action or an asset, are written as decimal numbers into the options of the next. Kit
 * errors are not caught here; ExitWithKitError is there for callers that catch one.
 */
#include "pdfout/PDFlibAdapter.h"

#include "core/EventLogC.h"
#include "core/StringC.h"
#include "kits/pdfkit/KitError.h"

namespace {

// Divisor of the font metrics the kit answers in thousandths of the font size.
constexpr double kFontUnitsPerEm = 1000.0;

// Appended to the option list of the loaders of user-supplied images and fonts, so that a file
// that cannot be loaded answers -1 instead of throwing. The leading blank separates it from
// whatever the caller's list holds.
constexpr std::u16string_view kReturnOnError = u" errorpolicy=return";

// The parts are only views. Strings made inside the braces of a call, such as to_u16string(n),
// live until that whole expression ends, which is long enough for the copy made here.
std::u16string join(std::initializer_list<std::u16string_view> parts)
{
    std::u16string text;
    for (const std::u16string_view part : parts)
        text.append(part);
    return text;
}

} // namespace

// The binding base is built first, so the kit exists before the decorator takes its reference and
// before the first option is set.
PDFlibAdapter::PDFlibAdapter(KitCallRecorderI* recorder) : PDFlibBinding(recorder), decorator(*this)
{
    // The binding defaults, one option list per call and in this order.
    set_option(u"objorient=true");
    set_option(join({u"apitextformat=utf16 binding={", kBindingName, u"}"}));
    set_option(u"unicaplang=true");
    set_option(u"textformat=auto2");
    set_option(u"hypertextformat=auto2");
    set_option(u"hypertextencoding={}");
}

PDFlibAdapter::~PDFlibAdapter() = default;

// The length makes the closing brace unambiguous: key "url" with value "a}b" gives "url[3]={a}b}".
// The count is in UTF-16 units, so a character outside the basic plane counts as two.
std::u16string PDFlibAdapter::build_unquoted_option_value(std::u16string_view key, std::u16string_view value)
{
    return join({key, u"[", to_u16string(static_cast<int>(value.size())), u"]={", value, u"}"});
}

std::u16string PDFlibAdapter::to_u16string(int n)
{
    return StringC(n, 10).toStdUtf16String();
}

// --- members through the decorator ------------------------------------------------------------

int PDFlibAdapter::begin_document(std::u16string_view filename, std::u16string_view optlist)
{
    // Must go through the decorator, because the option list seen here decides whether anything is
    // tagged later.
    return decorator.begin_document(filename, optlist);
}

void PDFlibAdapter::show(std::u16string_view text) { decorator.show(text); }

int PDFlibAdapter::begin_template_ext(double width, double height, std::u16string_view optlist)
{
    return decorator.begin_template_ext(width, height, optlist);
}

void PDFlibAdapter::end_template_ext(double width, double height) { decorator.end_template_ext(width, height); }

void PDFlibAdapter::place_template(int template_handle, double x, double y, std::u16string_view optlist)
{
    decorator.place_template(template_handle, x, y, optlist);
}

void PDFlibAdapter::place_image(int image, double x, double y, std::u16string_view optlist)
{
    decorator.place_image(image, x, y, optlist);
}

void PDFlibAdapter::moveto(double x, double y) { decorator.moveto(x, y); }

void PDFlibAdapter::rect(double x, double y, double width, double height) { decorator.rect(x, y, width, height); }

void PDFlibAdapter::arcn(double x, double y, double r, double alpha, double beta)
{
    decorator.arcn(x, y, r, alpha, beta);
}

void PDFlibAdapter::stroke() { decorator.stroke(); }

void PDFlibAdapter::fill() { decorator.fill(); }

// --- members of the adapter's own -------------------------------------------------------------

int PDFlibAdapter::begin_pattern_painttype_uncolored(double width, double height)
{
    return begin_pattern_ext(width, height, u"painttype=uncolored");
}

void PDFlibAdapter::begin_page(double width, double height) { begin_page_ext(width, height, u""); }

void PDFlibAdapter::end_page() { end_page_ext(u""); }

void PDFlibAdapter::clear_dasharray() { set_graphics_option(u"dasharray {none}"); }

// The values are separated by blanks: "3 2" gives "dasharray {3 2}".
void PDFlibAdapter::set_dasharray(std::u16string_view values)
{
    set_graphics_option(join({u"dasharray {", values, u"}"}));
}

std::u16string PDFlibAdapter::get_version() { return get_string(-1, u"version"); }

// The index counts from 0, unlike the page number of get_annotation_count: the first page is asked
// for as "pages[0]/width".
double PDFlibAdapter::get_pdi_width(int document, int page_index)
{
    return pcos_get_number(document, join({u"pages[", to_u16string(page_index), u"]/width"}));
}

double PDFlibAdapter::get_pdi_height(int document, int page_index)
{
    return pcos_get_number(document, join({u"pages[", to_u16string(page_index), u"]/height"}));
}

int PDFlibAdapter::get_annotation_count(int document, int page_number)
{
    // The kit's page array starts at 0, hence the subtraction: page 3 asks for
    // "length:pages[2]/annots". The kit answers numbers as double, so the count is converted back.
    const double count =
        pcos_get_number(document, join({u"length:pages[", to_u16string(page_number - 1), u"]/annots"}));
    return static_cast<int>(count);
}

void PDFlibAdapter::set_compression_level(int level) { set_option(join({u"compress=", to_u16string(level)})); }

void PDFlibAdapter::set_FontOutline(std::u16string_view name, std::u16string_view file)
{
    set_font_resource(u"FontOutline", name, file);
}

void PDFlibAdapter::set_FontPFM(std::u16string_view name, std::u16string_view file)
{
    set_font_resource(u"FontPFM", name, file);
}

void PDFlibAdapter::set_FontAFM(std::u16string_view name, std::u16string_view file)
{
    set_font_resource(u"FontAFM", name, file);
}

void PDFlibAdapter::set_font_resource(std::u16string_view category, std::u16string_view name,
                                      std::u16string_view value)
{
    // The outer braces hold one name and file pair, and the inner ones keep a name or path with
    // blanks together as one value.
    set_option(join({category, u"={{", name, u"}={", value, u"}}"}));
}

void PDFlibAdapter::add_text_annotation(double y, std::u16string_view contents, std::u16string_view title)
{
    const std::u16string options =
        join({build_unquoted_option_value(u"title", title), u" ", build_unquoted_option_value(u"contents", contents)});
    create_annotation(-20, y, 28, 28, u"Text", options);
}

void PDFlibAdapter::add_link_annotation(double llx, double lly, double urx, double ury, int action, bool border)
{
    // The action is a handle from an earlier call such as create_uri_action. Handle 5 without a
    // border gives "action={activate 5} linewidth=0".
    const std::u16string options =
        join({u"action={activate ", to_u16string(action), u"} linewidth=", border ? u"1" : u"0"});
    create_annotation(llx, lly, urx, ury, u"Link", options);
}

int PDFlibAdapter::create_uri_action(const StringC& url)
{
    return create_action(u"URI", build_unquoted_option_value(u"url", url.view()));
}

// The result is a fraction of the font size: an answer of 750 becomes 0.75, which is 9 points at
// size 12.
double PDFlibAdapter::get_ascender(int font) { return info_font(font, u"ascender", u"") / kFontUnitsPerEm; }

double PDFlibAdapter::get_descender(int font) { return info_font(font, u"descender", u"") / kFontUnitsPerEm; }

double PDFlibAdapter::get_imagewidth(int image) { return info_image(image, u"imagewidth", u""); }

double PDFlibAdapter::get_imageheight(int image) { return info_image(image, u"imageheight", u""); }

double PDFlibAdapter::get_resx(int image) { return info_image(image, u"resx", u""); }

double PDFlibAdapter::get_resy(int image) { return info_image(image, u"resy", u""); }

int PDFlibAdapter::load_image_no_except(std::u16string_view type, std::u16string_view file,
                                        std::u16string_view optlist)
{
    // The policy is added to this one call, so loads made through plain load_image keep their own
    // error handling. Test the handle for -1 before using it.
    return load_image(type, file, join({optlist, kReturnOnError}));
}

int PDFlibAdapter::load_font_no_except(std::u16string_view name, std::u16string_view encoding,
                                       std::u16string_view optlist)
{
    return load_font(name, encoding, join({optlist, kReturnOnError}));
}

int PDFlibAdapter::load_attachment_asset(std::u16string_view file) { return load_asset(u"Attachment", file, u""); }

void PDFlibAdapter::attach_file(double llx, double lly, double urx, double ury, std::u16string_view file,
                                std::u16string_view description)
{
    // The asset has to be loaded first, as the annotation refers to it by handle. Asset 4 with the
    // description "Invoice" gives "iconname {paperclip} attachment {4} contents[7]={Invoice}".
    const int asset = load_attachment_asset(file);
    const std::u16string options = join({u"iconname {paperclip} attachment {", to_u16string(asset), u"} ",
                                         build_unquoted_option_value(u"contents", description)});
    create_annotation(llx, lly, urx, ury, u"FileAttachment", options);
}

void ExitWithKitError(const pdfkit::KitError& error)
{
    // Both language texts share the placeholders, so the arguments must stay in the order number,
    // operation, message. The last, empty argument fills a place that neither text uses.
    SysLog.Exit2(-9001, StringC(u"internal PDFLib error [%1%] %2%: %3%"),
                 StringC(u"Fehler innerhalb der PDFlib [%1%] %2%: %3%"), StringC(error.get_errnum(), 10),
                 StringC(error.get_apiname().c_str()), StringC(error.get_errmsg().c_str()), StringC());
}
