// The pages and sheets of a document's parts, as GETPAGESINDOCUMENT and GETSHEETSINDOCUMENT count
// them while the document is being built: only parts that count for the printer asked about, and
// sheets as the pages' duplex values pair them up front and back.
#include "document/Document.h"

#include "document/DocPage.h"

namespace {

// Whether a part counts for the printer asked about: parts with an alias name never count, and a
// printer name, when given, must be the part's own or else the document's.
bool partCounts(DocumentPart const& part, StringC const& documentPrinter, StringC const& printer)
{
    if (part.AliasName.is_used())
        return false;
    if (printer.is_null())
        return true;
    StringC partPrinter = part.Printer.is_used() ? part.Printer : documentPrinter;
    return partPrinter == printer;
}

int pagesOf(DocumentPart const& part)
{
    int pages = 0;
    for (int i = 0; i < part.Pages.count(); ++i)
        pages += part.Pages[i].BackPage.is_used() ? 2 : 1;
    return pages;
}

// Sheets of one part: pages pair up front and back while their duplex value stays 1 or 2; a page
// with its own back page, a simplex page and a page that must begin a new sheet each begin a sheet.
class SheetCounter
{
  public:
    void add(DocPage const& page)
    {
        if (page.BackPage.is_used()) {
            ++sheets_;
            nextStartsSheet_ = true;
            frontOnly_ = true;
            return;
        }
        int32_t duplex = page.Duplex != 0 ? page.Duplex : currentDuplex_;
        bool startsSheet = duplex != currentDuplex_ || nextStartsSheet_ || duplex == kNoDuplex ||
                           !frontOnly_ || page.StartWithNewPage != 0;
        currentDuplex_ = duplex;
        if (startsSheet) {
            ++sheets_;
            nextStartsSheet_ = false;
            frontOnly_ = true;
        } else {
            frontOnly_ = false; // the page is the back of the current sheet
        }
    }
    int sheets() const { return sheets_; }

  private:
    // The duplex value of a page printed on one side only, and of a part before its first page.
    static constexpr int32_t kNoDuplex = -1;

    int sheets_ = 0;
    int32_t currentDuplex_ = kNoDuplex;
    bool nextStartsSheet_ = false;
    bool frontOnly_ = true;
};

int sheetsOf(DocumentPart const& part)
{
    SheetCounter counter;
    for (int i = 0; i < part.Pages.count(); ++i)
        counter.add(part.Pages[i]);
    return counter.sheets();
}

int countInParts(ListT<DocumentPart> const& parts, StringC const& documentPrinter, StringC const& printer,
                 int (*countOf)(DocumentPart const&))
{
    int total = 0;
    for (int i = 0; i < parts.count(); ++i)
        if (partCounts(parts[i], documentPrinter, printer))
            total += countOf(parts[i]);
    return total;
}

} // namespace

int Document::PagesInDocument(StringC const& printerName) const
{
    return countInParts(parts, printer, printerName, &pagesOf);
}

int Document::SheetsInDocument(StringC const& printerName) const
{
    return countInParts(parts, printer, printerName, &sheetsOf);
}
