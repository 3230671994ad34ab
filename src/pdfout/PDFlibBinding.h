#pragma once
// The kit binding part of the PDF kit adapter: one instance of our PDF kit, reached through
// operations of the kit's own names and signatures. Every call of the program on the kit passes
// here, which is what makes the recorder below possible: a test (or a diagnosis) installs one and
// sees each operation with its texts and numbers just before the kit runs it. Without a recorder
// a call costs one pointer test more than the kit itself.
//
// Kit errors arrive as pdfkit::KitError and pass through unchanged.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pdfkit {
class Kit;
}

// One kit operation as the binding is about to run it: its name, its text arguments in the
// order of the signature (type, name or key, option list) and its numeric arguments.
struct KitCallC
{
    std::string_view operation;
    std::vector<std::u16string> texts;
    std::vector<double> numbers;
};

class KitCallRecorderI
{
  public:
    virtual ~KitCallRecorderI();
    virtual void onKitCall(const KitCallC& call) = 0;
};

class PDFlibBinding
{
  public:
    // Creates the kit instance; std::bad_alloc when it cannot be had. A recorder given here (not
    // owned) sees the instance's calls from the first one on.
    explicit PDFlibBinding(KitCallRecorderI* recorder = nullptr);
    ~PDFlibBinding();
    PDFlibBinding(const PDFlibBinding&) = delete;
    PDFlibBinding& operator=(const PDFlibBinding&) = delete;

    // Not owned; null stops recording.
    void setRecorder(KitCallRecorderI* recorder) { recorder_ = recorder; }

    // --- instance settings, errors, virtual files ---
    void set_option(std::u16string_view optlist);
    double get_option(std::u16string_view keyword, std::u16string_view optlist);
    std::u16string get_string(int idx, std::u16string_view optlist);
    int get_errnum();
    std::u16string get_errmsg();
    std::u16string get_apiname();
    void create_pvf(std::u16string_view filename, const void* data, std::size_t size, std::u16string_view optlist);
    int delete_pvf(std::u16string_view filename);

    // --- documents, pages, templates, patterns ---
    int begin_document(std::u16string_view filename, std::u16string_view optlist);
    void end_document(std::u16string_view optlist);
    const char* get_buffer(long* size);
    void set_info(std::u16string_view key, std::u16string_view value);
    void begin_page_ext(double width, double height, std::u16string_view optlist);
    void end_page_ext(std::u16string_view optlist);
    int begin_template_ext(double width, double height, std::u16string_view optlist);
    void end_template_ext(double width, double height);
    int begin_pattern_ext(double width, double height, std::u16string_view optlist);
    void end_pattern();
    void fit_image(int image, double x, double y, std::u16string_view optlist);
    void close_image(int image);

    // --- graphics state and colour ---
    void save();
    void restore();
    void translate(double tx, double ty);
    void rotate(double phi);
    void scale(double sx, double sy);
    void setlinewidth(double width);
    void set_graphics_option(std::u16string_view optlist);
    int create_gstate(std::u16string_view optlist);
    void set_gstate(int gstate);
    void setcolor(std::u16string_view fstype, std::u16string_view colorspace, double c1, double c2, double c3,
                  double c4);
    int load_iccprofile(std::u16string_view profilename, std::u16string_view optlist);
    int shading(std::u16string_view shtype, double x0, double y0, double x1, double y1, double c1, double c2,
                double c3, double c4, std::u16string_view optlist);
    int shading_pattern(int shading, std::u16string_view optlist);

    // --- paths ---
    void moveto(double x, double y);
    void lineto(double x, double y);
    void rect(double x, double y, double width, double height);
    void arc(double x, double y, double r, double alpha, double beta);
    void arcn(double x, double y, double r, double alpha, double beta);
    void circle(double x, double y, double r);
    void elliptical_arc(double x, double y, double rx, double ry, std::u16string_view optlist);
    void closepath();
    void fill();
    void stroke();

    // --- fonts and text ---
    int load_font(std::u16string_view fontname, std::u16string_view encoding, std::u16string_view optlist);
    double info_font(int font, std::u16string_view keyword, std::u16string_view optlist);
    double stringwidth(std::u16string_view text, int font, double fontsize);
    void setfont(int font, double fontsize);
    void set_text_pos(double x, double y);
    void show(std::u16string_view text);

    // --- images, imported documents and pages, document-tree queries ---
    int load_image(std::u16string_view imagetype, std::u16string_view filename, std::u16string_view optlist);
    double info_image(int image, std::u16string_view keyword, std::u16string_view optlist);
    int open_pdi_document(std::u16string_view filename, std::u16string_view optlist);
    void close_pdi_document(int doc);
    int open_pdi_page(int doc, int pagenumber, std::u16string_view optlist);
    void close_pdi_page(int page);
    void fit_pdi_page(int page, double x, double y, std::u16string_view optlist);
    double pdi_page_info(int page, std::u16string_view keyword);
    double pcos_get_number(int doc, std::u16string_view path);
    std::u16string pcos_get_string(int doc, std::u16string_view path);

    // --- bookmarks, annotations, actions, assets ---
    int create_bookmark(std::u16string_view text, std::u16string_view optlist);
    int create_action(std::u16string_view type, std::u16string_view optlist);
    void create_annotation(double llx, double lly, double urx, double ury, std::u16string_view type,
                           std::u16string_view optlist);
    int load_asset(std::u16string_view type, std::u16string_view filename, std::u16string_view optlist);

    // --- tagged structure, document parts, object containers ---
    int begin_item(std::u16string_view tag, std::u16string_view optlist);
    void end_item(int item);
    void begin_dpart(std::u16string_view optlist);
    void end_dpart(std::u16string_view optlist);
    int poca_new(std::u16string_view optlist);
    void poca_insert(int container, std::u16string_view optlist);
    void poca_delete(int container, std::u16string_view optlist);

  private:
    void note(std::string_view operation, std::initializer_list<std::u16string_view> texts,
              std::initializer_list<double> numbers);

    std::unique_ptr<pdfkit::Kit> kit_;
    KitCallRecorderI* recorder_ = nullptr;
};
