/*
 * Decides for text, templates, images and vector paths whether a structure item has to be open
 * around the kit call. Members share integer slots: -1 means nothing is open, any other value is
 * the handle to end later. begin_document switches tagging on and the template calls suspend it. A
 * table runs start table, start and stop head, then rows, then stop table, and the open slots
 * decide what a cell is called.
 */
#include "pdfout/PDFUADecorator.h"

#include "pdfout/PDFlibBinding.h"

namespace {

// Begin-document options of the standards that want a tagged document, found anywhere in the
// list: PDF/UA, and the accessible ("a") PDF/A levels, which are tagged alike.
constexpr std::u16string_view kTaggedStandards[] = {u"PDF/UA-1", u"PDF/A-1a", u"PDF/A-2a", u"PDF/A-3a"};
constexpr std::u16string_view kArtifact = u"Artifact";

} // namespace

std::u16string_view PDFUADecorator::tag_name_for_paragraph() const
{
    if (!inside_pdfua_table())
        return u"P";
    return inside_pdfua_table_header() ? u"TH" : u"TD";
}

// The slot stays as it was when tagging is off, so the matching close finds -1 and ends nothing.
void PDFUADecorator::open_tag_if_needed(std::u16string_view tag, int& slot)
{
    if (use_tag())
        slot = kit->begin_item(tag, u"");
}

void PDFUADecorator::close_tag_if_needed(int& slot)
{
    if (!use_tag())
        return;
    // An empty slot opened nothing; there is nothing to end.
    if (slot != -1)
        kit->end_item(slot);
    // Back to -1, because the inside_pdfua_* tests and the next opening read the slot.
    slot = -1;
}

void PDFUADecorator::add_empty_tag(std::u16string_view tag)
{
    // A table item stays open while a template is defined, and the kit allows no items there.
    if (!use_tag())
        return;
    const int item = kit->begin_item(tag, u"");
    kit->end_item(item);
}

void PDFUADecorator::open_artifact_tag_when_applicable()
{
    // A second item would overwrite the handle of the first, which could then no longer be ended.
    if (artifact_item == -1)
        open_tag_if_needed(kArtifact, artifact_item);
}

void PDFUADecorator::close_artifact_tag_when_open()
{
    close_tag_if_needed(artifact_item);
}

int PDFUADecorator::begin_document(std::u16string_view filename, std::u16string_view optlist)
{
    // A plain substring search: "pdfa=PDF/A-2a" switches tagging on, "pdfa=PDF/A-2b" does not.
    for (const std::u16string_view standard : kTaggedStandards)
        if (optlist.find(standard) != std::u16string_view::npos)
            tagging = true;
    return kit->begin_document(filename, optlist);
}

void PDFUADecorator::show(std::u16string_view text)
{
    wrap_pdflib_call_in_tag_if_applicable([&] { kit->show(text); });
}

void PDFUADecorator::place_template(int template_handle, double x, double y, std::u16string_view optlist)
{
    wrap_pdflib_call_in_tag_if_applicable([&] { kit->fit_image(template_handle, x, y, optlist); });
}

void PDFUADecorator::place_image(int image, double x, double y, std::u16string_view optlist)
{
    // A local slot keeps the image's artifact apart from one that a path may have open.
    int item = -1;
    open_tag_if_needed(kArtifact, item);
    kit->fit_image(image, x, y, optlist);
    close_tag_if_needed(item);
}

void PDFUADecorator::moveto(double x, double y)
{
    open_artifact_tag_when_applicable();
    kit->moveto(x, y);
}

void PDFUADecorator::rect(double x, double y, double width, double height)
{
    open_artifact_tag_when_applicable();
    kit->rect(x, y, width, height);
}

void PDFUADecorator::arcn(double x, double y, double r, double alpha, double beta)
{
    open_artifact_tag_when_applicable();
    kit->arcn(x, y, r, alpha, beta);
}

void PDFUADecorator::stroke()
{
    // Painting comes first, so that it still lies inside the artifact.
    kit->stroke();
    close_artifact_tag_when_open();
}

void PDFUADecorator::fill()
{
    kit->fill();
    close_artifact_tag_when_open();
}

int PDFUADecorator::begin_template_ext(double width, double height, std::u16string_view optlist)
{
    in_template = true;
    return kit->begin_template_ext(width, height, optlist);
}

void PDFUADecorator::end_template_ext(double width, double height)
{
    kit->end_template_ext(width, height);
    in_template = false;
}

void PDFUADecorator::start_pdfua_table()
{
    // Forgets the head of an earlier table, which would otherwise give this one a body.
    table_head_started = false;
    open_tag_if_needed(u"Table", table_item);
}

void PDFUADecorator::start_pdfua_table_head()
{
    open_tag_if_needed(u"THead", head_item);
    table_head_started = true;
}

void PDFUADecorator::stop_pdfua_table_head()
{
    close_tag_if_needed(head_item);
}

void PDFUADecorator::start_pdfua_table_row()
{
    // The body opens with the first row after the head was closed. Rows inside the head, and rows
    // of a table without a head, get no TBody; later rows find body_item set.
    if (table_head_started && body_item == -1 && head_item == -1)
        open_tag_if_needed(u"TBody", body_item);
    open_tag_if_needed(u"TR", row_item);
}

void PDFUADecorator::stop_pdfua_table_row()
{
    close_tag_if_needed(row_item);
}

void PDFUADecorator::insert_empty_pdfua_table_cell()
{
    if (table_item == -1)
        return;
    add_empty_tag(inside_pdfua_table_header() ? u"TH" : u"TD");
}

void PDFUADecorator::stop_pdfua_table()
{
    // The inner item ends before the outer one. Rows and the head are not closed here, so their
    // stop calls must come first.
    close_tag_if_needed(body_item);
    close_tag_if_needed(table_item);
}
