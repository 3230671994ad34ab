// Writes the PDF input of the bundled sample job: a few business documents in one page stream, each
// opening with a text annotation titled DOCSTART (its contents the document's id) and one titled
// KIND, which the run takes as page variables to cut the stream and recognise the documents.
//
//   make_sample_job examples/sample-job.pdf
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "kits/pdfkit/Kit.h"

namespace {

// A4 portrait, in points.
constexpr double kPageWidth = 595.0;
constexpr double kPageHeight = 842.0;
constexpr double kMargin = 72.0;
constexpr double kFontSize = 12.0;
constexpr double kLineHeight = 16.0;
// Where the annotations sit: the top left corner, out of the text's way.
constexpr double kNoteSize = 20.0;

struct SamplePage
{
    std::vector<std::u16string> lines;
};

struct SampleDocument
{
    std::u16string id;
    std::u16string kind;
    std::vector<SamplePage> pages;
};

const std::vector<SampleDocument>& sampleDocuments()
{
    static const std::vector<SampleDocument> documents = {
        {u"INV-1001",
         u"INVOICE",
         {{{u"Invoice 1001", u"Customer: Hanna Berger, Lindenweg 4, 80331 Muenchen",
            u"Item 1: paper, 500 sheets", u"Item 2: toner, black"}},
          {{u"Invoice 1001, page 2", u"Total: 118.90 EUR", u"Payable within 14 days"}}}},
        {u"LET-2001",
         u"LETTER",
         {{{u"Letter 2001", u"To: Jonas Keller, Am Hafen 12, 20457 Hamburg",
            u"Your new tariff starts on the first of next month."}}}},
        {u"INV-1002",
         u"INVOICE",
         {{{u"Invoice 1002", u"Customer: Marta Novak, Bahnhofstrasse 7, 01067 Dresden",
            u"Item 1: envelopes, C4", u"Total: 23.80 EUR"}}}},
    };
    return documents;
}

void writePage(pdfkit::Kit& kit, int font, const SamplePage& page, const SampleDocument* opened)
{
    kit.begin_page_ext(kPageWidth, kPageHeight, u"");
    kit.setfont(font, kFontSize);
    double y = kPageHeight - kMargin;
    for (const std::u16string& line : page.lines) {
        kit.set_text_pos(kMargin, y);
        kit.show(line);
        y -= kLineHeight;
    }
    if (opened != nullptr) {
        const double top = kPageHeight - kNoteSize;
        kit.create_annotation(0, top, kNoteSize, kPageHeight, u"Text",
                              u"title {DOCSTART} contents {" + opened->id + u"}");
        kit.create_annotation(kNoteSize, top, 2 * kNoteSize, kPageHeight, u"Text",
                              u"title {KIND} contents {" + opened->kind + u"}");
    }
    kit.end_page_ext(u"");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: make_sample_job OUTPUT.pdf\n", stderr);
        return 2;
    }
    const std::string output = argv[1];
    try {
        pdfkit::Kit kit;
        if (kit.begin_document(std::u16string(output.begin(), output.end()), u"") != 1) {
            std::fprintf(stderr, "make_sample_job: cannot create %s\n", output.c_str());
            return 1;
        }
        kit.set_info(u"Title", u"Brevantis sample job");
        const int font = kit.load_font(u"Helvetica", u"unicode", u"embedding=false");
        for (const SampleDocument& document : sampleDocuments())
            for (std::size_t page = 0; page < document.pages.size(); ++page)
                writePage(kit, font, document.pages[page], page == 0 ? &document : nullptr);
        kit.end_document(u"");
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "make_sample_job: %s\n", failure.what());
        return 1;
    }
    return 0;
}
