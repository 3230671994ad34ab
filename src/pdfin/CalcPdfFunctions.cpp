// GETPAGESINPDFFILE and GETTEXTFROMPDFPAGE.
//
// File names: a name written as a literal in the Calc text is the operator's and is used as it
// stands. A name computed from data (a field, a function result) must not reach files the operator
// did not mean: it is looked for only inside the run's search paths, and an absolute name or one
// that climbs with ".." is refused with a message and the result "0".
#include "pdfin/CalcPdfFunctions.h"

#include "config/PDFProfileC.h"
#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/RelativeNames.h"
#include "core/StringC.h"
#include "kits/pdfkit/Kit.h"
#include "outdoc/DocPreprintedPageListType.h"
#include "pdfin/PDFReaderC.h"
#include "statements/CalcCall.h"
#include "statements/CalcFunctionTable.h"
#include "statements/CalcPdfWindowHook.h"
#include "statements/CalcRunSettings.h"
#include "statements/CalcStrip.h"
#include "statements/JFStatementListReferenceList.h"
#include "statements/PNC.h"

#include <filesystem>
#include <string>

namespace {

constexpr char16_t const* kComputedNameRefusedEN =
    u"GETPAGESINPDFFILE: the file name '%1%' comes from data and is refused: absolute names and '..' are not allowed";
constexpr char16_t const* kComputedNameRefusedDE =
    u"GETPAGESINPDFFILE: der Dateiname '%1%' stammt aus Daten und wird abgelehnt: absolute Namen und '..' sind nicht erlaubt";

// The page count of an open kit document, truncated toward zero.
int pageCount(pdfkit::Kit& kit, int doc)
{
    return static_cast<int>(kit.pcos_get_number(doc, u"length:pages"));
}

std::u16string passwordOptions(StringC const& password)
{
    // The length-prefixed form takes the password as it stands: blanks and braces in it cannot
    // end the value or add options.
    std::u16string options = u"infomode=true password[";
    const std::string length = std::to_string(password.length());
    options.append(length.begin(), length.end());
    options += u"]={";
    options += password.view();
    options += u"}";
    return options;
}

// A name computed from data, resolved inside the search paths; empty when refused or not found.
StringC resolveComputedName(StringC const& name)
{
    if (climbsOrIsAbsolute(name.view())) {
        SysLog.Error2(StringC(kComputedNameRefusedEN), StringC(kComputedNameRefusedDE), name, StringC(), StringC(),
                      StringC());
        return StringC();
    }
    for (StringC const& path : currentCalcRunSettings().searchPaths) {
        StringC candidate = path;
        candidate.append(name);
        const BytestringC local = candidate.to_local();
        std::error_code error;
        if (std::filesystem::is_regular_file(std::filesystem::path(local.c_str()), error))
            return candidate;
    }
    return StringC();
}

void evalGetPagesInPdfFile(CalcCall& call)
{
    StringC name = call.count() > 0 ? call.arg(0) : StringC();
    stripCalcBlanks(name);
    if (name.is_used() && call.count() > 0 && call.argNode(0).kind != PN_LITERAL)
        name = resolveComputedName(name);
    call.result() = StringC(GetPagesInPDFFile(name), 10);
}

bool isClipWord(StringC word)
{
    stripCalcBlanks(word);
    word.trim();
    word.to_upper();
    for (char16_t const* yes : {u"1", u"JA", u"X", u"YES", u"TRUE"})
        if (word.view() == std::u16string_view(yes))
            return true;
    return false;
}

void evalGetTextFromPdfPage(CalcCall& call)
{
    StringC args[5];
    for (int i = 0; i < 5; ++i) {
        call.argInto(i, args[i]);
        stripCalcBlanks(args[i]);
    }
    const bool clip = call.count() > 5 && isClipWord(call.arg(5));
    const int page = args[0].to_int();
    if (page <= 0)
        return;
    const double left = args[1].convert2mm(StringC::MeasureInch);
    const double top = args[2].convert2mm(StringC::MeasureInch);
    const double width = args[3].convert2mm(StringC::MeasureInch);
    const double height = args[4].convert2mm(StringC::MeasureInch);
    if (left < 0 || top < 0 || width < 0 || height < 0)
        return;
    const JFStatementListReferenceList& scopes = call.scopes();
    if (!scopes.HasDocument())
        return;
    DocPreprintedPageListType* pages = scopes.GetPreprintedPages();
    if (!pages || pages->Count() == 0 || page > pages->Count())
        return;
    const DocPreprintedPage& input = pages->pages[page - 1];
    if (input.FileName.contains(u"(TIFF)"))
        return;
    const CalcPdfWindowReader reader = currentCalcPdfWindowReader();
    if (!reader)
        return;
    StringC text;
    reader(pages->reader, input.FileName, input.PageNo, left, top, left + width, top + height, text, clip);
    call.result() = text;
}

} // namespace

int GetPagesInPDFFile(StringC const& name)
{
    if (!name.is_used())
        return 0;
    int pages = 0;
    try {
        pdfkit::Kit kit;
        kit.set_option(u"errorpolicy=return");
        int doc = kit.open_pdi_document(name.view(), u"infomode=true");
        if (doc < 0)
            doc = kit.open_pdi_document(name.view(), passwordOptions(SystemPasswordS));
        if (doc == -1)
            return 0;
        pages = pageCount(kit, doc);
        kit.close_pdi_document(doc);
    } catch (const pdfkit::KitError& error) {
        StringC text(std::u16string(SysLog.isLanguageGER() ? u"Fehler innerhalb der PDFlib ["
                                                           : u"internal PDFLib error ["));
        text.append(StringC(error.get_errnum(), 10));
        text.append(StringC(std::u16string(u"] ")));
        text.append(StringC(error.get_apiname()));
        text.append(StringC(std::u16string(u": ")));
        text.append(StringC(error.get_errmsg()));
        // The text goes in as an argument, so that a '%' in the kit's message stays as it is.
        SysLog.Error(StringC(std::u16string(u"%1%")), text, StringC(), StringC(), StringC());
    }
    return pages;
}

void readPdfWindow(PDFReaderC* reader, StringC const& fileName, int page, double x1, double y1, double x2,
                   double y2, StringC& text, bool clip)
{
    text = StringC();
    if (fileName.contains(u"(TIFF)"))
        return;
    PDFReaderC own;
    if (!reader) {
        if (!fileName.is_used() || !own.openPDF(fileName, StringC()))
            return;
        reader = &own;
    }
    if (!reader->openPDFDocPage(page))
        return;
    reader->getWindow(PDFReaderBoxC(x1, y1, x2, y2), text, clip);
    if (text.length() > 0 && text[text.length() - 1] == u'\n')
        text.remove(text.length() - 1, 1);
}

void registerCalcPdfFunctions()
{
    CalcFunctionTable::Register({PN_GETPAGESINPDFFILE, 0, 1, u"0", &evalGetPagesInPdfFile});
    CalcFunctionTable::Register({PN_GETTEXTFROMPDFPAGE, 5, 6, u"", &evalGetTextFromPdfPage});
    if (!currentCalcPdfWindowReader())
        setCalcPdfWindowReader(&readPdfWindow);
}
