#pragma once
// Accessible (PDF/UA) output without the drawing code knowing about tags. The decorator sits
// between the adapter's drawing members and the kit: shown text and placed templates become a
// paragraph ("P") or, inside a table, a header or data cell ("TH", "TD"); images and vector paths
// become artifacts; the table drawing code opens and closes table, head, body and row items.
// Nothing is tagged unless the document was begun as PDF/UA (or an accessible PDF/A level, which
// wants the same tags), and nothing while a template is being defined, because a template's
// content is reused on many pages.
//
// A path gets one artifact: the first of moveto, rect or arcn opens it when none is open, and
// the path's painting (stroke or fill) closes it. Opening one per path operation would put
// marked content inside a path, and leaving a filled path's artifact open would swallow what
// is drawn after it.
#include <string_view>
#include <type_traits>
#include <utility>

class PDFlibBinding;

class PDFUADecorator
{
  public:
    explicit PDFUADecorator(PDFlibBinding& kit) : kit(&kit) {}

    bool use_tag() const { return tagging && !in_template; }
    bool inside_pdfua_table() const { return table_item != -1; }
    bool inside_pdfua_table_header() const { return head_item != -1; }
    bool inside_pdfua_table_body() const { return body_item != -1; }
    std::u16string_view tag_name_for_paragraph() const;
    bool isTagging() const { return tagging; }
    bool isInTemplate() const { return in_template; }

    int begin_document(std::u16string_view filename, std::u16string_view optlist);
    void show(std::u16string_view text);
    void place_template(int template_handle, double x, double y, std::u16string_view optlist);
    void place_image(int image, double x, double y, std::u16string_view optlist);
    void moveto(double x, double y);
    void rect(double x, double y, double width, double height);
    void arcn(double x, double y, double r, double alpha, double beta);
    void stroke();
    void fill();
    int begin_template_ext(double width, double height, std::u16string_view optlist);
    void end_template_ext(double width, double height);

    void start_pdfua_table();
    void stop_pdfua_table();
    void start_pdfua_table_head();
    void stop_pdfua_table_head();
    void start_pdfua_table_row();
    void stop_pdfua_table_row();
    void insert_empty_pdfua_table_cell();

  private:
    void open_tag_if_needed(std::u16string_view tag, int& slot);
    void close_tag_if_needed(int& slot);
    void add_empty_tag(std::u16string_view tag);
    void open_artifact_tag_when_applicable();
    void close_artifact_tag_when_open();
    template <class Call> auto wrap_pdflib_call_in_tag_if_applicable(Call&& call)
    {
        int item = -1;
        open_tag_if_needed(tag_name_for_paragraph(), item);
        if constexpr (std::is_void_v<decltype(call())>) {
            call();
            close_tag_if_needed(item);
        } else {
            auto result = call();
            close_tag_if_needed(item);
            return result;
        }
    }

    PDFlibBinding* kit;
    bool tagging = false;
    bool in_template = false;
    bool table_head_started = false;
    int artifact_item = -1;
    int table_item = -1;
    int row_item = -1;
    int head_item = -1;
    int body_item = -1;
};
