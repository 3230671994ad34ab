// Writes the PDF files of the bundled sample job into a folder:
//   sample-job.pdf  the input: business documents of an accounting system in one page stream. The
//                   first page of each document carries text annotations: DOCSTART (the document's
//                   id, where the run cuts the stream) and NAME, STREET and CITY (the recipient, which
//                   the run prints into the address window). The kind of a document stands in a
//                   window of its first page ("Rechnung" or "Brief"), where the run recognises it.
//   letterhead.pdf  the design page the run prints under each document's first page: the sender's
//                   name, a coloured band and the footer.
//
//   make_sample_job examples
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "kits/pdfkit/Kit.h"

namespace {

// A4 portrait, in points.
constexpr double kPageWidth = 595.0;
constexpr double kPageHeight = 842.0;
constexpr double kPointsPerMillimetre = 72.0 / 25.4;
constexpr double kLeft = 25 * kPointsPerMillimetre;
// The title window: 25 mm from the left, 95 mm from the top.
constexpr double kTitleTop = 95 * kPointsPerMillimetre;
constexpr double kTitleSize = 14.0;
constexpr double kFontSize = 11.0;
constexpr double kLineHeight = 15.0;
// Where the annotations sit: the top left corner, out of the text's way.
constexpr double kNoteSize = 12.0;

struct SampleDocument
{
    std::u16string id;
    std::u16string title;                                             // the kind, in the title window
    std::vector<std::pair<std::u16string, std::u16string>> recipient; // variable name, value
    std::vector<std::vector<std::u16string>> pages;                   // the lines below the title
};

const std::vector<SampleDocument>& sampleDocuments()
{
    static const std::vector<SampleDocument> documents = {
        {u"INV-1001",
         u"Rechnung",
         {{u"NAME", u"Hanna Berger"}, {u"STREET", u"Lindenweg 4"}, {u"CITY", u"80331 Muenchen"}},
         {{u"Rechnungsnummer 1001 vom 14.12.2026", u"", u"Pos. 1  Kopierpapier A4, 500 Blatt      24,90 EUR",
           u"Pos. 2  Toner schwarz                      89,00 EUR"},
          {u"Rechnungsnummer 1001, Fortsetzung", u"", u"Pos. 3  Heftklammern, 1000 Stueck         5,00 EUR"},
          {u"Rechnungsnummer 1001, Summe", u"", u"Gesamtbetrag                             118,90 EUR",
           u"Zahlbar innerhalb von 14 Tagen."}}},
        {u"LET-2001",
         u"Brief",
         {{u"NAME", u"Jonas Keller"}, {u"STREET", u"Am Hafen 12"}, {u"CITY", u"20457 Hamburg"}},
         {{u"Ihr neuer Tarif", u"", u"Sehr geehrter Herr Keller,",
           u"Ihr neuer Tarif gilt ab dem Ersten des naechsten Monats.", u"", u"Mit freundlichen Gruessen"}}},
        {u"INV-1002",
         u"Rechnung",
         {{u"NAME", u"Marta Novak"}, {u"STREET", u"Bahnhofstrasse 7"}, {u"CITY", u"01067 Dresden"}},
         {{u"Rechnungsnummer 1002 vom 14.12.2026", u"", u"Pos. 1  Briefumschlaege C4               23,80 EUR",
           u"Gesamtbetrag                              23,80 EUR"}}},
    };
    return documents;
}

void note(pdfkit::Kit& kit, int index, const std::u16string& name, const std::u16string& value)
{
    const double x = index * kNoteSize;
    kit.create_annotation(x, kPageHeight - kNoteSize, x + kNoteSize, kPageHeight, u"Text",
                          u"title {" + name + u"} contents {" + value + u"}");
}

void writeDocument(pdfkit::Kit& kit, int font, const SampleDocument& document)
{
    for (std::size_t p = 0; p < document.pages.size(); ++p) {
        kit.begin_page_ext(kPageWidth, kPageHeight, u"");
        double y = kPageHeight - kTitleTop - kTitleSize;
        if (p == 0) {
            kit.setfont(font, kTitleSize);
            kit.set_text_pos(kLeft, y);
            kit.show(document.title);
        }
        y -= 2 * kLineHeight;
        kit.setfont(font, kFontSize);
        for (const std::u16string& line : document.pages[p]) {
            kit.set_text_pos(kLeft, y);
            kit.show(line);
            y -= kLineHeight;
        }
        if (p == 0) {
            note(kit, 0, u"DOCSTART", document.id);
            int index = 1;
            for (const auto& [name, value] : document.recipient)
                note(kit, index++, name, value);
        }
        kit.end_page_ext(u"");
    }
}

bool writeInput(const std::string& path)
{
    pdfkit::Kit kit;
    if (kit.begin_document(std::u16string(path.begin(), path.end()), u"") != 1)
        return false;
    kit.set_info(u"Title", u"Brevantis sample job");
    // Embedded, so that the pages can go into print files of the PDF/A profiles.
    const int font = kit.load_font(u"Helvetica", u"unicode", u"embedding=true");
    for (const SampleDocument& document : sampleDocuments())
        writeDocument(kit, font, document);
    kit.end_document(u"");
    return true;
}

bool writeLetterhead(const std::string& path)
{
    pdfkit::Kit kit;
    if (kit.begin_document(std::u16string(path.begin(), path.end()), u"") != 1)
        return false;
    kit.set_info(u"Title", u"Brevantis sample letterhead");
    const int bold = kit.load_font(u"Helvetica-Bold", u"unicode", u"embedding=true");
    const int font = kit.load_font(u"Helvetica", u"unicode", u"embedding=true");
    kit.begin_page_ext(kPageWidth, kPageHeight, u"");
    // The band along the top and the sender.
    kit.setcolor(u"fill", u"rgb", 0.11, 0.33, 0.55, 0);
    kit.rect(0, kPageHeight - 28 * kPointsPerMillimetre, kPageWidth, 28 * kPointsPerMillimetre);
    kit.fill();
    kit.setcolor(u"fill", u"rgb", 1, 1, 1, 0);
    kit.setfont(bold, 20);
    kit.set_text_pos(kLeft, kPageHeight - 17 * kPointsPerMillimetre);
    kit.show(u"Beispiel Druckhaus GmbH");
    // The sender line above the address window.
    kit.setcolor(u"fill", u"gray", 0.3, 0, 0, 0);
    kit.setfont(font, 7);
    kit.set_text_pos(kLeft, kPageHeight - 48 * kPointsPerMillimetre);
    kit.show(u"Beispiel Druckhaus GmbH - Papierstrasse 1 - 10115 Berlin");
    // The footer.
    kit.setcolor(u"stroke", u"rgb", 0.11, 0.33, 0.55, 0);
    kit.moveto(kLeft, 20 * kPointsPerMillimetre);
    kit.lineto(kPageWidth - kLeft, 20 * kPointsPerMillimetre);
    kit.stroke();
    kit.setfont(font, 8);
    kit.set_text_pos(kLeft, 15 * kPointsPerMillimetre);
    kit.show(u"Beispiel Druckhaus GmbH - Amtsgericht Berlin HRB 00000 - IBAN DE00 0000 0000 0000 0000 00");
    kit.end_page_ext(u"");
    kit.end_document(u"");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: make_sample_job FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    try {
        for (const auto& [name, write] :
             {std::pair{"sample-job.pdf", &writeInput}, std::pair{"letterhead.pdf", &writeLetterhead}}) {
            if (!write(folder + name)) {
                std::fprintf(stderr, "make_sample_job: cannot create %s%s\n", folder.c_str(), name);
                return 1;
            }
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "make_sample_job: %s\n", failure.what());
        return 1;
    }
    return 0;
}
