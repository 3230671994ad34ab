// Bookmarks of output files, the pages of import files, and the registration of the designs.
#include "core/EventLogC.h"
#include "core/EventLogExceptionC.h"
#include "kits/pdfkit/KitError.h"
#include "pdfout/PDFDesignPages.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"

namespace
{
PDFDesignPagesI* registeredDesigns = nullptr;

// Pages beyond this one get no bookmark; the one for this page shows "..." in place of its value.
constexpr int kLastBookmarkPage = 10000;
constexpr int kLongestBookmarkText = 125;
} // namespace

void PDFDesignPages::Register(PDFDesignPagesI* designs) { registeredDesigns = designs; }

PDFDesignPagesI& PDFDesignPages::get()
{
    if (registeredDesigns == nullptr)
        throw EventLogExceptionC(-1, StringC(u"design pages in PDF output: not supported yet"),
                                 StringC(u"Design-Seiten in der PDF-Ausgabe: noch nicht unterstuetzt"), StringC(),
                                 StringC(), StringC(), StringC());
    return *registeredDesigns;
}

int bookmark(PDFFileC& file, const StringC& title, const StringC& value, int parent, int page)
{
    // Returning the parent gives the caller a handle it can still hang further entries on.
    if (page > kLastBookmarkPage)
        return parent;
    StringC text(title);
    // Title "Name" and value "Ann" give Name: "Ann", and on page 10000 Name: "...". A value with
    // line breaks starts on a line of its own after the opening quote. Without a value there are
    // no colon and quotes.
    if (value.is_used()) {
        text += u": \"";
        if (value.find(u'\n') >= 0)
            text += u'\n';
    }
    if (page == kLastBookmarkPage)
        text += u"...";
    else
        text += value;
    // The closing quote is added after the cut so that it is not lost: a longer text becomes 125
    // characters, a line break and three dots, then the quote, 130 in all.
    if (text.length() > kLongestBookmarkText) {
        text.remove(kLongestBookmarkText, text.length() - kLongestBookmarkText);
        text += u"\n...";
    }
    if (value.is_used())
        text += u'"';
    std::u16string options(u"parent ");
    options += PDFlibAdapter::to_u16string(parent);
    options += u" destination {type fitwindow page ";
    options += PDFlibAdapter::to_u16string(page);
    options += u'}';
    try {
        return file.getAdapter().create_bookmark(text.view(), options);
    } catch (const pdfkit::KitError&) {
        // Later entries go below the parent instead.
        return parent;
    }
}

int GetNoOfImportPages(StringC& file_name, PDFImportDimensionsNamesC& pages)
{
    StringC error;
    PDFImportDimensionsNamesC found;
    if (!PDFDesignPages::get().findAndLoadFile(file_name, found, error))
        SysLog.Exit2(-1201, StringC(u"%1%"), StringC(u"%1%"), error, StringC(), StringC(), StringC());
    // The caller's list is emptied only after the file has loaded, so the count returned covers
    // this file alone and not entries from an earlier call.
    pages.Flush();
    for (int i = 0; i < found.count(); ++i)
        pages.Add(found[i]);
    return pages.count();
}
