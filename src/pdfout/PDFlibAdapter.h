#pragma once
// The only route of the program to the PDF kit. One adapter is one kit instance: the output PDF
// file owns one per open file, and short-lived adapters serve as scratch instances (font tests,
// design queries, page counts, TIFF pages). The adapter is the kit binding (every kit operation
// under its own name, PDFlibBinding) plus a few members of its own that build their option texts
// in one place, and the drawing members that take part in accessible tagging, which go through
// the PDF/UA decorator.
//
// Option texts are built by concatenation. A value that comes from documents or templates (a URL,
// an annotation's title or contents, a file description) goes in length-prefixed
// (build_unquoted_option_value), so that a brace inside it stays content and cannot end the value
// and add options of its own.
#include "pdfout/PDFUADecorator.h"
#include "pdfout/PDFlibBinding.h"

#include <string>
#include <string_view>

class StringC;

namespace pdfkit {
class KitError;
}

class PDFlibAdapter : public PDFlibBinding
{
  public:
    // Creates the kit instance (std::bad_alloc when it cannot) and applies the binding defaults.
    // A recorder (not owned) sees every kit call of the instance, the defaults included.
    explicit PDFlibAdapter(KitCallRecorderI* recorder = nullptr);
    // Deletes the kit instance; a document still open is abandoned, not ended.
    ~PDFlibAdapter();
    PDFlibAdapter(const PDFlibAdapter&) = delete;
    PDFlibAdapter& operator=(const PDFlibAdapter&) = delete;

    // The name of our language binding, as the kit is told it.
    static constexpr std::u16string_view kBindingName = u"C++";

    // --- drawing members that go through the PDF/UA decorator ---
    int begin_document(std::u16string_view filename, std::u16string_view optlist);
    void show(std::u16string_view text);
    int begin_template_ext(double width, double height, std::u16string_view optlist);
    void end_template_ext(double width, double height);
    void place_template(int template_handle, double x, double y, std::u16string_view optlist);
    void place_image(int image, double x, double y, std::u16string_view optlist);
    void moveto(double x, double y);
    void rect(double x, double y, double width, double height);
    void arcn(double x, double y, double r, double alpha, double beta);
    void stroke();
    void fill();
    void start_pdfua_table() { decorator.start_pdfua_table(); }
    void stop_pdfua_table() { decorator.stop_pdfua_table(); }
    void start_pdfua_table_head() { decorator.start_pdfua_table_head(); }
    void stop_pdfua_table_head() { decorator.stop_pdfua_table_head(); }
    void start_pdfua_table_row() { decorator.start_pdfua_table_row(); }
    void stop_pdfua_table_row() { decorator.stop_pdfua_table_row(); }
    void insert_empty_pdfua_table_cell() { decorator.insert_empty_pdfua_table_cell(); }

    // --- members of the adapter's own ---
    int begin_pattern_painttype_uncolored(double width, double height);
    void begin_page(double width, double height);
    void end_page();
    void clear_dasharray();
    void set_dasharray(std::u16string_view values);
    std::u16string get_version();
    double get_pdi_width(int document, int page_index);
    double get_pdi_height(int document, int page_index);
    // The page number counts from 1.
    int get_annotation_count(int document, int page_number);
    void set_compression_level(int level);
    void set_FontOutline(std::u16string_view name, std::u16string_view file);
    void set_FontPFM(std::u16string_view name, std::u16string_view file);
    void set_FontAFM(std::u16string_view name, std::u16string_view file);
    void set_font_resource(std::u16string_view category, std::u16string_view name, std::u16string_view value);
    void add_text_annotation(double y, std::u16string_view contents, std::u16string_view title);
    void add_link_annotation(double llx, double lly, double urx, double ury, int action, bool border);
    int create_uri_action(const StringC& url);
    double get_ascender(int font);
    double get_descender(int font);
    double get_imagewidth(int image);
    double get_imageheight(int image);
    double get_resx(int image);
    double get_resy(int image);
    // -1 when the image or font cannot be loaded; other kit errors still throw.
    int load_image_no_except(std::u16string_view type, std::u16string_view file, std::u16string_view optlist);
    int load_font_no_except(std::u16string_view name, std::u16string_view encoding, std::u16string_view optlist);
    int load_attachment_asset(std::u16string_view file);
    void attach_file(double llx, double lly, double urx, double ury, std::u16string_view file,
                     std::u16string_view description);

    // key + "[" + length in UTF-16 units + "]={" + value + "}"; the value is not escaped.
    static std::u16string build_unquoted_option_value(std::u16string_view key, std::u16string_view value);
    static std::u16string to_u16string(int n);

    const PDFUADecorator& tagging() const { return decorator; }

  private:
    PDFUADecorator decorator;
};

// Ends the run with an error the kit threw: code -9001 and "internal PDFLib error [%1%] %2%: %3%"
// with the kit's error number, the failing operation and its message.
[[noreturn]] void ExitWithKitError(const pdfkit::KitError& error);
